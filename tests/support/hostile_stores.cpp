/*
 * Writes small PST stores that are malformed or costly to read, each built from a model store
 * through WriteStore, with a node hook that swaps the data and subnode BIDs the writer offers for
 * chosen nodes. WriteWith changes only the first node that matches a NID type or an exact NID;
 * WriteReplacing runs one Replace per named NID. Both throw WriteError when a target is never met,
 * and several public builders also throw when their arguments exceed what one block or index can
 * hold. The helpers in the anonymous namespace build the pieces that replacements write: row-ID
 * and text tables, attachment tables, property contexts of raw records, data trees, and blocks of
 * a repeated unit. When several nodes are made to name the same block, ndb.AddReference is called
 * once for each user after the first.
 */
#include "tests/support/hostile_stores.h"

#include "tests/support/pst_ltp.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_builder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace pst::hostile {

namespace {
// Because this value is below 0x20, WriteWith compares it with the low five bits of each NID, so
// it selects by type rather than by an exact NID.
constexpr uint32_t kFirstMessage = kNidNormalMessage; // any node of this type: the first one met

// Three mails give a message node that WriteWith can find, and rows for the contents table that
// RowsInMissingBlocks replaces.
model::StoreModel Inbox()
{
    model::StoreModel store = model::Store("Mailbox");
    store.Add(model::Folder("Inbox").Add(model::Mail("One")).Add(model::Mail("Two")).Add(model::Mail("Three")));
    return store;
}

// Writes the store with `fault` applied to the first node of the given type (or the node with
// the given NID); the NID of that node.
template <class Fault>
uint32_t WriteWith(const model::StoreModel& store, const std::string& path, uint32_t target, Fault fault)
{
    // Holds the NID that was changed; 0 means none yet. Once it is set, the early return below
    // stops any later node from matching, so only one node is changed.
    uint32_t hit = 0;
    WriteOptions options;
    options.nodeHook = [&](NdbWriter& ndb, uint32_t nid, uint64_t& dataBid, uint64_t& subBid) {
        // A NID keeps its type in its low five bits, so a target below 0x20 is taken as a type and
        // compared with nid & 0x1F, while any larger target must equal the whole NID.
        const bool byType = target < 0x20;
        if (hit != 0 || (byType ? (nid & 0x1F) != target : nid != target))
            return;
        // Recorded before the change runs, so a throw from `fault` still leaves the node counted;
        // the change may overwrite dataBid and subBid through the references.
        hit = nid;
        fault(ndb, dataBid, subBid);
    };
    WriteStore(store, path, options);
    // Stops a test from running against a file that was written without the change.
    if (hit == 0)
        throw WriteError("the store has no node to spoil");
    return hit;
}

// The four bytes that open every index and tree block built here: a type, a level and a 16-bit
// entry count. A count above 65,535 would be cut by the cast, so the callers cap their counts
// first.
Bytes Header(uint8_t type, uint8_t level, size_t count)
{
    Bytes b;
    Put8(b, type);
    Put8(b, level);
    Put16(b, static_cast<uint16_t>(count));
    return b;
}

// A table of one column, the row ID, whose rows (five bytes: the ID and the cell bitmap) lie in
// subnode kRowIdRows; the BID of its heap.
constexpr uint32_t kRowIdRows = MakeNid(kNidLtp, 0x7000);
// Only the heap holding the table info is written here; the caller must place the rows in subnode
// kRowIdRows and list that subnode in the node's subnode tree.
uint64_t RowIdTable(NdbWriter& ndb, bool wideIds)
{
    // Table-info signature, one column, then the end offsets of the row's groups: all data ends at
    // byte 4 and the cell bitmap takes byte 5, which gives the five-byte rows.
    Bytes info;
    Put8(info, 0x7C);
    Put8(info, 1);
    for (uint16_t end : {4, 4, 4, 5})
        Put16(info, end);
    Put32(info, 0);          // no row index
    Put32(info, kRowIdRows); // the rows, in a subnode
    Put32(info, 0);
    // The descriptor of the single column: its tag, data offset 0, four bytes wide, and bit 0 of
    // the cell bitmap, the bit that row value 0x80 sets.
    Put32(info, 0x67F20003);
    Put16(info, 0);
    Put8(info, 4);
    Put8(info, 0);
    // The info allocation becomes the heap's root; the heap's pages are written as blocks, and the
    // BID returned is the node's new data.
    HeapBuilder heap(0x7C, wideIds);
    heap.SetRoot(heap.Allocate(info));
    return ndb.WriteBlocks(heap.TakePages());
}

using Replace = std::function<void(NdbWriter&, uint64_t& dataBid, uint64_t& subBid)>;

// Writes the store with each node named given the data and subnodes its Replace writes.
void WriteReplacing(const model::StoreModel& store, const std::string& path, WriteOptions options,
                    const std::map<uint32_t, Replace>& replace)
{
    // Set of NIDs already replaced: insert(...).second is false on a repeat, so each Replace runs
    // once even if the writer meets its NID again.
    std::set<uint32_t> hit;
    options.nodeHook = [&](NdbWriter& ndb, uint32_t nid, uint64_t& dataBid, uint64_t& subBid) {
        const auto it = replace.find(nid);
        if (it != replace.end() && hit.insert(nid).second)
            it->second(ndb, dataBid, subBid);
    };
    WriteStore(store, path, options);
    // A size below the map's means at least one named NID never reached the hook, so nothing was
    // replaced for it.
    if (hit.size() != replace.size())
        throw WriteError("the store has no node to replace");
}

// A Unicode store ending after its last page: what a pass may cost follows the file's size, which
// would otherwise be a whole map's reach (250 KB) of mostly nothing.
WriteOptions ShortUnicode()
{
    // Used when a store's data is written by hand and small, so that reading cost is measured
    // against a small file.
    WriteOptions options;
    options.shortEnd = true;
    return options;
}

WriteOptions Compressed4k()
{
    WriteOptions options;
    options.format = Format::Unicode4k;
    options.compress = true;
    options.shortEnd = true; // else the file fills a whole map's reach (16.8 MB)
    return options;
}

// A folder's contents table shares the folder's NID index and differs only in the type bits.
constexpr uint32_t ContentsOf(uint32_t folder) { return MakeNid(kNidContentsTable, NidIndex(folder)); }
// The hierarchy table of the IPM subtree: the list of top-level folders that MailsListedByFolders,
// FolderItsParentDoesNotList and others rewrite.
constexpr uint32_t kTopHierarchy = MakeNid(kNidHierarchyTable, NidIndex(kNidIpmSubtree));
constexpr uint32_t kAttachmentTable = 0x671; // among a message's subnodes
// Subnode NIDs used inside one message: kLongValue holds a value too long for the heap, and
// kAttachmentNode is the attachment's own property context.
constexpr uint32_t kLongValue = MakeNid(kNidLtp, 0x400);
constexpr uint32_t kAttachmentNode = MakeNid(kNidAttachment, 0x401);
constexpr uint32_t kRead = 0x01, kReadWithAttachments = 0x11; // message flags

// Inbox gets one mail per subject, in the order given, then otherFolders empty folders named "Copy
// 1" to "Copy n" follow it as siblings, numbered as FolderAfterInbox(1..n).
model::StoreModel InboxWith(std::vector<std::string> subjects, int otherFolders = 0)
{
    model::StoreModel store = model::Store("Mailbox");
    model::FolderModel inbox = model::Folder("Inbox");
    for (std::string& subject : subjects)
        inbox.Add(model::Mail(std::move(subject)));
    store.Add(std::move(inbox));
    for (int i = 1; i <= otherFolders; ++i)
        store.Add(model::Folder("Copy " + std::to_string(i)));
    return store;
}

// The NID of the folder written `index` places after Inbox (which has no subfolders).
constexpr uint32_t FolderAfterInbox(int index) { return kInbox + static_cast<uint32_t>(index) * 0x20; }

// A table of one text column, written in blocks of its own.
using TextRows = std::vector<std::pair<uint32_t, std::string>>;
// Returns a Replace rather than writing at once, so it can be stored in a replacement map and run
// by the writer when the node comes up. The rows are moved into the closure and converted to
// UTF-16 on each call; calling it twice writes two independent copies.
Replace TableOf(model::PropTag column, TextRows rows, bool wideIds)
{
    return [column, rows = std::move(rows), wideIds](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        std::vector<TableRow> table;
        for (const auto& [id, text] : rows)
            table.push_back({id, {Utf16(text)}});
        // The counter SubnodeList draws the table's own subnode numbers from; passed by reference,
        // it starts at 0x400.
        uint32_t next = 0x400;
        SubnodeList subnodes(ndb, next);
        LtpOptions ltp;
        ltp.wideHeapIds = wideIds;
        dataBid = ndb.WriteBlocks(BuildTableContext({column}, table, subnodes, ltp));
        subBid = subnodes.Write();
    };
}

// A message's attachment table whose rows name these attachments (by method 1).
SubnodeRef AttachmentTable(NdbWriter& ndb, bool wideIds, const std::vector<uint32_t>& attachments)
{
    // Each row gives AttachMethod the four-byte value 1. Nothing here drops repeats:
    // OneMailNamedOften passes the same NID attachmentRows times.
    std::vector<TableRow> rows;
    for (uint32_t nid : attachments)
        rows.push_back({nid, {Bytes{1, 0, 0, 0}}});
    uint32_t next = 0x400;
    SubnodeList subnodes(ndb, next);
    LtpOptions ltp;
    ltp.wideHeapIds = wideIds;
    const uint64_t data = ndb.WriteBlocks(BuildTableContext({model::tag::AttachMethod}, rows, subnodes, ltp));
    // Returned as the entry for NID 0x671, ready to be listed among the message's subnodes next to
    // the attachments it names.
    return {kAttachmentTable, data, subnodes.Write()};
}

// A property context of records as they are given, a repeated id included: Int32s, texts on
// its heap and values in subnodes.
class Records {
public:
    // The heap carries client signature 0xBC; records stay in the order they are added, repeats
    // included, until Write sorts them.
    explicit Records(bool wideIds) : m_heap(0xBC, wideIds) {}
    // Type 0x0003 keeps the integer in the record itself; type 0x001F records hold a heap ID
    // (Text) or a subnode NID (InSubnode), which the caller must then list in the node's subnodes.
    Records& Int(uint16_t id, uint32_t value) { return Add(id, 0x0003, value); }
    Records& Text(uint16_t id, const std::string& utf8) { return Add(id, 0x001F, m_heap.Allocate(Utf16(utf8))); }
    Records& InSubnode(uint16_t id, uint32_t nid) { return Add(id, 0x001F, nid); }

