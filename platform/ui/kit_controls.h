// Small pieces of the kit that have no class of their own here: buttons with a 16 x 16 image
// (tooltips are wx's own SetToolTip) and the dialog toolbar.
#pragma once

#include <functional>
#include <span>

#include "platform/ui/dialog_template.h"

class wxButton;
class wxListCtrl;
class wxToolBar;

namespace ui {

// CBCGPButton::SetImage: the image stands left of the label.
void SetButtonImage(wxButton* button, const wxBitmap& image);

// LVSCW_AUTOSIZE_USEHEADER on a report list's last column: at least as wide as its header, and
// wide enough to take what the other columns leave of the list.
void SizeLastColumnToHeader(wxListCtrl* list);

struct ToolDef {
    int command = 0;       // sent to the toolbar's parent as wxEVT_TOOL
    const char* text = ""; // shown beside the image
    ImageFn image = nullptr;
};

// A locked toolbar (no customising, no dragging) at the top left of its parent, each button
// showing its image and its text.
wxToolBar* CreateToolBar(wxWindow* parent, int id, std::span<const ToolDef> tools);

// NM_CLICK of a list view: onClick runs after a left click anywhere on the rows' area (empty space
// included, the header not), once the click has moved the selection, with the row clicked or -1.
// Keys that move the selection are no clicks.
void BindListClick(wxListCtrl* list, std::function<void(long row)> onClick);

} // namespace ui
