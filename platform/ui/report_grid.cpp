#include "platform/ui/report_grid.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include <algorithm>

namespace ui {

namespace {

// Folder names are the user's own text: "&", "<" and ">" stay text in the page.
wxString EscapeHtml(wxString text)
{
    text.Replace("&", "&amp;");
    text.Replace("<", "&lt;");
    text.Replace(">", "&gt;");
    return text;
}

// Narrow columns under long titles: a title is wrapped at its blanks into lines no wider than
// room, so that every word of it can be read.
template <class Measure>
wxArrayString WrapTitle(const wxString& title, int room, Measure width)
{
    wxArrayString lines;
    wxString line;
    for (const wxString& word : wxSplit(title, ' ', '\0')) {
        const wxString longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && width(longer) > room) {
            lines.Add(line);
            line = word;
        } else {
            line = longer;
        }
    }
    lines.Add(line);
    return lines;
}

constexpr int kLabelMargin = 4;

class WrappingHeaderRenderer : public wxGridColumnHeaderRendererDefault {
public:
    void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                   int vertAlign, int textOrientation) const override
    {
        dc.SetFont(grid.GetLabelFont());
        const wxArrayString lines =
            WrapTitle(value, rect.width - kLabelMargin, [&dc](const wxString& text) { return dc.GetTextExtent(text).x; });
        grid.DrawTextRectangle(dc, lines, rect, horizAlign, vertAlign, textOrientation);
    }
};

class HeaderAttrProvider : public wxGridCellAttrProvider {
public:
    const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int) override { return m_renderer; }

private:
    WrappingHeaderRenderer m_renderer;
};

} // namespace

ReportGrid::ReportGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       wxGridTableBase* table)
    : wxGrid(parent, id, pos, size, style)
{
    if (table)
        SetTable(table, true, wxGridSelectRows);
    else
        CreateGrid(0, 0, wxGridSelectRows);
    EnableEditing(false);
    EnableDragRowSize(false);
    SetRowLabelSize(0);
    GetTable()->SetAttrProvider(new HeaderAttrProvider);
    SetLabelFont(GetDefaultCellFont());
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
    const wxFont font = GetLabelFont();
    const auto measure = [this, &font](const wxString& text) {
        int x = 0;
        GetTextExtent(text, &x, nullptr, nullptr, nullptr, &font);
        return x;
    };
    // Widths were chosen for a smaller font: a column is widened until each word of its title fits
    // on a line of its own.
    for (const wxString& word : wxSplit(title, ' ', '\0'))
        width = std::max(width, measure(word) + 2 * kLabelMargin);
    InsertCols(pos, 1);
    SetColLabelValue(pos, title);
    SetColSize(pos, width);
    // The header is as tall as the title that needs the most lines.
    const int lines = static_cast<int>(WrapTitle(title, width - kLabelMargin, measure).size());
    int lineHeight = 0;
    GetTextExtent("Xg", nullptr, &lineHeight, nullptr, nullptr, &font);
    SetColLabelSize(std::max(GetColLabelSize(), lines * lineHeight + 2 * kLabelMargin));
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

void ReportGrid::SetItemTextColour(int row, int column, const wxColour& colour)
{
    SetCellTextColour(row, column, colour);
    RefreshBlock(row, column, row, column);
}

wxString ReportGrid::GetItemText(int row, int column) const
{
    return GetCellValue(row, column);
}

wxString ReportGrid::ExportToHtml() const
{
    wxString html;
    WriteHtml([&html](const wxString& piece) {
        html += piece;
        return true;
    });
    return html;
}

bool ReportGrid::WriteHtml(const std::function<bool(const wxString& piece)>& write) const
{
    const wxString eol = "\r\n";
    if (!write("<TABLE BORDER=1>" + eol + " <TR>" + eol))
        return false;
    for (int c = 0; c < GetNumberCols(); ++c)
        if (!write("  <TH>" + EscapeHtml(GetColLabelValue(c)) + "</TH>" + eol))
            return false;
    if (!write(" </TR>" + eol))
        return false;
    for (int r = 0; r < GetNumberRows(); ++r) {
        if (!write(" <TR>" + eol))
            return false;
        for (int c = 0; c < GetNumberCols(); ++c) {
            const wxString cell = GetCellValue(r, c);
            if (!write("  <TD>" + (cell.empty() ? wxString("&nbsp;") : EscapeHtml(cell)) + "</TD>" + eol))
                return false;
        }
        if (!write(" </TR>" + eol))
            return false;
    }
    return write("</TABLE>" + eol);
}

} // namespace ui
