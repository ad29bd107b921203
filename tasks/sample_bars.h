// Sample docking bars that come with the task management's windows. No window of the program
// makes one; they exist as they were written.
#pragma once

#include <wx/panel.h>

class wxNotebook;
class wxTreeCtrl;

// Three empty list views on the flat tabs "Output 1" to "Output 3", filling the bar.
class CSampleOutputBar : public wxPanel {
public:
    static constexpr int kTabsId = 1;
    static constexpr int kFirstListId = 2; // then 3 and 4

    CSampleOutputBar(wxWindow* parent, wxWindowID id);

    wxNotebook* GetTabs() const { return m_tabs; }

private:
    wxNotebook* m_tabs = nullptr;
};

// A tree with the root "Root 1" and its items "Item 1" and "Item 2", one pixel inside the bar
// and framed by a line in the button-shadow colour.
class CSampleTreeBar : public wxPanel {
public:
    static constexpr int kTreeId = 1;

    CSampleTreeBar(wxWindow* parent, wxWindowID id);

    wxTreeCtrl* GetTree() const { return m_tree; }

protected:
    CSampleTreeBar(wxWindow* parent, wxWindowID id, const wxString& rootText);

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxTreeCtrl* m_tree = nullptr;
};

// The same with the root "Root 2".
class CSampleTreeBar2 : public CSampleTreeBar {
public:
    CSampleTreeBar2(wxWindow* parent, wxWindowID id);
};
