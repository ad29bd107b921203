/*
 * Turns a Workbook into the XML parts of a spreadsheet package and writes them as one zip archive.
 * PackSheet builds each sheet's part and deflates it piece by piece as the XML is produced. The
 * part is then kept in the workbook's pack cache, keyed by sheet, and reused while the sheet's
 * revision and active mark stay the same. PackAll rebuilds and packs the small workbook-level
 * parts (content types, relationships, workbook, styles) on every write. WriteWhole streams all
 * parts through ZipWriter to a temporary file and renames it over the target. It then records in
 * SaveState the size of that write and the change stamp it holds, which SaveXlsxWhenDue and
 * WritePendingSave read to decide when a full write is owed.
 */
#include "xlsx_file.h"

#include "platform/shell/shell.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cwctype>

#include <fcntl.h>
#include <unistd.h>

namespace xl {
namespace {
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kPackageRelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
const char kTypePrefix[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
constexpr int kTextFormatId = 49; // the built-in "@"
// Custom number formats get ids from here up, in the order StylesXml first meets them.
constexpr int kFirstCustomFormatId = 164;
// A save writes the archive once the sheets packed since the last write come to a quarter of it.
constexpr uint64_t kDueFraction = 4;
// A sheet's XML goes to the packer in pieces of about this many bytes.
constexpr size_t kPiece = 64 * 1024;

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by its range, e.g. 0xE9 is below 0x800 and
// becomes 0xC3 0xA9; the only caller here passes 0xFFFD.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Writes c as _x then four or more uppercase hex digits then _, e.g. 0x1F becomes _x001F_.
void AppendEscapedCode(std::string& out, uint32_t c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "_x%04X_", c);
    out += buffer;
}

// Whether the characters from pos spell "_xHHHH_": all ASCII, so each is one byte of the text.
bool StartsEscapeCode(const std::string& bytes, size_t pos)
{
    // Needs seven bytes from pos; bytes[pos] is not checked, as the caller has already read an
    // underscore there.
    if (bytes.size() - pos < 7 || bytes[pos + 1] != 'x' || bytes[pos + 6] != '_')
        return false;
    for (size_t i = pos + 2; i < pos + 6; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The ASCII test comes first so iswxdigit sees only single-byte values; any byte of a
        // multibyte character fails at once.
        if (b >= 0x80 || !std::iswxdigit(b))
            return false;
    }
    return true;
}

// XML text or attribute value. Characters XML cannot carry become _xHHHH_, as spreadsheet files
// write them, and a literal "_xHHHH_" keeps its underscore by the same rule.
void AppendXml(std::string& out, const Text& text, bool attribute)
{
    std::string scratch;
    const std::string& bytes = text.Bytes(scratch);
    for (size_t i = 0; i < bytes.size();) {
        const size_t start = i;
        // Next decodes the character at i and moves i past its bytes, so start to i spans exactly
        // that character.
        const uint32_t c = Text::Next(bytes, i);
        switch (c) {
        // continue here restarts the for loop, so a replaced character skips the copy below; break
        // falls through to it.
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"':
            // Quotes need escaping only inside attribute values, which this file always delimits
            // with double quotes.
            out += attribute ? "&quot;" : "\"";
            continue;
        case '\t':
        case '\n':
        case '\r':
            // XML readers normalise whitespace in attribute values, so tab, newline and CR go
            // there as character references (a newline as &#10;); in element text they stay
            // literal.
            if (attribute) {
                out += "&#" + std::to_string(c) + ";";
                continue;
            }
            break;
        case '_':
            // A literal escape-shaped run such as _x0041_ is written as _x005F_x0041_, so a reader
            // decoding escapes gets the original underscore and text back.
            if (StartsEscapeCode(bytes, start)) {
                out += "_x005F_";
                continue;
            }
            break;
        default:
            break;
        }
        // Control characters other than tab, LF and CR, surrogates and the two noncharacters may
        // not appear in XML, so they are escaped; values past the Unicode range become U+FFFD.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE ||
            c == 0xFFFF)
            AppendEscapedCode(out, c);
        else if (c > 0x10FFFF)
            AppendUtf8(out, 0xFFFD);
        else
            out.append(bytes, start, i - start); // the text's bytes are this character's UTF-8
    }
}

void AppendXml(std::string& out, const wxString& text, bool attribute) { AppendXml(out, Text(text), attribute); }

// Writes a space, name="value", escaping value as an attribute; Value is a Text or a wxString, the
// two AppendXml overloads.
template <typename Value>
void AppendAttr(std::string& out, const char* name, const Value& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    AppendXml(out, value, true);
    out += '"';
}

// to_chars without a precision gives the shortest text that reads back to the same double, e.g.
// 0.1 as 0.1 rather than 17 digits.
void AppendNumber(std::string& out, double value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The sheet's part, packed as it is written: a sheet of long texts would otherwise be held whole,
// in XML and again in room for its packed bytes, while it is packed.
bool PackSheet(const Sheet& sheet, bool active, PackedPart& part)
{
    PartPacker packer(part);
    std::string out;
    // Reserves about 64 bytes a cell, at most two pieces, because pass() hands out on whenever it
    // reaches one piece; 10 cells reserve 1664 bytes.
    out.reserve(std::min<size_t>(64 * sheet.Cells().size() + 1024, 2 * kPiece));
    // Called after each cell, merge and hyperlink: once out holds at least kPiece bytes it goes to
    // the packer and is emptied, so memory stays near one piece plus one element.
    auto pass = [&] {
        if (out.size() >= kPiece) {
            packer.Add(out);
            out.clear();
        }
    };
    out += kXmlHead;
    out += std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";

    // The dimension covers every listed cell, even the empty unstyled ones skipped below, taking
    // the least and greatest row and column separately: cells at (row 3, column 2) and (row 1,
    // column 4) span rows 1 to 3 and columns 2 to 4.
    Area used{};
    bool any = false;
    for (const auto& [ref, cell] : sheet.Cells()) {
        used = any ? Area::Spanning(CellRef{std::min(used.first.row, ref.row), std::min(used.first.column, ref.column)},
                                    CellRef{std::max(used.last.row, ref.row), std::max(used.last.column, ref.column)})
                   : Area{ref, ref};
        any = true;
    }
    out += "<dimension ref=\"" + Utf8(AreaName(used)) + "\"/>";
    out += "<sheetViews><sheetView";
    if (active)
        out += " tabSelected=\"1\"";
    out += " workbookViewId=\"0\"><selection activeCell=\"" + Utf8(CellName(sheet.ActiveCell())) + "\" sqref=\"" +
           Utf8(AreaName(sheet.Selection())) + "\"/></sheetView></sheetViews>";
    out += "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";

    // 0 means no row element is open; since a row closes only when the row number changes, Cells()
    // must give each row's cells together.
    int row = 0;
    for (const auto& [ref, cell] : sheet.Cells()) {
        // A cell with neither value nor style adds nothing to the file, so it is left out, and a
        // row of only such cells gets no element.
        if (cell.kind == Cell::Kind::Empty && cell.style == 0)
            continue;
        if (ref.row != row) {
            if (row != 0)
                out += "</row>";
            row = ref.row;
            out += "<row r=\"" + std::to_string(row) + "\">";
        }
        out += "<c r=\"" + Utf8(CellName(ref)) + "\"";
        if (cell.style != 0)
            out += " s=\"" + std::to_string(cell.style) + "\"";
        // Text goes inline in the cell, with no shared string table, and xml:space keeps its
        // leading and trailing spaces.
        if (cell.kind == Cell::Kind::Text) {
            out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
            AppendXml(out, cell.text, false);
            out += "</t></is></c>";
        } else if (cell.kind == Cell::Kind::Number) {
            out += "><v>";
            AppendNumber(out, cell.number);
            out += "</v></c>";
        } else {
            // A styled empty cell is written bare so its style is kept.
            out += "/>";
        }
        pass();
    }
    if (row != 0)
        out += "</row>";
    out += "</sheetData>";

    if (!sheet.Merges().empty()) {
        out += "<mergeCells count=\"" + std::to_string(sheet.Merges().size()) + "\">";
        for (const Area& m : sheet.Merges()) {
            out += "<mergeCell ref=\"" + Utf8(AreaName(m)) + "\"/>";
            pass();
        }
        out += "</mergeCells>";
    }
    if (!sheet.Hyperlinks().empty()) {
        out += "<hyperlinks>";
        // Each link is written as an in-workbook location; no relationship part is written for
        // sheets, so there is no external target.
        for (const auto& [ref, link] : sheet.Hyperlinks()) {
            out += "<hyperlink ref=\"" + Utf8(CellName(ref)) + "\"";
            AppendAttr(out, "location", link.subAddress);
            if (!link.screenTip.empty())
                AppendAttr(out, "tooltip", link.screenTip);
            if (!link.display.empty())
                AppendAttr(out, "display", link.display);
            out += "/>";
            pass();
        }
        out += "</hyperlinks>";
    }
    out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    out += "</worksheet>";
    // The remainder, even below one piece, goes to the packer before Finish ends the deflate
    // stream and stores the part's CRC and size.
    packer.Add(out);
    return packer.Finish();
}

// The whole font element as a string, so StylesXml can find equal fonts by comparing strings;
// colour is written only for a valid palette index, as FF alpha then the palette's six hex digits.
std::string FontXml(const CellStyle& s)
{
    std::string out = "<font>";
    if (s.bold)
        out += "<b/>";
    out += "<sz val=\"";
    AppendNumber(out, s.fontSize);
    out += "\"/>";
    if (IsValidColorIndex(s.colorIndex)) {
        char rgb[16];
        std::snprintf(rgb, sizeof rgb, "FF%06X", PaletteColour(s.colorIndex));
        out += std::string("<color rgb=\"") + rgb + "\"/>";
    }
    out += "<name";
    AppendAttr(out, "val", s.fontName);
    out += "/></font>";
    return out;
}

std::string StylesXml(const StyleTable& styles)
{
    std::vector<std::string> fonts;
    std::vector<wxString> formats;
    std::string xfs;
    for (size_t i = 0; i < styles.Count(); ++i) {
        const CellStyle& s = styles.At(static_cast<int>(i));
        const std::string font = FontXml(s);
        // Linear search for an identical font string; its index is the fontId, so styles with the
        // same face, size, bold and colour share one font entry.
        size_t fontId = std::find(fonts.begin(), fonts.end(), font) - fonts.begin();
        if (fontId == fonts.size())
            fonts.push_back(font);
        int formatId = 0;
        // General keeps id 0, "@" takes the built-in text id, and any other code gets a custom id
        // by first appearance: formats "0.00", "@", "0.00" give 164, 49, 164.
        if (s.numberFormat == "@") {
            formatId = kTextFormatId;
        } else if (s.numberFormat != "General") {
            size_t k = std::find(formats.begin(), formats.end(), s.numberFormat) - formats.begin();
            if (k == formats.size())
                formats.push_back(s.numberFormat);
            formatId = kFirstCustomFormatId + static_cast<int>(k);
        }
        // One xf per style in table order, so a cell's s attribute, its index in the style table,
        // picks the matching xf.
        xfs += "<xf numFmtId=\"" + std::to_string(formatId) + "\" fontId=\"" + std::to_string(fontId) +
               "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (formatId != 0)
            xfs += " applyNumberFormat=\"1\"";
        // Font 0 is the first style's font and serves as the default, so applyFont is set only for
        // the others.
        if (fontId != 0)
            xfs += " applyFont=\"1\"";
        xfs += "/>";
    }

    std::string out = kXmlHead;
    out += std::string("<styleSheet xmlns=\"") + kMainNs + "\">";
    if (!formats.empty()) {
        out += "<numFmts count=\"" + std::to_string(formats.size()) + "\">";
        for (size_t k = 0; k < formats.size(); ++k) {
            out += "<numFmt numFmtId=\"" + std::to_string(kFirstCustomFormatId + k) + "\"";
            AppendAttr(out, "formatCode", formats[k]);
            out += "/>";
        }
        out += "</numFmts>";
    }
    out += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
    for (const auto& f : fonts)
        out += f;
    out += "</fonts>";
    // Fills and borders are fixed; every xf uses fill 0 and border 0.
    out += "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
    out += "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>";
    out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    out += "<cellXfs count=\"" + std::to_string(styles.Count()) + "\">" + xfs + "</cellXfs>";
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    out += "</styleSheet>";
    return out;
}

std::string WorkbookXml(const Workbook& book)
{
    std::string out = kXmlHead;
    out += std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
    // A negative index for the active sheet is clamped to the first tab.
    const int active = std::max(0, book.IndexOf(book.ActiveSheet()));
    out += "<bookViews><workbookView activeTab=\"" + std::to_string(active) + "\"/></bookViews><sheets>";
    // Sheet i gets sheetId and relationship id i+1, which WorkbookRelsXml maps to
    // worksheets/sheet(i+1).xml, the name PackAll gives that part.
    for (size_t i = 0; i < book.Sheets().size(); ++i) {
        const std::string n = std::to_string(i + 1);
        out += "<sheet";
        AppendAttr(out, "name", book.Sheets()[i]->Name());
        out += " sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    }
    out += "</sheets></workbook>";
    return out;
}

std::string WorkbookRelsXml(size_t sheets)
{
    std::string out = kXmlHead;
    out += std::string("<Relationships xmlns=\"") + kPackageRelNs + "\">";
    for (size_t i = 1; i <= sheets; ++i) {
        const std::string n = std::to_string(i);
        out += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelNs + "/worksheet\" Target=\"worksheets/sheet" + n +
               ".xml\"/>";
    }
    // Styles take the id after the last sheet so ids never collide: 3 sheets use rId1 to rId3 and
    // styles rId4.
    out += "<Relationship Id=\"rId" + std::to_string(sheets + 1) + "\" Type=\"" + kRelNs +
           "/styles\" Target=\"styles.xml\"/></Relationships>";
    return out;
}

// Declares a content type for each part PackAll writes; the sheet part names must match PackAll's
// sheetN.xml naming.
std::string ContentTypesXml(size_t sheets)
{
    std::string out = kXmlHead;
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    out += std::string("<Override PartName=\"/xl/workbook.xml\" ContentType=\"") + kTypePrefix + "sheet.main+xml\"/>";
    for (size_t i = 1; i <= sheets; ++i)
        out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) + ".xml\" ContentType=\"" +
               kTypePrefix + "worksheet+xml\"/>";
    out += std::string("<Override PartName=\"/xl/styles.xml\" ContentType=\"") + kTypePrefix + "styles+xml\"/>";
    out += "</Types>";
    return out;
}

std::string RootRelsXml()
{
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRelNs + "\"><Relationship Id=\"rId1\" Type=\"" +
           kRelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

// Gives a message such as: cannot write 'book.xlsx': followed by the system's text for err.
std::string Reason(const char* what, const std::string& path, int err)
{
    return std::string(what) + " '" + path + "': " + std::strerror(err);
}

// The sheet's part as the cache keeps it, packed afresh when the sheet or its active mark changed
// since; packedBytes grows by what was packed.
const PackedPart* PackedSheetPart(Workbook& book, const Sheet& sheet, uint64_t& packedBytes)
{
    const bool active = &sheet == book.ActiveSheet();
    // A sheet seen for the first time gets a new cache entry here.
    PackedSheet& packed = book.PackCache()[&sheet];
    // The cached part still matches, so nothing is packed and packedBytes is unchanged.
    if (packed.revision == sheet.Revision() && packed.active == active)
        return &packed.part;
    // Revision and mark are set before packing; on failure the revision is cleared so the failed
    // part does not match the sheet next time.
    packed.revision = sheet.Revision();
    packed.active = active;
    if (!PackSheet(sheet, active, packed.part)) {
        packed.revision = 0;
        return nullptr;
    }
    // Counts deflated bytes, the measure SaveXlsxWhenDue compares with the size of the last write.
    packedBytes += packed.part.deflated.size();
    return &packed.part;
}

// The parts of the whole workbook in the order of the file: the workbook's own parts, then the
// sheets, which stay in the cache.
struct Parts {
    // Owned here and packed on every write.
    std::vector<std::pair<std::string, PackedPart>> book;
    // Pointers into the workbook's pack cache, not copies of the packed bytes.
    std::vector<std::pair<std::string, const PackedPart*>> sheets;
};

bool PackAll(Workbook& book, Parts& parts)
{
    // The entry is added before packing into it; the || chain below stops at the first part that
    // fails to pack.
    auto add = [&](const std::string& name, const std::string& xml) {
        parts.book.emplace_back(name, PackedPart{});
        return PackPart(xml, parts.book.back().second);
    };
    const size_t count = book.Sheets().size();
    if (!add("[Content_Types].xml", ContentTypesXml(count)) || !add("_rels/.rels", RootRelsXml()) ||
        !add("xl/workbook.xml", WorkbookXml(book)) || !add("xl/_rels/workbook.xml.rels", WorkbookRelsXml(count)) ||
        !add("xl/styles.xml", StylesXml(book.Styles())))
        return false;
    // The count is dropped: after a whole write WriteWhole resets packedSince anyway.
    uint64_t packedBytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const PackedPart* part = PackedSheetPart(book, *book.Sheets()[i], packedBytes);
        if (!part)
            return false;
        parts.sheets.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", part);
    }
    return true;
}

// Writes the whole workbook under a temporary name beside target and renames it over target.
bool WriteWhole(Workbook& book, const std::string& target, wxString& error)
{
    Parts parts;
    if (!PackAll(book, parts)) {
        error = "the workbook could not be packed";
        return false;
    }

    std::string temp;
    // CreateFileBeside fills temp with the new file's path; putting it beside target lets the
    // final rename replace target in one step.
    const int fd = shell::CreateFileBeside(target, temp);
    if (fd < 0) {
        error = Reason("cannot create a file beside", target, errno);
        return false;
    }
    // On failure the descriptor is closed and the temporary file removed, so no stray file is
    // left.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        error = Reason("cannot write", temp, err);
        return false;
    }
    ZipWriter zip(file);
    // errno is cleared so a failure that sets none, such as a zip format limit, leaves err at 0.
    errno = 0;
    bool ok = true;
    for (const auto& [name, part] : parts.book)
        ok = ok && zip.Add(name, part);
    for (const auto& [name, part] : parts.sheets)
        ok = ok && zip.Add(name, *part);
    // fflush pushes buffered bytes out now, so a write error shows before the close.
    ok = ok && zip.Finish() && std::fflush(file) == 0;
    int err = errno;
    // fclose also closes fd; its error counts only if nothing failed before, so the first error's
    // errno is reported.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        if (err == 0)
            err = EFBIG; // the archive outgrew the plain zip format
        ::unlink(temp.c_str());
        error = Reason("cannot write", target, err);
        return false;
    }
    // Until this rename target keeps its old contents; on failure only the temporary file is
    // removed.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        error = Reason("cannot replace", target, err);
        return false;
    }
    // The file now holds every change up to this stamp, and later due saves measure their packing
    // against this write's size.
    SaveState& saves = book.Saves();
    saves.written = zip.Written();
    saves.packedSince = 0;
    saves.pending = false;
    saves.writtenStamp = book.ChangesSincePacked().stamp;
    book.ChangesSincePacked().sheets.clear();
    return true;
}
} // namespace

