/*
 * A dialog that lists the saved tasks and runs the task commands from its buttons, menu items,
 * links and the F1 key, each wired to a handler in BindCommands. A click on a row sets
 * m_selectionMark, which indexes both the list's rows and m_rowFiles, the task file each row was
 * filled from. RefillList rebuilds both together and clears the mark. The record m_taskInfo is
 * shared by every command: a click loads the clicked task into it, the sheets run through
 * m_services edit it, SaveNewTask writes it and a run reports on it. The first fill comes from a
 * posted WM_UPDATE_SELECTION message.
 */
#include "tasks/task_list_dlg.h"

#include "platform/ui/file_dialogs.h"
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "app/about_dlg.h"
#include "app/progress_launch.h"
#include "app/report_app.h"
#include "app/task_info.h"
#include "platform/shell/shell.h"
#include "platform/ui/dialog_menu.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/hyperlink_static.h"
#include "platform/ui/kit_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "res/artwork.h"
#include "res/dialogs.h"
#include "tasks/task_file_io.h"
#include "tasks/task_list_links.h"

namespace {

// The dialog's messages carry no icon.
int Ask(wxWindow* parent, const wxString& text)
{
    return ui::MessageBox(text, wxYES_NO | wxICON_NONE, parent);
}

void Tell(wxWindow* parent, const wxString& text)
{
    ui::MessageBox(text, wxOK | wxICON_NONE, parent);
}

} // namespace

TaskListSettings TaskListSettings::FromBuild()
{
    return {wxString::FromUTF8(TaskListProductPageUrl), wxString()};
}

TaskListServices TaskListServices::Program(CReportApp& app)
{
    // Each service ignores the record and the parent it is handed: the windows work on
    // app.m_taskInfo, which is the record the app-based constructor gives the dialog.
    return {[&app](CTaskInfo&, wxWindow* parent) { return RunTaskWizard(app, parent); },
            [&app](CTaskInfo&, wxWindow* parent) { return RunTaskModifySheet(app, parent); },
            [&app](CTaskInfo&, const wxString& path, const wxString& taskName) {
                RunTaskReport(app, path, taskName);
            }};
}

CTaskListDlg::CTaskListDlg(CReportApp& app, wxWindow* parent)
    : CTaskListDlg(app.m_taskInfo, parent, TaskListSettings::FromBuild(), TaskListServices::Program(app))
{
}

CTaskListDlg::CTaskListDlg(CTaskInfo& taskInfo, wxWindow* parent, TaskListSettings settings,
                           TaskListServices services)
    : KitDialog(parent, res::kTaskListTemplate), m_taskInfo(taskInfo), m_settings(std::move(settings)),
      m_services(std::move(services))
{
}

wxString CTaskListDlg::HelpFilePath() const
{
    // helpFolder is joined as it stands, so it must end with a separator; when it is empty the
    // path is relative to the current directory.
    return m_settings.helpFolder + "Dovrelle.chm";
}

wxString CTaskListDlg::TaskFolder() const
{
    // m_strDataFolder is empty until OnInitDialog copies it, and until then the folder is the
    // relative "TaskInfo/".
    return m_strDataFolder + "TaskInfo/";
}

wxWindow* CTaskListDlg::CreateControl(const ui::ControlDef& def)
{
    // The details box is created here rather than by the kit, as a multi-line box without
    // wrapping, so the summary's CR LF lines keep their layout.
    if (def.id == IDC_TASK_DETAILS)
        return new wxTextCtrl(this, def.id, wxString(), wxDefaultPosition, wxDefaultSize,
                              ui::WxStyleFor(def) | wxTE_MULTILINE | wxTE_DONTWRAP);
    return KitDialog::CreateControl(def);
}

