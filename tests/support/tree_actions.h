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

// A point on the item's check box, found by hit-testing left of its text.
inline wxPoint CheckBoxPoint(ui::CheckTree* tree, const wxTreeItemId& item)
{
    wxRect text;
    EXPECT_TRUE(tree->GetBoundingRect(item, text, true));
    const int y = text.y + text.height / 2;
    int right = -1, left = -1;
    for (int x = text.x - 1; x >= 0; --x) {
        if (tree->HitTestCheckBox(wxPoint(x, y)) == item) {
            if (right < 0)
                right = x;
            left = x;
        } else if (right >= 0) {
            break;
        }
    }
    if (right >= 0)
        return wxPoint((left + right) / 2, y);
    ADD_FAILURE() << "no check box found";
    return wxPoint();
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
