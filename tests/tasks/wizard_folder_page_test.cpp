// The way into the wizard and its folder page, on the memory store server: the tree filled on the
// first arrival only, Back past the search-mode page, Up and Down, and Next storing the rows in
// list order with their identifiers.
#include <gtest/gtest.h>

#include "platform/rdo/dispids.h"
#include "tests/tasks/new_task_wizard.h"

namespace {

using RowList = std::vector<std::string>;

// Before any Next the folder page is not initialised, so the stores are first read when that page
// is reached. Afterwards the tree root holds two children, one per store, and the list has a
// single titled column.
TEST_F(NewTaskWizardTest, OpensOnTheNamePageAndNextLandsOnTheFilledFolderPage)
{
    EXPECT_EQ(sheet.GetActivePage(), &namePage);
    EXPECT_EQ(OfferedButtons(sheet), "Next");
    EXPECT_EQ(sheet.GetTitle(), "Task Creation Wizard");
    EXPECT_FALSE(folderPage.IsInitialised()) << "nothing is read from the stores before the folder page";

    GoToFolders();
    EXPECT_EQ(OfferedButtons(sheet), "Back Next");
    EXPECT_EQ(Rows(), kAllFolders) << "every folder of every store, in tree order, stores never";
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 2u);
    // The search-mode page is skipped when moving forward, yet it is still initialised on the way
    // to the folder page.
    EXPECT_TRUE(modePage.IsInitialised()) << "the search-mode page was activated on the way";
    EXPECT_EQ(list->GetColumnCount(), 1);
    wxListItem column;
    list->GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "Selected Store Folder Name");
}

// Setting m_nSearchMode to 1 beforehand shows two things: the search-mode page is skipped going
// back, and the page leaves the value untouched. The rows left after clicking the Archive box are
// kept, so the list after returning can be compared with them.
TEST_F(NewTaskWizardTest, BackGoesToTheNamePageAndComingAgainDoesNotFillTheTreeTwice)
{
    app.m_taskInfo.m_nSearchMode = 1;
    GoToFolders();
    ClickCheckBox(tree, Item("Archive\\"));
    const RowList chosen = Rows();

    Press(sheet, ui::ID_WIZBACK);
    EXPECT_EQ(sheet.GetActivePage(), &namePage) << "the search-mode page is passed over backwards too";
    EXPECT_EQ(OfferedButtons(sheet), "Next");
    EXPECT_EQ(namePage.Control<wxTextCtrl>(IDC_TASK_NAME)->GetValue(), "Weekly") << "the page keeps what was typed";

    // A second fill would log on again and fail now.
    server.Faults().FailCall(rdo::ObjectKind::Session, "", rdo::dispid::SessionLogon);
    // A second fill would log on again and hit the injected fault, raising a message box that
    // NoMessage turns into a failure. No message here therefore proves the tree was not refilled.
    EXPECT_NO_MESSAGE(Press(sheet, ui::ID_WIZNEXT));
    ASSERT_EQ(sheet.GetActivePage(), &folderPage);
    Pump(3);
    EXPECT_EQ(Rows(), chosen);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 2u);
    EXPECT_EQ(app.m_taskInfo.m_nSearchMode, 1) << "the search-mode page never stores in the wizard";
}

// The store server starts with the session logon failing, so the folder page's first fill meets
// that fault and leaves the tree and list empty.
class FailedLogonWizardTest : public NewTaskWizardTest {
protected:
    FailedLogonWizardTest()
        : NewTaskWizardTest(MemoryFaults().FailCall(rdo::ObjectKind::Session, "", rdo::dispid::SessionLogon))
    {
    }
};

