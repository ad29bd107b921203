#include "tests/support/hostile_stores.h"

#include "tests/support/pst_ltp.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_builder.h"

#include <vector>

namespace pst::hostile {

namespace {
constexpr uint32_t kFirstMessage = kNidNormalMessage; // any node of this type: the first one met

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
    uint32_t hit = 0;
    WriteOptions options;
    options.nodeHook = [&](NdbWriter& ndb, uint32_t nid, uint64_t& dataBid, uint64_t& subBid) {
        const bool byType = target < 0x20;
        if (hit != 0 || (byType ? (nid & 0x1F) != target : nid != target))
            return;
        hit = nid;
        fault(ndb, dataBid, subBid);
    };
    WriteStore(store, path, options);
    if (hit == 0)
        throw WriteError("the store has no node to spoil");
    return hit;
}

Bytes Header(uint8_t type, uint8_t level, size_t count)
{
    Bytes b;
    Put8(b, type);
    Put8(b, level);
    Put16(b, static_cast<uint16_t>(count));
    return b;
}
} // namespace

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

uint32_t SubnodeLeafNamedOften(const std::string& path, int times)
{
    return WriteWith(Inbox(), path, kFirstMessage, [&](NdbWriter& ndb, uint64_t&, uint64_t& subBid) {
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

uint32_t SubnodeLeavesFullOfEntries(const std::string& path, int leaves)
{
    return WriteWith(Inbox(), path, kFirstMessage, [&](NdbWriter& ndb, uint64_t&, uint64_t& subBid) {
        constexpr int kPerLeaf = 340;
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

uint32_t RowsInMissingBlocks(const std::string& path, int missing)
{
    const uint32_t inboxContents = MakeNid(kNidContentsTable, NidIndex(kNidFirstModelFolder));
    return WriteWith(Inbox(), path, inboxContents, [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        if (missing > 1000)
            throw WriteError("too many blocks for one index block");
        // One column, the row ID; rows of five bytes (the ID and the cell bitmap).
        constexpr uint32_t kRowsNid = MakeNid(kNidLtp, 0x7000);
        Bytes info;
        Put8(info, 0x7C);
        Put8(info, 1);
        for (uint16_t end : {4, 4, 4, 5})
            Put16(info, end);
        Put32(info, 0);        // no row index
        Put32(info, kRowsNid); // the rows, in a subnode
        Put32(info, 0);
        Put32(info, 0x67F20003);
        Put16(info, 0);
        Put8(info, 4);
        Put8(info, 0);
        HeapBuilder heap(0x7C, false);
        heap.SetRoot(heap.Allocate(info));
        dataBid = ndb.WriteBlocks(heap.TakePages());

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
        Bytes tree = Header(0x01, 1, static_cast<size_t>(missing) + 2);
        Put32(tree, static_cast<uint32_t>(first.size() * (static_cast<size_t>(missing) + 1) + last.size()));
        Put64(tree, ndb.WriteBlock(first.data(), first.size()));
        for (int i = 0; i < missing; ++i)
            Put64(tree, 0x40000000u + 4u * static_cast<uint32_t>(i)); // blocks the file lacks
        Put64(tree, ndb.WriteBlock(last.data(), last.size()));
        subBid = ndb.WriteSubnodes({{kRowsNid, ndb.WriteInternalBlock(tree), 0}});
    });
}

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

uint32_t HeapTreeOfManyNodes(const std::string& path, int nodes)
{
    return WriteWith(Inbox(), path, kFirstMessage, [&](NdbWriter& ndb, uint64_t& dataBid, uint64_t& subBid) {
        constexpr int kPerIndexNode = 500;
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
            if (i % kPerIndexNode == 0)
                indexKey = id;
            Bytes record;
            Put16(record, id);
            Put16(record, 0x0003);
            Put32(record, static_cast<uint32_t>(i));
            Put16(index, id);
            Put32(index, heap.Allocate(record));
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

} // namespace pst::hostile
