// A report-view list that keeps no rows of its own (created with wxLC_VIRTUAL): it asks for a
// row's text and image when it shows the row. The ticked folders' rows are paths of up to
// 32,767 characters, which the tree already holds level by level; a list of its own would keep a
// whole copy of each, and measure each one as it went in.
#pragma once

#include <functional>

#include <wx/listctrl.h>

class CRowSourceList : public wxListCtrl {
public:
    using RowText = std::function<wxString(long row)>;

    CRowSourceList() = default;
    CRowSourceList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
        : wxListCtrl(parent, id, pos, size, style)
    {
    }

    // The first column's text of each row, and the image every row shows. Rows are counted by
    // SetItemCount.
    void SetRowSource(RowText text, int image)
    {
        m_rowText = std::move(text);
        m_rowImage = image;
    }

protected:
    wxString OnGetItemText(long row, long column) const override
    {
        return column == 0 && m_rowText ? m_rowText(row) : wxString();
    }
    int OnGetItemImage(long) const override { return m_rowImage; }

private:
    RowText m_rowText;
    int m_rowImage = -1;
};
