#include "platform/pst/ltp.h"

#include <algorithm>
#include <unordered_set>

namespace pstfile {

namespace {
constexpr uint8_t kHeapSignature = 0xEC;
constexpr uint8_t kClientPc = 0xBC;
constexpr uint8_t kClientTc = 0x7C;
constexpr uint8_t kBthType = 0xB5;
constexpr int kMaxBthLevels = 8;
constexpr uint16_t kRowIdId = 0x67F2;
// Values we are asked for (texts, headers, identifiers) stay well below this.
constexpr size_t kMaxValue = 64u << 20;

// Types whose value sits in a table cell itself, with its size there.
bool InlineInTable(uint16_t type)
{
    switch (type) {
    case kTypeInt16:
    case kTypeInt32:
    case kTypeFloat:
    case kTypeDouble:
    case kTypeCurrency:
    case kTypeAppTime:
    case kTypeError:
    case kTypeBool:
    case kTypeInt64:
    case kTypeTime: return true;
    default: return false;
    }
}

// Size of a value held in a property context's entry itself; 0 for values held elsewhere.
size_t InlineInPc(uint16_t type)
{
    switch (type) {
    case kTypeInt16: return 2;
    case kTypeBool: return 1;
    case kTypeInt32:
    case kTypeFloat:
    case kTypeError: return 4;
    default: return 0;
    }
}

Bytes Slice(const uint8_t* p, size_t n) { return Bytes(p, p + n); }

// A value no longer than limit: past it the value is damaged, or, with prefix, cut there.
void Limit(NodeDatabase& ndb, Bytes& value, size_t limit, bool prefix)
{
    if (value.size() <= limit)
        return;
    if (!prefix)
        throw FormatError(ndb.Path(), "a value is larger than " + std::to_string(limit) + " bytes");
    value.resize(limit);
}
} // namespace

std::optional<SubnodeEntry> Subnodes::Find(uint32_t nid)
{
    const std::vector<SubnodeEntry>& all = All();
    auto it = std::lower_bound(all.begin(), all.end(), nid, [](const SubnodeEntry& e, uint32_t n) { return e.nid < n; });
    if (it == all.end() || it->nid != nid)
        return std::nullopt;
    return *it;
}

const std::vector<SubnodeEntry>& Subnodes::All()
{
    if (!m_loaded) {
        m_entries = m_ndb.ReadSubnodes(m_bid);
        m_loaded = true;
    }
    return m_entries;
}

Bytes SubnodeData(NodeDatabase& ndb, const SubnodeEntry& entry, size_t limit, bool cut)
{
    return DataTree(ndb, entry.dataBid).All(limit, cut);
}

Heap::Heap(NodeDatabase& ndb, uint64_t dataBid, uint8_t clientSignature) : m_ndb(ndb), m_tree(ndb, dataBid)
{
    std::fill(std::begin(m_keptIndex), std::end(m_keptIndex), ~size_t{0});
    if (m_tree.BlockCount() == 0)
        throw FormatError(ndb.Path(), "a heap has no data");
    const Bytes& first = Page(0);
    if (first.size() < 12 || first[2] != kHeapSignature)
        throw FormatError(ndb.Path(), "a heap lacks its signature");
    if (first[3] != clientSignature)
        throw FormatError(ndb.Path(), "a heap is not of the kind expected");
    m_userRoot = Le32(first.data() + 4);
}

const Bytes& Heap::Page(size_t index)
{
    const size_t slot = index % kKept;
    if (m_keptIndex[slot] != index) {
        m_keptIndex[slot] = ~size_t{0};
        m_kept[slot] = m_tree.Block(index);
        m_keptIndex[slot] = index;
    }
    return m_kept[slot];
}

size_t Heap::PageIndex(uint32_t hid) const { return m_ndb.GetFormat() == Format::Unicode4k ? hid >> 19 : hid >> 16; }

Bytes Heap::Item(uint32_t hid)
{
    if (hid == 0)
        return {};
    auto where = [&] { return std::string("heap item ") + std::to_string(hid); };
    if (NidType(hid) != kNidTypeHid)
        throw FormatError(m_ndb.Path(), where() + " is not a heap reference");
    const bool wide = m_ndb.GetFormat() == Format::Unicode4k;
    const size_t index = wide ? (hid >> 5) & 0x3FFF : (hid >> 5) & 0x7FF;
    const size_t block = PageIndex(hid);
    if (block >= m_tree.BlockCount() || index == 0)
        throw FormatError(m_ndb.Path(), where() + " lies outside its heap");
    const Bytes& page = Page(block);
    if (page.size() < 2)
        throw FormatError(m_ndb.Path(), where() + ": its page is too short");
    const size_t mapAt = Le16(page.data());
    if (mapAt + 4 > page.size())
        throw FormatError(m_ndb.Path(), where() + ": its page map lies outside the page");
    const size_t count = Le16(page.data() + mapAt);
    if (index > count || mapAt + 4 + (count + 1) * 2 > page.size())
        throw FormatError(m_ndb.Path(), where() + " is not on its page");
    const size_t start = Le16(page.data() + mapAt + 4 + (index - 1) * 2);
    const size_t end = Le16(page.data() + mapAt + 4 + index * 2);
    if (start > end || end > mapAt)
        throw FormatError(m_ndb.Path(), where() + " has bad bounds");
    // Copied out each time it is asked for: many cells may name one item.
    m_ndb.CountBytes(end - start);
    return Slice(page.data() + start, end - start);
}

namespace {
// Calls leaf(record) for every record of a B-tree-on-heap whose header is at hid.
template <class Leaf>
void WalkBth(Heap& heap, uint32_t hid, size_t keySize, size_t dataSize, Leaf leaf)
{
    const Bytes header = heap.Item(hid);
    if (header.size() < 8 || header[0] != kBthType || header[1] != keySize || header[2] != dataSize)
        throw FormatError(heap.Ndb().Path(), "a B-tree on a heap has a bad header");
    const int levels = header[3];
    if (levels > kMaxBthLevels)
        throw FormatError(heap.Ndb().Path(), "a B-tree on a heap is too deep");
    // Each node of the tree is reached once; a node reached again would repeat its records
    // as many times as the levels above multiply.
    // Kept in a hash set: a heap can hold hundreds of thousands of empty nodes.
    std::unordered_set<uint32_t> seen;
    auto walk = [&](uint32_t at, int level, auto&& self) -> void {
        if (at == 0)
            return;
        if (!seen.insert(at).second)
            throw FormatError(heap.Ndb().Path(), "a B-tree on a heap reaches one of its nodes twice");
        const Bytes records = heap.Item(at);
        const size_t size = level == 0 ? keySize + dataSize : keySize + 4;
        if (records.size() % size != 0)
            throw FormatError(heap.Ndb().Path(), "a B-tree on a heap has a partial record");
        heap.Ndb().CountEntries(records.size() / size);
        for (size_t i = 0; i < records.size(); i += size) {
            if (level == 0)
                leaf(records.data() + i);
            else
                self(Le32(records.data() + i + keySize), level - 1, self);
        }
    };
    walk(Le32(header.data() + 4), levels, walk);
}
} // namespace

PropertyContext::PropertyContext(NodeDatabase& ndb, uint64_t dataBid, uint64_t subBid)
    : m_heap(ndb, dataBid, kClientPc), m_subnodes(ndb, subBid)
{
    // One entry per property identifier: a tree holding more than there are identifiers, or one
    // identifier twice, is damaged (and a crafted one could hold millions).
    constexpr size_t kIdentifiers = 1u << 16;
    WalkBth(m_heap, m_heap.UserRoot(), 2, 6, [&](const uint8_t* r) {
        if (m_entries.size() == kIdentifiers)
            throw FormatError(ndb.Path(), "a property context holds more entries than there are properties");
        m_entries.push_back({Le16(r), Le16(r + 2), Le32(r + 4)});
    });
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    const auto twice = std::adjacent_find(m_entries.begin(), m_entries.end(),
                                          [](const Entry& a, const Entry& b) { return a.id == b.id; });
    if (twice != m_entries.end())
        throw FormatError(ndb.Path(), std::string("a property context holds property ") + std::to_string(twice->id) + " twice");
}

std::vector<uint32_t> PropertyContext::Tags() const
{
    std::vector<uint32_t> tags;
    for (const Entry& e : m_entries)
        tags.push_back(static_cast<uint32_t>(e.id) << 16 | e.type);
    return tags;
}

std::optional<RawValue> PropertyContext::Get(uint16_t id) { return Get(id, kMaxValue, false); }

std::optional<RawValue> PropertyContext::Get(uint16_t id, size_t limit, bool prefix)
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id, [](const Entry& e, uint16_t i) { return e.id < i; });
    if (it == m_entries.end() || it->id != id)
        return std::nullopt;
    RawValue value;
    value.type = it->type;
    if (const size_t size = InlineInPc(it->type)) {
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(it->value >> (8 * i));
        value.data.assign(bytes, bytes + size);
    } else if (NidType(it->value) == kNidTypeHid) {
        value.data = m_heap.Item(it->value);
    } else {
        const std::optional<SubnodeEntry> sub = m_subnodes.Find(it->value);
        if (!sub)
            throw FormatError(m_heap.Ndb().Path(), "the subnode of a value is missing");
        value.data = SubnodeData(m_heap.Ndb(), *sub, limit, prefix);
    }
    Limit(m_heap.Ndb(), value.data, limit, prefix);
    return value;
}

