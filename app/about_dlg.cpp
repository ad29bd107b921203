#include "app/about_dlg.h"

#include <utility>

#include <wx/stattext.h>

#include "platform/shell/shell.h"
#include "platform/ui/hyperlink_static.h"
#include "res/dialogs.h"

AboutLinks AboutLinks::FromBuild()
{
    return {wxString::FromUTF8(MakerWebSiteUrl), wxString::FromUTF8(SalesMailLink),
            wxString::FromUTF8(SupportMailLink)};
}

CAboutDlg::CAboutDlg(wxWindow* parent, AboutLinks links)
    : KitDialog(parent, res::kAboutTemplate), m_links(std::move(links))
{
}

wxString CAboutDlg::InfoText()
{
    return "\nPelmarine\n Version " PEL_VERSION_TEXT "\nCopyright (C) The Pelmarine developers";
}

void CAboutDlg::OnInitDialog()
{
    m_linkExtra = Control<ui::HyperlinkStatic>(IDC_LINK_EXTRA);
    m_staticInfo = Control<wxStaticText>(IDC_ABOUT_INFO);
    m_linkSupport = Control<ui::HyperlinkStatic>(IDC_LINK_SUPPORT);
    m_linkSales = Control<ui::HyperlinkStatic>(IDC_LINK_SALES);
    m_linkWebsite = Control<ui::HyperlinkStatic>(IDC_LINK_WEBSITE);

    // The links were painted in the kit look's dialog colour so that they blend in; under the
    // platform's theme that colour is the dialog's own.
    for (ui::HyperlinkStatic* link : {m_linkWebsite, m_linkSales, m_linkSupport, m_linkExtra})
        link->SetBackgroundColour(GetBackgroundColour());
    m_linkExtra->Show();
    SetTitle("Pelmarine");
    m_staticInfo->SetLabel(InfoText());
    m_linkExtra->SetLabel(wxString());

    // A link the build left without a target would look clickable and do nothing.
    const std::pair<ui::HyperlinkStatic*, const wxString*> targets[] = {
        {m_linkWebsite, &m_links.website}, {m_linkSales, &m_links.sales}, {m_linkSupport, &m_links.support}};
    for (const auto& [link, target] : targets)
        if (target->empty())
            link->ShowAsPlainText();
    m_linkExtra->ShowAsPlainText(); // it has no target at all

    Bind(ui::EVT_LINK_CLICKED, [this](wxCommandEvent&) { OnVisitWebsite(); }, IDC_LINK_WEBSITE);
    Bind(ui::EVT_LINK_CLICKED, [this](wxCommandEvent&) { OnContactSales(); }, IDC_LINK_SALES);
    Bind(ui::EVT_LINK_CLICKED, [this](wxCommandEvent&) { OnContactSupport(); }, IDC_LINK_SUPPORT);
}

void CAboutDlg::Open(const wxString& target)
{
    // A link left unset by the build does nothing; a failure to open is not reported.
    if (!target.empty())
        shell::OpenWithDesktop(target.utf8_string());
}