    // The BID of its heap; the records in id order (a heap B-tree of one level below the top
    // when they do not fit in one allocation).
    uint64_t Write(NdbWriter& ndb)
    {
        // Each record is eight bytes (id, type, four-byte value), so this many records fill one
        // heap allocation.
        constexpr size_t kPerLeaf = kMaxHeapItem / 8;
        // A stable sort keeps records with the same id in the order they were added, which
        // MailOfRecords relies on when an id repeats.
        std::stable_sort(m_records.begin(), m_records.end(), [](const Bytes& a, const Bytes& b) {
            return Le16(a) < Le16(b);
        });
        // Writes the records from `from` up to kPerLeaf of them as one allocation and returns its
        // heap ID.
        auto leaf = [&](size_t from) {
            Bytes b;
            for (size_t i = from; i < std::min(m_records.size(), from + kPerLeaf); ++i)
                PutBytes(b, m_records[i]);
            return m_heap.Allocate(b);
        };
        // B-tree header: signature 0xB5, two-byte keys, six-byte data, and 0 index levels, raised
        // to 1 below when the records need more than one leaf.
        Bytes header{0xB5, 2, 6, 0};
        if (m_records.size() <= kPerLeaf) {
            Put32(header, leaf(0));
        } else {
            // With 2 * kPerLeaf + 1 records, three leaves are written (kPerLeaf, kPerLeaf and 1
            // records), and the top allocation holds each leaf's first id and its heap ID.
            header[3] = 1;
            Bytes top;
            for (size_t at = 0; at < m_records.size(); at += kPerLeaf) {
                Put16(top, Le16(m_records[at]));
                Put32(top, leaf(at));
            }
            Put32(header, m_heap.Allocate(top));
        }
        m_heap.SetRoot(m_heap.Allocate(header));
        return ndb.WriteBlocks(m_heap.TakePages());
    }

private:
    // Reads a record's id from its first two bytes, low byte first.
    static uint16_t Le16(const Bytes& b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }
    // Builds the eight-byte record and keeps it; nothing is allocated on the heap until Write.
    Records& Add(uint16_t id, uint16_t type, uint32_t value)
    {
        Bytes b;
        Put16(b, id);
        Put16(b, type);
        Put32(b, value);
        m_records.push_back(std::move(b));
        return *this;
    }
    HeapBuilder m_heap;
    std::vector<Bytes> m_records;
};

// A data tree of one level over the blocks (or the one block itself).
uint64_t TreeOver(NdbWriter& ndb, const std::vector<uint64_t>& bids, uint64_t bytes)
{
    // A single block needs no tree, so its own BID is returned.
    if (bids.size() == 1)
        return bids[0];
    // After the eight-byte head (the four-byte header and the 32-bit total), each BID takes 8
    // bytes, which bounds the entry count; the total must also fit in 32 bits.
    if (bids.size() > (kMaxBlockData - 8) / 8 || bytes > 0xFFFFFFFFu)
        throw WriteError("too much for one data tree block");
    // Type 0x01 at level 1: a data tree whose entries are data blocks, with the total size of all
    // of them stored next.
    Bytes tree = Header(0x01, 1, bids.size());
    Put32(tree, static_cast<uint32_t>(bytes));
    for (uint64_t bid : bids)
        Put64(tree, bid);
    return ndb.WriteInternalBlock(tree);
}

// `bytes` bytes of `unit` repeated, in blocks of as many whole units as fit: blocks that inflate
// to 64 KB each (compressed), or plain ones; the BID of the data tree over them.
uint64_t Repeated(NdbWriter& ndb, const Bytes& unit, uint64_t bytes, bool compressed)
{
    // A compressed block may inflate to at most 0xFFFF bytes; a plain one holds kMaxBlockData.
    const size_t most = compressed ? 0xFFFF : kMaxBlockData;
    Bytes block;
    // Fills the block with whole units only: a two-byte unit with a limit of 0xFFFF gives 65,534
    // bytes.
    while (block.size() + unit.size() <= most)
        PutBytes(block, unit);
    std::vector<uint64_t> bids;
    // Every block but the last is full. For bytes = 100,000 and 65,534-byte blocks, the parts are
    // 65,534 and 34,466 bytes. When bytes is 0 no block is written and TreeOver gets an empty
    // list.
    for (uint64_t at = 0; at < bytes; at += block.size()) {
        const Bytes part(block.begin(), block.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(block.size(), bytes - at)));
        bids.push_back(compressed ? ndb.WriteInflatingBlock(part) : ndb.WriteBlock(part.data(), part.size()));
    }
    return TreeOver(ndb, bids, bytes);
}

