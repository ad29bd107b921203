// The main dialog's tree and its hidden list of selected folders, on the memory store server.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "platform/rdo/dispids.h"
#include "tests/app/report_dlg_fixture.h"
#include "tests/support/modal_expect.h"
#include "tests/support/tree_actions.h"

namespace {

using RowList = std::vector<std::string>;

RowList Without(RowList rows, const std::vector<std::string>& gone)
{
    for (const auto& path : gone)
        rows.erase(std::find(rows.begin(), rows.end(), path));
    return rows;
}

// Appends b after a, the way rows ticked again go below the rows already listed.
RowList Join(RowList a, const RowList& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// kAllFolders is the nine folder rows in tree order: six of Mailbox at indices 0 to 5, then three
// of Archive at 6 to 8.
TEST_F(ReportDlgTest, AfterStartEveryFolderIsTickedAndListedInTreeOrderStoresNever)
{
    EXPECT_EQ(Rows(), kAllFolders);
    EXPECT_FALSE(selected->IsShown());
    // ItemsBelow covers stores and folders alike, so every tree item has to be ticked.
    for (const auto& item : ItemsBelow(tree->GetRootItem())) {
        SCOPED_TRACE(tree->GetItemText(item));
        EXPECT_TRUE(tree->GetCheck(item));
    }
    EXPECT_TRUE(tree->GetCheck(Item("Mailbox\\"))) << "stores are ticked too";
    // Each row of the hidden list must show the same image, whatever the folder's class.
    for (long row = 0; row < selected->GetItemCount(); ++row) {
        wxListItem info;
        info.SetId(row);
        info.SetMask(wxLIST_MASK_IMAGE);
        ASSERT_TRUE(selected->GetItem(info));
        EXPECT_EQ(info.GetImage(), CFolderSelection::kRowImage);
    }
}

// The tree picks each folder's image from its folder class; the expected indices are compared as
// they stand, and a store gets none.
TEST_F(ReportDlgTest, FolderImagesFollowTheFolderClass)
{
    const struct {
        const char* path;
        int image;
    } cases[] = {
        {"Mailbox\\Inbox\\", 10}, {"Mailbox\\Calendar\\", 1}, {"Mailbox\\Contacts\\", 11}, {"Archive\\Notes\\", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree->GetItemImage(Item(c.path)), c.image) << c.path;
    EXPECT_EQ(tree->GetItemImage(Item("Mailbox\\")), -1) << "stores have no image";
}

// One click on a box sets the whole branch below it; the three Inbox rows leave the list and come
// back at its end rather than in their old places.
TEST_F(ReportDlgTest, CheckBoxClickCarriesTheNewStateToEveryDescendant)
{
    ShowExpanded();
    const RowList inboxBranch = {"Mailbox\\Inbox\\", "Mailbox\\Inbox\\Projects\\", "Mailbox\\Inbox\\Projects\\2024\\"};

    ClickCheckBox(tree, Item("Mailbox\\Inbox\\"));
    EXPECT_FALSE(tree->GetCheck(Item("Mailbox\\Inbox\\Projects\\2024\\")));
    EXPECT_TRUE(tree->GetCheck(Item("Mailbox\\"))) << "the store above is not touched";
    EXPECT_EQ(Rows(), Without(kAllFolders, inboxBranch)) << "the other rows keep their order";

    ClickCheckBox(tree, Item("Mailbox\\Inbox\\"));
    EXPECT_EQ(Rows(), Join(Without(kAllFolders, inboxBranch), inboxBranch))
        << "ticked again: appended after the existing rows, in tree order";
}

// Ticking a child does not tick its parent: Inbox stays off, and only Projects and 2024 are
// appended.
TEST_F(ReportDlgTest, AFolderTickedBelowAnUntickedOneIsListedAlone)
{
    ShowExpanded();
    ClickCheckBox(tree, Item("Mailbox\\Inbox\\"));
    ClickCheckBox(tree, Item("Mailbox\\Inbox\\Projects\\"));
    EXPECT_FALSE(tree->GetCheck(Item("Mailbox\\Inbox\\")));
    EXPECT_EQ(Rows(), Join(Without(kAllFolders, {"Mailbox\\Inbox\\", "Mailbox\\Inbox\\Projects\\",
                                                 "Mailbox\\Inbox\\Projects\\2024\\"}),
                           {"Mailbox\\Inbox\\Projects\\", "Mailbox\\Inbox\\Projects\\2024\\"}));
}

TEST_F(ReportDlgTest, UntickingAStoreRemovesItsFoldersRows)
{
    ShowExpanded();
    ClickCheckBox(tree, Item("Archive\\"));
    EXPECT_FALSE(tree->GetCheck(Item("Archive\\")));
    // With Archive off, only Mailbox's rows remain: the first six of kAllFolders, while Archive's
    // rows at 6 to 8 are dropped.
    EXPECT_EQ(Rows(), RowList(kAllFolders.begin(), kAllFolders.begin() + 6));
}

// The tree opens closed. The expanders open it, as a new user does, and change no tick; the box
// of a folder opened so then carries its state down as ever.
TEST_F(ReportDlgTest, ExpandersOpenTheTreeAndTickNothing)
{
    // ShowAndPump, not ShowExpanded, so the tree stays closed and the expanders do the opening.
    ShowAndPump(dlg.get());
    const wxTreeItemId mailbox = Item("Mailbox\\");
    const wxTreeItemId inbox = Item("Mailbox\\Inbox\\");
    ASSERT_FALSE(tree->IsExpanded(mailbox)) << "the tree opens closed";
    ClickExpander(tree, mailbox);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsExpanded(mailbox); }));
    ClickExpander(tree, inbox);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsExpanded(inbox); }));
    // Lets any events queued by the expanding run before the ticks are checked.
    Pump(3);
    for (const auto& item : ItemsBelow(tree->GetRootItem()))
        EXPECT_TRUE(tree->GetCheck(item)) << tree->GetItemText(item);
    EXPECT_EQ(Rows(), kAllFolders);

    ClickCheckBox(tree, inbox);
    const RowList inboxBranch = {"Mailbox\\Inbox\\", "Mailbox\\Inbox\\Projects\\", "Mailbox\\Inbox\\Projects\\2024\\"};
    EXPECT_FALSE(tree->GetCheck(Item("Mailbox\\Inbox\\Projects\\2024\\"))) << "closed below, ticked off all the same";
    EXPECT_EQ(Rows(), Without(kAllFolders, inboxBranch));

    // A second click on the same expander closes Inbox again.
    ClickExpander(tree, inbox);
    EXPECT_TRUE(PumpUntil([&] { return !tree->IsExpanded(inbox); }));
    Pump(3);
    EXPECT_FALSE(tree->GetCheck(inbox)) << "closing ticks nothing either";
    EXPECT_EQ(Rows(), Without(kAllFolders, inboxBranch));
}

