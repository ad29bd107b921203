// The lists-tables-properties layer of a PST file: heap-on-node, B-tree-on-heap, property
// contexts (one object's properties) and table contexts (rows of columns), built in memory as
// the pages of one node and handed to the node database layer.
#pragma once

#include "tests/support/pst_ndb.h"
#include "tests/support/store_model.h"

#include <optional>

namespace pst {

// Largest value that lives on a heap; longer ones go to a subnode of their own.
inline constexpr size_t kMaxHeapItem = 3580;

// The subnodes of the node being built. Data given here is written at once.
class SubnodeList {
public:
    SubnodeList(NdbWriter& ndb, uint32_t& nextIndex) : m_ndb(ndb), m_nextIndex(nextIndex) {}
    NdbWriter& Ndb() { return m_ndb; }
    uint32_t NewNid(uint32_t type) { return MakeNid(type, m_nextIndex++); }
    // Writes data as a new subnode and returns its NID.
    uint32_t AddData(const Bytes& data, uint32_t type = kNidLtp);
    uint32_t AddBlocks(const std::vector<Bytes>& blocks, uint32_t type = kNidLtp);
    void Add(const SubnodeRef& ref) { m_entries.push_back(ref); }
    // Writes the subnode tree (0 when empty).
    uint64_t Write() { return m_ndb.WriteSubnodes(m_entries); }

private:
    NdbWriter& m_ndb;
    uint32_t& m_nextIndex;
    std::vector<SubnodeRef> m_entries;
};

// How the lists-tables-properties layer lays out what it builds.
struct LtpOptions {
    // The header of a property context's B-tree, and of a table's row index (then its TCINFO),
    // is the heap's first allocation, as mail programs write them; else they come last.
    bool headerFirst = true;
    bool wideHeapIds = false; // 4 KiB-page files: a HID has 14 bits of index and 13 of page
};

// A heap-on-node under construction: allocations packed into pages of one block each.
class HeapBuilder {
public:
    HeapBuilder(uint8_t clientSignature, bool wideIds);
    // HID of a copy of the bytes; 0 for no bytes. At most kMaxHeapItem bytes.
    uint32_t Allocate(const uint8_t* data, size_t size);
    uint32_t Allocate(const Bytes& b) { return Allocate(b.data(), b.size()); }
    // Space now for bytes given later through Fill (of the same size).
    uint32_t Reserve(size_t size);
    void Fill(uint32_t hid, const Bytes& b);
    void SetRoot(uint32_t hid) { m_root = hid; }
    // The finished pages, one per block; the builder is spent afterwards.
    std::vector<Bytes> TakePages();

private:
    struct Page {
        Bytes data;
        std::vector<uint16_t> starts;
    };
    static size_t HeaderSize(size_t pageIndex);
    uint8_t m_signature;
    bool m_wideIds;
    uint32_t m_root = 0;
    std::vector<Page> m_pages;
};

// The bytes a value is stored as: numbers little-endian, Unicode as UTF-16LE (as Windows-1252
// in ANSI files), no terminators.
Bytes EncodeValue(model::PropTag tag, const model::PropValue& value, bool ansi = false);
// The tag a property is stored under: ANSI files hold Unicode texts as 8-bit ones.
model::PropTag StoredTag(model::PropTag tag, bool ansi);
// UTF-8 to UTF-16LE; bad sequences become U+FFFD.
Bytes Utf16(const std::string& utf8);
// UTF-8 to Windows-1252; characters it lacks (and bad sequences) become '?'.
Bytes Windows1252(const std::string& utf8);

// One property ready for a property context or a table cell.
struct Cell {
    model::PropTag tag;
    Bytes value; // as EncodeValue gives it
};

// The pages of a property context holding the cells (any order, one per tag).
std::vector<Bytes> BuildPropertyContext(std::vector<Cell> cells, SubnodeList& subnodes, const LtpOptions& options);

// A table context: the columns (besides the row id and row version, which every table has)
// and its rows, each with its id and one optional value per column.
struct TableRow {
    uint32_t id = 0;
    std::vector<std::optional<Bytes>> values;
};
std::vector<Bytes> BuildTableContext(const std::vector<model::PropTag>& columns, const std::vector<TableRow>& rows,
                                     SubnodeList& subnodes, const LtpOptions& options);

} // namespace pst
