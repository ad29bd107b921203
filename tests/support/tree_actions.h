// Clicking in a check-box tree the way a user does: on an item's check box or on its text.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/check_tree.h"
#include "tests/support/gui_actions.h"

// Every item below parent, in tree order (a folder before its subfolders).
inline std::vector<wxTreeItemId> ItemsBelow(const wxTreeCtrl* tree, const wxTreeItemId& parent)
{
    std::vector<wxTreeItemId> items;
    wxTreeItemIdValue cookie;
    for (auto item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie)) {
        items.push_back(item);
        for (const auto& below : ItemsBelow(tree, item))
            items.push_back(below);
    }
    return items;
}

// The middle of the first run of points, going left from x on line y, where the tree's hit test
// finds the item with one of the flags; what is the name of what is looked for.
inline wxPoint PartOfItem(ui::CheckTree* tree, const wxTreeItemId& item, int flag, int x, int y, const char* what)
{
    int right = -1, left = -1;
    for (; x >= 0; --x) {
        int flags = 0;
        if (tree->HitTest(wxPoint(x, y), flags) == item && (flags & flag)) {
            if (right < 0)
                right = x;
            left = x;
        } else if (right >= 0) {
            break;
        }
    }
    if (right >= 0)
        return wxPoint((left + right) / 2, y);
    ADD_FAILURE() << "no " << what << " found";
    return wxPoint();
}

// A point on the item's check box, found by hit-testing left of its text.
inline wxPoint CheckBoxPoint(ui::CheckTree* tree, const wxTreeItemId& item)
{
    wxRect text;
    EXPECT_TRUE(tree->GetBoundingRect(item, text, true));
    return PartOfItem(tree, item, wxTREE_HITTEST_ONITEMSTATEICON, text.x - 1, text.y + text.height / 2, "check box");
}

// A point on the item's expander (the arrow that opens and closes it), found by hit-testing
// left of its check box.
inline wxPoint ExpanderPoint(ui::CheckTree* tree, const wxTreeItemId& item)
{
    const wxPoint box = CheckBoxPoint(tree, item);
    return PartOfItem(tree, item, wxTREE_HITTEST_ONITEMBUTTON, box.x, box.y, "expander");
}

inline void ClickExpander(ui::CheckTree* tree, const wxTreeItemId& item)
{
    tree->EnsureVisible(item);
    Pump(3);
    ClickAt(tree, ExpanderPoint(tree, item));
}

inline void ClickCheckBox(ui::CheckTree* tree, const wxTreeItemId& item)
{
    tree->EnsureVisible(item);
    Pump(3);
    ClickAt(tree, CheckBoxPoint(tree, item));
}

inline void ClickItemText(ui::CheckTree* tree, const wxTreeItemId& item)
{
    tree->EnsureVisible(item);
    Pump(3);
    wxRect text;
    EXPECT_TRUE(tree->GetBoundingRect(item, text, true));
    ClickAt(tree, wxPoint(text.x + text.width / 2, text.y + text.height / 2));
}