// One UTF-16 code unit, low byte first.
Bytes Utf16Unit(char16_t c) { return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)}; }
} // namespace

// Builds the chain from the deepest folder outwards: for levels = 3, "Level 3" (with "Deepest")
// goes inside "Level 2", which goes inside "Level 1". Every folder name in the chain is added to
// foldersListedTwice, and levels below 1 leave one folder named "Level 0" or lower.
void FolderChainListedTwice(const std::string& path, int levels)
{
    model::StoreModel store = model::Store("Mailbox");
    WriteOptions options;
    model::FolderModel chain = model::Folder("Level " + std::to_string(levels)).Add(model::Mail("Deepest"));
    options.foldersListedTwice.insert(chain.name);
    for (int level = levels - 1; level >= 1; --level) {
        model::FolderModel parent = model::Folder("Level " + std::to_string(level)).Add(model::Mail("At " + std::to_string(level)));
        parent.Sub(std::move(chain));
        chain = std::move(parent);
        options.foldersListedTwice.insert(chain.name);
    }
    store.Add(std::move(chain));
    WriteStore(store, path, options);
}

// The new subnode tree is a level-1 index block whose `times` entries all have key 0 and all point
// back at the node's real subnode tree.
uint32_t SubnodeLeafNamedOften(const std::string& path, int times)
{
    return WriteWith(Inbox(), path, kFirstMessage, [&](NdbWriter& ndb, uint64_t&, uint64_t& subBid) {
        // The message must already have a subnode tree to point at; the count is capped at 510.
        if (subBid == 0 || times > 510)
            throw WriteError("no subnode tree to spoil");
        Bytes index = Header(0x02, 1, static_cast<size_t>(times));
        Put32(index, 0);
        for (int i = 0; i < times; ++i) {
            Put64(index, 0);
            Put64(index, subBid);
        }
        subBid = ndb.WriteInternalBlock(index);
    });
}

// Writes `leaves` leaf blocks of 340 entries each, with keys rising across all leaves (leaf 1
// starts at index 341). The index entry for each leaf uses that leaf's first key, and every entry
// names one data BID that no block is written for.
uint32_t SubnodeLeavesFullOfEntries(const std::string& path, int leaves)
{
    return WriteWith(Inbox(), path, kFirstMessage, [&](NdbWriter& ndb, uint64_t&, uint64_t& subBid) {
        constexpr int kPerLeaf = 340;
        // The count is capped at 510 so the level-1 index block stays within bounds.
        if (leaves > 510)
            throw WriteError("too many leaves for one index block");
        Bytes index = Header(0x02, 1, static_cast<size_t>(leaves));
        Put32(index, 0);
        for (int leaf = 0; leaf < leaves; ++leaf) {
            Bytes b = Header(0x02, 0, kPerLeaf);
            Put32(b, 0);
            for (int i = 0; i < kPerLeaf; ++i) {
                Put64(b, MakeNid(kNidLtp, static_cast<uint32_t>(leaf * kPerLeaf + i + 1)));
                Put64(b, 0x40000000u); // the same data block, which the file lacks
                Put64(b, 0);
            }
            Put64(index, MakeNid(kNidLtp, static_cast<uint32_t>(leaf * kPerLeaf + 1)));
            Put64(index, ndb.WriteInternalBlock(b));
        }
        subBid = ndb.WriteInternalBlock(index);
    });
}

// Replaces Inbox's contents table with a row-ID table whose rows tree names `missing` blocks that
// are never written, between a first block of 1,000 rows and a last one of 10.
uint32_t RowsInMissingBlocks(const std::string& path, int missing)
{
    // The contents table of the first model folder, which is Inbox in Inbox().
    const uint32_t inboxContents = MakeNid(kNidContentsTable, NidIndex(kNidFirstModelFolder));
    return WriteWith(Inbox(), path, inboxContents, [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        if (missing > 1000)
            throw WriteError("too many blocks for one index block");
        dataBid = RowIdTable(ndb, false);
        // Row IDs step by 0x20, which raises the NID index by one and keeps the type bits.
        auto rows = [](uint32_t firstId, int count) {
            Bytes b;
            for (int i = 0; i < count; ++i) {
                Put32(b, firstId + static_cast<uint32_t>(i) * 0x20);
                Put8(b, 0x80);
            }
            return b;
        };
        const Bytes first = rows(MakeNid(kNidNormalMessage, 0x7000), 1000);
        const Bytes last = rows(MakeNid(kNidNormalMessage, 0x7800), 10);
        // The stated total counts each missing block as a full 1,000 rows: for missing = 2 there
        // are 4 entries and 5,000 * 3 + 50 = 15,050 bytes.
        Bytes tree = Header(0x01, 1, static_cast<size_t>(missing) + 2);
        Put32(tree, static_cast<uint32_t>(first.size() * (static_cast<size_t>(missing) + 1) + last.size()));
        Put64(tree, ndb.WriteBlock(first.data(), first.size()));
        for (int i = 0; i < missing; ++i)
            Put64(tree, 0x40000000u + 4u * static_cast<uint32_t>(i)); // blocks the file lacks
        Put64(tree, ndb.WriteBlock(last.data(), last.size()));
        subBid = ndb.WriteSubnodes({{kRowIdRows, ndb.WriteInternalBlock(tree), 0}});
    });
}