// SetCheck sets the box without the click handling, so the list stays stale until a click on
// Calendar's text rebuilds it from the boxes.
TEST_F(ReportDlgTest, ClickOnTheTextChangesNoBoxButBringsTheListUpToDate)
{
    ShowExpanded();
    // A box changed behind the dialog's back shows in the list only at the next update.
    tree->SetCheck(Item("Mailbox\\Sent Items\\"), false);
    EXPECT_EQ(Rows(), kAllFolders);
    ClickItemText(tree, Item("Mailbox\\Calendar\\"));
    EXPECT_TRUE(tree->GetCheck(Item("Mailbox\\Calendar\\")));
    EXPECT_EQ(Rows(), Without(kAllFolders, {"Mailbox\\Sent Items\\"}));
}

// Clicking the text puts the caret on Inbox; each space then toggles its box as a click on it
// would.
TEST_F(ReportDlgTest, SpaceBarTogglesTheCaretItemAndItsDescendants)
{
    ShowExpanded();
    ClickItemText(tree, Item("Mailbox\\Inbox\\"));
    wxUIActionSimulator sim;
    sim.Char(WXK_SPACE);
    Pump();
    EXPECT_FALSE(tree->GetCheck(Item("Mailbox\\Inbox\\")));
    EXPECT_FALSE(tree->GetCheck(Item("Mailbox\\Inbox\\Projects\\")));
    EXPECT_FALSE(tree->GetCheck(Item("Mailbox\\Inbox\\Projects\\2024\\")));
    EXPECT_EQ(Rows(), Without(kAllFolders, {"Mailbox\\Inbox\\", "Mailbox\\Inbox\\Projects\\",
                                            "Mailbox\\Inbox\\Projects\\2024\\"}));
    sim.Char(WXK_SPACE);
    Pump();
    EXPECT_TRUE(tree->GetCheck(Item("Mailbox\\Inbox\\Projects\\2024\\")));
    // Only the count is compared: the re-ticked branch is appended, not put back in its old
    // places.
    EXPECT_EQ(Rows().size(), kAllFolders.size());
}

