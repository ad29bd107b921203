/*
 * Builds, in memory, the heap-on-node pages of one node for a property context or a table context.
 * HeapBuilder packs byte items into pages and turns them into block images with page maps and fill
 * levels. BuildBth lays a B-tree of sorted records over that heap. The two context builders encode
 * each cell, send values too large for the heap to subnodes through SubnodeList, and set the heap
 * root to the B-tree header or the TCINFO. With LtpOptions::headerFirst, header slots are reserved
 * before any other allocation and filled through Fill once their contents are known, so Reserve
 * must come before every other Allocate on that heap.
 */
#include "tests/support/pst_ltp.h"

#include <algorithm>

namespace pst {

namespace {
// Signature bytes. kSigHeap is the heap's own, in the first page header. kSigTable and
// kSigProperties are the client signatures of table and property heaps, and kSigTable also opens
// the TCINFO. kSigBth is the first byte of a B-tree header.
constexpr uint8_t kSigHeap = 0xEC;
constexpr uint8_t kSigTable = 0x7C;
constexpr uint8_t kSigBth = 0xB5;
constexpr uint8_t kSigProperties = 0xBC;
// Tag ids of the two columns every table gets, at row offsets 0 and 4 with existence bits 0 and 1.
constexpr uint16_t kRowIdColumn = 0x67F2;
constexpr uint16_t kRowVersionColumn = 0x67F3;

// Heap pages 8, 136, 264... carry fill levels for the 128 pages from them on.
bool IsBitmapPage(size_t index) { return index >= 8 && (index - 8) % 128 == 0; }

// Maps a page's unused bytes to a 4-bit level: the first index whose limit the free space reaches,
// or 15 when none is reached. For example, 3000 free bytes fail 3584 but reach 2560, giving level
// 1, and 5 free bytes give 15.
uint8_t FillLevel(size_t freeBytes)
{
    static const size_t kLimits[] = {3584, 2560, 2048, 1792, 1536, 1280, 1024, 768, 512, 256, 128, 64, 32, 16, 8};
    for (uint8_t level = 0; level < 15; ++level)
        if (freeBytes >= kLimits[level])
            return level;
    return 15;
}

// Values that fit in the four bytes of a property context entry.
bool IsInline(uint16_t type) { return type == 0x0002 || type == 0x0003 || type == 0x0004 || type == 0x000A || type == 0x000B; }

// Cell width in a table row.
size_t CellSize(uint16_t type)
{
    // Types not listed take 4 bytes, including the variable-length ones whose cell holds an HNID.
    switch (type) {
    case 0x0005: case 0x0006: case 0x0007: case 0x0014: case 0x0040: return 8;
    case 0x0002: return 2;
    case 0x000B: return 1;
    default: return 4;
    }
}

// A B-tree on the heap over sorted records of key and data; the HID of its header, which goes
// into `headerHid` when that space was reserved beforehand.
uint32_t BuildBth(HeapBuilder& heap, uint8_t keySize, uint8_t dataSize, const std::vector<Bytes>& records,
                  uint32_t headerHid = 0)
{
    // Leaf level: the records are cut into heap items of as many whole records as fit in
    // kMaxHeapItem, and each item is remembered by its first key and HID. For a property context's
    // 8-byte records that is 3580 / 8 = 447 records per leaf. The records must already be sorted
    // by key.
    std::vector<std::pair<Bytes, uint32_t>> level; // first key, HID
    const size_t recordSize = keySize + dataSize;
    for (size_t i = 0; i < records.size(); i += kMaxHeapItem / recordSize) {
        const size_t n = std::min(kMaxHeapItem / recordSize, records.size() - i);
        Bytes blob;
        for (size_t j = 0; j < n; ++j)
            PutBytes(blob, records[i + j]);
        level.emplace_back(Bytes(records[i].begin(), records[i].begin() + keySize), heap.Allocate(blob));
    }
    // Each pass builds one index level of key plus 4-byte HID entries over the level below, until
    // a single item remains. levels counts these passes, so one leaf gives 0 and the header points
    // straight at that leaf. With 2-byte keys an index item holds 3580 / 6 = 596 entries.
    uint8_t levels = 0;
    while (level.size() > 1) {
        std::vector<std::pair<Bytes, uint32_t>> up;
        const size_t per = kMaxHeapItem / (keySize + 4u);
        for (size_t i = 0; i < level.size(); i += per) {
            const size_t n = std::min(per, level.size() - i);
            Bytes blob;
            for (size_t j = 0; j < n; ++j) {
                PutBytes(blob, level[i + j].first);
                Put32(blob, level[i + j].second);
            }
            up.emplace_back(level[i].first, heap.Allocate(blob));
        }
        level = std::move(up);
        ++levels;
    }
    Bytes header;
    Put8(header, kSigBth);
    Put8(header, keySize);
    Put8(header, dataSize);
    Put8(header, levels);
    // With no records the level stays empty, and the header then has 0 levels and root HID 0.
    Put32(header, level.empty() ? 0 : level[0].second);
    // A reserved slot must be exactly the 8-byte header size, since Fill rejects any other size.
    if (headerHid == 0)
        return heap.Allocate(header);
    heap.Fill(headerHid, header);
    return headerHid;
}

// Where a variable value goes: the heap when it fits, else a subnode; 0 when empty.
uint32_t StoreVariable(HeapBuilder& heap, const Bytes& value, SubnodeList& subnodes)
{
    // Empty values come back as 0 because Allocate returns 0 for no bytes. Values over
    // kMaxHeapItem are written out as a subnode, and its NID is returned in place of a HID.
    if (value.size() <= kMaxHeapItem)
        return heap.Allocate(value);
    return subnodes.AddData(value);
}
} // namespace

// Takes the next index from the counter the caller shares by reference and writes the data through
// the NDB writer as one block or a data tree. The subnode is recorded with no subnodes of its own.
uint32_t SubnodeList::AddData(const Bytes& data, uint32_t type)
{
    const uint32_t nid = NewNid(type);
    m_entries.push_back({nid, m_ndb.WriteData(data), 0});
    return nid;
}

// Like AddData, but each given buffer becomes one data block, so the caller's block boundaries are
// kept.
uint32_t SubnodeList::AddBlocks(const std::vector<Bytes>& blocks, uint32_t type)
{
    const uint32_t nid = NewNid(type);
    m_entries.push_back({nid, m_ndb.WriteBlocks(blocks), 0});
    return nid;
}

HeapBuilder::HeapBuilder(uint8_t clientSignature, bool wideIds) : m_signature(clientSignature), m_wideIds(wideIds) {}

// Page 0 carries the 12-byte heap header: map offset, signatures, root HID and eight 4-bit fill
// levels. A fill-level page carries 2 bytes plus 64 bytes for 128 levels. Every other page carries
// only the 2-byte map offset.
size_t HeapBuilder::HeaderSize(size_t pageIndex)
{
    if (pageIndex == 0)
        return 12;
    return IsBitmapPage(pageIndex) ? 66 : 2;
}

// Appends to the last page, opening a new one when it lacks room. The HID packs the page index
// above the page bits and the 1-based item index shifted left by 5. For example, the third item on
// page 1 with narrow ids is (1 << 16) | (3 << 5) = 0x10060.
uint32_t HeapBuilder::Allocate(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (size > kMaxHeapItem)
        throw WriteError("heap item too large");
    // Room is checked against the final block image. The data padded to even length, plus a page
    // map of 4 bytes and 2 per item start (counting the new item and the closing end offset), must
    // fit in kMaxBlockData, and the item count stays below 2048.
    auto fits = [size](const Page& p) {
        const size_t end = (p.data.size() + size + 1) / 2 * 2;
        return end + 4 + 2 * (p.starts.size() + 2) <= kMaxBlockData && p.starts.size() < 2047;
    };
    if (m_pages.empty() || !fits(m_pages.back())) {
        if (m_pages.size() >= (m_wideIds ? 0x1FFFu : 0xFFFFu)) // the page bits of a HID
            throw WriteError("heap too large");
        // A new page starts with its header-sized zero bytes, so item starts are offsets from the
        // page's beginning.
        m_pages.push_back({Bytes(HeaderSize(m_pages.size()), 0), {}});
        m_pages.back().data.reserve(1024);
    }
    Page& p = m_pages.back();
    p.starts.push_back(static_cast<uint16_t>(p.data.size()));
    p.data.insert(p.data.end(), data, data + size);
    return static_cast<uint32_t>(((m_pages.size() - 1) << (m_wideIds ? 19 : 16)) | (p.starts.size() << 5));
}

// Allocates a zero-filled item of that size so its HID is fixed now. A size of 0 yields HID 0,
// which Fill then reports as missing.
uint32_t HeapBuilder::Reserve(size_t size)
{
    const Bytes zeros(size, 0);
    return Allocate(zeros);
}

// Decodes the HID the way Allocate built it. The item's length is the distance to the next start,
// or to the page's data end for the last item. The new bytes must match that length exactly, so an
// item keeps both its place and its size.
void HeapBuilder::Fill(uint32_t hid, const Bytes& b)
{
    const size_t page = hid >> (m_wideIds ? 19 : 16);
    const size_t index = ((hid >> 5) & (m_wideIds ? 0x3FFF : 0x7FF)) - 1;
    if (page >= m_pages.size() || index >= m_pages[page].starts.size())
        throw WriteError("heap item to fill is missing");
    Page& p = m_pages[page];
    const size_t start = p.starts[index];
    const size_t end = index + 1 < p.starts.size() ? p.starts[index + 1] : p.data.size();
    if (end - start != b.size())
        throw WriteError("heap item filled with another size");
    std::copy(b.begin(), b.end(), p.data.begin() + static_cast<std::ptrdiff_t>(start));
}

// Turns each page into a block image: data padded to even length, then a map of item count, a zero
// free count, every item start and the end offset. The map's own offset is patched into the page's
// first two bytes. Each page's data is moved out, so the builder cannot be used again. An empty
// heap still yields one page holding just the header.
std::vector<Bytes> HeapBuilder::TakePages()
{
    if (m_pages.empty())
        m_pages.push_back({Bytes(HeaderSize(0), 0), {}});
    std::vector<Bytes> out;
    std::vector<uint8_t> levels;
    for (Page& p : m_pages) {
        // The end offset is taken before padding, so the last item's length excludes the pad byte.
        const uint16_t end = static_cast<uint16_t>(p.data.size());
        Bytes b = std::move(p.data);
        if (b.size() % 2)
            b.push_back(0);
        const uint16_t mapAt = static_cast<uint16_t>(b.size());
        Put16(b, static_cast<uint16_t>(p.starts.size()));
        Put16(b, 0);
        for (uint16_t s : p.starts)
            Put16(b, s);
        Put16(b, end);
        Poke16(b, 0, mapAt);
        // The fill level reflects the room left in a block after the page map is appended.
        levels.push_back(FillLevel(kMaxBlockData - b.size()));
        out.push_back(std::move(b));
    }
    // Packs two 4-bit levels per byte, with the even page in the low nibble; for example, levels 1
    // and 3 give 0x31.
    auto packLevels = [&levels](Bytes& b, size_t at, size_t first, size_t count) {
        for (size_t j = 0; j < count && first + j < levels.size(); ++j)
            b[at + j / 2] |= static_cast<uint8_t>(levels[first + j] << (4 * (j % 2)));
    };
    // The heap header goes into the zeroed bytes HeaderSize left: byte 2 holds the heap signature,
    // byte 3 the client's, bytes 4-7 the root HID, and bytes 8-11 the levels of pages 0-7.
    Bytes& first = out[0];
    first[2] = kSigHeap;
    first[3] = m_signature;
    Poke32(first, 4, m_root);
    packLevels(first, 8, 0, 8);
    // Each fill-level page holds, from byte 2, the levels of itself and the 127 pages after it.
    for (size_t i = 8; i < out.size(); i += 128)
        packLevels(out[i], 2, i, 128);
    return out;
}

// Decodes UTF-8 one sequence at a time. A bad lead byte, a truncated sequence, a non-continuation
// byte, a value over U+10FFFF or a surrogate emits U+FFFD and moves on by a single byte, so the
// following bytes are examined again.
Bytes Utf16(const std::string& s)
{
    Bytes out;
    out.reserve(s.size() * 2);
    auto unit = [&out](uint32_t u) { Put16(out, static_cast<uint16_t>(u)); };
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        // Sequence length from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives
        // 3, 11110xxx gives 4, and anything else gives 0.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const uint8_t cc = static_cast<uint8_t>(s[i + k]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            unit(0xFFFD);
            i += 1;
            continue;
        }
        // Characters above the BMP become a surrogate pair. For example, U+1F600 leaves 0xF600,
        // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
        i += len;
    }
    return out;
}