// Inbox keeps no model mails; instead its contents table gets `mails` rows, and each row's message
// is added as a node under Inbox whose data BID no block is written for.
void MailsInMissingBlocks(const std::string& path, int mails)
{
    if (mails > 1000000)
        throw WriteError("too many mails for one data tree block of rows");
    const Replace contents = [mails](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        dataBid = RowIdTable(ndb, false);
        // Rows are five bytes each, so this many fit in one plain block.
        constexpr size_t kRowsPerBlock = kMaxBlockData / 5;
        std::vector<uint64_t> bids;
        uint64_t bytes = 0;
        Bytes rows;
        for (int i = 0; i < mails; ++i) {
            const uint32_t nid = MakeNid(kNidNormalMessage, 0x20000 + static_cast<uint32_t>(i));
            Put32(rows, nid);
            Put8(rows, 0x80); // the row ID is there
            ndb.AddNode(nid, 0x100000000ull + 4ull * static_cast<uint64_t>(i), 0, kInbox); // blocks the file lacks
            // Flushes the rows when a block is full or at the last mail. With mails = 0 nothing is
            // flushed and TreeOver receives no blocks.
            if (rows.size() / 5 == kRowsPerBlock || i + 1 == mails) {
                bids.push_back(ndb.WriteBlock(rows.data(), rows.size()));
                bytes += rows.size();
                rows.clear();
            }
        }
        subBid = ndb.WriteSubnodes({{kRowIdRows, TreeOver(ndb, bids, bytes), 0}});
    };
    WriteReplacing(InboxWith({}), path, ShortUnicode(), {{ContentsOf(kInbox), contents}});
}

// Every contents table written after Inbox's is pointed at Inbox's data and subnodes, so each
// "Copy" folder lists Inbox's three mails. AddReference is not called for these extra uses.
void ContentsTablesShared(const std::string& path, int folders)
{
    model::StoreModel store = Inbox();
    for (int i = 1; i <= folders; ++i)
        store.Add(model::Folder("Copy " + std::to_string(i)));
    const uint32_t inboxContents = MakeNid(kNidContentsTable, NidIndex(kNidFirstModelFolder));
    uint64_t data = 0, sub = 0;
    WriteOptions options;
    // Inbox is written before the folders after it.
    options.nodeHook = [&](NdbWriter&, uint32_t nid, uint64_t& dataBid, uint64_t& subBid) {
        // Inbox's contents table must reach the hook first; data stays 0 until then, which leaves
        // earlier tables alone.
        if (nid == inboxContents) {
            data = dataBid;
            sub = subBid;
        } else if ((nid & 0x1F) == kNidContentsTable && nid > inboxContents && data != 0) {
            dataBid = data;
            subBid = sub;
        }
    };
    WriteStore(store, path, options);
}

// Builds a property context whose heap B-tree has two index levels: a top allocation, then index
// allocations of up to 500 entries each, then one allocation per single record.
uint32_t HeapTreeOfManyNodes(const std::string& path, int nodes)
{
    return WriteWith(Inbox(), path, kFirstMessage, [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        constexpr int kPerIndexNode = 500;
        // Ids run from 0x1000 and must stay below 0x10000. The top level holds at most 500 index
        // nodes, so at most 500 * 500 records fit.
        if (nodes > kPerIndexNode * kPerIndexNode || nodes > 0x10000 - 0x1000)
            throw WriteError("too many nodes for two levels");
        HeapBuilder heap(0xBC, false);
        Bytes top;
        Bytes index;
        auto closeIndex = [&](uint16_t firstKey) {
            Put16(top, firstKey);
            Put32(top, heap.Allocate(index));
            index.clear();
        };
        uint16_t indexKey = 0;
        for (int i = 0; i < nodes; ++i) {
            const uint16_t id = static_cast<uint16_t>(0x1000 + i); // each property once
            // For nodes = 1,001 the index nodes start at ids 0x1000, 0x11F4 and 0x13E8, and the
            // last one holds one record.
            if (i % kPerIndexNode == 0)
                indexKey = id;
            Bytes record;
            Put16(record, id);
            Put16(record, 0x0003);
            Put32(record, static_cast<uint32_t>(i));
            Put16(index, id);
            Put32(index, heap.Allocate(record));
            // Closes an index node once it has 500 entries, or at the last record.
            if (i % kPerIndexNode == kPerIndexNode - 1 || i == nodes - 1)
                closeIndex(indexKey);
        }
        Bytes header{0xB5, 2, 6, 2}; // key size, data size, index levels
        Put32(header, heap.Allocate(top));
        heap.SetRoot(heap.Allocate(header));
        dataBid = ndb.WriteBlocks(heap.TakePages());
        subBid = 0;
    });
}

// The mail's own property context is replaced, and its attachment table names the same attachment
// node attachmentRows times. Inbox's contents table lists the mail contentsRows times.
void OneMailNamedOften(const std::string& path, int contentsRows, int attachmentRows)
{
    WriteReplacing(
        InboxWith({"Listed"}), path, WriteOptions{},
        {{InboxMail(0),
          [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
              Records attachment(false);
              attachment.Int(0x3705, 1).Int(0x0E20, 100).Text(0x3707, "notes.txt");
              const SubnodeRef table =
                  AttachmentTable(ndb, false, std::vector<uint32_t>(static_cast<size_t>(attachmentRows), kAttachmentNode));
              // The mail's flags mark it as having attachments, so readers open the attachment
              // table.
              dataBid = Records(false).Text(0x0037, "Listed").Text(0x001A, "IPM.Note").Int(0x0E07, kReadWithAttachments).Write(ndb);
              subBid = ndb.WriteSubnodes({{kAttachmentNode, attachment.Write(ndb), 0}, table});
          }},
         {ContentsOf(kInbox), TableOf(model::tag::Subject, TextRows(static_cast<size_t>(contentsRows), {InboxMail(0), "Listed"}), false)}});
}

