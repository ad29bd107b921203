// The wizard pages that need no store: task name, search mode, duplicate action, comparison
// criteria and summary, each in a small sheet of its own.
#include <gtest/gtest.h>

#include <memory>

#include <wx/notebook.h>

#include "res/resource.h"
#include "tasks/dlg_wizard0_page.h"
#include "tasks/dlg_wizard1_page.h"
#include "tasks/dlg_wizard4_page.h"
#include "tasks/dlg_wizard5_page.h"
#include "tasks/dlg_wizard6_page.h"
#include "tasks/quarvix_prop_sheet.h"
#include "tests/tasks/wizard_fixture.h"

namespace {

// The refusal texts are compared word for word with the message box the page shows, spacing and
// spelling included, so a change to a page's wording must be made here too.
const char* const kNoName = "Please enter task name and then click Next button.";
const char* const kLeadingSpace = "The task name should not have space at the beginning";
const char* const kNoDescription = "Please enter task description and then click Next button.";
const char* const kNameUsed = "Please provide different task name , as task name already exist";
const char* const kNameTooLong = "Please provide different task name, as task name cannot be more then 20 characters.";
const char* const kDescriptionTooLong = "Task Description cannot be more then 100 characters";

// Lengths on each side of the limits: a 20-character name and a 100-character description pass on
// Next, while 21 and 101 are refused.
const wxString k20(20, 'n');
const wxString k21(21, 'n');
const wxString k100(100, 'd');
const wxString k101(101, 'd');

struct NameCase {
    wxString name;
    wxString description;
    const char* refusal; // nullptr: accepted
};

// Runs one case through a page's Next or Apply and checks what reached the record.
void ExpectNameStored(const NameCase& c, const CTaskInfo& task)
{
    // A refused case expects both fields to still hold "earlier", the value set before the page
    // was built, so the page may write neither field until all its checks pass.
    if (c.refusal) {
        EXPECT_EQ(task.m_strTaskName, "earlier") << "a refused page stores nothing";
        EXPECT_EQ(task.m_strTaskDescription, "earlier");
    } else {
        // The accepted "Trailing  " case shows that trailing spaces are kept, because the record
        // is compared with the raw typed text.
        EXPECT_EQ(task.m_strTaskName, c.name) << "stored as typed";
        EXPECT_EQ(task.m_strTaskDescription, c.description);
    }
}

class NamePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two saved tasks give the used-name check something to match; the second is longer than
        // 20 characters, so one case can show the used-name refusal coming before the length
        // refusal.
        folder.SaveTask("Weekly Cleanup");
        folder.SaveTask("A saved name over twenty");
        // Both fields start as "earlier", so ExpectNameStored can tell a write from no write.
        folder.task.SetNameAndDescription("earlier", "earlier");
    }

    TaskFolderFixture folder;
};

