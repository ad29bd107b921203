// The node database of a PST or OST file: the header, the node and block B-trees (searched page by
// page on demand, never loaded whole), blocks with their trailers checked, the encodings, the
// compressed blocks of 4 KiB-page files, data trees and subnode trees. Read-only; plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace pstfile {

using Bytes = std::vector<uint8_t>;

// Data that cannot be what the format says it is (a damaged or foreign file), or a file that
// cannot be read. what() says which part and why.
class FormatError : public std::runtime_error {
public:
    // A failure of the file as a whole (it cannot be opened, or is no store): message names it.
    explicit FormatError(const std::string& message) : std::runtime_error(message), m_cause(message) {}
    // Damage within the file: what() names the file, Cause() names only the damage, for callers
    // that name the file apart.
    FormatError(const std::string& file, const std::string& cause)
        : std::runtime_error("'" + file + "': " + cause), m_cause(cause)
    {
    }
    const std::string& Cause() const { return m_cause; }

private:
    std::string m_cause;
};

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) { return static_cast<uint32_t>(Le16(p)) | static_cast<uint32_t>(Le16(p + 2)) << 16; }
inline uint64_t Le64(const uint8_t* p) { return static_cast<uint64_t>(Le32(p)) | static_cast<uint64_t>(Le32(p + 4)) << 32; }

// The CRC of the format: reflected CRC-32 polynomial, started at 0 and not inverted.
uint32_t Crc(const uint8_t* data, size_t size);

enum class Format { Ansi, Unicode, Unicode4k };
enum class Encoding : uint8_t { None = 0, Permute = 1, Cyclic = 2 };

// Undoes the encoding of an external block's data in place; key is the block's ID.
void Decode(Encoding encoding, uint64_t key, uint8_t* data, size_t size);

// Node identifiers: the low five bits are the type.
enum NidType : uint32_t {
    kNidTypeHid = 0x00,
    kNidTypeNormalFolder = 0x02,
    kNidTypeSearchFolder = 0x03,
    kNidTypeNormalMessage = 0x04,
    kNidTypeAttachment = 0x05,
    kNidTypeAssocMessage = 0x08,
    kNidTypeHierarchyTable = 0x0D,
    kNidTypeContentsTable = 0x0E,
    kNidTypeAttachmentTable = 0x11,
};
constexpr uint32_t NidType(uint32_t nid) { return nid & 0x1F; }
constexpr uint32_t NidWithType(uint32_t nid, uint32_t type) { return (nid & ~0x1Fu) | type; }

struct NodeEntry {
    uint32_t nid = 0;
    uint64_t dataBid = 0;
    uint64_t subBid = 0;
    uint32_t parent = 0;
};

struct SubnodeEntry {
    uint32_t nid = 0;
    uint64_t dataBid = 0;
    uint64_t subBid = 0;
};

struct BlockInfo {
    uint64_t bid = 0;
    uint64_t offset = 0;
    uint16_t size = 0; // as stored (compressed size for compressed blocks)
};

class NodeDatabase;

// What one pass over a store (the tree fill, one report) may make the reader do, and what it has
// done, in proportion to the file's size: a crafted file can name one part of itself any number of
// times (shared, repeated or nested structures no single rule names), so every read is charged
// against this, once, before it is made.
struct Budget {
    uint64_t bytes = 0;   // blocks read (their room in the file, or an eighth of what they inflate to), heap items copied
    uint64_t objects = 0; // rows of tables opened, heap B-tree records, subnodes, folders and items handed out
    uint64_t names = 0;   // characters of folder names handed out, each folder's own once
    uint64_t paths = 0;   // characters of the folder paths handed out, stand-ins' too (callers keep them)
    // inflated: what the compressed blocks read so far hold beyond the room they take, each block
    // once; objects and names are allowed for it as for the file's own bytes.
    static Budget For(uint64_t fileSize, uint64_t inflated = 0);
};

inline constexpr char kOverBudget[] =
    "the file asks for more reading than its size allows: its parts are shared or repeated";

// The blocks of one piece of data (a node's data or a subnode's), one level or two of
// indirection resolved at construction; the data blocks themselves are read on demand.
class DataTree {
public:
    DataTree(NodeDatabase& ndb, uint64_t bid);
    size_t BlockCount() const { return m_leaves.size(); }
    uint64_t BlockId(size_t index) const { return m_leaves.at(index); }
    // Block index of the tree, decoded and inflated.
    Bytes Block(size_t index) const;
    // All blocks one after another; past limit bytes, throws FormatError, or, with cut, ends
    // there (the rest is not read).
    Bytes All(size_t limit, bool cut = false) const;

private:
    NodeDatabase& m_ndb;
    std::vector<uint64_t> m_leaves;
};

class NodeDatabase {
public:
    // Opens a regular file read-only. Throws FormatError naming path when the file cannot be
    // opened, is not a regular file, is not a PST or OST file, or its header is damaged.
    explicit NodeDatabase(const std::string& path);
    ~NodeDatabase();
    NodeDatabase(const NodeDatabase&) = delete;
    NodeDatabase& operator=(const NodeDatabase&) = delete;

    Format GetFormat() const { return m_format; }
    uint64_t FileSize() const { return m_fileSize; }
    const std::string& Path() const { return m_path; }

