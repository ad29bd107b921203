// Report-view list whose header serves for resizing only: header clicks go nowhere, no column
// gets narrower than 30 pixels, one column can be locked. Cells are white while the list is
// enabled and in the button-face colour while it is disabled. Created with wxLC_VIRTUAL, it
// shows the rows of its row source.
#pragma once

#include "app/row_source_list.h"

class CFixedHeaderListCtrl : public CRowSourceList {
public:
    // Two-step creation, as a dialog's template control is bound to this class.
    CFixedHeaderListCtrl();
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    bool Enable(bool enable = true) override;

    // The background of every cell, whatever its row and column.
    wxColour OnGetCellBkColor(long row, long column) const;

    int m_nLockedColumn = -1;    // index of the column whose width cannot change; -1: none
    int m_nMinColumnWidth = 30;  // pixels

private:
    void OnHeaderClick(wxListEvent& event);
    void OnBeginResize(wxListEvent& event);
    void OnEndResize(wxListEvent& event);
    void OnHeaderIdle(wxIdleEvent& event);

    bool m_resizing = false;
    bool m_resizeEnded = false;
};
