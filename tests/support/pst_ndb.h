// The node database layer of a PST file: blocks with their trailers, data trees for data above
// one block, subnode trees, the node and block B-trees, the allocation maps and the header, in
// any of the three forms (ANSI, Unicode, Unicode with 4 KiB pages). Blocks are written one after
// another as they come; the B-trees, maps and header follow when the file is finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pst {

using Bytes = std::vector<uint8_t>;

class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// CRC of the format: the reflected CRC-32 polynomial, started at 0 and not inverted.
uint32_t Crc(const uint8_t* data, size_t size);

// Little-endian appends.
void Put8(Bytes& b, uint8_t v);
void Put16(Bytes& b, uint16_t v);
void Put32(Bytes& b, uint32_t v);
void Put64(Bytes& b, uint64_t v);
void PutBytes(Bytes& b, const Bytes& v);
void Poke16(Bytes& b, size_t at, uint16_t v);
void Poke32(Bytes& b, size_t at, uint32_t v);

// Data the writer puts in one block, whatever the form: an 8 KB block less the Unicode trailer.
// ANSI blocks could hold 8180 bytes and 4 KiB-page blocks more; fewer is always valid.
inline constexpr size_t kMaxBlockData = 8176;

// ANSI: 32-bit identifiers and offsets, 512-byte pages, 64-byte blocks with 12-byte trailers.
// Unicode: 64-bit ones, 512-byte pages, 64-byte blocks with 16-byte trailers (file version 23).
// Unicode4k: 64-bit ones, 4 KiB pages, 512-byte blocks with 24-byte trailers (file version 36).
enum class Format { Ansi, Unicode, Unicode4k };
// How data blocks (never the internal ones: data trees, subnode trees) are encoded.
enum class Encoding { None, Permute, Cyclic };

struct NdbOptions {
    Format format = Format::Unicode;
    Encoding encoding = Encoding::None;
    // 4 KiB-page files only: a data block is stored zlib-compressed (RFC 1950) when that makes
    // it smaller; its trailer then gives the stored and the inflated size. Encoding comes first,
    // so a reader inflates and then decodes.
    bool compress = false;
    bool ost = false; // the header calls the file an OST ("SO") rather than a PST ("SM")
    // Called for every top-level node as it is added, for tests of readers: it may write blocks
    // of its own making and put them in place of the node's data or subnodes.
    std::function<void(class NdbWriter&, uint32_t nid, uint64_t& dataBid, uint64_t& subBid)> nodeHook;
    // The file (and the header's end of file) ends after its last page rather than where the
    // last allocation map's reach ends, as stores written by mail programs do: a 4 KiB-page file
    // then shrinks from 16.8 MB to what it holds. Readers need only the data.
    bool shortEnd = false;
};

// Node identifiers: the low five bits are the type.
enum NidType : uint32_t {
    kNidHid = 0x00,
    kNidInternal = 0x01,
    kNidNormalFolder = 0x02,
    kNidSearchFolder = 0x03,
    kNidNormalMessage = 0x04,
    kNidAttachment = 0x05,
    kNidAssocMessage = 0x08,
    kNidHierarchyTable = 0x0D,
    kNidContentsTable = 0x0E,
    kNidAssocContentsTable = 0x0F,
    kNidSearchContentsTable = 0x10,
    kNidAttachmentTable = 0x11,
    kNidRecipientTable = 0x12,
    kNidLtp = 0x1F,
};
constexpr uint32_t MakeNid(uint32_t type, uint32_t index) { return (index << 5) | type; }
constexpr uint32_t NidIndex(uint32_t nid) { return nid >> 5; }

// One entry of a subnode tree: a node inside a node, with its own data and subnodes.
struct SubnodeRef {
    uint32_t nid = 0;
    uint64_t dataBid = 0;
    uint64_t subBid = 0;
};

class NdbWriter {
public:
    // Writes to an open file positioned anywhere; the writer owns the positions it uses.
    explicit NdbWriter(std::FILE* file, const NdbOptions& options = {});
    // Bytes of a BID or NID field in the node database structures: 4 (ANSI) or 8.
    size_t IdSize() const;