void CTaskListDlg::OnInitDialog()
{
    m_listTasks = Control<wxListCtrl>(IDC_TASK_LIST);
    m_editDetails = Control<wxTextCtrl>(IDC_TASK_DETAILS);
    // Save and import paths come from this copy through TaskFolder, while FillTaskList reads the
    // record's own task folder.
    m_strDataFolder = m_taskInfo.m_strDataFolder; // the folder the list is filled from

    const int width = m_listTasks->GetClientSize().x;
    // The second column takes the remainder, so rounding leaves no gap: a width of 501 gives 200
    // and 301.
    m_listTasks->AppendColumn("Task Name", wxLIST_FORMAT_LEFT, width * 2 / 5);
    m_listTasks->AppendColumn("Description", wxLIST_FORMAT_LEFT, width - width * 2 / 5);

    // The window manager draws the icon while the dialog is minimised.
    wxIcon icon;
    icon.CopyFromBitmap(res::TaskListIcon(wxSize(32, 32)));
    SetIcon(icon);

    Control<ui::HyperlinkStatic>(IDC_TASK_PRODUCT_PAGE)->SetLabel(m_settings.productPage);
    m_menuBar = ui::DialogMenuBar::Attach(this, res::kTaskListMenu);
    CentreOnScreen();

    BindCommands();
    // Posting the message defers the first fill and the empty-list question until the event loop
    // handles it, after initialisation has finished.
    ui::PostMessage(this, ui::WM_UPDATE_SELECTION);
}

void CTaskListDlg::BindCommands()
{
    // Binds a control id to a member handler that takes no event; the menu helper below differs
    // only in the event type.
    const auto button = [this](int id, void (CTaskListDlg::*handler)()) {
        Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
    };
    button(IDC_IMPORT_TASK, &CTaskListDlg::OnImportTask);
    button(IDC_ADD_TASK, &CTaskListDlg::OnAddTask);
    button(IDC_REMOVE_TASK, &CTaskListDlg::OnRemoveTask);
    button(IDC_MODIFY_TASK, &CTaskListDlg::OnModifyTask);
    button(IDC_EXPORT_TASK, &CTaskListDlg::OnExportTask);
    button(IDC_RUN_TASK, &CTaskListDlg::OnRunTask);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, IDC_CLOSE_TASK_LIST);
    Bind(ui::EVT_LINK_CLICKED, [this](wxCommandEvent&) { OnAbout(); }, IDC_TASK_ABOUT);
    Bind(ui::EVT_LINK_CLICKED, [this](wxCommandEvent&) { OnProductPage(); }, IDC_TASK_PRODUCT_PAGE);

    const auto menu = [this](int id, void (CTaskListDlg::*handler)()) {
        Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
    };
    menu(ID_MENU_ADD_TASK, &CTaskListDlg::OnAddTask);
    menu(ID_MENU_REMOVE_TASK, &CTaskListDlg::OnRemoveTask);
    menu(ID_MENU_IMPORT_TASK, &CTaskListDlg::OnImportTask);
    menu(ID_MENU_EXPORT_TASK, &CTaskListDlg::OnExportTask);
    menu(ID_MENU_HELP, &CTaskListDlg::OnHelp);
    menu(ID_MENU_PRODUCT_PAGE, &CTaskListDlg::OnProductPage);
    menu(ID_MENU_ABOUT, &CTaskListDlg::OnAbout);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ID_MENU_CLOSE);

    Bind(ui::WM_UPDATE_SELECTION, [this](wxCommandEvent&) { OnRefreshTaskList(); });
    // Keyboard selection moves the mark too, but it does not load the task; only a click goes
    // through OnClickTaskList. Skip lets the list control handle the event as well.
    m_listTasks->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        m_selectionMark = event.GetIndex();
        event.Skip();
    });
    ui::BindListClick(m_listTasks, [this](long row) {
        // The row clicked is the selected task (a second click soon after the first comes as a
        // double click, which selects nothing by itself); a click beside the rows leaves none.
        m_selectionMark = row;
        // A row of -1 matches no index, so every row is deselected and only the record is reset.
        for (long i = 0; i < m_listTasks->GetItemCount(); ++i)
            m_listTasks->SetItemState(i, i == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        OnClickTaskList();
    });
}