// Goes through Utf16, so bad UTF-8 arrives here as U+FFFD, which has no byte in the code page and
// so becomes '?'.
Bytes Windows1252(const std::string& s)
{
    // The code points of 0x80-0x9F; 0 where the code page has none.
    static const uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    Bytes out;
    out.reserve(s.size());
    const Bytes units = Utf16(s);
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        const uint16_t u = static_cast<uint16_t>(units[i] | units[i + 1] << 8);
        if (u >= 0xDC00 && u <= 0xDFFF)
            continue; // the second half of a pair already became '?'
        uint8_t b = '?';
        // U+0000-U+007F and U+00A0-U+00FF share their byte values with the code page; for example,
        // U+00E9 becomes 0xE9.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = static_cast<uint8_t>(u);
        } else {
            // The remaining characters are looked up among the 32 entries, and a match at index k
            // gives byte 0x80 + k; no match leaves '?'.
            for (uint8_t k = 0; k < 32; ++k)
                if (kHigh[k] != 0 && kHigh[k] == u)
                    b = static_cast<uint8_t>(0x80 + k);
        }
        out.push_back(b);
    }
    return out;
}

// Keeps the id and replaces only the type, so the stored tag matches the 8-bit bytes EncodeValue
// writes for ANSI files.
model::PropTag StoredTag(model::PropTag tag, bool ansi)
{
    if (ansi && model::TypeOf(tag) == model::PropType::Unicode)
        return model::MakeTag(model::IdOf(tag), model::PropType::String8);
    return tag;
}

