#include "platform/ui/report_grid.h"

namespace ui {

ReportGrid::ReportGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxGrid(parent, id, pos, size, style)
{
    CreateGrid(0, 0, wxGridSelectRows);
    EnableEditing(false);
    EnableDragRowSize(false);
    SetRowLabelSize(0);
    // One row at a time: Shift and Ctrl do not extend the selection.
    Bind(wxEVT_GRID_RANGE_SELECTING, [this](wxGridRangeSelectEvent& event) {
        if (event.GetTopRow() != event.GetBottomRow())
            event.Veto();
        else
            event.Skip();
    });
    Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        ClearSelection();
        event.Skip();
    });
}

void ReportGrid::InsertColumn(int pos, const wxString& title, int width)
{
    InsertCols(pos, 1);
    SetColLabelValue(pos, title);
    SetColSize(pos, width);
}

int ReportGrid::AddRow()
{
    AppendRows(1);
    return GetNumberRows() - 1;
}

void ReportGrid::SetItemText(int row, int column, const wxString& text)
{
    SetCellValue(row, column, text);
}

wxString ReportGrid::GetItemText(int row, int column) const
{
    return GetCellValue(row, column);
}

wxString ReportGrid::ExportToHtml() const
{
    const wxString eol = "\r\n";
    wxString html = "<TABLE BORDER=1>" + eol + " <TR>" + eol;
    for (int c = 0; c < GetNumberCols(); ++c)
        html += "  <TH>" + GetColLabelValue(c) + "</TH>" + eol;
    html += " </TR>" + eol;
    for (int r = 0; r < GetNumberRows(); ++r) {
        html += " <TR>" + eol;
        for (int c = 0; c < GetNumberCols(); ++c) {
            wxString cell = GetCellValue(r, c);
            if (cell.empty()) {
                cell = "&nbsp;";
            } else {
                cell.Replace("<", "&lt;");
                cell.Replace(">", "&gt;");
            }
            html += "  <TD>" + cell + "</TD>" + eol;
        }
        html += " </TR>" + eol;
    }
    html += "</TABLE>" + eol;
    return html;
}

} // namespace ui