void CTaskListDlg::RefillList()
{
    m_rowFiles = m_taskInfo.FillTaskList(*m_listTasks);
    // Row indices from before the refill no longer match m_rowFiles, so the mark is dropped.
    m_selectionMark = -1;
}

void CTaskListDlg::OnRefreshTaskList()
{
    RefillList();
    if (m_listTasks->GetItemCount() == 0 &&
        Ask(this, "You have not created any task. Do you want to create a new task now?") == wxID_YES)
        OnAddTask();
}

wxString CTaskListDlg::SelectedTaskName() const
{
    // This is checked against the row count, while SelectedTaskFile checks against m_rowFiles;
    // RefillList keeps the two the same length.
    if (m_selectionMark < 0 || m_selectionMark >= m_listTasks->GetItemCount())
        return wxString();
    return m_listTasks->GetItemText(m_selectionMark, 0);
}

wxString CTaskListDlg::SelectedTaskFile() const
{
    if (m_selectionMark < 0 || static_cast<size_t>(m_selectionMark) >= m_rowFiles.size())
        return wxString();
    return m_rowFiles[static_cast<size_t>(m_selectionMark)];
}

void CTaskListDlg::OnClickTaskList()
{
    // The record is reset first, so a row whose file has no readable header leaves an empty record
    // rather than the previous task's values.
    m_taskInfo.Reset();
    if (m_selectionMark >= 0)
        m_taskInfo.ShowTask(SelectedTaskFile(), *m_editDetails);
}

bool CTaskListDlg::SaveNewTask()
{
    wxString error;
    if (m_taskInfo.SaveTaskFile(TaskFolder(), &error))
        return true;
    Tell(this, "The task could not be saved.\n" + error);
    return false;
}

void CTaskListDlg::OnAddTask()
{
    // The wizard starts from the record as it stands, which is whatever the last click loaded.
    if (!m_services.runWizard(m_taskInfo, this))
        return;
    const bool saved = SaveNewTask();
    // The list is refilled even after a failed save, but the success message and the clearing of
    // the details happen only after a save.
    RefillList();
    if (!saved)
        return;
    Tell(this, "The new task has been created successfully. Select the task from list and click on Run Selected "
               "Task button.");
    m_editDetails->Clear();
}

void CTaskListDlg::OnModifyTask()
{
    if (SelectedTaskName().empty()) {
        Tell(this, "Select the task.");
        return;
    }
    // The sheet edits m_taskInfo as it stands; only a click or a run loads the selected row's file
    // into it, and a selection alone does not.
    if (!m_services.runModifySheet(m_taskInfo, this))
        return;
    // The edited record is written the same way as a new task, and the list is then rebuilt from
    // the files.
    SaveNewTask();
    RefillList();
}

void CTaskListDlg::OnRemoveTask()
{
    const wxString name = SelectedTaskName();
    if (name.empty()) {
        Tell(this, "Please select a task to remove.");
        return;
    }
    // RemoveTaskFile also returns true when the file is gone or the user answers No, so the
    // details are cleared in those cases too; false means the removal itself failed.
    if (!m_taskInfo.RemoveTaskFile(SelectedTaskFile()))
        return;
    m_editDetails->Clear();
    RefillList();
}

void CTaskListDlg::OnClose()
{
    if (Ask(this, "Do you really want to close the application?") == wxID_YES)
        EndDialog(ui::IDCANCEL);
}

bool CTaskListDlg::PreTranslateKey(wxKeyEvent& event)
{
    // Only a bare F1 is handled; returning true consumes the key.
    if (event.GetKeyCode() != WXK_F1 || event.HasAnyModifiers())
        return false;
    OnHelp();
    return true;
}

void CTaskListDlg::OnHelp()
{
    const wxString path = HelpFilePath();
    // The check comes first so that a missing help file gives a message rather than a failed open.
    if (!shell::PathExists(path.utf8_string())) {
        Tell(this, "Dovrelle.chm file not exist, please reinstall software ");
        return;
    }
    shell::OpenWithDesktop(path.utf8_string());
}

