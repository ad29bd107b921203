/*
 * Drives a ui::CheckTree inside a real frame with simulated mouse and key input. A click on a
 * check box toggles only that item, and the parent hears of it through EVT_TREE_CLICK before the
 * box changes. Clicks on the expander or the text, and double clicks on the text, notify the
 * parent but change no box. CheckTreeSink is also shown to build the tree through the handles the
 * store reader uses. Each test starts from four checked, expanded items.
 */
#include "platform/ui/check_tree.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "platform/ui/tree_sink.h"
#include "tests/support/tree_actions.h"

namespace {

// A store with Inbox (and Inbox\Sub) and Sent, everything checked, shown in a frame.
class CheckTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tree is a child of the frame, so destroying the frame in TearDown removes both.
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(50, 50), wxSize(300, 250));
        tree = new ui::CheckTree(frame, 42, wxPoint(0, 0), wxSize(300, 250), wxTR_HAS_BUTTONS);
        store = tree->AddItem(wxTreeItemId(), "Store");
        inbox = tree->AddItem(store, "Inbox");
        sub = tree->AddItem(inbox, "Sub");
        sent = tree->AddItem(store, "Sent");
        // With every box checked, any box that changes shows up as unchecked.
        for (auto item : {store, inbox, sub, sent})
            tree->SetCheck(item, true);
        tree->ExpandAll();
        // Records the control ID (42) and whether Inbox was checked when the event arrived, which
        // tells whether the notice came before the toggle.
        frame->Bind(ui::EVT_TREE_CLICK, [this](wxCommandEvent& e) {
            clicks.push_back(e.GetId());
            inboxCheckedAtClick = tree->GetCheck(inbox);
        });
        // Showing and pumping gives the items real on-screen rectangles for the simulated clicks.
        ShowAndPump(frame);
    }
    void TearDown() override { frame->Destroy(); }

    // The leading :: calls the free helper, which this member's name would otherwise hide.
    wxPoint CheckBoxPoint(const wxTreeItemId& item) { return ::CheckBoxPoint(tree, item); }

    wxFrame* frame = nullptr;
    ui::CheckTree* tree = nullptr;
    wxTreeItemId store, inbox, sub, sent;
    std::vector<int> clicks;
    bool inboxCheckedAtClick = false;
};

TEST_F(CheckTreeTest, NewItemsAreUncheckedAndStoresHaveNoParent)
{
    const wxTreeItemId fresh = tree->AddItem(sent, "New");
    EXPECT_FALSE(tree->GetCheck(fresh));
    EXPECT_FALSE(tree->GetParentItem(store).IsOk());
    EXPECT_EQ(tree->GetParentItem(sub), inbox);
}

TEST_F(CheckTreeTest, ClickOnACheckBoxTogglesThatItemAloneAfterNotifying)
{
    ClickAt(tree, CheckBoxPoint(inbox));
    EXPECT_FALSE(tree->GetCheck(inbox));
    EXPECT_TRUE(tree->GetCheck(sub)) << "children are the dialog's business";
    EXPECT_TRUE(tree->GetCheck(store));
    ASSERT_EQ(clicks, std::vector<int>{42});
    EXPECT_TRUE(inboxCheckedAtClick) << "the parent hears of the click before the box changes";

    ClickAt(tree, CheckBoxPoint(inbox));
    EXPECT_TRUE(tree->GetCheck(inbox));
}

TEST_F(CheckTreeTest, QuickSecondClickOnACheckBoxCountsAsAClick)
{
    MoveMouseTo(tree, CheckBoxPoint(sub));
    wxUIActionSimulator sim;
    // Both clicks of the double click reach the box, so Sub is toggled twice and ends up checked
    // again.
    sim.MouseDblClick();
    Pump();
    EXPECT_TRUE(tree->GetCheck(sub)) << "toggled twice";
    EXPECT_EQ(clicks.size(), 2u);

    sim.MouseClick();
    Pump();
    EXPECT_FALSE(tree->GetCheck(sub)) << "a third click soon after toggles once more";
}