TEST_F(NamePageTest, NextChecksInTheirOrderAndPassesOverTheSearchModePage)
{
    // The rows pin the order of the checks: {"", ""} gets kNoName rather than kNoDescription, so
    // an empty name is reported first; {" Lead", "d"} gets kLeadingSpace; and {"a saved name over
    // twenty", "d"} gets kNameUsed rather than kNameTooLong.
    const NameCase cases[] = {
        {"", "d", kNoName},
        {"", "", kNoName},
        {" Lead", "d", kLeadingSpace},
        {"Name", "", kNoDescription},
        {"weekly cleanup", "", kNoDescription}, // an empty description is told before a used name
        {"weekly cleanup", "d", kNameUsed},     // letter case does not matter
        {"WEEKLY CLEANUP", "d", kNameUsed},
        {"a saved name over twenty", "d", kNameUsed}, // the use test comes before the length
        {k21, "d", kNameTooLong},
        {"Name", k101, kDescriptionTooLong},
        {k20, k100, nullptr},
        {"Trailing  ", "d", nullptr},
        {"Weekly Cleanup 2", "d", nullptr},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(("name '" + c.name + "' description '" + c.description + "'").utf8_string());
        // The record is reset on each pass so that a name stored by an earlier accepted case
        // cannot make a later refused case look stored.
        folder.task.SetNameAndDescription("earlier", "earlier");
        // 7 is neither of the values the mode page stores (1 for standard, 0 for advanced, as
        // SearchModePage shows), so finding 7 after Next proves that page's Next did not run.
        folder.task.m_nSearchMode = 7;
        CDlgWizard1Page namePage(folder.task);
        CDlgWizard0Page modePage(folder.task);
        CDlgWizard6Page summaryPage(folder.task);
        CQuarvixPropSheet sheet;
        // The name page sits at index 0 and the summary at index 2, so an active index of 2 after
        // Next means index 1, the mode page, was skipped.
        BuildSheet(sheet, {&namePage, &modePage, &summaryPage}, SheetMode::Wizard);
        EXPECT_EQ(OfferedButtons(sheet), "Next");
        Type(namePage, IDC_TASK_NAME, c.name);
        Type(namePage, IDC_TASK_DESCRIPTION, c.description);
        if (c.refusal) {
            // wxTEST_DIALOG answers the expected message box; after a refusal the sheet must still
            // show the name page.
            wxTEST_DIALOG(Press(sheet, ui::ID_WIZNEXT), ExpectMessage(c.refusal));
            EXPECT_EQ(sheet.GetActivePage(), &namePage);
        } else {
            EXPECT_NO_MESSAGE(Press(sheet, ui::ID_WIZNEXT));
            EXPECT_EQ(sheet.GetActiveIndex(), 2) << "the search-mode page is passed over";
        }
        ExpectNameStored(c, folder.task);
        EXPECT_EQ(folder.task.m_nSearchMode, 7) << "the search-mode page's Next never runs";
    }
}

TEST_F(NamePageTest, ApplyMakesOnlyTheShorterChecks)
{
    // Apply accepts a leading space and the over-long name and description, which Next refuses,
    // but still refuses an empty name, an empty description and a used name in any letter case.
    const NameCase cases[] = {
        {" Lead", "d", nullptr},
        {k21, k101, nullptr},
        {"", "d", kNoName},
        {"Name", "", kNoDescription},
        {"weekly CLEANUP", "d", kNameUsed},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(("name '" + c.name + "' description '" + c.description + "'").utf8_string());
        folder.task.SetNameAndDescription("earlier", "earlier");
        // Fresh pages and a fresh sheet on each pass, so the Apply button and the edits start from
        // their initial state.
        CDlgWizard1Page namePage(folder.task);
        CDlgWizard6Page summaryPage(folder.task);
        ui::PropertySheet sheet; // the modify-task sheet: tabs, OK, Cancel, Apply
        BuildSheet(sheet, {&namePage, &summaryPage}, SheetMode::Tabs);
        Type(namePage, IDC_TASK_NAME, c.name);
        Type(namePage, IDC_TASK_DESCRIPTION, c.description);
        if (c.refusal) {
            // Applied from another tab: the refusal brings the name page to the front.
            ASSERT_TRUE(sheet.SetActivePage(&summaryPage));
            wxTEST_DIALOG(Press(sheet, ui::ID_APPLY_NOW), ExpectMessage(c.refusal));
            EXPECT_EQ(sheet.GetActivePage(), &namePage);
            ExpectNameStored(c, folder.task);
            ASSERT_TRUE(sheet.SetActivePage(&summaryPage));
            // OK runs the same checks as Apply, so it refuses with the same message, leaves the
            // sheet shown and brings the name page to the front again.
            wxTEST_DIALOG(Press(sheet, ui::IDOK), ExpectMessage(c.refusal));
            EXPECT_TRUE(sheet.IsShown()) << "OK refused too";
            EXPECT_EQ(sheet.GetActivePage(), &namePage);
        } else {
            EXPECT_NO_MESSAGE(Press(sheet, ui::ID_APPLY_NOW));
            ExpectNameStored(c, folder.task);
            // A successful Apply disables the button until the next edit, which the typing test
            // below shows re-enables it.
            EXPECT_FALSE(sheet.GetButton(ui::ID_APPLY_NOW)->IsEnabled()) << "applied";
            EXPECT_NO_MESSAGE(Press(sheet, ui::IDOK));
            // With nothing left to apply, OK closes the sheet without a message and returns IDOK.
            EXPECT_EQ(sheet.GetReturnCode(), ui::IDOK);
        }
    }
}

