/*
 * Stores the grid's cells row by row, each row holding m_columns cells, and answers wxGrid's table
 * calls from that store. GetValue and SetValue go through Find, which turns any out-of-range
 * coordinate into a null cell, so reads give an empty string and writes are dropped. A text of
 * kSharedFrom characters or more goes to m_long, and the cell keeps only its index; a shorter one
 * stays in the cell. Every row or column change updates the store first and then tells the
 * attached grid through Notify.
 */
#include "app/progress_grid_table.h"

#include <algorithm>

const CProgressGridTable::Cell* CProgressGridTable::Find(int row, int col) const
{
    // Negative indexes are rejected before the size_t cast, so -1 never wraps round to a huge row.
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size() || col >= m_columns)
        return nullptr;
    return &m_rows[row][col];
}

wxString CProgressGridTable::GetValue(int row, int col)
{
    const Cell* cell = Find(row, col);
    if (!cell)
        return wxString();
    return cell->shared == kOwnText ? cell->text : m_long[cell->shared];
}

void CProgressGridTable::SetValue(int row, int col, const wxString& value)
{
    if (!Find(row, col))
        return;
    Cell& cell = m_rows[row][col];
    // Assigned anew, never copied into the old buffer, which would keep a long text's room.
    if (value.length() >= kSharedFrom) {
        // The index is taken before Add, so it names the entry Add appends: with three long texts
        // already kept, the new one gets index 3.
        cell = Cell{wxString(), m_long.size()};
        m_long.Add(value);
    } else {
        cell = Cell{wxString(value), kOwnText};
    }
}

bool CProgressGridTable::IsEmptyCell(int row, int col)
{
    const Cell* cell = Find(row, col);
    // A cell holding a shared text never counts as empty, since only texts of 256 characters or
    // more are shared.
    return !cell || (cell->shared == kOwnText && cell->text.empty());
}

bool CProgressGridTable::InsertRows(size_t pos, size_t numRows)
{
    pos = std::min(pos, m_rows.size());
    // A position past the end appends; each new row is filled with m_columns empty cells, so every
    // row keeps the full width.
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(pos), numRows, std::vector<Cell>(m_columns));
    Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool CProgressGridTable::AppendRows(size_t numRows)
{
    m_rows.resize(m_rows.size() + numRows, std::vector<Cell>(m_columns));
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(numRows), 0);
    return true;
}

bool CProgressGridTable::DeleteRows(size_t pos, size_t numRows)
{
    if (pos >= m_rows.size())
        return false;
    // Deletes at most up to the last row: with 5 rows, pos 3 and numRows 10 remove 2 rows, and the
    // grid is told 2.
    numRows = std::min(numRows, m_rows.size() - pos);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(pos),
                 m_rows.begin() + static_cast<std::ptrdiff_t>(pos + numRows));
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool CProgressGridTable::InsertCols(size_t pos, size_t numCols)
{
    pos = std::min(pos, static_cast<size_t>(m_columns));
    for (auto& row : m_rows)
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(pos), numCols, Cell());
    m_labels.insert(m_labels.begin() + static_cast<std::ptrdiff_t>(pos), numCols, wxString());
    m_columns += static_cast<int>(numCols);
    Notify(wxGRIDTABLE_NOTIFY_COLS_INSERTED, static_cast<int>(pos), static_cast<int>(numCols));
    return true;
}

bool CProgressGridTable::AppendCols(size_t numCols)
{
    for (auto& row : m_rows)
        row.resize(row.size() + numCols);
    m_columns += static_cast<int>(numCols);
    // The labels follow the new column count, and the added ones are empty.
    m_labels.resize(m_columns);
    Notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(numCols), 0);
    return true;
}

bool CProgressGridTable::DeleteCols(size_t pos, size_t numCols)
{
    if (pos >= static_cast<size_t>(m_columns))
        return false;
    numCols = std::min(numCols, static_cast<size_t>(m_columns) - pos);
    const auto first = static_cast<std::ptrdiff_t>(pos);
    const auto last = static_cast<std::ptrdiff_t>(pos + numCols);
    for (auto& row : m_rows)
        row.erase(row.begin() + first, row.begin() + last);
    m_labels.erase(m_labels.begin() + first, m_labels.begin() + last);
    m_columns -= static_cast<int>(numCols);
    Notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, static_cast<int>(pos), static_cast<int>(numCols));
    return true;
}

void CProgressGridTable::SetColLabelValue(int col, const wxString& label)
{
    if (col >= 0 && col < m_columns)
        m_labels[col] = label;
}

wxString CProgressGridTable::GetColLabelValue(int col)
{
    return col >= 0 && col < m_columns ? m_labels[col] : wxString();
}

void CProgressGridTable::Notify(int message, int first, int count)
{
    // With no grid attached yet, the change stays in the table alone.
    if (wxGrid* grid = GetView()) {
        wxGridTableMessage change(this, message, first, count);
        grid->ProcessTableMessage(change);
    }
}
