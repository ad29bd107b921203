// The task list: the saved tasks of the duplicate search by name and description, the summary of
// the task last clicked, and the task commands (add, modify, remove, import, export, run), with a
// menu, help, About and the product's web page. No window of the program opens it.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "platform/ui/kit_dialog.h"

class CReportApp;
class CTaskInfo;
class wxListCtrl;
class wxTextCtrl;
namespace ui {
class DialogMenuBar;
}

// Settings of the dialog that the build fixes.
struct TaskListSettings {
    wxString productPage; // TaskListProductPageUrl: the duplicate-removal product's web page
    wxString helpFolder;  // prefix of the help file's path; empty: the current directory

    static TaskListSettings FromBuild();
};

// The windows of other parts that the commands open (task_list_links.h); tests put their own.
// The record each is handed is the one the dialog works on.
struct TaskListServices {
    std::function<bool(CTaskInfo&, wxWindow* parent)> runWizard;      // true: ended with Finish
    std::function<bool(CTaskInfo&, wxWindow* parent)> runModifySheet; // true: not cancelled
    std::function<void(CTaskInfo&, const wxString& path, const wxString& taskName)> runReport;

    // The program's windows, on the application object app.
    static TaskListServices Program(CReportApp& app);
};

class CTaskListDlg : public ui::KitDialog {
public:
    // On the settings record of the application object app, with the program's windows.
    explicit CTaskListDlg(CReportApp& app, wxWindow* parent = nullptr);
    // taskInfo is the settings record: clicks load into it, the sheets edit it, a save writes it
    // and a run reports on it. Its data-folder prefix names the task folder.
    CTaskListDlg(CTaskInfo& taskInfo, wxWindow* parent, TaskListSettings settings, TaskListServices services);

    // The help file's path.
    wxString HelpFilePath() const;

    // The row at the selection mark (the row that last took the selection), -1 for none.
    long GetSelectionMark() const { return m_selectionMark; }

    wxListCtrl& TaskList() const { return *m_listTasks; }
    wxTextCtrl& Details() const { return *m_editDetails; }
    ui::DialogMenuBar& MenuBar() const { return *m_menuBar; }

protected:
    void OnInitDialog() override;
    void OnClose() override;
    bool PreTranslateKey(wxKeyEvent& event) override;
    wxWindow* CreateControl(const ui::ControlDef& def) override;

private:
    void BindCommands();
    void OnRefreshTaskList();
    void RefillList();
    void OnClickTaskList();
    void OnAddTask();
    void OnModifyTask();
    void OnRemoveTask();
    void OnImportTask();
    void OnExportTask();
    void OnRunTask();
    void OnAbout();
    void OnProductPage();
    void OnHelp();
    wxString BrowseExportFolder();
    // Copies a picked task file into the task folder; tells the user when it cannot.
    void ImportTaskFile(const wxString& path);
    // The name in column 0 of the selected row; empty with no selection.
    wxString SelectedTaskName() const;
    // The task file the selected row was filled from; empty with no selection.
    wxString SelectedTaskFile() const;
    // Writes the record as a new task file of the task folder; tells the user when that fails.
    bool SaveNewTask();
    wxString TaskFolder() const;

    CTaskInfo& m_taskInfo;
    TaskListSettings m_settings;
    TaskListServices m_services;
    wxString m_strDataFolder;
    wxListCtrl* m_listTasks = nullptr;
    wxTextCtrl* m_editDetails = nullptr;
    ui::DialogMenuBar* m_menuBar = nullptr;
    long m_selectionMark = -1;
    std::vector<wxString> m_rowFiles; // the task file of every row, row 0 first
};
