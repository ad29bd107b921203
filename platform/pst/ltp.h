// Lists, tables and properties over the node database: the heap-on-node, the B-tree-on-heap,
// property contexts (one object's properties) and table contexts (rows of columns).
#pragma once

#include "platform/pst/ndb.h"

#include <map>
#include <memory>
#include <optional>

namespace pstfile {

// Property types as the low 16 bits of a tag give them.
enum PropertyType : uint16_t {
    kTypeInt16 = 0x0002,
    kTypeInt32 = 0x0003,
    kTypeFloat = 0x0004,
    kTypeDouble = 0x0005,
    kTypeCurrency = 0x0006,
    kTypeAppTime = 0x0007,
    kTypeError = 0x000A,
    kTypeBool = 0x000B,
    kTypeObject = 0x000D,
    kTypeInt64 = 0x0014,
    kTypeString8 = 0x001E,
    kTypeUnicode = 0x001F,
    kTypeTime = 0x0040,
    kTypeGuid = 0x0048,
    kTypeBinary = 0x0102,
};

// A value as stored: numbers little-endian, texts in their stored encoding, no terminator.
struct RawValue {
    uint16_t type = 0;
    Bytes data;
};

// The subnodes of one node, read when first needed.
class Subnodes {
public:
    Subnodes(NodeDatabase& ndb, uint64_t bid) : m_ndb(ndb), m_bid(bid) {}
    std::optional<SubnodeEntry> Find(uint32_t nid);
    const std::vector<SubnodeEntry>& All();

private:
    NodeDatabase& m_ndb;
    uint64_t m_bid;
    bool m_loaded = false;
    std::vector<SubnodeEntry> m_entries;
};

// A heap-on-node over one node's data; its pages are read when an item on them is asked for.
class Heap {
public:
    Heap(NodeDatabase& ndb, uint64_t dataBid, uint8_t clientSignature);
    uint32_t UserRoot() const { return m_userRoot; }
    // The bytes of a heap item; empty for HID 0. Throws FormatError for a HID the heap lacks.
    Bytes Item(uint32_t hid);
    NodeDatabase& Ndb() { return m_ndb; }

private:
    const Bytes& Page(size_t index);
    size_t PageIndex(uint32_t hid) const;
    NodeDatabase& m_ndb;
    DataTree m_tree;
    uint32_t m_userRoot = 0;
    // A few pages kept: large tables spread their texts over many.
    static constexpr size_t kKept = 8;
    size_t m_keptIndex[kKept];
    Bytes m_kept[kKept];
};

// One property of a property context or one cell of a table: a value inline, on the heap or in a
// subnode.
class PropertyContext {
public:
    // Throws FormatError when the node's data is not a property context.
    PropertyContext(NodeDatabase& ndb, uint64_t dataBid, uint64_t subBid);
    // Tag of every property held, in identifier order.
    std::vector<uint32_t> Tags() const;
    // The property with this identifier whatever its type; nullopt when absent.
    std::optional<RawValue> Get(uint16_t id);
    // The same with a limit on the value's size: past it the value is damaged (FormatError), or,
    // with prefix, cut to its first limit bytes. Only what is kept is inflated.
    std::optional<RawValue> Get(uint16_t id, size_t limit, bool prefix);
    Subnodes& Children() { return m_subnodes; }

private:
    struct Entry {
        uint16_t id, type;
        uint32_t value;
    };
    Heap m_heap;
    Subnodes m_subnodes;
    std::vector<Entry> m_entries;
};

// A table context. Rows are read from the row matrix in stored order, one block at a time.
class TableContext {
public:
    TableContext(NodeDatabase& ndb, uint64_t dataBid, uint64_t subBid);
    size_t RowCount() const { return m_rowCount; }
    size_t ColumnCount() const { return m_columns.size(); }
    // The row ID (the NID of the row's object) of row index.
    uint32_t RowId(size_t row);
    // Column index holding the property with this identifier; nullopt when the table has none.
    std::optional<size_t> Column(uint16_t id) const;
    // nullopt when the row has no value in that column.
    std::optional<RawValue> Cell(size_t row, size_t column);
    // The same with a limit on the value's size, as PropertyContext::Get takes it.
    std::optional<RawValue> Cell(size_t row, size_t column, size_t limit, bool prefix);

private:
    struct ColumnDesc {
        uint16_t id, type;
        uint16_t offset;
        uint8_t size, bit;
    };
    const uint8_t* Row(size_t row);
    Bytes HeapOrSubnode(uint32_t hnid, size_t limit, bool prefix);

    Heap m_heap;
    Subnodes m_subnodes;
    std::vector<ColumnDesc> m_columns;
    size_t m_rowSize = 0, m_bitmapAt = 0, m_rowIdOffset = 0;
    size_t m_rowCount = 0;
    // The row matrix: in the heap (small tables) or in a subnode's data tree.
    Bytes m_heapRows;
    std::unique_ptr<DataTree> m_rowTree;
    size_t m_rowsPerBlock = 0;
    size_t m_loadedBlock = ~size_t{0};
    Bytes m_block;
};

// Data of a subnode: the whole of it, at most limit bytes (DataTree::All).
Bytes SubnodeData(NodeDatabase& ndb, const SubnodeEntry& entry, size_t limit, bool cut = false);

} // namespace pstfile