bool SaveXlsx(Workbook& book, const wxString& path, wxString& error)
{
    // fn_str gives the path in the file system's encoding; a name ending in '/' names a directory.
    const std::string target(path.fn_str());
    if (target.empty() || target.back() == '/') {
        error = "no file name was given";
        return false;
    }
    return WriteWhole(book, target, error);
}

bool SaveXlsxWhenDue(Workbook& book, const wxString& path, wxString& error)
{
    SaveState& saves = book.Saves();
    Changes& changes = book.ChangesSincePacked();
    if (changes.stamp == saves.writtenStamp) {
        saves.pending = false; // the file holds the workbook as it is
        return true;
    }
    // Packing what changed costs what changed; the pack stays in the cache for the write.
    for (const Sheet* sheet : changes.sheets)
        if (!PackedSheetPart(book, *sheet, saves.packedSince)) {
            error = "the workbook could not be packed";
            return false;
        }
    changes.sheets.clear();
    // After a 400000-byte write, packing 100000 bytes of changed sheets gives 100000 * 4 >= 400000
    // and writes; a written of 0 makes every save write.
    if (saves.packedSince * kDueFraction >= saves.written)
        return SaveXlsx(book, path, error);
    // Otherwise the save is only noted, and pendingStamp lets WritePendingSave check later that
    // nothing has changed since.
    saves.pending = true;
    saves.pendingStamp = changes.stamp;
    return true;
}

bool WritePendingSave(Workbook& book, wxString& error)
{
    const SaveState& saves = book.Saves();
    // Nothing pending, or the workbook changed after the pending save: the file is left as its
    // last write.
    if (!saves.pending || saves.pendingStamp != book.ChangesSincePacked().stamp)
        return true;
    // Writes to the workbook's own path, not one from the caller.
    return SaveXlsx(book, book.Path(), error);
}

} // namespace xl
