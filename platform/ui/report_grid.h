// The kit's report grid: read-only rows of text under a header of column titles, one row
// selected at a time, and the grid's own HTML rendering.
#pragma once

#include <functional>

#include <wx/grid.h>

namespace ui {

class ReportGrid : public wxGrid {
public:
    // table: the cells, owned by the grid from here on; null for the grid's own table of texts.
    ReportGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
               wxGridTableBase* table = nullptr);

    // width in pixels; wider where a word of the title needs it. Titles wrap over as many lines
    // as the header needs.
    void InsertColumn(int pos, const wxString& title, int width);
    // Appends an empty row; returns its index.
    int AddRow();
    void SetItemText(int row, int column, const wxString& text);
    wxString GetItemText(int row, int column) const;
    void SetItemTextColour(int row, int column, const wxColour& colour);

    // Every row and column as an HTML table, one tag per line, lines ended by CR LF. Titles and
    // cell texts have &, < and > escaped; an empty cell is &nbsp;.
    wxString ExportToHtml() const;
    // The same page handed to write a line at a time, so that a grid of long texts is never built
    // whole; stops at the first piece write refuses, and then returns false.
    bool WriteHtml(const std::function<bool(const wxString& piece)>& write) const;
};

} // namespace ui
