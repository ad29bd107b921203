// The progress grid's cells. Each folder's row names its whole path, and a row's status names
// the folder while it is read; a path may take 32,767 characters, and the rows of one store share
// most of theirs. A long text is therefore kept as levels shared with every other long text that
// starts alike (a folder path list), a short one as it is. A cell given a new text lets the old
// one go entirely, so a status that was long once keeps nothing of it.
#pragma once

#include <vector>

#include <wx/grid.h>

#include "store/folder_path_list.h"

class CProgressGridTable : public wxGridTableBase {
public:
    // Texts of this many characters or more are kept as shared levels.
    static constexpr size_t kSharedFrom = 256;

    int GetNumberRows() override { return static_cast<int>(m_rows.size()); }
    int GetNumberCols() override { return m_columns; }
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    bool IsEmptyCell(int row, int col) override;

    bool InsertRows(size_t pos, size_t numRows) override;
    bool AppendRows(size_t numRows) override;
    bool DeleteRows(size_t pos, size_t numRows) override;
    bool InsertCols(size_t pos, size_t numCols) override;
    bool AppendCols(size_t numCols) override;
    bool DeleteCols(size_t pos, size_t numCols) override;

    void SetColLabelValue(int col, const wxString& label) override;
    wxString GetColLabelValue(int col) override;

    // Characters kept for the long texts: their distinct levels.
    size_t SharedCharacters() const { return m_long.KeptCharacters(); }

private:
    static constexpr size_t kOwnText = static_cast<size_t>(-1);
    struct Cell {
        wxString text;            // a short text
        size_t shared = kOwnText; // else: the long text's index in m_long
    };

    const Cell* Find(int row, int col) const;
    void Notify(int message, int first, int count);

    std::vector<std::vector<Cell>> m_rows;
    int m_columns = 0;
    std::vector<wxString> m_labels;
    FolderPathList m_long;
};