// Integers and FILETIME ticks are written little-endian at their width, and a bool as one byte.
// Strings under a non-Unicode tag are copied byte for byte. Any other alternative is assigned to
// the result unchanged.
Bytes EncodeValue(model::PropTag tag, const model::PropValue& value, bool ansi)
{
    Bytes b;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                Put32(b, static_cast<uint32_t>(v));
            } else if constexpr (std::is_same_v<T, int64_t>) {
                Put64(b, static_cast<uint64_t>(v));
            } else if constexpr (std::is_same_v<T, bool>) {
                Put8(b, v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, model::FileTime>) {
                Put64(b, v.ticks);
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (model::TypeOf(tag) != model::PropType::Unicode)
                    b = Bytes(v.begin(), v.end());
                else
                    b = ansi ? Windows1252(v) : Utf16(v);
            } else {
                b = v;
            }
        },
        value);
    return b;
}

// Cells are sorted by tag, and a cell whose id equals its neighbour's is rejected. Each cell
// becomes an 8-byte B-tree record: a 2-byte id key, then 6 bytes of type and HNID. The heap root
// is the B-tree header.
std::vector<Bytes> BuildPropertyContext(std::vector<Cell> cells, SubnodeList& subnodes, const LtpOptions& options)
{
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.tag < b.tag; });
    HeapBuilder heap(kSigProperties, options.wideHeapIds);
    // With headerFirst, the B-tree header is the heap's first item, HID (0 << 16) | (1 << 5) =
    // 0x20, and BuildBth fills it at the end.
    const uint32_t header = options.headerFirst ? heap.Reserve(8) : 0;
    std::vector<Bytes> records;
    records.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const uint16_t id = model::IdOf(cells[i].tag);
        const uint16_t type = static_cast<uint16_t>(cells[i].tag);
        if (i > 0 && model::IdOf(cells[i - 1].tag) == id)
            throw WriteError("two values for property " + std::to_string(id));
        uint32_t hnid = 0;
        // Inline types keep up to four value bytes, little-endian, in the HNID itself; for
        // example, a true bool gives 1. Longer values are cut to four bytes.
        if (IsInline(type)) {
            for (size_t k = 0; k < cells[i].value.size() && k < 4; ++k)
                hnid |= uint32_t(cells[i].value[k]) << (8 * k);
        } else {
            hnid = StoreVariable(heap, cells[i].value, subnodes);
        }
        Bytes r;
        Put16(r, id);
        Put16(r, type);
        Put32(r, hnid);
        records.push_back(std::move(r));
    }
    heap.SetRoot(BuildBth(heap, 2, 6, records, header));
    return heap.TakePages();
}

