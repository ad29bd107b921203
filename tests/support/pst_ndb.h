// The node database layer of a Unicode PST file: blocks with their trailers, data trees for
// data above one block, subnode trees, the node and block B-trees, the allocation maps and the
// header. Blocks are written one after another as they come; the B-trees, maps and header
// follow when the file is finished.
#pragma once

#include <cstdint>
#include <cstdio>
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

inline constexpr size_t kMaxBlockData = 8176; // 8 KB block less its trailer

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
    explicit NdbWriter(std::FILE* file);

    // One data block (at most kMaxBlockData bytes); its BID.
    uint64_t WriteBlock(const uint8_t* data, size_t size);
    // Data of any size: one block, or a data tree over blocks of kMaxBlockData bytes.
    // Empty data gives BID 0.
    uint64_t WriteData(const Bytes& data);
    // A data tree over blocks whose contents the caller chose (heap pages, table rows).
    uint64_t WriteBlocks(const std::vector<Bytes>& blocks);
    // One more node uses the block (and the blocks below it) as its data.
    void AddReference(uint64_t bid);
    // A subnode tree over the entries (in any order); 0 when there are none.
    uint64_t WriteSubnodes(std::vector<SubnodeRef> entries);

    // A top-level node of the node B-tree.
    void AddNode(uint32_t nid, uint64_t dataBid, uint64_t subBid, uint32_t parentNid);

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

    uint64_t WriteRawBlock(const uint8_t* data, size_t size, bool internal);
    uint64_t Allocate(size_t size, size_t align);
    void MarkAllocated(uint64_t ib, uint64_t size);
    void WriteAt(uint64_t ib, const uint8_t* data, size_t size);
    uint64_t WriteDataTree(std::vector<uint64_t> bids, uint64_t total);
    PageRef WritePage(uint8_t ptype, const Bytes& entries, uint8_t count, uint8_t maxCount, uint8_t entrySize,
                      uint8_t level);
    template <typename Leaf> PageRef WriteBTree(uint8_t ptype, size_t count, uint8_t leafSize, Leaf leaf);
    void WriteMaps(uint64_t eof, uint64_t& amapLast, uint64_t& amapFree);
    void WriteHeader(const std::vector<uint32_t>& nextNidIndex, uint64_t eof, uint64_t amapLast,
                     uint64_t amapFree, const PageRef& nbt, const PageRef& bbt);

    std::FILE* m_file;
    uint64_t m_cursor;      // next free byte for blocks and pages
    uint64_t m_nextBid = 4; // blocks: steps of 4, bit 1 marks internal blocks
    uint64_t m_nextPageBid = 1;
    std::vector<BlockEntry> m_blocks;
    std::vector<NodeEntry> m_nodes;
    std::vector<uint8_t> m_amap; // one bit per 64 bytes from the first map page on
    Bytes m_scratch;
};

} // namespace pst