TEST_F(NamePageTest, TypingInEitherEditEnablesApply)
{
    // Each edit is tried on its own, to show that either one alone is enough to enable Apply.
    for (int edit : {IDC_TASK_NAME, IDC_TASK_DESCRIPTION}) {
        SCOPED_TRACE(edit);
        CDlgWizard1Page namePage(folder.task);
        ui::PropertySheet sheet;
        sheet.AddPage(&namePage);
        sheet.Init();
        EXPECT_FALSE(sheet.GetButton(ui::ID_APPLY_NOW)->IsEnabled());
        EXPECT_EQ(namePage.Control<wxTextCtrl>(edit)->GetValue(), "") << "starts empty whatever the record holds";
        Type(namePage, edit, "x");
        EXPECT_TRUE(sheet.GetButton(ui::ID_APPLY_NOW)->IsEnabled());
    }
}

TEST(SearchModePage, StartsInStandardModeAndStoresTheModeOnNext)
{
    TaskFolderFixture folder;
    CDlgWizard0Page modePage(folder.task);
    CDlgWizard6Page summaryPage(folder.task);
    ui::PropertySheet sheet;
    BuildSheet(sheet, {&modePage, &summaryPage}, SheetMode::Wizard);
    // Back is offered even though the mode page is first in this sheet.
    EXPECT_EQ(OfferedButtons(sheet), "Back Next");
    EXPECT_TRUE(modePage.Control<wxRadioButton>(IDC_STANDARD_MODE)->GetValue());
    EXPECT_FALSE(modePage.Control<wxRadioButton>(IDC_ADVANCE_MODE)->GetValue());

    // Next with the default standard choice stores 1; after Back, choosing advanced and pressing
    // Next again stores 0.
    Press(sheet, ui::ID_WIZNEXT);
    EXPECT_EQ(folder.task.m_nSearchMode, 1);
    EXPECT_EQ(OfferedButtons(sheet), "Back Finish");
    Press(sheet, ui::ID_WIZBACK);
    Click(modePage, IDC_ADVANCE_MODE);
    EXPECT_FALSE(modePage.Control<wxRadioButton>(IDC_STANDARD_MODE)->GetValue()) << "the two exclude each other";
    Press(sheet, ui::ID_WIZNEXT);
    EXPECT_EQ(folder.task.m_nSearchMode, 0);
}

// The action page after the search-mode page, which leaves Back and Next offered.
class ActionPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is seeded with action 3 and folder "earlier\\", so refused cases can show
        // that the record was left as it was.
        folder.task.SetDuplicateAction(3, "earlier\\", 1);
        BuildSheet(sheet, {&modePage, &actionPage, &summaryPage}, SheetMode::Wizard);
        // Leaving the mode page is what sets Back and Next; the action page offers no buttons of
        // its own, so it keeps the ones it finds.
        Press(sheet, ui::ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &actionPage);
    }

    // Each id checked through this helper must exist on the action page, because the result of
    // FindWindow is used without a check.
    bool Enabled(int id) { return actionPage.GetWindow()->FindWindow(id)->IsEnabled(); }

    TaskFolderFixture folder;
    CDlgWizard0Page modePage{folder.task};
    CDlgWizard4Page actionPage{folder.task};
    CDlgWizard6Page summaryPage{folder.task};
    CQuarvixPropSheet sheet;
};