void CTaskListDlg::OnAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CTaskListDlg::OnProductPage()
{
    if (!m_settings.productPage.empty())
        shell::OpenWithDesktop(m_settings.productPage.utf8_string());
}

void CTaskListDlg::OnImportTask()
{
    ui::FileDialog picker(this, wxFileSelectorPromptStr, wxString(), wxString(), "Configuration Files (*.QRVB)|*.QRVB",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (picker.ShowModal() != wxID_OK)
        return;
    const wxString path = picker.GetPath();
    wxString firstLine;
    {
        // The block ends the reader's life before ImportTaskFile reads the whole file again.
        Utf16LineReader reader(path);
        if (!reader.IsOpen()) {
            Tell(this, wxString::Format("The file \"%s\" cannot be read.", path));
            return;
        }
        reader.ReadLine(firstLine);
    }
    // Only the key of the first line is checked; the rest of the file is copied without being
    // parsed.
    if (CTaskInfo::SplitTaskLine(firstLine).key != "TASK_NAME")
        Tell(this, "File is not valid to import.");
    else
        ImportTaskFile(path);
    // The list is refilled and the details cleared whatever the outcome, including a refused file.
    RefillList();
    m_editDetails->Clear();
}

void CTaskListDlg::ImportTaskFile(const wxString& path)
{
    // Saved tasks share a handful of file names, so the picked file's own name is often taken
    // already: the task is then saved under the next free task file name, as a new task is.
    std::string bytes;
    wxString error;
    if (!ReadWholeFile(path, bytes))
        error = wxString::Format("The file \"%s\" cannot be read.", path);
    else if (!CTaskInfo::WriteNewTaskFile(TaskFolder(), bytes, wxFileName(path).GetFullName(), &error).empty())
        return;
    Tell(this, "The task could not be imported.\n" + error);
}

wxString CTaskListDlg::BrowseExportFolder()
{
    wxString folder = ui::BrowseForFolder(this, "Select the location to save .QRVB file");
    // An empty folder means the user cancelled.
    if (folder.empty())
        return wxString();
    // The separator is added so that OnExportTask can append the file name directly.
    if (!folder.EndsWith("/"))
        folder += "/";
    if (shell::IsCdRomFolder(folder.utf8_string())) {
        Tell(this, "Please appropriate path for saving HTNL file");
        return wxString();
    }
    return folder;
}

void CTaskListDlg::OnExportTask()
{
    const wxString name = SelectedTaskName();
    if (name.empty()) {
        Tell(this, "Please select a task to export.");
        return;
    }
    const wxString folder = BrowseExportFolder();
    if (folder.empty())
        return;
    const wxString file = SelectedTaskFile();
    // A row without a file, or whose file has disappeared since the fill, ends the export without
    // a message.
    if (file.empty() || !EntryExists(file))
        return;
    // An earlier export of this task, or of another task with the same file name, is replaced
    // only when the user says so.
    const wxString target = folder + wxFileName(file).GetFullName();
    if (!ui::ConfirmReplace(this, target))
        return;
    wxLogNull quiet; // a failed copy is not reported
    // Overwrite is passed as true because the user has already agreed to replace the target.
    wxCopyFile(file, target, true);
}

void CTaskListDlg::OnRunTask()
{
    // The selected row's file is reloaded into the record first, so the report covers that task
    // even when the row was selected from the keyboard; with no selection the record is only
    // reset.
    OnClickTaskList();
    const wxString name = SelectedTaskName();
    if (name.empty()) {
        Tell(this, "Please select a task to run.");
        return;
    }
    // A save dialog: the workbook usually does not exist yet.
    const wxString path = AskWorkbookPath(this, wxFileSelectorPromptStr);
    // An empty path means the user cancelled the file dialog.
    if (path.empty())
        return;
    m_services.runReport(m_taskInfo, path, name);
}