TEST_F(ReportDlgTest, UnselectAllEmptiesTheListSelectAllAppendsWhatIsMissing)
{
    // The buttons work on the whole tree without the dialog being shown.
    Press(IDC_UNSELECT_ALL);
    Pump(3);
    EXPECT_TRUE(Rows().empty());
    for (const auto& item : ItemsBelow(tree->GetRootItem()))
        EXPECT_FALSE(tree->GetCheck(item));

    Press(IDC_SELECT_ALL);
    Pump(3);
    EXPECT_EQ(Rows(), kAllFolders) << "from an empty list: tree order";
    EXPECT_TRUE(tree->GetCheck(Item("Archive\\")));

    // Rows that stay keep their place; what Select All adds goes below them.
    ShowExpanded();
    ClickCheckBox(tree, Item("Mailbox\\Sent Items\\"));
    Press(IDC_SELECT_ALL);
    Pump(3);
    EXPECT_EQ(Rows(), Join(Without(kAllFolders, {"Mailbox\\Sent Items\\"}), {"Mailbox\\Sent Items\\"}));
}

// Two sibling folders named Old share the display path Archive\Old\; each keeps its own row and
// its own identifiers.
TEST_F(ReportDlgTest, SiblingsOfTheSameNameKeepTheirOwnRowsAndIdentifiers)
{
    ShowExpanded();
    // Item's second argument picks among items with the same display path, so both Old folders can
    // be reached.
    const wxTreeItemId first = Item("Archive\\Old\\", 0);
    const wxTreeItemId second = Item("Archive\\Old\\", 1);
    ASSERT_NE(first, second);
    wxString firstStore, firstEntry, secondStore, secondEntry;
    ASSERT_TRUE(dlg->Folders().GetFolderIds(first, &firstStore, &firstEntry));
    ASSERT_TRUE(dlg->Folders().GetFolderIds(second, &secondStore, &secondEntry));
    EXPECT_EQ(firstStore, secondStore);
    EXPECT_NE(firstEntry, secondEntry);

    // Unticking the first leaves the row of the second, which has the same text.
    ClickCheckBox(tree, first);
    SelectedFolders folders = dlg->Folders().GetSelectedFolders();
    ASSERT_EQ(folders.paths.size(), kAllFolders.size() - 1);
    // The first Old was row 6; with it gone the second moves up from 7 to 6, so row 6 must carry
    // the second's entry ID.
    EXPECT_EQ(folders.paths[6], "Archive\\Old\\");
    EXPECT_EQ(folders.entryIds[6], secondEntry);

    // Ticked again, it is appended with its own identifiers, not its twin's.
    ClickCheckBox(tree, first);
    folders = dlg->Folders().GetSelectedFolders();
    ASSERT_EQ(folders.paths.size(), kAllFolders.size());
    // Re-ticked, the first Old lands last, at index 8, while the second stays at 6.
    EXPECT_EQ(folders.paths.Last(), "Archive\\Old\\");
    EXPECT_EQ(folders.entryIds.Last(), firstEntry);
    EXPECT_EQ(folders.entryIds[6], secondEntry);
}