TEST_F(FailedLogonWizardTest, AnEmptyTreeRefusesNextAndTheNextArrivalTriesAgain)
{
    Type(namePage, IDC_TASK_NAME, "Weekly");
    Type(namePage, IDC_TASK_DESCRIPTION, "Weekly duplicates");
    // The logon's message carries the store server's reason on a line of its own.
    wxTEST_DIALOG(Press(sheet, ui::ID_WIZNEXT),
                  ExpectMessage(wxString(kNoOutlook) + "\ninjected failure of the logon"));
    ASSERT_EQ(sheet.GetActivePage(), &folderPage);
    list = folderPage.Control<wxListCtrl>(IDC_FOLDER_LIST);
    tree = folderPage.Control<ui::CheckTree>(IDC_FOLDER_TREE);
    Pump(3);
    EXPECT_EQ(list->GetItemCount(), 0);
    // A folder put into the record beforehand shows that the refused Next leaves the record's
    // folders as they were, instead of clearing them from the empty list.
    app.m_taskInfo.m_arrFolderPaths.Add("earlier\\");
    wxTEST_DIALOG(Press(sheet, ui::ID_WIZNEXT),
                  ExpectMessage("Please select the folder(s) to search duplicates and then click Next button."));
    EXPECT_EQ(sheet.GetActivePage(), &folderPage);
    EXPECT_EQ(Strings(app.m_taskInfo.m_arrFolderPaths), RowList{"earlier\\"}) << "the record keeps its folders";

    // With the fault cleared, leaving the page and coming back fills the tree, because the failed
    // fill left it empty; a message box here would mean the fill failed again.
    server.Faults() = MemoryFaults();
    Press(sheet, ui::ID_WIZBACK);
    EXPECT_NO_MESSAGE(Press(sheet, ui::ID_WIZNEXT));
    Pump(3);
    EXPECT_EQ(Rows(), kAllFolders);
}

TEST_F(NewTaskWizardTest, UpAndDownMoveTheSelectedRowWithinTheList)
{
    GoToFolders();
    const char* const noSelection = "Please select item to move";
    wxTEST_DIALOG(PressButton(folderPage.GetWindow()->FindWindow(IDC_MOVE_UP)), ExpectMessage(noSelection));
    wxTEST_DIALOG(PressButton(folderPage.GetWindow()->FindWindow(IDC_MOVE_DOWN)), ExpectMessage(noSelection));
    EXPECT_EQ(Rows(), kAllFolders);

    // Each step selects a row, presses Up or Down and expects the selection at the row's new
    // place. The first two steps change nothing at the list's ends, and the last two each move one
    // row.
    struct Step {
        int button;
        long selectedBefore;
        long selectedAfter;
    };
    // Nine folders give a last index of 8.
    const long last = static_cast<long>(kAllFolders.size()) - 1;
    const Step steps[] = {
        {IDC_MOVE_UP, 0, 0},            // the first row cannot go up
        {IDC_MOVE_DOWN, last, last},    // nor the last one down
        {IDC_MOVE_UP, 4, 3},            // Calendar above Sent Items
        {IDC_MOVE_DOWN, 0, 1},          // Inbox below Projects
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.selectedBefore);
        SelectRow(step.selectedBefore);
        EXPECT_NO_MESSAGE(PressButton(folderPage.GetWindow()->FindWindow(step.button)));
        EXPECT_EQ(SelectedRow(), step.selectedAfter) << "the moved row stays selected";
    }
    // Starting from Inbox, Projects, 2024, Sent Items, Calendar, Contacts, Old, Old, Notes:
    // Calendar at index 4 goes up to 3, then Inbox at index 0 goes down to 1.
    EXPECT_EQ(Rows(), (RowList{"Mailbox\\Inbox\\Projects\\", "Mailbox\\Inbox\\", "Mailbox\\Inbox\\Projects\\2024\\",
                               "Mailbox\\Calendar\\", "Mailbox\\Sent Items\\", "Mailbox\\Contacts\\", "Archive\\Old\\",
                               "Archive\\Old\\", "Archive\\Notes\\"}));
}

