// The About box: product name, version, copyright line and the maker's three links.
#pragma once

#include <wx/string.h>

#include "platform/ui/kit_dialog.h"

namespace ui {
class HyperlinkStatic;
}
class wxStaticText;

// Where the three links lead; an empty target makes its link do nothing.
struct AboutLinks {
    wxString website; // MakerWebSiteUrl
    wxString sales;   // SalesMailLink
    wxString support; // SupportMailLink

    // The targets this build was configured with.
    static AboutLinks FromBuild();
};

class CAboutDlg : public ui::KitDialog {
public:
    explicit CAboutDlg(wxWindow* parent = nullptr, AboutLinks links = AboutLinks::FromBuild());

    // The text under the banner: an empty line, the product name, the version, the copyright.
    static wxString InfoText();

protected:
    void OnInitDialog() override;

private:
    void Open(const wxString& target);
    void OnVisitWebsite() { Open(m_links.website); }
    void OnContactSales() { Open(m_links.sales); }
    void OnContactSupport() { Open(m_links.support); }

    AboutLinks m_links;
    ui::HyperlinkStatic* m_linkExtra = nullptr;
    wxStaticText* m_staticInfo = nullptr;
    ui::HyperlinkStatic* m_linkSupport = nullptr;
    ui::HyperlinkStatic* m_linkSales = nullptr;
    ui::HyperlinkStatic* m_linkWebsite = nullptr;
};
