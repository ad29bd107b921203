#include "platform/ui/kit_controls.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>

namespace ui {

void SetButtonImage(wxButton* button, const wxBitmap& image)
{
    if (!button || !image.IsOk())
        return;
    button->SetBitmap(image, wxLEFT);
    button->SetBitmapMargins(4, 0);
}

void SizeLastColumnToHeader(wxListCtrl* list)
{
    const int last = list->GetColumnCount() - 1;
    if (last < 0)
        return;
    int used = 0;
    for (int column = 0; column < last; ++column)
        used += list->GetColumnWidth(column);
    list->SetColumnWidth(last, wxLIST_AUTOSIZE_USEHEADER);
    list->SetColumnWidth(last, std::max(list->GetColumnWidth(last), list->GetClientSize().x - used));
}

wxToolBar* CreateToolBar(wxWindow* parent, int id, std::span<const ToolDef> tools)
{
    auto* bar = new wxToolBar(parent, id, wxPoint(0, 0), wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_HORZ_LAYOUT | wxTB_NODIVIDER);
    bar->SetToolBitmapSize(wxSize(16, 16));
    for (const ToolDef& tool : tools) {
        const wxBitmap image = tool.image ? tool.image(wxSize(16, 16)) : wxBitmap(16, 16);
        bar->AddTool(tool.command, wxString::FromUTF8(tool.text), image);
    }
    bar->Realize();
    bar->SetSize(bar->GetBestSize());
    return bar;
}

void BindListClick(wxListCtrl* list, std::function<void(long row)> onClick)
{
    // The list here is drawn by an inner window below the header, and mouse events stay with the
    // window they happen in; the selection has moved by the time the button comes up.
    wxWindow* rows = list;
    for (wxWindow* child : list->GetChildren())
        if (wxString(child->GetClassInfo()->GetClassName()) == "wxListMainWindow")
            rows = child;
    // Hit tests take positions in the window that draws the rows.
    rows->Bind(wxEVT_LEFT_UP, [list, onClick](wxMouseEvent& event) {
        event.Skip();
        int flags = 0;
        const long row = list->HitTest(event.GetPosition(), flags);
        onClick((flags & wxLIST_HITTEST_ONITEM) ? row : -1);
    });
}

} // namespace ui