TEST_F(NewTaskWizardTest, AnOrderMadeWithUpAndDownSurvivesLaterTicks)
{
    GoToFolders();
    // Eight presses of Up carry Notes from index 8 to 0, one place per press.
    SelectRow(8); // Notes to the top
    for (int i = 0; i < 8; ++i)
        PressButton(folderPage.GetWindow()->FindWindow(IDC_MOVE_UP));
    ASSERT_EQ(Rows().front(), "Archive\\Notes\\");
    // An index of -1 clears the selected state of every row, so after SelectRow exactly one row is
    // selected, which the later single-selection check relies on.
    list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    SelectRow(5);
    ASSERT_EQ(Rows()[5], "Mailbox\\Calendar\\");

    // Every folder starts ticked, so these clicks untick them. Unticking Projects also drops its
    // 2024 subfolder, so three rows above Calendar go and Calendar moves from index 5 to 2.
    ClickCheckBox(tree, Item("Mailbox\\Sent Items\\"));
    ClickCheckBox(tree, Item("Mailbox\\Inbox\\Projects\\"));
    const RowList kept = {"Archive\\Notes\\", "Mailbox\\Inbox\\", "Mailbox\\Calendar\\", "Mailbox\\Contacts\\",
                          "Archive\\Old\\", "Archive\\Old\\"};
    EXPECT_EQ(Rows(), kept);
    EXPECT_EQ(SelectedRow(), 2) << "the selection follows its folder when rows above it go";
    EXPECT_EQ(list->GetNextItem(2, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);

    // Ticking Sent Items again appends it at the end instead of restoring its earlier place.
    ClickCheckBox(tree, Item("Mailbox\\Sent Items\\"));
    RowList expected = kept;
    expected.push_back("Mailbox\\Sent Items\\");
    EXPECT_EQ(Rows(), expected) << "a newly ticked folder comes last; the reordered rows stay";

    // Unselect All empties the list, and Select All then rebuilds it in tree order, so the order
    // made with Up and Down does not survive this pair.
    PressButton(folderPage.GetWindow()->FindWindow(IDC_UNSELECT_ALL));
    Pump(3);
    EXPECT_TRUE(Rows().empty());
    PressButton(folderPage.GetWindow()->FindWindow(IDC_SELECT_ALL));
    Pump(3);
    EXPECT_EQ(Rows(), kAllFolders);
}

TEST_F(NewTaskWizardTest, NextStoresTheRowsInListOrderEachWithItsOwnIdentifiers)
{
    // Both Old rows read Archive\Old\, so only their identifiers tell them apart. Distinct
    // identifiers are a precondition for the final two checks meaning anything.
    const auto ids = IdsByPath();
    const auto& olds = ids.at("Archive\\Old\\");
    ASSERT_EQ(olds.size(), 2u);
    ASSERT_NE(olds[0].second, olds[1].second) << "two sibling folders of one name";

    GoToFolders();
    SelectRow(8);
    for (int i = 0; i < 8; ++i)
        PressButton(folderPage.GetWindow()->FindWindow(IDC_MOVE_UP)); // Notes first
    // Row 8 is now the second Old folder; one Up swaps it with the first, so index 7 should carry
    // olds[1] and index 8 olds[0].
    SelectRow(8);
    PressButton(folderPage.GetWindow()->FindWindow(IDC_MOVE_UP)); // the second Old before the first
    Press(sheet, ui::ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActivePage(), &periodPage);

    const CTaskInfo& task = app.m_taskInfo;
    const RowList paths = {"Archive\\Notes\\", "Mailbox\\Inbox\\", "Mailbox\\Inbox\\Projects\\",
                           "Mailbox\\Inbox\\Projects\\2024\\", "Mailbox\\Sent Items\\", "Mailbox\\Calendar\\",
                           "Mailbox\\Contacts\\", "Archive\\Old\\", "Archive\\Old\\"};
    ASSERT_EQ(Strings(task.m_arrFolderPaths), paths);
    ASSERT_EQ(task.m_arrStoreIds.size(), paths.size());
    ASSERT_EQ(task.m_arrEntryIds.size(), paths.size());
    // The condition i + 2 < size stops before the last two rows: their shared path cannot pick one
    // entry from the map, so they are checked against their own identifiers afterwards.
    for (size_t i = 0; i + 2 < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(FolderIds(task.m_arrStoreIds[i].utf8_string(), task.m_arrEntryIds[i].utf8_string()),
                  ids.at(paths[i]).front());
    }
    EXPECT_EQ(FolderIds(task.m_arrStoreIds[7].utf8_string(), task.m_arrEntryIds[7].utf8_string()), olds[1]);
    EXPECT_EQ(FolderIds(task.m_arrStoreIds[8].utf8_string(), task.m_arrEntryIds[8].utf8_string()), olds[0]);
}

} // namespace