TableContext::TableContext(NodeDatabase& ndb, uint64_t dataBid, uint64_t subBid)
    : m_heap(ndb, dataBid, kClientTc), m_subnodes(ndb, subBid)
{
    const Bytes info = m_heap.Item(m_heap.UserRoot());
    if (info.size() < 22 || info[0] != kClientTc)
        throw FormatError(ndb.Path(), "a table has a bad header");
    const size_t columns = info[1];
    if (info.size() < 22 + columns * 8)
        throw FormatError(ndb.Path(), "a table has fewer columns than it says");
    m_bitmapAt = Le16(info.data() + 6);
    m_rowSize = Le16(info.data() + 8);
    const size_t bitmapSize = (columns + 7) / 8;
    if (m_bitmapAt + bitmapSize > m_rowSize)
        throw FormatError(ndb.Path(), "a table has a bad row layout");
    for (size_t i = 0; i < columns; ++i) {
        const uint8_t* c = info.data() + 22 + i * 8;
        ColumnDesc d{Le16(c + 2), Le16(c), Le16(c + 4), c[6], c[7]};
        if (d.offset + d.size > m_bitmapAt || d.bit >= bitmapSize * 8 ||
            (InlineInTable(d.type) ? d.size > 8 : d.size != 4))
            throw FormatError(ndb.Path(), "a table has a bad column");
        m_columns.push_back(d);
    }
    // The row ID column, where every row holds the NID of its object.
    if (const std::optional<size_t> c = Column(kRowIdId); c && m_columns[*c].size == 4)
        m_rowIdOffset = m_columns[*c].offset;
    const uint32_t rows = Le32(info.data() + 14);
    if (rows == 0)
        return;
    if (m_rowSize == 0)
        throw FormatError(ndb.Path(), "a table has rows of no size");
    // A fault of every row is the table's, named once.
    if (m_rowIdOffset + 4 > m_rowSize)
        throw FormatError(ndb.Path(), "a table's rows are too short for their IDs");
    if (NidType(rows) == kNidTypeHid) {
        m_heapRows = m_heap.Item(rows);
        m_rowCount = m_heapRows.size() / m_rowSize;
        if (m_rowCount > ndb.FileSize() / 64)
            throw FormatError(ndb.Path(), "a table has more rows than the file holds objects");
        ndb.CountEntries(m_rowCount);
        return;
    }
    const std::optional<SubnodeEntry> sub = m_subnodes.Find(rows);
    if (!sub)
        throw FormatError(ndb.Path(), "a table: the subnode of its rows is missing");
    m_rowTree = std::make_unique<DataTree>(ndb, sub->dataBid);
    const size_t blocks = m_rowTree->BlockCount();
    if (blocks == 0)
        return;
    // The count below trusts the blocks between the first and the last to be there: a tree
    // naming blocks the file lacks would claim rows that cannot be read.
    for (size_t i = 0; i < blocks; ++i) {
        if (!ndb.HasBlock(m_rowTree->BlockId(i)))
            throw FormatError(ndb.Path(), std::string("a table: block ") + std::to_string(i) + " of its rows is missing");
    }
    // Rows never straddle blocks: every block but the last holds as many as fit.
    m_block = m_rowTree->Block(0);
    m_loadedBlock = 0;
    m_rowsPerBlock = m_block.size() / m_rowSize;
    if (m_rowsPerBlock == 0)
        throw FormatError(ndb.Path(), "a table has rows larger than its blocks");
    const size_t last = blocks == 1 ? m_block.size() : m_rowTree->Block(blocks - 1).size();
    m_rowCount = (blocks - 1) * m_rowsPerBlock + last / m_rowSize;
    // Every row names an object of its own, which takes a block (64 bytes) of the file at least;
    // compressed blocks could otherwise claim millions of rows from a small file.
    if (m_rowCount > ndb.FileSize() / 64)
        throw FormatError(ndb.Path(), "a table has more rows than the file holds objects");
    // Every row is paid for here, once, whatever its readers ask of it.
    ndb.CountEntries(m_rowCount);
}

