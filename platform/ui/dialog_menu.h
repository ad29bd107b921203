// A dialog's menu bar. A dialog here has no frame to carry a real menu bar, so a row of flat
// buttons along the top of its client area stands in for it: each opens its menu below itself,
// and a chosen item reaches the dialog as wxEVT_MENU with the item's command id, as the
// framework's WM_COMMAND would.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include <wx/panel.h>

class wxButton;
class wxMenu;

namespace ui {

struct MenuItemDef {
    int command = 0;
    const char* text = ""; // UTF-8, with its & mnemonic
};

struct MenuDef {
    const char* title = "";
    std::span<const MenuItemDef> items;
};

class DialogMenuBar : public wxPanel {
public:
    // Puts the menu bar at the top of the dialog: the dialog grows by the bar's height and every
    // control it already has moves down by as much, so the template's layout stays as drawn.
    static DialogMenuBar* Attach(wxWindow* dialog, std::span<const MenuDef> menus);
    ~DialogMenuBar() override;

    std::size_t GetMenuCount() const { return m_menus.size(); }
    wxMenu* GetMenu(std::size_t index) const { return m_menus.at(index); }
    wxButton* GetTitleButton(std::size_t index) const { return m_titles.at(index); }

private:
    DialogMenuBar(wxWindow* dialog, std::span<const MenuDef> menus);
    void Open(std::size_t index);

    // Menus hold wx's own item ids (commands here may lie beyond wx's range); a choice goes on to
    // the dialog as its command.
    std::vector<std::pair<int, int>> m_commands; // (item id, command)
    std::vector<wxMenu*> m_menus;
    std::vector<wxButton*> m_titles;
};

} // namespace ui
