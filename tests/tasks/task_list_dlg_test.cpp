// The task list dialog over a scratch task folder. The wizard, the modify sheet and the progress
// dialog are stand-ins that record their calls and edit the record as a user would.
#include "tasks/task_list_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "app/about_dlg.h"
#include "app/task_info.h"
#include "platform/shell/shell.h"
#include "platform/ui/dialog_menu.h"
#include "res/resource.h"
#include "tests/app/describe_record.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"
#include "tests/tasks/task_files_fixture.h"

namespace {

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

// The folder browser answered with a folder.
class ExpectFolder : public wxExpectModalBase<wxDirDialog, ExpectFolder> {
public:
    explicit ExpectFolder(const wxString& folder) : m_folder(folder) {}

protected:
    int OnInvoked(wxDirDialog* browser) const override
    {
        EXPECT_EQ(browser->GetMessage(), "Select the location to save .QRVB file");
        browser->SetPath(m_folder);
        return wxID_OK;
    }

private:
    wxString m_folder;
};

using ExpectFile = wxExpectModal<wxFileDialog>;

const wxString kNoTask = "You have not created any task. Do you want to create a new task now?";
const wxString kCreated =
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

TEST_F(TaskListDlgTest, ListsTasksInReverseListingOrderInCapitals)
{
    WriteTask("a.QRVB", "alpha", "first");
    WriteTask("b.QRVB", "Beta two", "");
    WriteTask("c.QRVB", "gamma", "third");
    WriteBytes((taskFolder / "d.QRVB").string(), ""); // names no task: not listed
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"GAMMA|third", "BETA TWO|", "ALPHA|first"}));
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    ASSERT_EQ(dlg->TaskList().GetColumnCount(), 2);
    dlg->TaskList().GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "Task Name");
    EXPECT_EQ(dlg->GetTitle(), "Dovrelle");
}

TEST_F(TaskListDlgTest, AnEmptyOrMissingFolderOffersANewTask)
{
    for (const bool missing : {false, true}) {
        for (const int answer : {wxID_NO, wxID_YES}) {
            SCOPED_TRACE(testing::Message() << "missing " << missing << " answer " << answer);
            if (missing)
                fs::remove_all(taskFolder);
            wizardRuns = 0;
            wizardFinishes = false;
            Make();
            wxTEST_DIALOG(Pump(), ExpectMessage(kNoTask, answer));
            EXPECT_EQ(wizardRuns, answer == wxID_YES ? 1 : 0);
            EXPECT_TRUE(Rows().empty());
        }
    }
}

TEST_F(TaskListDlgTest, ClickLoadsTheTaskAndShowsItsSummary)
{
    WriteTask("a.QRVB", "alpha", "first", "Mailbox\\Inbox\\");
    WriteTask("b.QRVB", "beta", "second", "Archive\\Sent Items\\");
    Open();
    info.m_action.m_nAction = 4; // left over from an earlier task: the click resets it
    ClickRow(1);
    EXPECT_EQ(dlg->GetSelectionMark(), 1);
    EXPECT_EQ(info.m_strTaskName, "alpha");
    EXPECT_EQ(info.m_action.m_nAction, 0);
    ASSERT_EQ(info.m_arrFolderPaths.size(), 1u);
    EXPECT_EQ(info.m_arrFolderPaths[0], "Mailbox\\Inbox\\");
    EXPECT_EQ(dlg->Details().GetValue(), info.FormatSummary());
    EXPECT_TRUE(dlg->Details().GetValue().Contains("alpha"));

    // Empty space: nothing is selected; the record is reset, the summary stays.
    const wxString summary = dlg->Details().GetValue();
    ClickRow(-1);
    EXPECT_EQ(dlg->GetSelectionMark(), -1);
    CTaskInfo reset;
    reset.m_strDataFolder = info.m_strDataFolder;
    EXPECT_EQ(Describe(info), Describe(reset));
    EXPECT_EQ(dlg->Details().GetValue(), summary);
}

} // namespace
