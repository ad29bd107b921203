// The task list dialog over a scratch task folder: the fixture of its window tests, with
// stand-ins for the wizard, the modify sheet and the progress dialog that record their calls and
// edit the record as a user would.
#pragma once

#include "tasks/task_list_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "app/about_dlg.h"
#include "app/task_info.h"
#include "platform/shell/shell.h"
#include "platform/ui/dialog_menu.h"
#include "platform/ui/folder_browser.h"
#include "res/resource.h"
#include "tests/app/describe_record.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"
#include "tests/tasks/task_files_fixture.h"

// A message box whose text holds every one of the pieces.
class ExpectMessageWith : public wxExpectModalBase<wxMessageDialog, ExpectMessageWith> {
public:
    explicit ExpectMessageWith(std::vector<wxString> pieces) : m_pieces(std::move(pieces)) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        for (const wxString& piece : m_pieces)
            EXPECT_TRUE(box->GetMessage().Contains(piece)) << box->GetMessage() << " lacks " << piece;
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "message box with " + m_pieces.front(); }

private:
    std::vector<wxString> m_pieces;
};

// The folder browser answered with a folder, once per scope.
class ChooseFolder {
public:
    explicit ChooseFolder(const wxString& folder)
        : m_chooser([this, folder](const wxString& title) {
              EXPECT_EQ(title, "Select the location to save .QRVB file");
              ++m_asked;
              return folder;
          })
    {
    }
    ~ChooseFolder() { EXPECT_EQ(m_asked, 1) << "the folder browser was asked " << m_asked << " times"; }

private:
    int m_asked = 0;
    ui::ScopedFolderChooser m_chooser;
};

using ExpectFile = wxExpectModal<wxFileDialog>;

inline const wxString kNoTask = "You have not created any task. Do you want to create a new task now?";
inline const wxString kCreated =
    "The new task has been created successfully. Select the task from list and click on Run Selected Task button.";

struct ReportRun {
    std::string path;
    std::string taskName;
    std::vector<std::string> record; // the record as the run found it
};

class TaskListDlgTest : public TaskFilesTest {
protected:
    // A task file of the folder, with one folder and a predefined period.
    void WriteTask(const std::string& file, const std::string& name, const std::string& description,
                   const std::string& folder = "Mailbox\\Inbox\\")
    {
        WriteBytes((taskFolder / file).string(),
                   AsciiUtf16("TASK_NAME " + name + "\r\nTASK_DISCRIPTION " + description +
                              "\r\nFOLDER_COLLECTION NO\r\nSELECTED_FOLDER " + folder +
                              "\r\nSTORE_ID S1\r\nENTRY_ID E1\r\nIF_PREDEFINED YES\r\nPREDIFINED_OPTION 3\r\n"));
    }

    // Makes the dialog; the refresh it posts runs on the next Pump.
    void Make()
    {
        TaskListServices services{
            [this](CTaskInfo& record, wxWindow*) {
                ++wizardRuns;
                if (wizardFinishes)
                    record.SetNameAndDescription("weekly", "every week");
                return wizardFinishes;
            },
            [this](CTaskInfo& record, wxWindow*) {
                ++sheetRuns;
                record.m_strTaskDescription = "changed";
                return sheetOk;
            },
            [this](CTaskInfo& record, const wxString& path, const wxString& taskName) {
                reports.push_back({U8(path), U8(taskName), Describe(record)});
            }};
        dlg = std::make_unique<CTaskListDlg>(info, nullptr, TaskListSettings{"https://example.org/dovrelle", helpFolder},
                                             std::move(services));
        dlg->Init();
    }

    // Made, shown and filled, for folders that hold tasks.
    void Open()
    {
        Make();
        ShowAndPump(dlg.get());
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        const wxListCtrl& list = dlg->TaskList();
        for (long i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(U8(list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1)));
        return rows;
    }

    // A mouse click on the row (or, for -1, below the last row).
    void ClickRow(long row)
    {
        wxListCtrl& list = dlg->TaskList();
        wxRect rect;
        if (row >= 0) {
            ASSERT_TRUE(list.GetItemRect(row, rect));
        } else {
            const long last = list.GetItemCount() - 1;
            if (last >= 0)
                list.GetItemRect(last, rect);
            rect.y += rect.height * 2 + 10;
            rect.height = 4;
        }
        ClickAt(&list, wxPoint(20, rect.y + rect.height / 2));
    }

    void Press(int id) { PressButton(dlg->FindWindow(id)); }
    // The item of the menu bar chosen by its text, as the opened menu reports it.
    void Choose(std::size_t menu, const wxString& text)
    {
        ui::DialogMenuBar& bar = dlg->MenuBar();
        const int id = bar.GetMenu(menu)->FindItem(text);
        ASSERT_NE(id, wxNOT_FOUND) << text;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(bar.GetMenu(menu));
        bar.ProcessWindowEvent(event);
    }

    std::vector<std::string> TaskFiles() const { return EntryNames(taskFolder); }

    UnexpectedDialogGuard guard;
    wxString helpFolder;
    std::unique_ptr<CTaskListDlg> dlg;
    int wizardRuns = 0;
    bool wizardFinishes = true;
    int sheetRuns = 0;
    bool sheetOk = true;
    std::vector<ReportRun> reports;
};
