/*
 * Keeps a workbook's data in memory and its change tracking up to date. Cell addresses are parsed
 * and named as A1 text. Cell text is kept as Text, encoded byte by byte, and a long text is
 * interned in the workbook's TextPool as a chain of levels. Styles are interned in a StyleTable,
 * so a cell holds only an index. Every Sheet change goes through Touch, which raises the sheet's
 * revision and records the sheet in the shared Changes; Workbook keeps the sheet order, the
 * case-folded names and the active sheet, and notes its own changes there too.
 */
#include "workbook_model.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <string_view>

namespace xl {
namespace {
constexpr uint32_t kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Reads "$AB$12" style text from pos; false unless a whole cell name stands there.
bool ParseCell(const wxString& text, size_t& pos, CellRef& out)
{
    // Reading past the end gives a null character, so the loops below stop at the end of text
    // without a bounds test of their own.
    auto at = [&](size_t i) { return i < text.length() ? static_cast<wchar_t>(text[i].GetValue()) : L'\0'; };
    if (at(pos) == L'$')
        ++pos;
    long column = 0;
    size_t letters = 0;
    // Takes up to four ASCII letters in base 26 with A as 1, so "AB" gives 1 * 26 + 2 = 28; the
    // caps of four letters and eight digits keep the sums within int before IsValidCell rejects
    // anything past the sheet's limits.
    while (std::iswalpha(at(pos)) && at(pos) < 0x80 && letters < 4) {
        column = column * 26 + (std::towupper(at(pos)) - L'A' + 1);
        ++pos;
        ++letters;
    }
    if (letters == 0)
        return false;
    if (at(pos) == L'$')
        ++pos;
    long row = 0;
    size_t digits = 0;
    while (at(pos) >= L'0' && at(pos) <= L'9' && digits < 8) {
        row = row * 10 + (at(pos) - L'0');
        ++pos;
        ++digits;
    }
    if (digits == 0)
        return false;
    out = CellRef{static_cast<int>(row), static_cast<int>(column)};
    // pos is left just after the cell name, so ParseAddress can look for a ':' and a second cell
    // from there.
    return IsValidCell(out);
}
} // namespace

Text::Text(const wxString& text)
{
    // An empty text keeps m_data null, which is what empty() tests.
    if (text.empty())
        return;
    std::string bytes = Encode(text);
    bytes.shrink_to_fit(); // kept as long as the cell: no room for growth
    m_data = std::make_shared<const std::string>(std::move(bytes));
}

std::string Text::Encode(const wxString& text)
{
    const wchar_t* p = text.wc_str();
    const size_t n = text.length();
    std::string bytes;
    bytes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = static_cast<uint32_t>(p[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        // The lead byte's marker and the continuation bytes that follow it, by the value's width.
        int more = 0;
        uint32_t lead = 0;
        if (c < 0x800) {
            more = 1, lead = 0xC0;
        } else if (c < 0x10000) {
            more = 2, lead = 0xE0;
        } else if (c < 0x200000) {
            more = 3, lead = 0xF0;
        } else if (c < 0x4000000) {
            more = 4, lead = 0xF8;
        } else if (c < 0x80000000) {
            more = 5, lead = 0xFC;
        } else {
            more = 6, lead = 0xFE;
        }
        // The lead byte takes the bits left over above the continuation bytes: 0xE9 gives more 1
        // and a lead of 0xC0 | 3 = 0xC3, followed by 0x80 | 0x29 = 0xA9. Six continuation bytes
        // hold 36 bits, so that lead carries no value bits.
        bytes += static_cast<char>(lead | (more == 6 ? 0 : c >> (6 * more)));
        for (int k = more - 1; k >= 0; --k)
            bytes += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
    return bytes;
}

const std::string& Text::Bytes(std::string& scratch) const
{
    static const std::string empty;
    // A pooled text has no buffer of its own and is rebuilt in scratch on each call; a whole text
    // is returned from its shared buffer, and the null empty text from a static empty string.
    if (const TextPool* pool = Pool()) {
        pool->Assemble(m_level, scratch);
        return scratch;
    }
    return m_data ? *Whole() : empty;
}

std::string Text::Bytes() const
{
    std::string scratch;
    return Bytes(scratch);
}

bool Text::operator==(const Text& o) const
{
    // The same pointer and level mean the same buffer or the same pooled level chain; this
    // includes two empty texts.
    if (m_data == o.m_data && m_level == o.m_level)
        return true;
    if (Pool() && Pool() == o.Pool())
        return false; // a pool keeps each text once
    // A whole text against a pooled one, or texts of different pools, are compared byte by byte.
    return Bytes() == o.Bytes();
}

uint32_t Text::Next(const std::string& bytes, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(bytes[pos++]);
    if (lead < 0x80)
        return lead;
    // The lead byte's marker gives the count of continuation bytes, mirroring Encode; a lead of
    // 0xFE carries no value bits.
    const int more = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : lead < 0xFE ? 5 : 6;
    uint32_t c = more == 6 ? 0 : lead & (0x3F >> more);
    // A text cut short inside a character stops at the end of bytes and does not read past it.
    for (int k = 0; k < more && pos < bytes.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(bytes[pos++]) & 0x3F);
    return c;
}

wxString Text::Wide() const
{
    std::string scratch;
    const std::string& bytes = Bytes(scratch);
    std::wstring wide;
    wide.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();)
        wide += static_cast<wchar_t>(Next(bytes, pos));
    return wxString(wide);
}

Area Area::Spanning(CellRef a, CellRef b)
{
    // Takes the corners in either order: B3 and A1 give A1:B3.
    return Area{CellRef{std::min(a.row, b.row), std::min(a.column, b.column)},
                CellRef{std::max(a.row, b.row), std::max(a.column, b.column)}};
}

bool Area::Contains(CellRef c) const
{
    return c.row >= first.row && c.row <= last.row && c.column >= first.column && c.column <= last.column;
}

bool Area::Overlaps(const Area& o) const
{
    // Two areas overlap when both their row ranges and their column ranges meet; sharing a single
    // cell counts, as with A1:B2 and B2:C3.
    return first.row <= o.last.row && o.first.row <= last.row && first.column <= o.last.column &&
           o.first.column <= last.column;
}

uint64_t Area::CellCount() const
{
    // Counted in 64 bits because a whole sheet has 1048576 * 16384 = 2^34 cells.
    return static_cast<uint64_t>(last.row - first.row + 1) * static_cast<uint64_t>(last.column - first.column + 1);
}

bool IsValidCell(CellRef c) { return c.row >= 1 && c.row <= kMaxRow && c.column >= 1 && c.column <= kMaxColumn; }

wxString ColumnName(int column)
{
    wxString name;
    while (column > 0) {
        // Base 26 with A as 1 and no zero digit: 28 gives 27 % 26 = 'B', then 27 / 26 = 1 gives
        // 'A', for "AB".
        const int digit = (column - 1) % 26;
        name.Prepend(wxUniChar('A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

wxString CellName(CellRef c) { return ColumnName(c.column) << c.row; }

wxString AreaName(const Area& a)
{
    return a.IsSingleCell() ? CellName(a.first) : CellName(a.first) + ":" + CellName(a.last);
}

wxString AbsoluteAddress(const Area& a)
{
    auto one = [](CellRef c) { return wxString("$") << ColumnName(c.column) << "$" << c.row; };
    return a.IsSingleCell() ? one(a.first) : one(a.first) + ":" + one(a.last);
}

bool ParseAddress(const wxString& text, Area& out)
{
    size_t pos = 0;
    CellRef a;
    if (!ParseCell(text, pos, a))
        return false;
    CellRef b = a;
    // A single cell is read as an area of that one cell; after an optional ':' and a second cell,
    // any text left over makes the address invalid.
    if (pos < text.length() && text[pos] == ':') {
        ++pos;
        if (!ParseCell(text, pos, b))
            return false;
    }
    if (pos != text.length())
        return false;
    // Spanning puts the corners in order, so "B2:A1" gives A1:B2.
    out = Area::Spanning(a, b);
    return true;
}

uint32_t PaletteColour(int index) { return kPalette[index - 1]; }
bool IsValidColorIndex(int index) { return index >= 1 && index <= 56; }

bool CellStyle::operator<(const CellStyle& o) const
{
    // Compares field by field so that StyleTable's map finds equal styles; bold sorts false before
    // true.
    if (int c = numberFormat.compare(o.numberFormat))
        return c < 0;
    if (int c = fontName.compare(o.fontName))
        return c < 0;
    if (fontSize != o.fontSize)
        return fontSize < o.fontSize;
    if (bold != o.bold)
        return o.bold;
    return colorIndex < o.colorIndex;
}

// Index 0 is the default style, which a new cell's style of 0 and StyleOf for a missing cell both
// use.
StyleTable::StyleTable() { Intern(CellStyle{}); }

int StyleTable::Intern(const CellStyle& style)
{
    auto it = m_index.find(style);
    if (it != m_index.end())
        return it->second;
    // Indexes are handed out in order of first use and are never reused, since styles are only
    // ever added.
    const int index = static_cast<int>(m_styles.size());
    m_styles.push_back(style);
    m_index.emplace(style, index);
    return index;
}

void Sheet::SetName(const wxString& name)
{
    m_name = name;
    Touch();
}

const Cell* Sheet::Find(CellRef c) const
{
    auto it = m_cells.find(c);
    return it == m_cells.end() ? nullptr : &it->second;
}

const CellStyle& Sheet::StyleOf(CellRef c) const
{
    const Cell* cell = Find(c);
    return m_styles.At(cell ? cell->style : 0);
}

Text TextPool::Intern(const wxString& text)
{
    std::string bytes = Text::Encode(text);
    Text kept;
    // Texts under 256 bytes are kept whole, not in the pool, and m_level stays kWhole.
    if (bytes.size() < kPooledBytes) {
        if (!bytes.empty()) {
            bytes.shrink_to_fit();
            kept.m_data = std::make_shared<const std::string>(std::move(bytes));
        }
        return kept;
    }
    // A backslash byte is never part of another character's pattern, so levels split no character.
    uint32_t level = kNone;
    // Each level ends at the first backslash at least 15 bytes past its start, keeping that
    // backslash, or at the text's end. For example, a backslash at offset 20 makes the first level
    // bytes 0 to 20, and the next level starts at 21.
    for (size_t start = 0; start < bytes.size();) {
        const size_t from = std::min(bytes.size(), start + kLeastLevelBytes - 1);
        const size_t slash = bytes.find('\\', from);
        const size_t end = slash == std::string::npos ? bytes.size() : slash + 1;
        level = LevelOf(level, bytes.data() + start, end - start);
        start = end;
    }
    // The text points at the pool itself, so the pool must be owned by a shared_ptr, as Workbook's
    // is, and it stays alive while any text refers to it.
    kept.m_data = shared_from_this();
    kept.m_level = level;
    return kept;
}

uint32_t TextPool::LevelOf(uint32_t parent, const char* bytes, size_t length)
{
    const std::string_view piece(bytes, length);
    // The parent is mixed into the hash so that the same bytes under different parents differ.
    // Entries with an equal hash are then checked against both the parent and the bytes.
    const size_t hash = std::hash<std::string_view>{}(piece) ^ (static_cast<size_t>(parent) * 0x9E3779B97F4A7C15ull);
    const auto [first, last] = m_index.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const Level& l = m_levels[it->second];
        if (l.parent == parent && std::string_view(m_bytes).substr(l.offset, l.length) == piece)
            return it->second;
    }
    // A cell holds at most 32,767 characters, so a text's total fits; the pool's own size is
    // bounded by what the workbook is given.
    if (m_levels.size() >= kNone - 1 || m_bytes.size() + length >= UINT32_MAX)
        throw std::length_error("the workbook's texts are too many");
    // total counts the bytes of the whole text up to and including this level; Assemble uses it to
    // size its output.
    const uint32_t above = parent == kNone ? 0 : m_levels[parent].total;
    m_levels.push_back(Level{parent, static_cast<uint32_t>(m_bytes.size()), static_cast<uint32_t>(length),
                             above + static_cast<uint32_t>(length)});
    m_bytes.append(bytes, length);
    const auto index = static_cast<uint32_t>(m_levels.size() - 1);
    m_index.emplace(hash, index);
    return index;
}

void TextPool::Assemble(uint32_t level, std::string& out) const
{
    // Fills from the back while walking the parent links. For example, a 30-byte level over a
    // 20-byte one (total 50) writes bytes 20 to 49 first, then 0 to 19.
    out.assign(m_levels[level].total, '\0');
    size_t end = out.size();
    for (uint32_t l = level; l != kNone; l = m_levels[l].parent) {
        const Level& piece = m_levels[l];
        end -= piece.length;
        out.replace(end, piece.length, m_bytes, piece.offset, piece.length);
    }
}

void Sheet::SetText(const Area& area, const Text& text)
{
    // ForEachCell notes the change and creates any missing cell in the area, so every cell of the
    // area gets an entry.
    ForEachCell(area, [&](Cell& cell) {
        cell.kind = Cell::Kind::Text;
        if (!(cell.text == text))
            cell.text = text;
    });
}

void Sheet::SetNumber(const Area& area, double value)
{
    ForEachCell(area, [&](Cell& cell) {
        cell.kind = Cell::Kind::Number;
        // Drops any text, releasing its buffer or its pool reference.
        cell.text = Text();
        cell.number = value;
    });
}

void Sheet::Clear(const Area& area)
{
    // The cells stay in the map as Empty entries; only their content goes, and their style is
    // kept.
    ForEachCell(area, [](Cell& cell) {
        cell.kind = Cell::Kind::Empty;
        cell.text = Text();
    });
}

void Sheet::Merge(Area area)
{
    if (area.IsSingleCell())
        return;
    // Repeats until no merge widens the area, because a widened area can reach merges already
    // passed. With merges C1:D1 then B2:C2, merging A1:A2 takes in B2:C2 to give A1:C2, and only
    // the next pass reaches C1:D1, giving A1:D2.
    for (bool grown = true; grown;) {
        grown = false;
        for (const Area& m : m_merges) {
            if (m.Overlaps(area)) {
                const Area wider = Area::Spanning(CellRef{std::min(area.first.row, m.first.row),
                                                          std::min(area.first.column, m.first.column)},
                                                  CellRef{std::max(area.last.row, m.last.row),
                                                          std::max(area.last.column, m.last.column)});
                grown = grown || wider != area;
                area = wider;
            }
        }
    }
    // Every merge the area took in is replaced by the one widened area.
    std::erase_if(m_merges, [&](const Area& m) { return m.Overlaps(area); });
    m_merges.push_back(area);
    // Only the area's rows: a merge costs what it covers, not the whole sheet.
    for (auto it = m_cells.lower_bound(area.first); it != m_cells.end() && it->first.row <= area.last.row; ++it) {
        auto& [ref, cell] = *it;
        // Every cell of the area except the top left is emptied. Cells of the scanned rows that
        // lie outside the area's columns are skipped by Contains.
        if (area.Contains(ref) && ref != area.first) {
            cell.kind = Cell::Kind::Empty;
            cell.text = Text();
        }
    }
    Touch();
}

void Sheet::Unmerge(const Area& area)
{
    // Removes every merge that shares any cell with area, not only a merge equal to it.
    std::erase_if(m_merges, [&](const Area& m) { return m.Overlaps(area); });
    Touch();
}

bool Sheet::IsMerged(CellRef c) const
{
    return std::any_of(m_merges.begin(), m_merges.end(), [&](const Area& m) { return m.Contains(c); });
}

void Sheet::SetHyperlink(CellRef c, Hyperlink link)
{
    m_links[c] = std::move(link);
    Touch();
}

void Sheet::Select(const Area& area)
{
    m_selection = area;
    Touch();
}

Workbook::Workbook(wxString name) : m_name(std::move(name))
{
    // A new workbook starts with one sheet, and that sheet is active.
    m_active = InsertSheet(0).get();
}

int Workbook::IndexOf(const Sheet* sheet) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == sheet)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<Sheet> Workbook::InsertSheet(size_t index)
{
    wxString name;
    do {
        // Numbers only go up, and a number whose name is already taken, for instance by a renamed
        // sheet, is skipped.
        name = wxString::Format("Sheet%d", m_nextSheetNumber++);
    } while (!CheckSheetName(name, nullptr).empty());
    auto sheet = std::make_shared<Sheet>(m_styles, m_texts, m_changes, name);
    m_foldedNames.insert(name.Lower());
    m_changes.Note(sheet.get());
    // An index past the end appends the sheet.
    m_sheets.insert(m_sheets.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_sheets.size())), sheet);
    return sheet;
}

void Workbook::MoveSheet(const Sheet* sheet, size_t newIndex)
{
    const int from = IndexOf(sheet);
    if (from < 0)
        return;
    // The shared_ptr is copied before the erase, so the sheet is not destroyed between the erase
    // and the insert.
    auto moved = m_sheets[static_cast<size_t>(from)];
    m_sheets.erase(m_sheets.begin() + from);
    m_sheets.insert(m_sheets.begin() + static_cast<std::ptrdiff_t>(std::min(newIndex, m_sheets.size())), moved);
    // Moves the stamp without marking any sheet as out of date.
    m_changes.Note(nullptr);
}

void Workbook::Activate(Sheet* sheet)
{
    // The active sheet is marked in its own part: both the old and the new one change.
    m_changes.Note(m_active);
    m_changes.Note(sheet);
    m_active = sheet;
}

wxString Workbook::RenameSheet(Sheet* sheet, const wxString& name)
{
    if (wxString why = CheckSheetName(name, sheet); !why.empty())
        return why;
    // The old folded name is dropped before the new one is added, so renaming a sheet to its own
    // name in another case keeps the name in the set.
    m_foldedNames.erase(sheet->Name().Lower());
    m_foldedNames.insert(name.Lower());
    // SetName touches the sheet itself, and Note(nullptr) then moves the stamp once more.
    sheet->SetName(name);
    m_changes.Note(nullptr);
    return {};
}

wxString Workbook::CheckSheetName(const wxString& name, const Sheet* sheet) const
{
    if (name.empty() || name.length() > 31)
        return "A sheet name has 1 to 31 characters.";
    if (name.find_first_of(":\\/?*[]") != wxString::npos)
        return "A sheet name cannot contain : \\ / ? * [ or ].";
    if (name[0] == '\'' || name.Last() == '\'')
        return "A sheet name cannot begin or end with an apostrophe.";
    for (wxUniChar c : name)
        if (c.GetValue() < 0x20)
            return "A sheet name cannot contain control characters.";
    if (name.CmpNoCase("History") == 0)
        return "\"History\" is a reserved sheet name.";
    const wxString folded = name.Lower();
    // A sheet may keep its own name in another case: renaming "Sheet1" to "SHEET1" passes.
    if (m_foldedNames.count(folded) != 0 && !(sheet && sheet->Name().Lower() == folded))
        return "That sheet name is already taken.";
    return {};
}

} // namespace xl