std::optional<size_t> TableContext::Column(uint16_t id) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].id == id)
            return i;
    }
    return std::nullopt;
}

const uint8_t* TableContext::Row(size_t row)
{
    if (row >= m_rowCount)
        throw FormatError(m_heap.Ndb().Path(), "a table has no row " + std::to_string(row));
    if (!m_rowTree)
        return m_heapRows.data() + row * m_rowSize;
    const size_t block = row / m_rowsPerBlock;
    if (block != m_loadedBlock) {
        m_loadedBlock = ~size_t{0};
        m_block = m_rowTree->Block(block);
        m_loadedBlock = block;
    }
    const size_t at = (row % m_rowsPerBlock) * m_rowSize;
    if (at + m_rowSize > m_block.size())
        throw FormatError(m_heap.Ndb().Path(), "a table's row " + std::to_string(row) + " is cut short");
    return m_block.data() + at;
}

uint32_t TableContext::RowId(size_t row)
{
    return Le32(Row(row) + m_rowIdOffset);
}

Bytes TableContext::HeapOrSubnode(uint32_t hnid, size_t limit, bool prefix)
{
    Bytes value;
    if (NidType(hnid) == kNidTypeHid) {
        value = m_heap.Item(hnid);
    } else {
        const std::optional<SubnodeEntry> sub = m_subnodes.Find(hnid);
        if (!sub)
            throw FormatError(m_heap.Ndb().Path(), "the subnode of a table cell is missing");
        value = SubnodeData(m_heap.Ndb(), *sub, limit, prefix);
    }
    Limit(m_heap.Ndb(), value, limit, prefix);
    return value;
}

std::optional<RawValue> TableContext::Cell(size_t row, size_t column) { return Cell(row, column, kMaxValue, false); }

std::optional<RawValue> TableContext::Cell(size_t row, size_t column, size_t limit, bool prefix)
{
    const ColumnDesc& c = m_columns.at(column);
    const uint8_t* r = Row(row);
    if ((r[m_bitmapAt + c.bit / 8] & (0x80 >> (c.bit % 8))) == 0)
        return std::nullopt;
    RawValue value;
    value.type = c.type;
    if (InlineInTable(c.type)) {
        value.data = Slice(r + c.offset, c.size);
    } else {
        const uint32_t hnid = Le32(r + c.offset);
        value.data = HeapOrSubnode(hnid, limit, prefix);
    }
    return value;
}

} // namespace pstfile
