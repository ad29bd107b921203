// The program's main window: the store/folder tree to tick folders in, the period (predefined or
// explicit date ranges) and "Generate Report", which writes the report settings, asks for the
// format and the file and hands over to the progress dialog. It stays open for the next report
// until the user confirms closing it.
#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

#include "app/progress_launch.h"
#include "platform/ui/kit_dialog.h"

class CFixedHeaderListCtrl;
class wxCursor;
class CFolderSelection;
class CPeriodControls;
class CReportApp;

class CReportDlg : public ui::KitDialog {
public:
    // How the report is run once its path and format are known: RunProgressDialog in the
    // program, a recorder in tests.
    using ProgressLauncher = std::function<void(wxWindow* parent, const wxString& path, bool isHtml)>;

    // app: whose tree loader fills the tree and whose settings record "Generate Report" writes.
    // productWebPage: opened by a click on the banner.
    CReportDlg(wxWindow* parent, CReportApp& app, ProgressLauncher runProgress = RunProgressDialog,
               wxString productWebPage = ProductWebPage());
    ~CReportDlg() override;

    // The product web page this build was configured with (ProductWebPageUrl).
    static wxString ProductWebPage();
    // An HTML report's path: ".html" is appended unless the text from the path's last dot,
    // lower-cased, is ".html" already.
    static wxString MakeHtmlPath(const wxString& path);
    // Whether a point (client coordinates) lies on the banner's link strip, all bounds strict.
    static bool IsOnBannerStrip(const wxSize& client, const wxPoint& point);
    // The pointer shape over the banner strip: the hand.
    static const wxCursor& BannerCursor();

    CFolderSelection& Folders() { return *m_folders; }
    CPeriodControls& Period() { return *m_period; }

protected:
    void OnInitDialog() override;
    // "Generate Report".
    void OnOK() override;
    // Exit, Esc and the close box: asks first.
    void OnCancel() override;
    wxWindow* CreateControl(const ui::ControlDef& def) override;

private:
    // The report-format and the save-file dialogs; false when either is cancelled.
    bool AskReportTarget(wxString* path, bool* isHtml);
    void OnAbout();
    void OnBannerMouse(wxMouseEvent& event, const wxPoint& client);

    CReportApp& m_app;
    ProgressLauncher m_runProgress;
    wxString m_productWebPage;
    CFixedHeaderListCtrl* m_listSelected = nullptr;
    std::unique_ptr<CFolderSelection> m_folders;
    std::unique_ptr<CPeriodControls> m_period;
};
