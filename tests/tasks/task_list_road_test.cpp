// The task list with the program's own windows: the wizard adds a task, the tabbed sheet saves a
// modified copy, and a run writes the task's workbook through the progress dialog, on the memory
// store server and the spreadsheet server.
#include "app/folder_selection.h"
#include "app/progress_dlg.h"
#include "app/report_app.h"
#include "platform/com/class_registry.h"
#include "platform/excel/excel_server.h"
#include "platform/ui/check_tree.h"
#include "platform/ui/report_grid.h"
#include "tasks/dlg_wizard1_page.h"
#include "tasks/dlg_wizard2_page.h"
#include "tasks/dlg_wizard3_page.h"
#include "tasks/quarvix_prop_sheet.h"
#include "tests/app/watch_progress.h"
#include "tests/report/xlsx_dump.h"
#include "tests/support/memory_backend.h"
#include "tests/support/recorded_opens.h"
#include "tests/support/store_builder.h"
#include "tests/support/tree_actions.h"
#include "tests/tasks/task_list_fixture.h"
#include "tests/tasks/wizard_fixture.h"

#include <wx/choice.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <chrono>

namespace {

// Inbox with three mails (two unread) and Sent Items with one; Inbox is the task's folder.
std::vector<model::StoreModel> Stores()
{
    const auto at = model::FileTime::Utc(2024, 3, 1, 9, 30);
    auto mailbox = model::Store("Mailbox")
                       .Add(model::Folder("Inbox")
                                .Add(model::Mail("one").From("Ann", "SMTP", "ann@example.com").Read(false).Dated(at))
                                .Add(model::Mail("two").From("Ann", "SMTP", "ann@example.com").Read(false).Dated(at))
                                .Add(model::Mail("three").From("Bob", "SMTP", "bob@example.com").Dated(at)))
                       .Add(model::Folder("Sent Items").Add(model::Mail("sent").Dated(at)));
    return {mailbox};
}

// The wizard filled in as a user does: name and description, Inbox ticked, the whole period,
// Next until Finish is offered, then Finish.
class FillWizard : public wxExpectModalBase<CQuarvixPropSheet, FillWizard> {
public:
    explicit FillWizard(std::string name) : m_name(std::move(name)) {}

protected:
    int OnInvoked(CQuarvixPropSheet* sheet) const override
    {
        sheet->Show();
        Pump(3);
        auto* namePage = dynamic_cast<CDlgWizard1Page*>(sheet->GetActivePage());
        EXPECT_NE(namePage, nullptr) << "the name page comes first";
        if (!namePage)
            return ui::IDCANCEL;
        Type(*namePage, IDC_TASK_NAME, wxString::FromUTF8(m_name));
        Type(*namePage, IDC_TASK_DESCRIPTION, "from the wizard");
        for (int step = 0; step < 10 && OfferedButtons(*sheet).find("Finish") == std::string::npos; ++step) {
            Press(*sheet, ui::ID_WIZNEXT);
            Pump(3);
            if (auto* folders = dynamic_cast<CDlgWizard2Page*>(sheet->GetActivePage())) {
                // The tree comes ticked throughout: Unselect All, then the caret on Inbox and
                // Space, as the keyboard ticks it.
                Click(*folders, IDC_UNSELECT_ALL);
                auto* tree = folders->Control<ui::CheckTree>(IDC_FOLDER_TREE);
                for (const wxTreeItemId& item : ItemsBelow(tree, tree->GetRootItem()))
                    if (folders->Folders().GetFolderPath(item) == "Mailbox\\Inbox\\")
                        tree->SetFocusedItem(item);
                for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
                    wxKeyEvent space(type);
                    space.m_keyCode = WXK_SPACE;
                    space.SetEventObject(tree);
                    tree->ProcessWindowEvent(space);
                }
                Pump(3);
            } else if (auto* period = dynamic_cast<CDlgWizard3Page*>(sheet->GetActivePage())) {
                period->Control<wxChoice>(IDC_PERIOD_COMBO)->SetSelection(0); // all items
            }
        }
        Press(*sheet, ui::ID_WIZFINISH);
        return sheet->GetReturnCode();
    }
    wxString GetDefaultDescription() const override { return "task wizard"; }

private:
    std::string m_name;
};

