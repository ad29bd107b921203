/*
 * Two kinds of sample panels. The output bar holds a bottom-tabbed notebook of three icon list
 * views. The tree bar keeps its tree one pixel inside the panel and draws a frame around it. Each
 * bar resizes its child on every size event. CSampleTreeBar2 changes only the root's text, through
 * the protected constructor.
 */
#include "tasks/sample_bars.h"

#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/treectrl.h>

CSampleOutputBar::CSampleOutputBar(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    m_tabs = new wxNotebook(this, kTabsId, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM | wxBORDER_NONE);
    for (int i = 0; i < 3; ++i) {
        auto* list = new wxListCtrl(m_tabs, kFirstListId + i, wxDefaultPosition, wxDefaultSize,
                                    wxLC_ICON | wxLC_AUTOARRANGE | wxHSCROLL | wxVSCROLL);
        m_tabs->AddPage(list, wxString::Format("Output %d", i + 1));
    }
    // There is no sizer, so each size event stretches the notebook over the whole client area.
    // Skip lets other handlers see the event too.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        m_tabs->SetSize(GetClientSize());
        event.Skip();
    });
}

CSampleTreeBar::CSampleTreeBar(wxWindow* parent, wxWindowID id) : CSampleTreeBar(parent, id, "Root 1") {}

CSampleTreeBar::CSampleTreeBar(wxWindow* parent, wxWindowID id, const wxString& rootText) : wxPanel(parent, id)
{
    m_tree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxBORDER_NONE);
    const wxTreeItemId root = m_tree->AddRoot(rootText);
    m_tree->AppendItem(root, "Item 1");
    m_tree->AppendItem(root, "Item 2");
    Bind(wxEVT_SIZE, &CSampleTreeBar::OnSize, this);
    Bind(wxEVT_PAINT, &CSampleTreeBar::OnPaint, this);
}

void CSampleTreeBar::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    // The one-pixel inset on every side leaves room for the frame OnPaint draws. For example, a
    // 100x50 client gives a tree at (1,1) sized 98x48. The max keeps the size at zero or above
    // when the panel is narrower than two pixels.
    m_tree->SetSize(1, 1, std::max(size.x - 2, 0), std::max(size.y - 2, 0));
    event.Skip();
}

void CSampleTreeBar::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Inflating the tree's rectangle by one puts the frame exactly in the gap OnSize left, and the
    // transparent brush leaves the tree area unpainted.
    dc.DrawRectangle(m_tree->GetRect().Inflate(1));
}

CSampleTreeBar2::CSampleTreeBar2(wxWindow* parent, wxWindowID id) : CSampleTreeBar(parent, id, "Root 2") {}
