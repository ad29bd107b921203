// Start-up: the application name titles the message boxes from the start, the main dialog runs
// modally as the program's window, and start-up ends when it closes.
#include <gtest/gtest.h>

#include <wx/app.h>

#include "app/folder_selection.h"
#include "app/report_app.h"
#include "app/report_dlg.h"
#include "tests/support/modal_expect.h"

class ExpectMainDialog : public wxExpectModalBase<CReportDlg, ExpectMainDialog> {
protected:
    int OnInvoked(CReportDlg* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), "Pelmarine");
        EXPECT_EQ(dlg->GetParent(), nullptr);
        EXPECT_EQ(wxTheApp->GetTopWindow(), dlg) << "the main window";
        EXPECT_FALSE(dlg->Folders().HasTree());
        return wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "main report dialog"; }
};

TEST(StartUp, NamesTheApplicationRunsTheMainDialogAndEndsWhenItCloses)
{
    // No store server is registered here, so the tree loader's logon fails while the main
    // dialog initialises; its message must already carry the name.
    wxTheApp->SetAppDisplayName("not yet named");
    CReportApp app;
    bool result = true;
    wxTEST_DIALOG(result = app.InitInstance(),
                  ExpectMessage("Please make sure outlook is installed and configured properly"), ExpectMainDialog());
    EXPECT_FALSE(result) << "the process ends";
    EXPECT_EQ(wxTheApp->GetAppDisplayName(), "Pelmarine");
    EXPECT_EQ(wxTheApp->GetTopWindow(), nullptr) << "no window remains";
}
