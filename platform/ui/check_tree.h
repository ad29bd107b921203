// Tree view with a check box before every item, as the native tree with check boxes behaves:
// a click on an item's box, or the space bar on the caret item, toggles that item alone. The
// expander and a double click on an item open and close it and leave every box as it is.
#pragma once

#include <wx/treectrl.h>

namespace ui {

// Sent to the tree's parent for every left click in the tree (the native NM_CLICK), before a
// click on a check box toggles it; the event's int is the hit-test flags, its client data null.
wxDECLARE_EVENT(EVT_TREE_CLICK, wxCommandEvent);

class CheckTree : public wxTreeCtrl {
public:
    CheckTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Appends an item below parent (an invalid parent: at the top level), unchecked.
    wxTreeItemId AddItem(const wxTreeItemId& parent, const wxString& text, int image = -1);

    bool GetCheck(const wxTreeItemId& item) const;
    void SetCheck(const wxTreeItemId& item, bool checked);

    // Top-level items have the hidden root as parent; this gives an invalid id for them,
    // as the native tree has no item above its roots.
    wxTreeItemId GetParentItem(const wxTreeItemId& item) const;

    // The item whose check box lies under a point in client coordinates, else an invalid id.
    wxTreeItemId HitTestCheckBox(const wxPoint& point) const;

private:
    enum StateImage { kUnchecked = 0, kChecked = 1 };

    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Not named Toggle: that is the tree's own virtual expand-or-collapse, which the expander and
    // a double click call.
    void ToggleCheck(const wxTreeItemId& item);
};

} // namespace ui