TEST_F(ReportDlgTest, SelectedFoldersCarryTheIdentifiersTheTreeFillRead)
{
    const SelectedFolders folders = dlg->Folders().GetSelectedFolders();
    ASSERT_EQ(folders.paths.size(), kAllFolders.size());
    ASSERT_EQ(folders.storeIds.size(), folders.paths.size());
    ASSERT_EQ(folders.entryIds.size(), folders.paths.size());
    for (size_t i = 0; i < folders.paths.size(); ++i) {
        SCOPED_TRACE(folders.paths[i]);
        EXPECT_FALSE(folders.storeIds[i].empty());
        EXPECT_FALSE(folders.entryIds[i].empty());
    }
    // Rows 0 and 5 are both Mailbox folders; row 6 is the first Archive folder, from the other
    // store.
    EXPECT_EQ(folders.storeIds[0], folders.storeIds[5]) << "one store";
    EXPECT_NE(folders.storeIds[0], folders.storeIds[6]) << "two stores";
}

// Reading the store ID of Sent Items fails: it stays in the tree, unticked and without
// identifiers, and Mailbox lists no folder after it, which the message after the tree fill says.
// (A folder whose entry ID alone fails is listed, and found again by its path.)
class ReportDlgIdFailureTest : public ReportDlgTest {
protected:
    // Makes the FolderStoreID call on the folder Sent Items fail, so the tree fill meets that
    // error.
    ReportDlgIdFailureTest()
        : ReportDlgTest(MemoryFaults().FailCall(rdo::ObjectKind::Folder, "Sent Items", rdo::dispid::FolderStoreID))
    {
    }
    void SetUp() override
    {
        // Opening must show exactly this message, built around the text of the injected failure;
        // without it the modal expectation fails the test.
        wxTEST_DIALOG(Open(), ExpectMessage(wxString::FromUTF8(
                                  "Not every folder could be listed:\nMailbox\\: the store's top folder: subfolders may "
                                  "be missing: the store ID of Sent Items cannot be read; it and the folders after it "
                                  "are not listed: " +
                                  InjectedCallFailure(rdo::dispid::FolderStoreID, "Sent Items"))));
    }
};

// The rows read before are Mailbox's three folders ahead of Sent Items and Archive's three.
// Ticking Sent Items adds a seventh row with empty store and entry IDs, and the three arrays keep
// the same length.
TEST_F(ReportDlgIdFailureTest, AFolderWithoutIdentifiersGetsEmptyOnesAndTheArraysStayParallel)
{
    const wxTreeItemId sent = Item("Mailbox\\Sent Items\\");
    EXPECT_FALSE(tree->GetCheck(sent));
    const RowList before = Rows();
    EXPECT_EQ(before, (RowList{"Mailbox\\Inbox\\", "Mailbox\\Inbox\\Projects\\", "Mailbox\\Inbox\\Projects\\2024\\",
                            "Archive\\Old\\", "Archive\\Old\\", "Archive\\Notes\\"}));

    ShowExpanded();
    ClickCheckBox(tree, sent);
    const SelectedFolders folders = dlg->Folders().GetSelectedFolders();
    ASSERT_EQ(folders.paths.size(), before.size() + 1);
    EXPECT_EQ(folders.paths.Last(), "Mailbox\\Sent Items\\");
    EXPECT_EQ(folders.storeIds.Last(), "");
    EXPECT_EQ(folders.entryIds.Last(), "");
    EXPECT_EQ(folders.storeIds.size(), folders.paths.size());
    EXPECT_FALSE(folders.entryIds[0].empty());
}

class ReportDlgLogonFailureTest : public ReportDlgTest {
protected:
    // Makes the session logon fail, so no folder can be read.
    ReportDlgLogonFailureTest()
        : ReportDlgTest(MemoryFaults().FailCall(rdo::ObjectKind::Session, "", rdo::dispid::SessionLogon))
    {
    }
    // Left empty so the test opens the dialog itself and can expect the logon message.
    void SetUp() override {}
};

// After a failed logon there is no tree, no rows and no current session. OK then only asks for a
// folder selection, and no report job is launched.
TEST_F(ReportDlgLogonFailureTest, TheUserIsToldWhyAndTheDialogOpensWithAnEmptyTree)
{
    wxTEST_DIALOG(Open(), ExpectMessage("Please make sure outlook is installed and configured properly\n"
                                        "injected failure of the logon"));
    EXPECT_FALSE(dlg->Folders().HasTree());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(g_pCurrentSession, nullptr);
    wxTEST_DIALOG(Press(ui::IDOK), ExpectMessage("Please select folder(s) to generate report."));
    EXPECT_TRUE(launches.empty());
}

} // namespace
