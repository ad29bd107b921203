// The spreadsheet server's in-memory workbook: sheets, cells, styles, merged areas and links.
// The automation objects are views onto it; the .xlsx file is written from it.
#pragma once

#include "zip_archive.h"

#include <wx/string.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

namespace xl {

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
constexpr int kColorIndexAutomatic = -4105;
constexpr int kColorIndexNone = -4142;
constexpr size_t kMaxCellText = 32767;

// 1-based, ordered row by row as the file lists cells.
struct CellRef {
    int row = 1;
    int column = 1;
    auto operator<=>(const CellRef&) const = default;
};

struct Area {
    CellRef first; // top left
    CellRef last;  // bottom right
    static Area Spanning(CellRef a, CellRef b);
    bool Contains(CellRef c) const;
    bool Overlaps(const Area& other) const;
    bool IsSingleCell() const { return first == last; }
    uint64_t CellCount() const;
    bool operator==(const Area&) const = default;
};

bool IsValidCell(CellRef c);
wxString ColumnName(int column);
// "A1" as the file writes it, "$A$1" or "$A$1:$B$2" as Address answers.
wxString CellName(CellRef c);
wxString AreaName(const Area& a);
wxString AbsoluteAddress(const Area& a);
// Reads "A1", "$A$1", "A1:B2" and the like; false for anything else.
bool ParseAddress(const wxString& text, Area& out);

// 0xRRGGBB of a colour of the default 56-colour palette; index 1 to 56.
uint32_t PaletteColour(int index);
bool IsValidColorIndex(int index);

struct CellStyle {
    wxString numberFormat = "General";
    wxString fontName = "Calibri";
    double fontSize = 11;
    bool bold = false;
    int colorIndex = kColorIndexAutomatic;
    bool operator<(const CellStyle& o) const;
};

// Every distinct style of a workbook once; indexes never change, so a sheet written earlier
// keeps pointing at the right style.
class StyleTable {
public:
    StyleTable();
    int Intern(const CellStyle& style);
    const CellStyle& At(int index) const { return m_styles.at(static_cast<size_t>(index)); }
    size_t Count() const { return m_styles.size(); }

private:
    std::vector<CellStyle> m_styles;
    std::map<CellStyle, int> m_index;
};

class TextPool;

// A cell's text as the workbook keeps it: each character in the byte pattern of UTF-8, the
// pattern stretched to any wchar_t value (a lone surrogate, a value past Unicode) so that the
// text comes back exactly as it was given. Most texts take a byte a character where wxString
// takes four, and copies share one buffer: a link shows the text of its cell without a copy.
// A long text of a workbook lives in the workbook's pool, and the text refers to it.
class Text {
public:
    Text() = default;
    explicit Text(const wxString& text);

    bool empty() const { return !m_data; }
    // The encoded characters; for a text of valid Unicode, its UTF-8.
    std::string Bytes() const;
    // The same without a copy of a text kept whole; a pooled text is put together in scratch.
    const std::string& Bytes(std::string& scratch) const;
    wxString Wide() const;
    bool operator==(const Text& o) const;

    // The character that starts at bytes[pos], of length bytes; pos moves past it.
    static uint32_t Next(const std::string& bytes, size_t& pos);
    static std::string Encode(const wxString& text);

private:
    friend class TextPool;
    static constexpr uint32_t kWhole = UINT32_MAX;
    const std::string* Whole() const { return static_cast<const std::string*>(m_data.get()); }
    const TextPool* Pool() const { return m_level == kWhole ? nullptr : static_cast<const TextPool*>(m_data.get()); }
    // A text kept whole: its bytes (null for the empty text). A pooled text: the pool, with the
    // index of the text's last level there. One pointer, so that a cell stays small.
    std::shared_ptr<const void> m_data;
    uint32_t m_level = kWhole;
};

// The long texts of a workbook. A report writes each folder's path on its row and in the title of
// the folder's own sheet, and a path may take 32,767 characters: kept whole, a thousand folders
// at the path limit would keep 65 MB of paths that share almost everything. So a long text is
// kept as levels, each running to a backslash, and a level is kept once for all the texts that
// start with the same levels. Short texts are kept whole.
class TextPool : public std::enable_shared_from_this<TextPool> {
public:
    static constexpr size_t kPooledBytes = 256;
    // A level runs to the first backslash after this many bytes, or to the end: so that a text
    // of backslashes costs the bytes it holds, not a level each.
    static constexpr size_t kLeastLevelBytes = 16;

    Text Intern(const wxString& text);
    // The bytes of the text that ends with level, put together in out.
    void Assemble(uint32_t level, std::string& out) const;
    size_t KeptBytes() const { return m_bytes.size(); }

private:
    struct Level {
        uint32_t parent; // kNone at the start of a text
        uint32_t offset; // of its bytes in m_bytes
        uint32_t length;
        uint32_t total; // bytes of the text it ends
    };
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t LevelOf(uint32_t parent, const char* bytes, size_t length);

    std::vector<Level> m_levels;
    std::string m_bytes;
    std::unordered_multimap<size_t, uint32_t> m_index; // hash of (parent, bytes) -> level
};

struct Cell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    xl::Text text;
    double number = 0;
    int style = 0;
};

class Sheet;

// What changed in a workbook since its sheets were last packed: a stamp that moves with every
// change, and the sheets whose packed copy may be out of date.
struct Changes {
    uint64_t stamp = 0;
    std::set<const Sheet*> sheets;
    void Note(const Sheet* sheet)
    {
        ++stamp;
        if (sheet)
            sheets.insert(sheet);
    }
};

