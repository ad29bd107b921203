/*
 * Builds a tree whose state images are two drawn check boxes, unchecked at index 0 and checked at
 * 1, so an item's check is its state image. Left clicks and double clicks on a box, and a plain
 * space bar on the focused item, toggle that state; every left click first sends EVT_TREE_CLICK
 * with its hit-test flags. Items go under a hidden root, which GetParentItem hides again.
 */
#include "platform/ui/check_tree.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>

namespace ui {

wxDEFINE_EVENT(EVT_TREE_CLICK, wxCommandEvent);

namespace {

// The native box is centred in a 16x16 bitmap on the window's background; a 13x13 box, for
// example, sits at (1,1) since (16-13)/2 is 1.
wxBitmap DrawCheckBox(wxWindow* window, bool checked)
{
    const wxSize size(16, 16);
    wxBitmap bitmap(size);
    {
        // The DC is scoped so the bitmap is released from it before it is returned.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(window->GetBackgroundColour()));
        dc.Clear();
        const wxSize box = wxRendererNative::Get().GetCheckBoxSize(window);
        const wxRect rect(wxPoint((size.x - box.x) / 2, (size.y - box.y) / 2), box);
        wxRendererNative::Get().DrawCheckBox(window, dc, rect, checked ? int(wxCONTROL_CHECKED) : 0);
    }
    return bitmap;
}

} // namespace

CheckTree::CheckTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxTreeCtrl(parent, id, pos, size, style | wxTR_HIDE_ROOT)
{
    // AssignStateImageList hands the list to the tree; the order of the two Adds gives kUnchecked
    // 0 and kChecked 1.
    auto* states = new wxImageList(16, 16, true, 2);
    states->Add(DrawCheckBox(this, false));
    states->Add(DrawCheckBox(this, true));
    AssignStateImageList(states);
    AddRoot(wxString());
    Bind(wxEVT_LEFT_DOWN, &CheckTree::OnLeftDown, this);
    // A second click soon after the first arrives as a double click only; on a check box it
    // is a click like any other.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        if (HitTestCheckBox(event.GetPosition()).IsOk())
            OnLeftDown(event);
        else
            event.Skip();
    });
    Bind(wxEVT_KEY_DOWN, &CheckTree::OnKeyDown, this);
}

wxTreeItemId CheckTree::AddItem(const wxTreeItemId& parent, const wxString& text, int image)
{
    // An invalid parent puts the item at the top level, under the hidden root.
    const wxTreeItemId item = AppendItem(parent.IsOk() ? parent : GetRootItem(), text, image, image);
    SetItemState(item, kUnchecked);
    return item;
}

bool CheckTree::GetCheck(const wxTreeItemId& item) const
{
    return item.IsOk() && GetItemState(item) == kChecked;
}

void CheckTree::SetCheck(const wxTreeItemId& item, bool checked)
{
    if (item.IsOk())
        SetItemState(item, checked ? kChecked : kUnchecked);
}

wxTreeItemId CheckTree::GetParentItem(const wxTreeItemId& item) const
{
    const wxTreeItemId parent = GetItemParent(item);
    return parent == GetRootItem() ? wxTreeItemId() : parent;
}

wxTreeItemId CheckTree::HitTestCheckBox(const wxPoint& point) const
{
    int flags = 0;
    const wxTreeItemId item = HitTest(point, flags);
    return (flags & wxTREE_HITTEST_ONITEMSTATEICON) ? item : wxTreeItemId();
}

void CheckTree::ToggleCheck(const wxTreeItemId& item)
{
    SetCheck(item, !GetCheck(item));
}

void CheckTree::OnLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    // The click event is sent before any toggle, so a handler sees the check as it was.
    wxCommandEvent click(EVT_TREE_CLICK, GetId());
    click.SetEventObject(this);
    click.SetInt(flags);
    ProcessWindowEvent(click);
    // Returning without Skip keeps the tree from handling the press, so the selection does not
    // move.
    if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMSTATEICON)) {
        // The box alone changes; the selection stays where it was, as in the native tree.
        ToggleCheck(item);
        SetFocus();
        return;
    }
    event.Skip();
}

void CheckTree::OnKeyDown(wxKeyEvent& event)
{
    const wxTreeItemId caret = GetFocusedItem();
    // Space with any modifier goes on to the tree unchanged.
    if (event.GetKeyCode() == WXK_SPACE && caret.IsOk() && !event.HasAnyModifiers()) {
        ToggleCheck(caret);
        return;
    }
    event.Skip();
}

} // namespace ui