namespace {
// The mails' nodes name as their parent what `parent` gives for each (by NID), else Inbox.
void MailsListedByFolders(const std::string& path, int mails, int folders, bool searchFolder,
                          const std::function<uint32_t(uint32_t)>& parent)
{
    // Mail i gets subject "Mail i+1", and its row uses InboxMail(i), the NID the model gives it.
    std::vector<std::string> subjects;
    TextRows rows;
    for (int i = 0; i < mails; ++i) {
        subjects.push_back("Mail " + std::to_string(i + 1));
        rows.emplace_back(InboxMail(static_cast<uint32_t>(i)), subjects.back());
    }
    std::map<uint32_t, Replace> replace;
    // The other folders come first in the top folder's table: the first to list a mail is not
    // the one it belongs to.
    TextRows top;
    for (int i = 1; i <= folders; ++i) {
        // Every "Copy" folder's contents table lists all the mails, although the mails' nodes sit
        // under Inbox.
        replace[ContentsOf(FolderAfterInbox(i))] = TableOf(model::tag::Subject, rows, false);
        top.emplace_back(FolderAfterInbox(i), "Copy " + std::to_string(i));
    }
    top.emplace_back(kInbox, "Inbox");
    // A search folder has no node in the model: its nodes are added with the top folder's table,
    // its contents under both table types readers look for.
    constexpr uint32_t kFound = MakeNid(kNidSearchFolder, 0x4000);
    if (searchFolder)
        top.emplace_back(kFound, "Found");
    const Replace hierarchy = TableOf(model::tag::DisplayName, top, false);
    const Replace contents = TableOf(model::tag::Subject, rows, false);
    // Nodes are reparented and the search folder is added while the top hierarchy table is
    // written, since the search folder has no node in the model. When `parent` is empty no mail is
    // reparented.
    replace[kTopHierarchy] = [=](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        hierarchy(ndb, dataBid, subBid);
        for (int i = 0; parent && i < mails; ++i) {
            const uint32_t mail = InboxMail(static_cast<uint32_t>(i));
            ndb.Reparent(mail, parent(mail));
        }
        if (!searchFolder)
            return;
        ndb.AddNode(kFound, Records(false).Text(0x3001, "Found").Write(ndb), 0, kNidIpmSubtree);
        // `contents` is called once per table type, so the two tables are separate copies of the
        // same rows.
        for (uint32_t type : {kNidContentsTable, kNidSearchContentsTable}) {
            uint64_t data = 0, sub = 0;
            contents(ndb, data, sub);
            ndb.AddNode(MakeNid(type, NidIndex(kFound)), data, sub, 0);
        }
    };
    WriteReplacing(InboxWith(subjects, folders), path, WriteOptions{}, replace);
}
} // namespace

// No parent function is given, so the mails stay under Inbox while other folders also list them.
void MailsListedByOtherFolders(const std::string& path, int mails, int folders, bool searchFolder)
{
    MailsListedByFolders(path, mails, folders, searchFolder, {});
}

// Every mail names the same parent NID, whatever the caller passes.
void MailsOfNoFolder(const std::string& path, int mails, int folders, uint32_t parent)
{
    MailsListedByFolders(path, mails, folders, false, [parent](uint32_t) { return parent; });
}

// Each mail names itself as its parent.
void MailsOfThemselves(const std::string& path, int mails, int folders)
{
    MailsListedByFolders(path, mails, folders, false, [](uint32_t mail) { return mail; });
}

// The top hierarchy lists Sub beside Inbox, while Inbox's own hierarchy table is replaced by an
// empty one.
void FolderItsParentDoesNotList(const std::string& path)
{
    model::StoreModel store = model::Store("Mailbox");
    store.Add(model::Folder("Inbox").Sub(model::Folder("Sub")
                                             .Add(model::Mail("One"))
                                             .Add(model::Mail("Two"))
                                             .Sub(model::Folder("Below").Add(model::Mail("Three")))));
    // Folders are numbered in tree order: Sub is the one after Inbox.
    const uint32_t sub = FolderAfterInbox(1);
    WriteReplacing(store, path, WriteOptions{},
                   {{kTopHierarchy, TableOf(model::tag::DisplayName, {{kInbox, "Inbox"}, {sub, "Sub"}}, false)},
                    {MakeNid(kNidHierarchyTable, NidIndex(kInbox)), TableOf(model::tag::DisplayName, {}, false)}});
}

// The top hierarchy lists `rows` folder NIDs from index 0x4000, all with the same name, before
// Inbox. This function writes no node for any of them.
void FoldersTheIndexLacks(const std::string& path, int rows, const std::string& name)
{
    TextRows top;
    for (int i = 0; i < rows; ++i)
        top.emplace_back(MakeNid(kNidNormalFolder, 0x4000 + static_cast<uint32_t>(i)), name);
    top.emplace_back(kInbox, "Inbox");
    WriteReplacing(InboxWith({"One", "Two", "Three"}), path, WriteOptions{},
                   {{kTopHierarchy, TableOf(model::tag::DisplayName, top, false)}});
}

// Every id becomes an Int32 record of value 0, except 0x0E07, which marks the mail as having
// attachments. Repeated ids are kept.
void MailOfRecords(const std::string& path, const std::vector<uint16_t>& ids)
{
    WriteReplacing(InboxWith({"Crafted"}), path, WriteOptions{},
                   {{InboxMail(0), [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
                         Records records(false);
                         for (uint16_t id : ids)
                             records.Int(id, id == 0x0E07 ? kReadWithAttachments : 0);
                         dataBid = records.Write(ndb);
                         subBid = 0;
                     }}});
}

// Returns 0x10001 ids: 0x10000 is cut to 0 by the cast, so id 0 appears twice, first and last.
std::vector<uint16_t> EveryPropertyIdAndOneMore()
{
    std::vector<uint16_t> ids;
    for (uint32_t id = 0; id <= 0x10000; ++id)
        ids.push_back(static_cast<uint16_t>(id));
    return ids;
}