struct Hyperlink {
    wxString address;
    wxString subAddress;
    wxString screenTip;
    Text display;
};

// Shared so that the active sheet hands out a reference without a search through the workbook.
class Sheet : public std::enable_shared_from_this<Sheet> {
public:
    Sheet(StyleTable& styles, const std::shared_ptr<TextPool>& texts, Changes& changes, wxString name)
        : m_styles(styles), m_texts(texts), m_changes(changes), m_name(std::move(name))
    {
    }

    const wxString& Name() const { return m_name; }

    const std::map<CellRef, Cell>& Cells() const { return m_cells; }
    const Cell* Find(CellRef c) const;
    const CellStyle& StyleOf(CellRef c) const;
    // The text as the workbook keeps it, shared with any equal long text of the workbook.
    Text Intern(const wxString& text) { return m_texts->Intern(text); }
    void SetText(const Area& area, const wxString& text) { SetText(area, Intern(text)); }
    // A cell whose text is equal already keeps its own buffer, and any it shares.
    void SetText(const Area& area, const Text& text);
    void SetNumber(const Area& area, double value);
    void Clear(const Area& area);
    template <typename Change>
    void ChangeStyle(const Area& area, Change change)
    {
        ForEachCell(area, [&](Cell& cell) {
            CellStyle style = m_styles.At(cell.style);
            change(style);
            cell.style = m_styles.Intern(style);
        });
    }

    // Merging takes in every merged area the new one overlaps and keeps only the top left value.
    void Merge(Area area);
    void Unmerge(const Area& area);
    bool IsMerged(CellRef c) const;
    const std::vector<Area>& Merges() const { return m_merges; }

    void SetHyperlink(CellRef c, Hyperlink link);
    const std::map<CellRef, Hyperlink>& Hyperlinks() const { return m_links; }

    void Select(const Area& area);
    const Area& Selection() const { return m_selection; }
    CellRef ActiveCell() const { return m_selection.first; }

    // Grows with every change; a written copy of the sheet is good while it is unchanged.
    uint64_t Revision() const { return m_revision; }

private:
    friend class Workbook; // renames a sheet, keeping its index of names
    void SetName(const wxString& name);
    void Touch()
    {
        ++m_revision;
        m_changes.Note(this);
    }
    template <typename Fn>
    void ForEachCell(const Area& area, Fn fn)
    {
        Touch();
        for (int r = area.first.row; r <= area.last.row; ++r)
            for (int c = area.first.column; c <= area.last.column; ++c)
                fn(m_cells[CellRef{r, c}]);
    }

    StyleTable& m_styles;
    std::shared_ptr<TextPool> m_texts;
    Changes& m_changes;
    wxString m_name;
    std::map<CellRef, Cell> m_cells;
    std::vector<Area> m_merges;
    std::map<CellRef, Hyperlink> m_links;
    Area m_selection;
    uint64_t m_revision = 1;
};

// What one save keeps of a sheet so that the next save need not pack it again.
struct PackedSheet {
    uint64_t revision = 0;
    bool active = false;
    PackedPart part;
};

// What the saves of a workbook have written to its file and what they have left to write.
struct SaveState {
    uint64_t written = 0;      // bytes of the archive last written
    uint64_t writtenStamp = 0; // the workbook's change stamp at that write
    uint64_t packedSince = 0;  // bytes of sheets packed by the saves since then
    bool pending = false;      // a save since then has not been written
    uint64_t pendingStamp = 0; // the workbook's change stamp at that save
};

class Workbook {
public:
    explicit Workbook(wxString name);

    const wxString& Name() const { return m_name; }
    const StyleTable& Styles() const { return m_styles; }
    const std::vector<std::shared_ptr<Sheet>>& Sheets() const { return m_sheets; }
    std::shared_ptr<Sheet> SheetAt(size_t index) const { return m_sheets.at(index); }
    int IndexOf(const Sheet* sheet) const; // -1 when the sheet is not in this workbook

    // A new sheet with the next free "SheetN" name, in front of the sheet at index.
    std::shared_ptr<Sheet> InsertSheet(size_t index);
    void MoveSheet(const Sheet* sheet, size_t newIndex);
    // Empty when name may be given to sheet, else why not.
    wxString CheckSheetName(const wxString& name, const Sheet* sheet) const;
    // Gives sheet the name when CheckSheetName allows it; else why not.
    wxString RenameSheet(Sheet* sheet, const wxString& name);

    Sheet* ActiveSheet() const { return m_active; }
    void Activate(Sheet* sheet);

    const wxString& Path() const { return m_path; }
    void SetPath(const wxString& path) { m_path = path; }
    bool WasSaved() const { return m_saved; }
    void SetSaved() { m_saved = true; }

    std::map<const Sheet*, PackedSheet>& PackCache() { return m_packed; }
    Changes& ChangesSincePacked() { return m_changes; }
    SaveState& Saves() { return m_saves; }

private:
    wxString m_name;
    StyleTable m_styles;
    std::shared_ptr<TextPool> m_texts = std::make_shared<TextPool>();
    Changes m_changes;
    // Each sheet's name in lower case: a name is looked up here, not against every sheet.
    std::set<wxString> m_foldedNames;
    std::vector<std::shared_ptr<Sheet>> m_sheets;
    Sheet* m_active = nullptr;
    int m_nextSheetNumber = 1;
    wxString m_path;
    bool m_saved = false;
    std::map<const Sheet*, PackedSheet> m_packed;
    SaveState m_saves;
};

} // namespace xl
