// The progress dialog run modally, watched until its job has ended: its grid and caption are
// kept, then it is closed with Finish.
#pragma once

#include "app/progress_dlg.h"
#include "platform/ui/report_grid.h"
#include "res/resource.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

#include <chrono>
#include <string>
#include <vector>

using GridRows = std::vector<std::vector<std::string>>;

// Used as a modal expectation: when the dialog is shown, OnInvoked acts in place of the user, and
// the int it returns becomes the dialog's result.
class WatchProgress : public wxExpectModalBase<CProgressDlg, WatchProgress> {
public:
    // Both references must outlive the expectation, since the rows and caption are written into
    // the caller's storage.
    WatchProgress(GridRows& rows, std::string& caption) : m_rows(rows), m_caption(caption) {}

protected:
    int OnInvoked(CProgressDlg* dlg) const override
    {
        // Pumps events until the job ends, failing after 60 seconds; the grid is read only after
        // that, when it holds its final rows.
        EXPECT_TRUE(PumpUntil([&] { return !dlg->IsBusy(); }, std::chrono::seconds(60)));
        ui::ReportGrid* grid = dlg->Grid();
        for (int r = 0; r < grid->GetNumberRows(); ++r) {
            m_rows.emplace_back();
            for (int c = 0; c < grid->GetNumberCols(); ++c)
                m_rows.back().push_back(grid->GetItemText(r, c).utf8_string());
        }
        m_caption = dlg->GetTitle().utf8_string();
        // Once the job is done the stop button reads Finish, and pressing it closes the dialog
        // with the return code passed back.
        EXPECT_EQ(dlg->FindWindow(IDC_STOP)->GetLabel(), "Finish");
        PressButton(dlg->FindWindow(IDC_STOP));
        return dlg->GetReturnCode();
    }
    wxString GetDefaultDescription() const override { return "progress dialog"; }

private:
    GridRows& m_rows;
    std::string& m_caption;
};