// One long value, `bytes` of "A" in inflating blocks, is named by the message's subnodes and by
// the attachment's subnodes. Seven message properties and three attachment properties all point at
// it.
void TextsSharingOneValue(const std::string& path, uint64_t bytes)
{
    WriteReplacing(InboxWith({"Shared"}), path, Compressed4k(),
                   {{InboxMail(0), [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
                         const uint64_t value = Repeated(ndb, Utf16Unit(u'A'), bytes, true);
                         // Called once, for the second subnode list that names the value.
                         ndb.AddReference(value); // the message's and the attachment's subnode
                         Records message(true), attachment(true);
                         for (uint16_t id : {0x0C1A, 0x0C1F, 0x0042, 0x0C1E, 0x001A, 0x0037, 0x007D})
                             message.InSubnode(id, kLongValue);
                         message.Int(0x0E07, kReadWithAttachments);
                         for (uint16_t id : {0x3707, 0x3704, 0x3703})
                             attachment.InSubnode(id, kLongValue);
                         attachment.Int(0x3705, 1);
                         const SubnodeRef attached{kAttachmentNode, attachment.Write(ndb),
                                                   ndb.WriteSubnodes({{kLongValue, value, 0}})};
                         dataBid = message.Write(ndb);
                         subBid = ndb.WriteSubnodes(
                             {{kLongValue, value, 0}, attached, AttachmentTable(ndb, true, {kAttachmentNode})});
                     }}});
}

// The mail's sender text lies in a subnode, and each "Copy" folder's contents table lists the mail
// as well as Inbox.
void LongSenderInSeveralFolders(const std::string& path, uint64_t bytes, int otherFolders)
{
    std::map<uint32_t, Replace> replace;
    replace[InboxMail(0)] = [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        const uint64_t value = Repeated(ndb, Utf16Unit(u'S'), bytes, true);
        dataBid = Records(true)
                      .InSubnode(0x0C1A, kLongValue)
                      .Text(0x0037, "Long sender")
                      .Text(0x001A, "IPM.Note")
                      .Int(0x0E07, kRead)
                      .Write(ndb);
        subBid = ndb.WriteSubnodes({{kLongValue, value, 0}});
    };
    for (int i = 1; i <= otherFolders; ++i)
        replace[ContentsOf(FolderAfterInbox(i))] = TableOf(model::tag::Subject, {{InboxMail(0), "Long sender"}}, true);
    WriteReplacing(InboxWith({"Long sender"}, otherFolders), path, Compressed4k(), replace);
}

// One folder property context, one mail property context and one subnode list are written once,
// then named by `folders` folder nodes and `folders` mail nodes, each mail under its own folder.
void MailsSharingOneSender(const std::string& path, uint64_t bytes, int folders)
{
    const Replace top = [=](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        const uint64_t folderPc = Records(true).Text(0x3001, "Shared").Text(0x3613, "IPF.Note").Write(ndb);
        const uint64_t value = Repeated(ndb, Utf16Unit(u'S'), bytes, true);
        const uint64_t mailPc = Records(true)
                                    .InSubnode(0x0C1A, kLongValue)
                                    .InSubnode(0x0C1F, kLongValue)
                                    .Text(0x0C1E, "SMTP")
                                    .Text(0x0037, "Shared sender")
                                    .Text(0x001A, "IPM.Note")
                                    .Int(0x0E07, kRead)
                                    .Write(ndb);
        const uint64_t mailSub = ndb.WriteSubnodes({{kLongValue, value, 0}});
        TextRows rows{{kInbox, "Inbox"}};
        for (int i = 0; i < folders; ++i) {
            const uint32_t folder = CraftedFolder(static_cast<uint32_t>(i));
            rows.emplace_back(folder, "Shared");
            // The first folder and mail are the blocks' first users; each later one adds one
            // reference to each shared block.
            if (i > 0) {
                ndb.AddReference(folderPc);
                ndb.AddReference(mailPc);
                ndb.AddReference(mailSub);
            }
            ndb.AddNode(folder, folderPc, 0, kNidIpmSubtree);
            // Mail NIDs use indexes from 0x30000, and each mail's parent is the folder added just
            // before it.
            ndb.AddNode(MakeNid(kNidNormalMessage, 0x30000 + static_cast<uint32_t>(i)), mailPc, mailSub, folder);
        }
        TableOf(model::tag::DisplayName, rows, true)(ndb, dataBid, subBid);
    };
    WriteReplacing(InboxWith({}), path, Compressed4k(), {{kTopHierarchy, top}});
}

// The mail's 0x007D text is `bytes` bytes of newline code units in a subnode; compressed selects
// inflating blocks, the 4K format and wide heap IDs together.
void NewlineHeaders(const std::string& path, uint64_t bytes, bool compressed)
{
    WriteReplacing(InboxWith({"Headers"}), path, compressed ? Compressed4k() : WriteOptions{},
                   {{InboxMail(0), [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
                         const uint64_t value = Repeated(ndb, Utf16Unit(u'\n'), bytes, compressed);
                         dataBid = Records(compressed)
                                       .Text(0x0037, "Headers")
                                       .Text(0x001A, "IPM.Note")
                                       .Int(0x0E07, kRead)
                                       .InSubnode(0x007D, kLongValue)
                                       .Write(ndb);
                         subBid = ndb.WriteSubnodes({{kLongValue, value, 0}});
                     }}});
}

// The rows tree repeats one five-byte row for the mail. A compressed block holds 13,107 rows
// (65,535 bytes), so rows = 30,000 gives blocks of 65,535, 65,535 and 18,930 bytes.
void RowsInflatingPastTheFile(const std::string& path, uint64_t rows)
{
    WriteReplacing(InboxWith({"Inbox mail"}), path, Compressed4k(),
                   {{ContentsOf(kInbox), [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
                         Bytes row;
                         Put32(row, InboxMail(0));
                         Put8(row, 0x80); // the row ID is there
                         dataBid = RowIdTable(ndb, true);
                         subBid = ndb.WriteSubnodes({{kRowIdRows, Repeated(ndb, row, rows * row.size(), true), 0}});
                     }}});
}

void InnerBlockNamedOften(const std::string& path, int mails, int times)
{
    // The top block holds 8 bytes and a BID a time, and inflates to 65,535 bytes at most.
    if (times < 1 || times > 8189)
        throw WriteError("an index block names 1 to 8,189 blocks");
    std::vector<std::string> subjects;
    std::map<uint32_t, Replace> replace;
    // Shared by every copy of the closures, since std::function copies them; whichever mail the
    // writer reaches first writes the blocks, and the rest only add references.
    auto top = std::make_shared<uint64_t>(0);
    for (int i = 0; i < mails; ++i) {
        subjects.push_back("Mail " + std::to_string(i + 1));
        replace[InboxMail(static_cast<uint32_t>(i))] = [top, times](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
            if (*top == 0) {
                // An inner tree block with no entries, padded with zeros to inflate to 65,535
                // bytes.
                Bytes inner = Header(0x01, 1, 0);
                Put32(inner, 0);
                inner.resize(0xFFFF, 0);
                const uint64_t innerBid = ndb.WriteInflatingInternalBlock(inner);
                // A level-2 tree naming that one inner block `times` times; its stated size is 0.
                Bytes tree = Header(0x01, 2, static_cast<size_t>(times));
                Put32(tree, 0);
                for (int t = 0; t < times; ++t)
                    Put64(tree, innerBid);
                *top = ndb.WriteInflatingInternalBlock(tree);
            } else {
                ndb.AddReference(*top);
            }
            dataBid = *top;
            subBid = 0;
        };
    }
    WriteReplacing(InboxWith(subjects), path, Compressed4k(), replace);
}

