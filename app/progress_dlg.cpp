#include "app/progress_dlg.h"

#include "app/grid_report_file.h"
#include "app/progress_grid_table.h"
#include "app/report_app.h"
#include "app/stop_confirm_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/shell/shell.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/kit_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/report_grid.h"
#include "res/dialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

const wxString kStop = "Stop";
const wxString kFinish = "Finish";
// Height of the band above the grid that the layout leaves to the toolbars.
constexpr int kToolBand = 40;
// The walk's progress and current item are shown this often: smooth to the eye, and cheap.
constexpr int kDisplayTickMs = 33;
// Save Report's openers are asked this often; an opener that finds no program answers at once.
constexpr int kOpenerTickMs = 50;

struct Column {
    const char* title;
    int width;
};
constexpr Column kColumns[] = {
    {"Folder Name", 100},
    {"Total Item Count", 50},
    {"Total Item Size", 50},
    {"Item's Type", 50},
    {"Number of Read Item", 50},
    {"Number of Unread Item", 50},
    {"Total Attachment Count", 50},
    {"Embedded Attachment Count", 50},
    {"Status", 100},
};
static_assert(std::size(kColumns) == report_grid::ColumnCount);

} // namespace

unsigned ReportThreadProc(void* dialog)
{
    ScopedOleInit ole;
    static_cast<CProgressDlg*>(dialog)->RunReportJob();
    return 0;
}

CProgressDlg::CProgressDlg(wxWindow* parent) : CProgressDlg(parent, GetReportApp())
{
}

CProgressDlg::CProgressDlg(wxWindow* parent, CReportApp& app)
    : KitDialog(parent, res::kProgressTemplate), m_app(app)
{
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, IDC_STOP);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AskOpeners(); }, m_openerTick.GetId());
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveReport(); }, IDC_SAVE_REPORT);
    Bind(wxEVT_SIZE, &CProgressDlg::OnSize, this);
    Bind(wxEVT_TOOL, [](wxCommandEvent&) {}, ID_TOOLBAR_EXTRA);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnSaveReport(); }, ID_SAVE_REPORT);
    Bind(ui::WM_REPORT_DONE, [this](wxCommandEvent&) { OnReportDone(); });
}

CProgressDlg::~CProgressDlg()
{
    m_openerTick.Stop();
    if (m_pStopConfirmDlg)
        m_pStopConfirmDlg->PostClose();
    EndWorker();
}

void CProgressDlg::SetReportTarget(const wxString& path, bool html)
{
    m_strReportPath = path;
    m_bHtml = html;
}

void CProgressDlg::SetTaskName(const wxString& name)
{
    m_strTaskName = name;
}

void CProgressDlg::OnInitDialog()
{
    m_btnStop = Control<wxButton>(IDC_STOP);
    m_progressBar = Control<wxGauge>(IDC_PROGRESS_BAR);
    m_btnSaveReport = Control<wxButton>(IDC_SAVE_REPORT);
    // The status line wraps: once the job ends, a selected row's path and whole reason take the
    // room the progress bar leaves, at any width.
    wxTextCtrl* line = Control<wxTextCtrl>(IDC_STATUS_LINE);
    m_editStatus = new wxTextCtrl(this, wxID_ANY, wxString(), line->GetPosition(), line->GetSize(),
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxBORDER_SUNKEN);
    m_editStatus->MoveAfterInTabOrder(line);
    line->Destroy();
    m_editStatus->SetId(IDC_STATUS_LINE);

    SetTitle("Task : " + m_strTaskName);
    m_btnStop->Show();
    m_progressBar->Show();
    m_editStatus->Show();
    m_app.SetStop(false);

    m_gridFolders = new ui::ReportGrid(this, IDC_PROGRESS_GRID, wxPoint(0, 0), wxSize(200, 200), wxBORDER_SIMPLE,
                                       new CProgressGridTable);
    ui::SetButtonImage(m_btnSaveReport, res::SaveReportIcon(wxSize(16, 16)));
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        m_gridFolders->InsertColumn(i, kColumns[i].title, kColumns[i].width);
    m_gridFolders->ForceRefresh();
    // A status is often wider than its column: the whole text is in the row's tooltip, and in
    // the status line once the row is selected after the job.
    m_gridFolders->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        event.Skip();
        if (!IsBusy())
            ShowRowStatus(event.GetRow());
    });
    m_gridFolders->GetGridWindow()->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        ShowStatusTip(event.GetPosition());
    });

    m_toolBarSave = ui::CreateToolBar(this, wxID_ANY, res::kSaveReportTools);
    // The toolbar keeps to the band above the grid; the theme's padding gives way first.
    const wxSize bar = m_toolBarSave->GetSize();
    m_toolBarSave->SetSize(bar.x, std::min(bar.y, kToolBand));
    // The second toolbar's button has no action; it lies under the first, where nobody sees it.
    m_toolBarExtra = ui::CreateToolBar(this, wxID_ANY, res::kExtraTools);
    m_toolBarExtra->Hide();

    m_btnStop->SetLabel(kStop);
    const wxSize client = GetClientSize();
    RecalcLayout(client.x, client.y);
    SetTitle("Collecting data...");

    m_hIcon.CopyFromBitmap(res::AppIcon(wxSize(32, 32)));
    if (m_hIcon.IsOk())
        SetIcon(m_hIcon);

    m_gridSink = std::make_unique<CGridOnUiThread>(m_channel, m_gridFolders);
    m_progressSink = std::make_unique<CProgressOnUiThread>(m_progressBar);
    m_statusSink = std::make_unique<CStatusOnUiThread>(m_editStatus);
    m_dialogSink = std::make_unique<CReportDialogOnUiThread>(m_channel, this, m_btnStop, [this] {
        wxCommandEvent done(ui::WM_REPORT_DONE);
        ProcessWindowEvent(done);
    });
    StartWorker();
}