    // One data block (at most kMaxBlockData bytes); its BID. With `badCrc` the trailer's CRC
    // is wrong (for tests of damaged files).
    uint64_t WriteBlock(const uint8_t* data, size_t size, bool badCrc = false);
    // Data of any size: one block, or a data tree over blocks of kMaxBlockData bytes.
    // Empty data gives BID 0.
    uint64_t WriteData(const Bytes& data);
    // A data tree over blocks whose contents the caller chose (heap pages, table rows).
    // `badCrcFirst`: the first block's trailer CRC is wrong.
    uint64_t WriteBlocks(const std::vector<Bytes>& blocks, bool badCrcFirst = false);
    // One more node uses the block (and the blocks below it) as its data.
    void AddReference(uint64_t bid);
    // 4 KiB-page files with compress: a data block that inflates to up to 65,535 bytes, as far
    // as its trailer's size reaches (more than this writer puts in a block). For crafted stores
    // whose values inflate far past the file; it must compress into one block.
    uint64_t WriteInflatingBlock(const Bytes& data) { return WriteRawBlock(data.data(), data.size(), false, false, true); }
    // A block of the internal kind (data tree, subnode tree) holding exactly these bytes.
    uint64_t WriteInternalBlock(const Bytes& data) { return WriteRawBlock(data.data(), data.size(), true); }
    // The same, compressed as WriteInflatingBlock compresses a data block: an index of a data tree
    // larger than the writer's blocks, or padded to inflate far past what it takes in the file.
    uint64_t WriteInflatingInternalBlock(const Bytes& data)
    {
        return WriteRawBlock(data.data(), data.size(), true, false, true);
    }
    // A subnode tree over the entries (in any order); 0 when there are none.
    uint64_t WriteSubnodes(std::vector<SubnodeRef> entries);

    // A top-level node of the node B-tree.
    void AddNode(uint32_t nid, uint64_t dataBid, uint64_t subBid, uint32_t parentNid);
    // The node's entry names `parent` as its parent, whatever it was added with (before or after
    // this call): for crafted stores whose objects name a parent the store lacks.
    void Reparent(uint32_t nid, uint32_t parent) { m_parents[nid] = parent; }

    // Writes the B-trees, the allocation maps and the header. `nextNidIndex` holds the next
    // free index for each of the 32 NID types.
    void Finish(const std::vector<uint32_t>& nextNidIndex);

private:
    struct BlockEntry {
        uint64_t bid, ib;
        uint16_t cb;
        uint16_t refs; // as Outlook counts: the tree's own reference and one per user
    };
    struct NodeEntry {
        uint32_t nid;
        uint64_t dataBid, subBid;
        uint32_t parent;
    };
    struct PageRef {
        uint64_t key, bid, ib;
    };

    uint64_t WriteRawBlock(const uint8_t* data, size_t size, bool internal, bool badCrc = false,
                           bool inflating = false);
    void PutId(Bytes& b, uint64_t v) const;
    void FinishPage(Bytes& p, uint8_t ptype, uint16_t sig, uint64_t bid, uint64_t ib);
    uint64_t Allocate(size_t size, size_t align);
    void MarkAllocated(uint64_t ib, uint64_t size);
    void WriteAt(uint64_t ib, const uint8_t* data, size_t size);
    uint64_t WriteDataTree(std::vector<uint64_t> bids, uint64_t total);
    PageRef WritePage(uint8_t ptype, const Bytes& entries, size_t count, size_t maxCount, uint8_t entrySize,
                      uint8_t level);
    template <typename Leaf> PageRef WriteBTree(uint8_t ptype, size_t count, size_t leafSize, Leaf leaf);
    void WriteMaps(uint64_t eof, uint64_t& amapLast, uint64_t& amapFree);
    void WriteHeader(const std::vector<uint32_t>& nextNidIndex, uint64_t eof, uint64_t amapLast,
                     uint64_t amapFree, const PageRef& nbt, const PageRef& bbt);

    std::FILE* m_file;
    NdbOptions m_options;
    uint64_t m_cursor;      // next free byte for blocks and pages
    uint64_t m_nextBid = 4; // blocks: steps of 4, bit 1 marks internal blocks
    uint64_t m_nextPageBid = 1;
    std::vector<BlockEntry> m_blocks;
    std::vector<NodeEntry> m_nodes;
    std::map<uint32_t, uint32_t> m_parents; // Reparent's
    std::vector<uint8_t> m_amap; // one bit per allocation unit from the first map page on
    Bytes m_scratch;
    Bytes m_packed;
};

} // namespace pst