// The first mail reached writes one attachment property context, named by `attachments` subnode
// entries, an attachment table listing them, and the mail's property context; every other mail
// names the same data and subnodes.
void MailsSharingAttachments(const std::string& path, int mails, int attachments)
{
    if (attachments < 1 || attachments > 60000)
        throw WriteError("1 to 60,000 attachments share one property context");
    std::map<uint32_t, Replace> replace;
    // A data BID of 0 means nothing has been written yet.
    auto shared = std::make_shared<std::pair<uint64_t, uint64_t>>(0, 0); // the mails' data and subnodes
    for (int i = 0; i < mails; ++i) {
        replace[InboxMail(static_cast<uint32_t>(i))] = [shared, attachments](NdbWriter& ndb, uint64_t& dataBid,
                                                                             uint64_t& subBid) {
            if (shared->first == 0) {
                Records attachment(false);
                attachment.Int(0x3705, 1).Int(0x0E20, 100).Text(0x3707, "shared.txt");
                const uint64_t pc = attachment.Write(ndb);
                std::vector<uint32_t> nids;
                std::vector<SubnodeRef> entries;
                for (int a = 0; a < attachments; ++a) {
                    nids.push_back(MakeNid(kNidAttachment, 0x1000 + static_cast<uint32_t>(a)));
                    entries.push_back({nids.back(), pc, 0});
                    // The first entry is the context's own use; each further entry adds one
                    // reference.
                    if (a > 0)
                        ndb.AddReference(pc);
                }
                entries.push_back(AttachmentTable(ndb, false, nids));
                shared->first = Records(false)
                                    .Text(0x0037, "Shared")
                                    .Text(0x001A, "IPM.Note")
                                    .Int(0x0E07, kReadWithAttachments)
                                    .Write(ndb);
                shared->second = ndb.WriteSubnodes(entries);
            } else {
                ndb.AddReference(shared->first);
                ndb.AddReference(shared->second);
            }
            dataBid = shared->first;
            subBid = shared->second;
        };
    }
    WriteReplacing(InboxWith(std::vector<std::string>(static_cast<size_t>(mails), "Shared")), path, ShortUnicode(),
                   replace);
}

// chained gives one chain of `folders` levels; otherwise `folders` chains of one folder each.
void FoldersSharingOneName(const std::string& path, int folders, bool chained, int chars, bool compressed)
{
    if (chained)
        ChainsSharingOneName(path, 1, folders, chars, compressed);
    else
        ChainsSharingOneName(path, folders, 1, chars, compressed);
}

// All folders share one property context whose display name lies in a subnode of chars 'N'
// characters (2 * chars bytes in UTF-16).
void ChainsSharingOneName(const std::string& path, int chains, int levels, int chars, bool compressed)
{
    const Replace top = [=](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        const uint64_t name = ndb.WriteData(Utf16(std::string(static_cast<size_t>(chars), 'N')));
        const uint64_t pc = Records(compressed).InSubnode(0x3001, kLongValue).Text(0x3613, "IPF.Note").Write(ndb);
        const uint64_t sub = ndb.WriteSubnodes({{kLongValue, name, 0}});
        TextRows rows{{kInbox, "Inbox"}};
        // For chains = 2 and levels = 3, folders 0 and 3 sit under the IPM subtree and are listed
        // as "Shared 1" and "Shared 2"; 1 is under 0, 2 under 1, 4 under 3 and 5 under 4.
        for (int i = 0; i < chains * levels; ++i) {
            const uint32_t nid = CraftedFolder(static_cast<uint32_t>(i));
            const bool first = i % levels == 0;
            if (first)
                rows.emplace_back(nid, "Shared " + std::to_string(i / levels + 1));
            // The first folder is the blocks' first user; each later one adds a reference to the
            // context and to the subnode list.
            if (i > 0) {
                ndb.AddReference(pc);
                ndb.AddReference(sub);
            }
            ndb.AddNode(nid, pc, sub, first ? kNidIpmSubtree : CraftedFolder(static_cast<uint32_t>(i - 1)));
        }
        TableOf(model::tag::DisplayName, rows, compressed)(ndb, dataBid, subBid);
    };
    WriteReplacing(InboxWith({"One"}), path, compressed ? Compressed4k() : ShortUnicode(), {{kTopHierarchy, top}});
}

// Each mail's header value repeats a line carrying its own number up to `bytes`, so the values
// differ from mail to mail and are not shared.
void MailsWithInflatingHeaders(const std::string& path, int mails, uint64_t bytes)
{
    std::vector<std::string> subjects;
    std::map<uint32_t, Replace> replace;
    for (int i = 0; i < mails; ++i) {
        subjects.push_back("Mail " + std::to_string(i + 1));
        replace[InboxMail(static_cast<uint32_t>(i))] = [i, bytes, subject = subjects.back()](
                                                           NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
            const uint64_t value = Repeated(ndb, Utf16("Received: from relay" + std::to_string(i + 1) + ".example.com\r\n"),
                                            bytes, true);
            dataBid = Records(true)
                          .Text(0x0037, subject)
                          .Text(0x001A, "IPM.Note")
                          .Int(0x0E07, kRead)
                          .InSubnode(0x007D, kLongValue)
                          .Write(ndb);
            subBid = ndb.WriteSubnodes({{kLongValue, value, 0}});
        };
    }
    WriteReplacing(InboxWith(subjects), path, Compressed4k(), replace);
}

// Each subfolder's name repeats its phrase and is cut to exactly chars bytes; chars = 0 gives an
// empty name.
void LongNamedSiblings(const std::string& path, int folders, size_t chars)
{
    model::FolderModel inbox = model::Folder("Inbox");
    for (int i = 0; i < folders; ++i) {
        const std::string phrase = "Project " + std::to_string(i + 1) + " correspondence ";
        std::string name;
        while (name.size() < chars)
            name += phrase;
        name.resize(chars);
        inbox.Sub(model::Folder(name));
    }
    WriteStore(model::Store("Mailbox").Add(std::move(inbox)), path, Compressed4k());
}

