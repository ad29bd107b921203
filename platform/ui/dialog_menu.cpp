/*
 * Builds a row of flat title buttons that stands in for a dialog's menu bar: each button pops up
 * its wxMenu below itself, and each menu item gets a fresh wx control id paired with its command.
 * A chosen item's wxEVT_MENU reaches the panel, which looks the id up and sends a new event
 * carrying the command to the dialog. Attach creates the bar and makes room for it; the destructor
 * deletes the menus and releases the reserved ids.
 */
#include "platform/ui/dialog_menu.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace ui {

DialogMenuBar::DialogMenuBar(wxWindow* dialog, std::span<const MenuDef> menus) : wxPanel(dialog, wxID_ANY)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUBAR));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const MenuDef& def : menus) {
        auto* menu = new wxMenu;
        for (const MenuItemDef& item : def.items) {
            // NewControlId reserves the id; the destructor unreserves each one.
            const int id = wxWindow::NewControlId();
            m_commands.emplace_back(id, item.command);
            menu->Append(id, wxString::FromUTF8(item.text));
        }
        auto* title = new wxButton(this, wxID_ANY, wxString::FromUTF8(def.title), wxDefaultPosition, wxDefaultSize,
                                   wxBU_EXACTFIT | wxBORDER_NONE);
        const std::size_t index = m_menus.size();
        // The captured index is the position this menu and title take in m_menus and m_titles,
        // pushed just below.
        title->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { Open(index); });
        m_menus.push_back(menu);
        m_titles.push_back(title);
        row->Add(title, 0, wxTOP | wxBOTTOM | wxLEFT | wxRIGHT, 1);
        row->AddSpacer(8); // menu titles stand apart, as on a menu bar
    }
    SetSizer(row);
    Bind(wxEVT_MENU, [this, dialog](wxCommandEvent& event) {
        for (const auto& [id, command] : m_commands)
            if (id == event.GetId()) {
                wxCommandEvent forwarded(wxEVT_MENU, command);
                forwarded.SetEventObject(dialog);
                dialog->ProcessWindowEvent(forwarded);
                return;
            }
        // Ids not made by this bar go on unchanged.
        event.Skip();
    });
}

DialogMenuBar::~DialogMenuBar()
{
    for (wxMenu* menu : m_menus)
        delete menu;
    for (const auto& [id, command] : m_commands)
        wxWindow::UnreserveControlId(id);
}

DialogMenuBar* DialogMenuBar::Attach(wxWindow* dialog, std::span<const MenuDef> menus)
{
    auto* bar = new DialogMenuBar(dialog, menus);
    // If the bar's best height is 24, every other child moves 24 pixels down and the client area
    // grows by 24.
    const int height = bar->GetBestSize().y;
    for (wxWindow* child : dialog->GetChildren())
        if (child != bar)
            child->Move(child->GetPosition() + wxPoint(0, height));
    const wxSize client = dialog->GetClientSize();
    dialog->SetClientSize(client.x, client.y + height);
    // The bar spans the client width as it was before growing, at the very top.
    bar->SetSize(0, 0, client.x, height);
    bar->Layout();
    return bar;
}

void DialogMenuBar::Open(std::size_t index)
{
    // The chosen command goes to this bar and, being a command, on up to the dialog.
    wxButton* title = m_titles[index];
    PopupMenu(m_menus[index], title->GetPosition() + wxPoint(0, title->GetSize().y));
}

} // namespace ui