// The tabbed sheet of a modify: a new name and description typed on its first tab (the name page
// starts empty whatever the record holds, and refuses a name in use), then OK or Cancel.
class EditSheet : public wxExpectModalBase<ui::PropertySheet, EditSheet> {
public:
    explicit EditSheet(int button) : m_button(button) {}

protected:
    int OnInvoked(ui::PropertySheet* sheet) const override
    {
        EXPECT_FALSE(sheet->IsWizardMode());
        EXPECT_EQ(sheet->GetPageCount(), 6) << "every page but the search mode";
        sheet->Show();
        Pump(3);
        auto* namePage = dynamic_cast<CDlgWizard1Page*>(sheet->GetActivePage());
        EXPECT_NE(namePage, nullptr);
        if (namePage) {
            Type(*namePage, IDC_TASK_NAME, "alpha copy"); // the name page refuses a name in use
            Type(*namePage, IDC_TASK_DESCRIPTION, "modified");
        }
        Press(*sheet, m_button);
        return sheet->GetReturnCode();
    }
    wxString GetDefaultDescription() const override { return "modify sheet"; }

private:
    int m_button;
};

class TaskListRoadTest : public TaskListDlgTest {
protected:
    void SetUp() override
    {
        TaskListDlgTest::SetUp();
        app.m_taskInfo.m_strDataFolder = info.m_strDataFolder;
        RegisterSpreadsheetServer();
    }
    void TearDown() override { RevokeAutomationClass(L"Excel.Application"); }

    // The dialog on the application object, with the program's windows; the refresh it posts
    // runs on the next Pump.
    void MakeOnApp()
    {
        dlg = std::make_unique<CTaskListDlg>(app);
        dlg->Init();
    }

    ScopedOleInit ole;
    MemoryServer server{Stores()};
    ScopedAutomationClass redemption{L"Redemption.RDOSession", server};
    CReportApp app;
    RecordedOpens opened;
};

TEST_F(TaskListRoadTest, TheWizardAddsATaskAndItsRunWritesTheWorkbookOfItsFolder)
{
    MakeOnApp();
    wxTEST_DIALOG(ShowAndPump(dlg.get()), ExpectMessage(kNoTask, wxID_YES), FillWizard("Weekly"),
                  ExpectMessage(kCreated));
    ASSERT_EQ(TaskFiles().size(), 1u);
    EXPECT_EQ(Rows(), std::vector<std::string>{"WEEKLY|from the wizard"});
    EXPECT_EQ(dlg->Details().GetValue(), "");

    ClickRow(0);
    ASSERT_EQ(app.m_taskInfo.m_arrFolderPaths.size(), 1u);
    EXPECT_EQ(app.m_taskInfo.m_arrFolderPaths[0], "Mailbox\\Inbox\\") << "the click loaded the saved task";

    GridRows rows;
    std::string caption;
    const std::string picked = scratch.File("weekly");
    wxTEST_DIALOG(Press(IDC_RUN_TASK), ExpectFile(wxString::FromUTF8(picked)), WatchProgress(rows, caption));
    EXPECT_EQ(caption, "Process completed successfully");
    ASSERT_EQ(rows.size(), 1u) << "only the task's folder";
    EXPECT_EQ(rows[0][report_grid::FolderName], "Mailbox\\Inbox\\");
    EXPECT_EQ(rows[0][report_grid::ItemCount], "3");
    EXPECT_EQ(rows[0][report_grid::UnreadCount], "2");
    EXPECT_EQ(rows[0][report_grid::Status], "Done");

    // One workbook ending, settled by the save dialog; the spreadsheet server writes that name.
    const std::string written = picked + ".xlsx";
    EXPECT_EQ(opened.Targets(), std::vector<std::string>{written});
    PEL_SKIP_WITHOUT_OPENPYXL();
    WorkbookDump book;
    std::string error;
    ASSERT_TRUE(DumpXlsx(written, book, error)) << error;
    EXPECT_GE(book.sheets.size(), 2u) << "a summary and the folder's own sheet";
}

TEST_F(TaskListRoadTest, ACancelledWizardSavesNothing)
{
    MakeOnApp();
    wxTEST_DIALOG(ShowAndPump(dlg.get()), ExpectMessage(kNoTask, wxID_YES),
                  ExpectAnswer<CQuarvixPropSheet>(ui::IDCANCEL));
    EXPECT_TRUE(TaskFiles().empty());
    EXPECT_TRUE(Rows().empty());
}

TEST_F(TaskListRoadTest, ModifyWithOkSavesACopyBesideTheOpenedTaskCancelSavesNothing)
{
    WriteTask("a.QRVB", "alpha", "first");
    MakeOnApp();
    ShowAndPump(dlg.get());
    ClickRow(0);

    wxTEST_DIALOG(Press(IDC_MODIFY_TASK), EditSheet(ui::IDCANCEL));
    EXPECT_EQ(TaskFiles(), std::vector<std::string>{"a.QRVB"});

    wxTEST_DIALOG(Press(IDC_MODIFY_TASK), EditSheet(ui::IDOK));
    ASSERT_EQ(TaskFiles().size(), 2u) << "the opened task's file stays";
    std::vector<std::string> rows = Rows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"ALPHA COPY|modified", "ALPHA|first"}));
}

} // namespace