// The expander and a double click on the text open and close an item; no box changes.
TEST_F(CheckTreeTest, ExpanderAndDoubleClickOpenAndCloseAndTickNothing)
{
    tree->Collapse(store);
    Pump();
    ASSERT_FALSE(tree->IsExpanded(store));
    // Collapsing Store left Inbox's own expanded state as it was, so the next expander click
    // closes Inbox.
    ClickExpander(tree, store);
    EXPECT_TRUE(PumpUntil([&] { return tree->IsExpanded(store); }));
    ClickExpander(tree, inbox);
    EXPECT_TRUE(PumpUntil([&] { return !tree->IsExpanded(inbox); })) << "was open";
    EXPECT_EQ(clicks.size(), 2u) << "the parent hears of every click";

    wxRect text;
    ASSERT_TRUE(tree->GetBoundingRect(inbox, text, true));
    // The double click lands on the middle of the text, away from the check box.
    MoveMouseTo(tree, wxPoint(text.x + text.width / 2, text.y + text.height / 2));
    wxUIActionSimulator sim;
    for (const bool open : {true, false}) {
        wxMilliSleep(800); // past the double-click time, so no click joins the one before
        sim.MouseDblClick();
        EXPECT_TRUE(PumpUntil([&] { return tree->IsExpanded(inbox) == open; })) << "open " << open;
    }

    // Neither expanding nor double-clicking the text changed any box.
    for (auto item : {store, inbox, sub, sent})
        EXPECT_TRUE(tree->GetCheck(item)) << tree->GetItemText(item);
}

TEST_F(CheckTreeTest, ClickOnTheTextNotifiesButChangesNoBox)
{
    ClickItemText(tree, sent);
    EXPECT_EQ(clicks.size(), 1u);
    for (auto item : {store, inbox, sub, sent})
        EXPECT_TRUE(tree->GetCheck(item));
    EXPECT_EQ(tree->GetFocusedItem(), sent);
}

TEST_F(CheckTreeTest, SpaceTogglesTheCaretItem)
{
    tree->SetFocusedItem(sub);
    // The key event goes straight to the tree. It toggles only the focused item, Sub.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_SPACE;
    key.SetEventObject(tree);
    tree->ProcessWindowEvent(key);
    EXPECT_FALSE(tree->GetCheck(sub));
    EXPECT_TRUE(tree->GetCheck(inbox));
}

TEST_F(CheckTreeTest, SinkFillsTheTreeAsTheStoreReaderDoes)
{
    ui::CheckTreeSink sink(*tree);
    // A null parent makes Archive a top-level item, placed after Store.
    const TreeItemHandle archive = sink.InsertItem("Archive", ITreeSink::kNoImage, nullptr);
    const TreeItemHandle notes = sink.InsertItem("Notes", 5, archive);
    sink.SetCheck(notes, true);

    const wxTreeItemId archiveItem = ui::CheckTreeSink::ItemOf(archive);
    const wxTreeItemId notesItem = ui::CheckTreeSink::ItemOf(notes);
    EXPECT_FALSE(tree->GetParentItem(archiveItem).IsOk()) << "a null parent is the top level";
    EXPECT_EQ(tree->GetNextSibling(store), archiveItem) << "appended after the existing stores";
    EXPECT_EQ(tree->GetParentItem(notesItem), archiveItem);
    EXPECT_EQ(tree->GetItemText(notesItem), "Notes");
    EXPECT_EQ(tree->GetItemImage(notesItem), 5);
    // kNoImage shows as image -1.
    EXPECT_EQ(tree->GetItemImage(archiveItem), -1);
    EXPECT_TRUE(tree->GetCheck(notesItem));
    // InsertItem leaves an item unchecked until SetCheck is called.
    EXPECT_FALSE(tree->GetCheck(archiveItem));
}

} // namespace