// Lays each row out as the row id and version, then the columns grouped by width, then the
// existence bits. The row matrix goes on the heap or into subnode blocks. Rows are indexed by id
// in a B-tree of id and row number, and the TCINFO becomes the heap root.
std::vector<Bytes> BuildTableContext(const std::vector<model::PropTag>& columns, const std::vector<TableRow>& rows,
                                     SubnodeList& subnodes, const LtpOptions& options)
{
    struct Layout {
        model::PropTag tag;
        size_t column; // index into `columns`, or npos for row id and version
        uint16_t offset = 0;
        uint8_t size = 0;
        uint8_t bit = 0;
    };
    constexpr size_t npos = static_cast<size_t>(-1);
    std::vector<Layout> layout{{model::MakeTag(kRowIdColumn, model::PropType::Int32), npos, 0, 4, 0},
                               {model::MakeTag(kRowVersionColumn, model::PropType::Int32), npos, 4, 4, 1}};
    // Row layout: 8-byte cells, then 4-byte, 2-byte and 1-byte ones, then the existence bits.
    uint16_t offset = 8;
    // For example, an 8-byte, a 4-byte and a 1-byte column take offsets 8, 16 and 20 with bits 2,
    // 3 and 4. ends becomes {20, 20, 21}, five entries need one bitmap byte, and rowSize is 22.
    uint8_t bit = 2;
    std::vector<uint16_t> ends;
    for (size_t width : {8, 4, 2, 1}) {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (CellSize(static_cast<uint16_t>(columns[c])) != width)
                continue;
            layout.push_back({columns[c], c, offset, static_cast<uint8_t>(width), bit++});
            offset = static_cast<uint16_t>(offset + width);
        }
        // Records where the 4-, 2- and 1-byte groups end. The 8-byte group's end is not stored,
        // and rowSize, written after these, closes the last group.
        if (width != 8)
            ends.push_back(offset);
    }
    const size_t bitmapSize = (layout.size() + 7) / 8;
    const uint16_t rowSize = static_cast<uint16_t>(offset + bitmapSize);

    HeapBuilder heap(kSigTable, options.wideHeapIds);
    // As mail programs write them: the row index's B-tree header first, then the TCINFO
    // (22 bytes and 8 per column, the row id and version included).
    const uint32_t indexHeader = options.headerFirst ? heap.Reserve(8) : 0;
    // TCINFO size: 22 fixed bytes plus one 8-byte descriptor per layout entry, matching what is
    // written below.
    const uint32_t infoHid = options.headerFirst ? heap.Reserve(22 + 8 * layout.size()) : 0;
    Bytes matrix;
    matrix.reserve(rows.size() * rowSize);
    std::vector<Bytes> index;
    index.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const TableRow& row = rows[r];
        // The row version cell stays 0; the id is the only fixed column given a value.
        Bytes cells(rowSize, 0);
        Poke32(cells, 0, row.id);
        cells[offset] |= 0xC0; // row id and version always exist
        for (const Layout& l : layout) {
            // Cells of the fixed columns, columns beyond the row's values, and absent values all
            // stay zero with their bit clear.
            if (l.column == npos || l.column >= row.values.size() || !row.values[l.column])
                continue;
            const Bytes& v = *row.values[l.column];
            const uint16_t type = static_cast<uint16_t>(l.tag);
            // A 4-byte cell of a variable-length type holds the HNID from StoreVariable. Other
            // values are copied up to the cell width, and a shorter value leaves the rest zero.
            if (l.size == 4 && !IsInline(type)) {
                Poke32(cells, l.offset, StoreVariable(heap, v, subnodes));
            } else {
                std::copy_n(v.begin(), std::min<size_t>(v.size(), l.size), cells.begin() + l.offset);
            }
            // Bits run from the most significant bit of each byte; for example, bit 10 sets 0x20
            // in the second bitmap byte.
            cells[offset + l.bit / 8] |= static_cast<uint8_t>(0x80 >> (l.bit % 8));
        }
        PutBytes(matrix, cells);
        // Index record: a 4-byte row id key and a 4-byte row number into the matrix.
        Bytes key;
        Put32(key, row.id);
        Put32(key, static_cast<uint32_t>(r));
        index.push_back(std::move(key));
    }
    // Comparing the first four bytes back to front orders records by the little-endian row id as a
    // number; the row numbers after them take no part.
    std::sort(index.begin(), index.end(), [](const Bytes& a, const Bytes& b) {
        return std::lexicographical_compare(a.rbegin() + 4, a.rend(), b.rbegin() + 4, b.rend());
    });

    uint32_t rowsHnid = 0;
    // Rows that fit form one heap item; otherwise the matrix goes to a subnode of data blocks.
    if (matrix.size() <= kMaxHeapItem) {
        rowsHnid = heap.Allocate(matrix);
    } else {
        // Rows never straddle blocks: each block holds as many whole rows as fit, and all but
        // the last are padded to the full block size, so that a row's place follows from its
        // index alone.
        const size_t perBlock = kMaxBlockData / rowSize * rowSize;
        std::vector<Bytes> blocks;
        for (size_t at = 0; at < matrix.size(); at += perBlock) {
            blocks.emplace_back(matrix.begin() + at, matrix.begin() + std::min(matrix.size(), at + perBlock));
            if (at + perBlock < matrix.size())
                blocks.back().resize(kMaxBlockData, 0);
        }
        rowsHnid = subnodes.AddBlocks(blocks);
    }
    // The row index header lands in its reserved slot or is allocated after the matrix.
    const uint32_t rowIndex = BuildBth(heap, 4, 4, index, indexHeader);

    // Descriptors are written sorted by tag while the row keeps the width order. Offsets and bits
    // come from the same layout, so both orders describe the same cells.
    std::vector<Layout> sorted = layout;
    std::sort(sorted.begin(), sorted.end(), [](const Layout& a, const Layout& b) { return a.tag < b.tag; });
    Bytes info;
    // TCINFO: signature, column count, the three group ends and rowSize, row index HID, row matrix
    // HNID, a zero field, then each column's tag, offset, width and bit. The fixed part is the 22
    // bytes reserved above.
    Put8(info, kSigTable);
    Put8(info, static_cast<uint8_t>(layout.size()));
    for (uint16_t e : ends)
        Put16(info, e);
    Put16(info, rowSize);
    Put32(info, rowIndex);
    Put32(info, rowsHnid);
    Put32(info, 0);
    for (const Layout& l : sorted) {
        Put32(info, l.tag);
        Put16(info, l.offset);
        Put8(info, l.size);
        Put8(info, l.bit);
    }
    // The column count must fit the single byte written for it.
    if (info.size() > kMaxHeapItem || layout.size() > 0xFF)
        throw WriteError("too many table columns");
    if (infoHid != 0)
        heap.Fill(infoHid, info);
    heap.SetRoot(infoHid != 0 ? infoHid : heap.Allocate(info));
    return heap.TakePages();
}

} // namespace pst