    // nullopt: the node B-tree has no such node. Throws FormatError on a damaged tree.
    std::optional<NodeEntry> FindNode(uint32_t nid);
    // nullopt: the block B-tree has no such block.
    std::optional<BlockInfo> FindBlock(uint64_t bid);
    // The data of one block: checked against its trailer, decoded when external, inflated when
    // compressed. Throws FormatError when it is missing or damaged.
    Bytes ReadBlock(uint64_t bid);
    // The entries of a subnode tree, in NID order; empty for bid 0.
    std::vector<SubnodeEntry> ReadSubnodes(uint64_t bid);
    // Whether the block B-tree has the block (throws FormatError on a damaged tree).
    bool HasBlock(uint64_t bid);
    // Calls visit for every leaf entry of the node B-tree that can be read, in key order;
    // damaged pages are passed over with what lies below them. Returns how many were.
    size_t ForEachNode(const std::function<void(const NodeEntry&)>& visit);

    // What this pass has cost so far, and what it may cost. A pass opens the file afresh: nothing
    // of one pass's reading carries over to the next. The budget of a pass grows with what its
    // compressed blocks inflate to (Budget::For); one set here stays as set.
    const Budget& WorkDone() const { return m_work; }
    const Budget& PassBudget() const { return m_budget; }
    void SetPassBudget(const Budget& budget)
    {
        m_budget = budget;
        m_budgetSet = true;
    }
    // Charge n objects, or n characters of names or paths, to the pass: past its budget, throws
    // FormatError (kOverBudget) and charges nothing.
    void CountEntries(uint64_t n) { Spend(m_work.objects, m_budget.objects, n); }
    void CountNames(uint64_t n) { Spend(m_work.names, m_budget.names, n); }
    void CountPaths(uint64_t n) { Spend(m_work.paths, m_budget.paths, n); }
    void CountBytes(uint64_t n) { Spend(m_work.bytes, m_budget.bytes, n); }
    // Throws FormatError (kOverBudget) when the budget of this pass is spent.
    void CheckBudget() const;

    // Searches and walks that went through a B-tree page failing its checksum (such a page is
    // read when its layout holds, but what it says may be wrong): how many so far, and the last
    // such page. Callers compare the count before and after a read to know whether to trust it.
    uint64_t SuspectReads() const { return m_suspectReads; }
    std::string SuspectPage() const;

private:
    void Spend(uint64_t& spent, uint64_t allowed, uint64_t n);
    Bytes ReadCheckedBlock(uint64_t bid, const std::optional<BlockInfo>& info, size_t room);
    [[noreturn]] void OverBudget() const;
    struct Page;
    template <class Visit> bool Search(bool nodeTree, uint64_t key, Visit visit);
    const uint8_t* ReadPage(uint64_t offset, uint64_t bid, uint8_t type, bool& suspect);
    void NoteSuspect(uint64_t offset);
    void ReadAt(uint64_t offset, uint8_t* into, size_t size);
    struct Window {
        Bytes data;
        uint64_t start = ~uint64_t{0};
        uint64_t used = 0;
    };
    // A few windows, so that reads of the messages and of a table's rows, each moving through
    // the file on its own, do not evict one another.
    const uint8_t* ReadNear(Window* windows, size_t count, uint64_t offset, size_t size);
    void ParseHeader();
    // lead and how far the file falls short of the size its header gives; "" when it does not.
    std::string CutShort(const std::string& lead) const;

    std::string m_path;
    int m_fd = -1;
    uint64_t m_fileSize = 0;
    uint64_t m_writtenSize = 0; // as the header gives it
    Format m_format = Format::Unicode;
    Encoding m_encoding = Encoding::None;
    uint64_t m_nbtBid = 0, m_nbtOffset = 0, m_bbtBid = 0, m_bbtOffset = 0;
    size_t m_pageSize = 512;

    // Direct-mapped cache of B-tree pages, keyed by offset.
    std::unique_ptr<uint8_t[]> m_cache; // filled as pages are read
    std::vector<uint64_t> m_cacheTags;
    std::vector<uint8_t> m_cacheSuspect; // the page fails its checksum
    Bytes m_scratch;
    Window m_windows[3];
    uint64_t m_reads = 0;
    // Blocks that failed (missing, damaged): asked again, they fail again without a read. A store
    // can name millions of blocks it lacks: each block keeps only which cause it failed for, and
    // each cause, worded without the block, is kept once.
    struct FailedCause {
        std::string text; // kBlockMark where the block's ID goes, kPlaceMark where its size and offset go
        bool ofFile;      // the cause names the file itself (a read that failed), not the damage within
    };
    std::optional<uint32_t> FailedBefore(uint64_t key) const;
    void RememberFailure(uint64_t bid, const FormatError& error, const std::optional<BlockInfo>& info, size_t room);
    [[noreturn]] void FailAgain(uint64_t key, uint32_t cause) const;
    std::vector<FailedCause> m_failedCauses;
    std::unordered_map<std::string, uint32_t> m_failedCauseIndex;
    // Open addressing by block key (even: kNoBlock marks an empty slot); the cause's index, its top
    // bit the low bit of the ID the block was first asked by.
    std::vector<uint64_t> m_failedKeys;
    std::vector<uint32_t> m_failedOf;
    size_t m_failedCount = 0;
    // Offset and stored size of failed blocks whose cause names where they lie (past the end of a
    // file cut short): those alone.
    std::unordered_map<uint64_t, std::pair<uint64_t, uint16_t>> m_failedPlaces;
    Budget m_work;
    Budget m_budget;
    bool m_budgetSet = false;
    // What inflating has added to what the file holds, and which blocks (by offset, one bit per
    // 512 bytes) have added theirs: each once, however often it is read.
    void CreditInflated(uint64_t offset, uint64_t bytes);
    uint64_t m_inflated = 0;
    std::vector<bool> m_inflatedBlocks;
    uint64_t m_suspectReads = 0;
    uint64_t m_suspectPage = 0; // offset of the last page failing its checksum
};

} // namespace pstfile