// Mails are numbered across all folders, so with 2 folders of 3 mails the second folder holds
// "Mail 4" to "Mail 6". The first folder is always Inbox.
void MailsWithLongSenders(const std::string& path, int folders, int mails, size_t chars)
{
    if (chars > 32768)
        throw WriteError("a sender's text is at most 32,768 8-bit characters");
    auto text = [chars](const std::string& phrase) {
        std::string out;
        while (out.size() < chars)
            out += phrase;
        out.resize(chars);
        return out;
    };
    model::StoreModel store = model::Store("Mailbox");
    int n = 0;
    for (int f = 0; f < folders; ++f) {
        // Folders after the first are named from "Folder 2".
        model::FolderModel folder = model::Folder(f == 0 ? "Inbox" : "Folder " + std::to_string(f + 1));
        for (int m = 0; m < mails; ++m) {
            const std::string number = std::to_string(++n);
            folder.Add(model::Mail("Mail " + number)
                           .Set(0x0C1A001E, text("Sender " + number + " of the long names "))
                           .Set(0x0C1E001E, std::string("SMTP"))
                           .Set(0x0C1F001E, text("sender" + number + ".long.address.")));
        }
        store.Add(std::move(folder));
    }
    WriteStore(store, path, Compressed4k());
}

// Int32 properties use ids from 0x6000 upwards, and each one holds the mail's number. With the cap
// of 0x9000 the highest id is 0xEFFF.
void MailsOfManyProperties(const std::string& path, int mails, int properties)
{
    if (properties > 0x9000)
        throw WriteError("more properties than the ids from 0x6000 hold");
    model::FolderModel inbox = model::Folder("Inbox");
    for (int m = 0; m < mails; ++m) {
        model::ItemModel mail = model::Mail("Mail " + std::to_string(m + 1));
        for (int p = 0; p < properties; ++p)
            mail.Set(static_cast<model::PropTag>(0x6000 + p) << 16 | 0x0003, static_cast<int32_t>(m + 1));
        inbox.Add(std::move(mail));
    }
    WriteStore(model::Store("Mailbox").Add(std::move(inbox)), path, Compressed4k());
}

// One block is written per entry in blockBytes, filled with "S" code units, and a data tree is
// placed over them. For {4096, 2} the total is 4,098 bytes in two blocks; a single entry gives the
// block itself.
void SenderInBlocks(const std::string& path, const std::vector<size_t>& blockBytes, bool compressed)
{
    WriteReplacing(InboxWith({"Sender"}), path, compressed ? Compressed4k() : ShortUnicode(),
                   {{InboxMail(0), [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
                         std::vector<uint64_t> bids;
                         uint64_t total = 0;
                         for (size_t size : blockBytes) {
                             // An odd size would split a code unit, so it is refused.
                             if (size % 2 != 0)
                                 throw WriteError("UTF-16 blocks hold whole characters");
                             Bytes part;
                             while (part.size() < size)
                                 PutBytes(part, Utf16Unit(u'S'));
                             bids.push_back(compressed ? ndb.WriteInflatingBlock(part)
                                                       : ndb.WriteBlock(part.data(), part.size()));
                             total += size;
                         }
                         dataBid = Records(compressed)
                                       .InSubnode(0x0C1A, kLongValue)
                                       .Text(0x0037, "Sender")
                                       .Text(0x001A, "IPM.Note")
                                       .Int(0x0E07, kRead)
                                       .Write(ndb);
                         subBid = ndb.WriteSubnodes({{kLongValue, TreeOver(ndb, bids, total), 0}});
                     }}});
}

namespace {
// badBlock: the block whose checksum fails, or none.
void AttachmentRows(const std::string& path, int blocks, int rowsPerBlock, std::optional<int> badBlock)
{
    // Writes blocks * rowsPerBlock attachments, each with its own property context subnode, and an
    // attachment table that has only the row-ID column, whose rows span `blocks` plain blocks.
    WriteReplacing(InboxWith({"Attached"}), path, ShortUnicode(),
                   {{InboxMail(0), [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
                         std::vector<SubnodeRef> subnodes;
                         std::vector<uint64_t> bids;
                         uint64_t total = 0;
                         for (int b = 0; b < blocks; ++b) {
                             Bytes rows;
                             for (int r = 0; r < rowsPerBlock; ++r) {
                                 const int a = b * rowsPerBlock + r;
                                 const uint32_t nid = MakeNid(kNidAttachment, 0x1000 + static_cast<uint32_t>(a));
                                 Put32(rows, nid);
                                 Put8(rows, 0x80); // the row ID is there
                                 Records attachment(false);
                                 attachment.Int(0x3705, 1).Int(0x0E20, 100).Text(0x3707, "file " + std::to_string(a + 1) + ".txt");
                                 subnodes.push_back({nid, attachment.Write(ndb), 0});
                             }
                             // The third argument is true only for the block at index badBlock;
                             // nullopt never equals b.
                             bids.push_back(ndb.WriteBlock(rows.data(), rows.size(), badBlock == b));
                             total += rows.size();
                         }
                         const uint64_t rowTree = TreeOver(ndb, bids, total);
                         // The attachment table's heap comes from RowIdTable, and its rows tree
                         // sits in the table's own subnode kRowIdRows.
                         subnodes.push_back({kAttachmentTable, RowIdTable(ndb, false),
                                             ndb.WriteSubnodes({{kRowIdRows, rowTree, 0}})});
                         dataBid = Records(false)
                                       .Text(0x0037, "Attached")
                                       .Text(0x001A, "IPM.Note")
                                       .Int(0x0E07, kReadWithAttachments)
                                       .Write(ndb);
                         subBid = ndb.WriteSubnodes(subnodes);
                     }}});
}

} // namespace

void AttachmentRowsWithBadBlock(const std::string& path, int blocks, int rowsPerBlock, int badBlock)
{
    // The bad block must be neither the first nor the last: with blocks = 3 only badBlock = 1 is
    // accepted, and fewer than three blocks always throw.
    if (badBlock <= 0 || badBlock >= blocks - 1)
        throw WriteError("the bad block lies between the first and the last");
    AttachmentRows(path, blocks, rowsPerBlock, badBlock);
}

// No block is marked bad, so every row block is written normally.
void AttachmentRowsInBlocks(const std::string& path, int blocks, int rowsPerBlock)
{
    AttachmentRows(path, blocks, rowsPerBlock, std::nullopt);
}

} // namespace pst::hostile
