#include "app/fixed_header_list_ctrl.h"

#include <wx/settings.h>

CFixedHeaderListCtrl::CFixedHeaderListCtrl() = default;

bool CFixedHeaderListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                  long style)
{
    if (!CRowSourceList::Create(parent, id, pos, size, style))
        return false;
    Bind(wxEVT_LIST_COL_CLICK, &CFixedHeaderListCtrl::OnHeaderClick, this);
    Bind(wxEVT_LIST_COL_BEGIN_DRAG, &CFixedHeaderListCtrl::OnBeginResize, this);
    Bind(wxEVT_LIST_COL_END_DRAG, &CFixedHeaderListCtrl::OnEndResize, this);
    // The list's children are its rows and its header; the header's idle turn is the one
    // that matters.
    for (wxWindow* child : GetChildren())
        child->Bind(wxEVT_IDLE, &CFixedHeaderListCtrl::OnHeaderIdle, this);
    SetBackgroundColour(OnGetCellBkColor(0, 0));
    return true;
}

bool CFixedHeaderListCtrl::Enable(bool enable)
{
    const bool changed = CRowSourceList::Enable(enable);
    SetBackgroundColour(OnGetCellBkColor(0, 0));
    Refresh();
    return changed;
}

wxColour CFixedHeaderListCtrl::OnGetCellBkColor(long, long) const
{
    return IsThisEnabled() ? *wxWHITE : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

void CFixedHeaderListCtrl::OnHeaderClick(wxListEvent&)
{
    // Swallowed: neither the list nor the dialog sees a column click.
}

void CFixedHeaderListCtrl::OnBeginResize(wxListEvent& event)
{
    if (event.GetColumn() == m_nLockedColumn) {
        event.Veto();
        return;
    }
    m_resizing = true;
    event.Skip();
}

void CFixedHeaderListCtrl::OnEndResize(wxListEvent& event)
{
    m_resizeEnded = true;
    event.Skip();
}

void CFixedHeaderListCtrl::OnHeaderIdle(wxIdleEvent& event)
{
    // The header applies the last dragged width on one of its idle turns, after the drag has
    // ended, so the floor is applied on idle turns until one finds nothing to raise.
    event.Skip();
    if (!m_resizing)
        return;
    bool raised = false;
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (GetColumnWidth(column) < m_nMinColumnWidth) {
            SetColumnWidth(column, m_nMinColumnWidth);
            raised = true;
        }
    }
    if (m_resizeEnded && !raised)
        m_resizing = m_resizeEnded = false;
}