void CProgressDlg::StartWorker()
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowWalk(); }, m_displayTick.GetId());
    m_displayTick.Start(kDisplayTickMs);
    m_bBusy = 1;
    m_worker = std::thread(ReportThreadProc, this);
}

void CProgressDlg::EndWorker()
{
    m_displayTick.Stop();
    if (!m_worker.joinable())
        return;
    if (IsBusy()) {
        // Only a dialog destroyed without being ended gets here: the job must not outlive it.
        m_app.SetStop(true);
        m_channel.Close();
        // A writer's message box on the way is still shown, so the worker is never left waiting.
        while (IsBusy()) {
            if (wxTheApp)
                wxTheApp->ProcessPendingEvents();
            wxMilliSleep(5);
        }
    }
    m_channel.Close();
    m_worker.join();
}

void CProgressDlg::RunReportJob()
{
    m_channel.Send([this] {
        m_btnStop->SetFocus();
        m_btnStop->Show();
        m_progressBar->Show();
        m_editStatus->Show();
        m_btnSaveReport->Disable();
    });
    try {
        m_app.GenerateReport(m_gridSink.get(), m_progressSink.get(), m_statusSink.get(), m_dialogSink.get(),
                             m_strReportPath, m_bHtml);
    } catch (...) {
        // Whatever went wrong, the dialog must come to its end state and become closable.
    }
    m_channel.Send([this] {
        m_displayTick.Stop();
        ShowWalk();
        m_btnSaveReport->Enable();
        m_progressBar->Hide();
        m_editStatus->Hide();
        const wxSize client = GetClientSize();
        RecalcLayout(client.x, client.y);
        if (const wxArrayInt selected = m_gridFolders->GetSelectedRows(); !selected.empty())
            ShowRowStatus(selected[0]);
        m_btnStop->SetLabel(kFinish);
        // The question is answered No by closing it; it is the UI thread's to close.
        if (m_pStopConfirmDlg)
            m_pStopConfirmDlg->PostClose();
    });
    m_bBusy = 0;
}

void CProgressDlg::ShowWalk()
{
    m_progressSink->ShowLatest();
    m_statusSink->ShowLatest();
}

void CProgressDlg::ShowRowStatus(int row)
{
    if (row < 0 || row >= m_gridFolders->GetNumberRows())
        return;
    // The folder's own cell is often cut too: the line names it.
    const wxString status = m_gridFolders->GetItemText(row, report_grid::FolderName) + ": " +
                            m_gridFolders->GetItemText(row, report_grid::Status);
    m_editStatus->ChangeValue(status);
    m_editStatus->SetToolTip(status);
    m_editStatus->Show();
}