TEST_F(ActionPageTest, StartsWithDeleteAndPostsNoButtonsOfItsOwn)
{
    EXPECT_TRUE(actionPage.Control<wxRadioButton>(IDC_ACTION_DELETE)->GetValue());
    EXPECT_FALSE(Enabled(IDC_COPY_FOLDER));
    EXPECT_FALSE(Enabled(IDC_MOVE_FOLDER));
    EXPECT_FALSE(Enabled(IDC_MAKE_SUB_FOLDER));
    EXPECT_EQ(OfferedButtons(sheet), "Back Next") << "as the search-mode page left them";
}

TEST_F(ActionPageTest, EachActionEnablesOnlyItsOwnFolderEdit)
{
    struct Case {
        int action;
        bool copyEdit, moveEdit;
    };
    // Copy comes twice, after Move and Put Flag, to show that its edit is enabled again and the
    // other edits are disabled again on a return. The make-subfolder box follows whichever folder
    // edit is enabled, but stays hidden.
    const Case cases[] = {
        {IDC_ACTION_COPY, true, false},         {IDC_ACTION_MOVE, false, true},
        {IDC_ACTION_PUT_FLAG, false, false},    {IDC_ACTION_COPY, true, false},
        {IDC_ACTION_MARK_EXPIRE, false, false}, {IDC_ACTION_MOVE_TO_DELETED, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Click(actionPage, c.action);
        EXPECT_EQ(Enabled(IDC_COPY_FOLDER), c.copyEdit);
        EXPECT_EQ(Enabled(IDC_MOVE_FOLDER), c.moveEdit);
        EXPECT_EQ(Enabled(IDC_MAKE_SUB_FOLDER), c.copyEdit || c.moveEdit);
        EXPECT_FALSE(actionPage.GetWindow()->FindWindow(IDC_MAKE_SUB_FOLDER)->IsShown()) << "never shown";
    }
}

TEST_F(ActionPageTest, NextChecksTheFolderOfTheCheckedActionOnly)
{
    struct Case {
        int action;
        const char* copyText;
        const char* moveText;
        const char* refusal;
        int code;
        const char* folder;
    };
    const char* const noCopy = "Please specify the folder name where you want to copy duplicate items.";
    const char* const noMove = "Please specify the folder name where you want to move duplicate items.";
    const char* const invalid = "Please provide valid folder name. Folder name can not start with \"\\\".";
    // Traced codes: Delete 1, Mark Expire 2, Move To Deleted 3, Put Flag 4, Copy 5, Move 6. A
    // trailing backslash is added when missing ("Dups" becomes "Dups\\"), and "Dups\\" is kept as
    // it is. Only the checked action's edit is read. A leading backslash is refused, and so is a
    // lone "\\".
    const Case cases[] = {
        {IDC_ACTION_COPY, "Dups", "", nullptr, 5, "Dups\\"},
        {IDC_ACTION_COPY, "Dups\\", "", nullptr, 5, "Dups\\"},
        {IDC_ACTION_COPY, "my dups\\in here", "", nullptr, 5, "my dups\\in here\\"},
        {IDC_ACTION_MOVE, "ignored", "Archive\\Old", nullptr, 6, "Archive\\Old\\"},
        {IDC_ACTION_PUT_FLAG, "leftover", "leftover", nullptr, 4, ""},
        {IDC_ACTION_DELETE, "", "", nullptr, 1, ""},
        {IDC_ACTION_MARK_EXPIRE, "", "", nullptr, 2, ""},
        {IDC_ACTION_MOVE_TO_DELETED, "", "", nullptr, 3, ""},
        {IDC_ACTION_COPY, "", "Archive", noCopy, 0, nullptr},
        {IDC_ACTION_MOVE, "Dups", "", noMove, 0, nullptr},
        {IDC_ACTION_COPY, "\\Dups", "", invalid, 0, nullptr},
        {IDC_ACTION_MOVE, "", "\\", invalid, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.copyText) + " | " + c.moveText);
        folder.task.SetDuplicateAction(3, "earlier\\", 1);
        // Each edit is enabled only while its action is checked, so each action is checked in turn
        // to fill its edit; the case's own action is checked last.
        Click(actionPage, IDC_ACTION_COPY);
        Type(actionPage, IDC_COPY_FOLDER, c.copyText);
        Click(actionPage, IDC_ACTION_MOVE);
        Type(actionPage, IDC_MOVE_FOLDER, c.moveText);
        Click(actionPage, c.action);
        if (c.refusal) {
            wxTEST_DIALOG(Press(sheet, ui::ID_WIZNEXT), ExpectMessage(c.refusal));
            EXPECT_EQ(sheet.GetActivePage(), &actionPage);
            EXPECT_EQ(folder.task.m_action.m_nAction, 3) << "the record keeps its earlier action";
            EXPECT_EQ(folder.task.m_action.m_strTargetFolder, "earlier\\");
            continue;
        }
        EXPECT_NO_MESSAGE(Press(sheet, ui::ID_WIZNEXT));
        EXPECT_EQ(sheet.GetActivePage(), &summaryPage);
        EXPECT_EQ(folder.task.m_action.m_nAction, c.code);
        EXPECT_EQ(folder.task.m_action.m_strTargetFolder, c.folder);
        EXPECT_EQ(folder.task.m_action.m_bMakeSubFolder, 0) << "the hidden box is never checked";
        // Back on the action page keeps the summary's Back and Finish, so a user reaches its
        // Next only by coming again from the search-mode page.
        Press(sheet, ui::ID_WIZBACK);
        EXPECT_EQ(OfferedButtons(sheet), "Back Finish");
        // Back to the mode page and Next again restores Back and Next on the action page, so the
        // next case starts as SetUp left it.
        Press(sheet, ui::ID_WIZBACK);
        Press(sheet, ui::ID_WIZNEXT);
    }
}

class CriteriaPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildSheet(sheet, {&criteriaPage, &summaryPage}, SheetMode::Wizard);
    }

    // The flags in the order the Case table below indexes them; the first three are the fixed
    // criteria.
    std::vector<int> Stored() const
    {
        const CCompareCriteria& c = folder.task.m_criteria;
        return {c.m_bText,           c.m_bSubject,  c.m_bSenderEmail, c.m_bSenderName, c.m_bReceiverNames,
                c.m_bInternetHeader, c.m_bSendDate, c.m_bAttachments};
    }

    TaskFolderFixture folder;
    CDlgWizard5Page criteriaPage{folder.task};
    CDlgWizard6Page summaryPage{folder.task};
    ui::PropertySheet sheet;
};

TEST_F(CriteriaPageTest, TheFixedThreeAreOnAndCannotBeChanged)
{
    EXPECT_EQ(OfferedButtons(sheet), "Back Next");
    for (int id : {IDC_COMPARE_TEXT, IDC_COMPARE_SUBJECT, IDC_COMPARE_SENDER_EMAIL}) {
        auto* box = criteriaPage.Control<wxCheckBox>(id);
        EXPECT_TRUE(box->GetValue());
        EXPECT_FALSE(box->IsEnabled());
    }
    // The record is cleared, then given text off and sender name on. Next stores 1, 1, 1 for the
    // fixed three and 0 for sender name, which shows the page writes from its own boxes and not
    // from the record.
    folder.task.m_criteria = CCompareCriteria();
    folder.task.m_criteria.m_bText = 0;
    folder.task.m_criteria.m_bSenderName = 1;
    Press(sheet, ui::ID_WIZNEXT);
    EXPECT_EQ(Stored(), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
    // The compare-method control is on the page but hidden.
    EXPECT_FALSE(criteriaPage.GetWindow()->FindWindow(IDC_COMPARE_METHOD)->IsShown());
}

TEST_F(CriteriaPageTest, EachOptionalBoxReachesItsOwnFlag)
{
    struct Case {
        int box;
        size_t field; // index into Stored()
    };
    const Case cases[] = {
        {IDC_COMPARE_SENDER_NAME, 3}, {IDC_COMPARE_RECEIVER_NAMES, 4}, {IDC_COMPARE_INTERNET_HEADER, 5},
        {IDC_COMPARE_SEND_DATE, 6},   {IDC_COMPARE_ATTACHMENTS, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Each box is checked, stored by Next, then unchecked after Back, so each case starts from
        // the fixed three alone and only its own index turns to 1.
        Click(criteriaPage, c.box);
        Press(sheet, ui::ID_WIZNEXT);
        std::vector<int> expected{1, 1, 1, 0, 0, 0, 0, 0};
        expected[c.field] = 1;
        EXPECT_EQ(Stored(), expected);
        Press(sheet, ui::ID_WIZBACK);
        Click(criteriaPage, c.box); // off again
    }
}

TEST(SummaryPage, ShowsTheRecordAsItIsAtEachActivation)
{
    TaskFolderFixture folder;
    // One folder, and predefined period 4, which the summary shows as the one-month text.
    folder.task.m_arrFolderPaths.Add("Mailbox\\Inbox\\");
    folder.task.m_arrStoreIds.Add("S");
    folder.task.m_arrEntryIds.Add("E");
    folder.task.m_timePeriod.m_bUsePredefined = 1;
    folder.task.m_timePeriod.m_nPeriod = 4;
    CDlgWizard1Page namePage(folder.task);
    CDlgWizard6Page summaryPage(folder.task);
    ui::PropertySheet sheet; // tabbed, as the modify-task sheet
    BuildSheet(sheet, {&namePage, &summaryPage}, SheetMode::Tabs);
    Pump(20);
    Type(namePage, IDC_TASK_NAME, "Renamed");
    Type(namePage, IDC_TASK_DESCRIPTION, "Monthly run");
    // Apply writes the new name and description into the record, and the summary is built from the
    // record when it is activated.
    Press(sheet, ui::ID_APPLY_NOW);

    ASSERT_TRUE(sheet.SetActivePage(&summaryPage));
    const wxString shown = summaryPage.Control<wxTextCtrl>(IDC_TASK_SUMMARY)->GetValue();
    EXPECT_EQ(shown, folder.task.FormatSummary());
    // Lines end in "\r\n", and each folder sits on its own line, indented four spaces under the
    // "Selected Folder" heading and followed by a blank line.
    EXPECT_EQ(shown, "Task Name : Renamed\r\nTask Description : Monthly run\r\n"
                     "Selected Folder : \r\n    Mailbox\\Inbox\\\r\n\r\n"
                     "Process : Letest 1 month items\r\n");

    // Only the record is changed and no page is touched; leaving the summary and coming back shows
    // period 0 as "All", so the text is rebuilt on every activation.
    folder.task.m_timePeriod.m_nPeriod = 0;
    ASSERT_TRUE(sheet.SetActivePage(&namePage));
    ASSERT_TRUE(sheet.SetActivePage(&summaryPage));
    EXPECT_TRUE(summaryPage.Control<wxTextCtrl>(IDC_TASK_SUMMARY)->GetValue().EndsWith("Process : All\r\n"))
        << "built anew on every activation";
}

TEST(SummaryPage, OffersBackAndFinishWhichEndsTheWizard)
{
    TaskFolderFixture folder;
    CDlgWizard5Page criteriaPage(folder.task);
    CDlgWizard6Page summaryPage(folder.task);
    CQuarvixPropSheet sheet;
    BuildSheet(sheet, {&criteriaPage, &summaryPage}, SheetMode::Wizard);
    Press(sheet, ui::ID_WIZNEXT);
    EXPECT_EQ(OfferedButtons(sheet), "Back Finish");
    Press(sheet, ui::ID_WIZFINISH);
    // Finish ends the wizard and returns ID_WIZFINISH as the sheet's code.
    EXPECT_EQ(sheet.GetReturnCode(), ui::ID_WIZFINISH);
}

} // namespace
