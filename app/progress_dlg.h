// The window of one report: the progress grid with a row per folder, the status line, the
// progress bar and Stop (Finish once the job has ended). It runs the report job on a worker
// thread of its own, which reaches the controls only through sinks that carry every change to
// the UI thread. While the job runs the dialog cannot be ended; afterwards the grid can be saved
// as an HTML file (Save Report).
#pragma once

#include "app/progress_sinks.h"
#include "platform/ui/kit_dialog.h"
#include "platform/ui/ui_thread.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <wx/icon.h>
#include <wx/string.h>
#include <wx/timer.h>

class CReportApp;
class CStopConfirmDlg;
class wxButton;
class wxGauge;
class wxTextCtrl;
class wxToolBar;

namespace shell {
class FileOpening;
}
namespace ui {
class ReportGrid;
}

class CProgressDlg : public ui::KitDialog {
public:
    // The report of the application object (GetReportApp).
    explicit CProgressDlg(wxWindow* parent = nullptr);
    // app holds the settings of the report and its stop flag.
    CProgressDlg(wxWindow* parent, CReportApp& app);
    // Waits for the worker; a job still running (only when the dialog is destroyed without
    // having been ended) is asked to stop first.
    ~CProgressDlg() override;

    // The report file and its format (true: HTML, false: workbook), before DoModal.
    void SetReportTarget(const wxString& path, bool html);
    // The name in the first caption, before DoModal: empty for a report of the main dialog.
    void SetTaskName(const wxString& name);

    // The body of the worker thread.
    void RunReportJob();
    // Save Report's folder chooser: the chosen folder followed by "/", or empty when none was
    // chosen or it lies on a CD-ROM (the user is told).
    wxString BrowseForReportFolder();
    // Lays the controls out for a client area of cx x cy pixels.
    void RecalcLayout(int cx, int cy);

    // True while the report job runs; the dialog cannot be ended meanwhile.
    bool IsBusy() const { return m_bBusy.load() != 0; }

    ui::ReportGrid* Grid() const { return m_gridFolders; }
    wxToolBar* SaveToolBar() const { return m_toolBarSave; }

protected:
    void OnInitDialog() override;
    void OnClose() override;
    bool PreTranslateKey(wxKeyEvent& event) override;

private:
    void OnStop();
    void OnSaveReport();
    void OnReportDone();
    void OnSize(wxSizeEvent& event);
    void StartWorker();
    void EndWorker();
    // The latest progress and status of the walk, on the display tick.
    void ShowWalk();
    // Takes the answers of Save Report's openers, on the opener tick.
    void AskOpeners();
    // The whole status of a row in the status line, once the job has ended.
    void ShowRowStatus(int row);
    // The tooltip of the grid's cells: the status under the mouse, at a point of the cells' window.
    void ShowStatusTip(const wxPoint& at);

    CReportApp& m_app;
    wxButton* m_btnStop = nullptr;
    wxGauge* m_progressBar = nullptr;
    wxButton* m_btnSaveReport = nullptr;
    wxTextCtrl* m_editStatus = nullptr;
    wxToolBar* m_toolBarSave = nullptr;
    wxToolBar* m_toolBarExtra = nullptr;
    wxIcon m_hIcon;
    // Set on the UI thread before the worker starts; cleared by the worker after its last change
    // to the dialog.
    std::atomic<int> m_bBusy{0};
    wxString m_strTaskName;
    ui::ReportGrid* m_gridFolders = nullptr;
    wxString m_strReportPath;
    bool m_bHtml = false;
    // The stop confirmation while it is open; set, read and cleared on the UI thread only.
    CStopConfirmDlg* m_pStopConfirmDlg = nullptr;

    ui::UiChannel m_channel{this};
    std::unique_ptr<CGridOnUiThread> m_gridSink;
    std::unique_ptr<CProgressOnUiThread> m_progressSink;
    std::unique_ptr<CStatusOnUiThread> m_statusSink;
    std::unique_ptr<CReportDialogOnUiThread> m_dialogSink;
    wxTimer m_displayTick{this};
    // Saved grids whose opener has yet to answer; the UI thread's only.
    struct SavedGrid {
        std::unique_ptr<shell::FileOpening> opening;
        wxString path;
    };
    std::vector<SavedGrid> m_openings;
    wxTimer m_openerTick{this};
    std::thread m_worker;
};

// The worker thread's function: the automation layer for this thread, then the job.
unsigned ReportThreadProc(void* dialog);