void CProgressDlg::ShowStatusTip(const wxPoint& at)
{
    const wxGridCellCoords cell = m_gridFolders->XYToCell(m_gridFolders->CalcUnscrolledPosition(at));
    const wxString status = cell.GetCol() == report_grid::Status && cell.GetRow() >= 0
                                ? m_gridFolders->GetItemText(cell.GetRow(), report_grid::Status)
                                : wxString();
    wxWindow* cells = m_gridFolders->GetGridWindow();
    if (status == cells->GetToolTipText())
        return;
    if (status.empty())
        cells->UnsetToolTip();
    else
        cells->SetToolTip(status);
}

void CProgressDlg::OnStop()
{
    if (m_btnStop->GetLabel() != kStop) {
        Close();
        return;
    }
    CStopConfirmDlg confirm;
    m_pStopConfirmDlg = &confirm;
    const int answer = confirm.DoModal();
    m_pStopConfirmDlg = nullptr;
    if (answer == ui::IDOK)
        m_app.SetStop(true);
}

void CProgressDlg::OnReportDone()
{
    if (m_pStopConfirmDlg)
        m_pStopConfirmDlg->PostClose();
}

void CProgressDlg::OnClose()
{
    if (IsBusy())
        return;
    KitDialog::OnClose();
}

bool CProgressDlg::PreTranslateKey(wxKeyEvent& event)
{
    return m_bBusy.load() == 1 && event.GetKeyCode() == WXK_ESCAPE;
}

void CProgressDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const wxSize client = GetClientSize();
    RecalcLayout(client.x, client.y);
}

void CProgressDlg::RecalcLayout(int cx, int cy)
{
    const auto place = [](wxWindow* control, int x, int y, int width, int height) {
        if (!control)
            return;
        control->SetSize(x, y, std::max(width, 0), std::max(height, 0), wxSIZE_ALLOW_MINUS_ONE);
        control->Refresh();
    };
    place(m_gridFolders, 7, kToolBand, cx - 14, cy / 2 + 18);
    // While the job runs the line shows one item's subject; after it, down to the button.
    const bool running = m_progressBar && m_progressBar->IsShown();
    place(m_editStatus, 7, cy / 2 + 68, cx - 14, running ? 20 : std::max(20, cy - 45 - (cy / 2 + 68)));
    place(m_progressBar, 7, cy / 2 + 98, cx - 14, 20);
    place(m_btnStop, cx / 2 - 50, cy - 37, 100, 30);
}

void CProgressDlg::OnSaveReport()
{
    if (IsBusy()) {
        ui::MessageBox("Please wait while current process finish", wxOK, this);
        return;
    }
    const wxString folder = BrowseForReportFolder();
    if (folder.empty())
        return;
    wxString error;
    const wxString path = WriteGridReport(
        folder,
        [this](const std::function<bool(const wxString&)>& write) {
            return !m_gridFolders || m_gridFolders->WriteHtml(write);
        },
        error);
    if (path.empty()) {
        ui::MessageBox("The report could not be saved: " + error, wxOK, this);
        return;
    }
    // A desktop without a program for the file still tells the user where it went; its answer is
    // awaited on the tick, as an opener may keep running while the viewer it started is open.
    m_openings.push_back({std::make_unique<shell::FileOpening>(path.utf8_string()), path});
    if (!m_openerTick.IsRunning())
        m_openerTick.Start(kOpenerTickMs);
    AskOpeners();
}

void CProgressDlg::AskOpeners()
{
    if (!IsShown()) {
        // Ended: nobody is left to tell. Openers still running are reaped on the side.
        m_openerTick.Stop();
        m_openings.clear();
        return;
    }
    std::vector<wxString> unopened;
    for (auto it = m_openings.begin(); it != m_openings.end();) {
        const std::optional<bool> opened = it->opening->Answer();
        if (!opened) {
            ++it;
            continue;
        }
        if (!*opened)
            unopened.push_back(it->path);
        it = m_openings.erase(it);
    }
    if (m_openings.empty())
        m_openerTick.Stop();
    // Off the list first: the message box runs the event loop, and this tick with it.
    for (const wxString& path : unopened)
        TellReportNotOpened(this, path);
}

wxString CProgressDlg::BrowseForReportFolder()
{
    const wxString chosen = ui::BrowseForFolder(this, "Select location to save Report file");
    if (chosen.empty())
        return wxString();
    if (shell::IsCdRomFolder(chosen.utf8_string())) {
        ui::MessageBox("Please appropriate path for saving HTML file", wxOK, this);
        return wxString();
    }
    return chosen.EndsWith("/") ? chosen : chosen + "/";
}
