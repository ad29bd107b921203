// Crafted stores whose structures would cost a reader without bounds far more than the file's
// size: each is refused as damage, or read at a cost that follows its size, and a report of the
// store still counts what can be read.
#include "platform/pst/messaging.h"
#include "platform/rdo/pst_store.h"
#include "tests/rdo/store_walk.h"
#include "tests/report/report_test_files.h"
#include "tests/support/hostile_stores.h"
#include "tests/support/pst_writer.h"

#include <gtest/gtest.h>

namespace {

pstfile::NodeEntry NodeOf(pstfile::NodeDatabase& ndb, uint32_t nid)
{
    const std::optional<pstfile::NodeEntry> node = ndb.FindNode(nid);
    if (!node)
        throw std::runtime_error("the crafted node is missing");
    return *node;
}

template <class Read>
void ExpectRefused(Read read, const std::string& why)
{
    try {
        read();
        ADD_FAILURE() << "read without a word; expected: " << why;
    } catch (const pstfile::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
}

const std::vector<wxString> kInbox{"One", "Two", "Three"};

} // namespace

// A subnode tree naming one leaf block hundreds of times, or leaves holding more subnodes than
// the file has blocks for: the message's subnodes are refused; a report, which needs none of
// them for a message without attachments, still counts it.
TEST(PstBounds, SubnodeTreesNamingTooMuchAreRefused)
{
    const struct {
        const char* name;
        uint32_t (*write)(const std::string&, int);
        int size;
        const char* why;
    } cases[] = {
        {"one leaf named 510 times", pst::hostile::SubnodeLeafNamedOften, 510, "names one block twice"},
        {"64 leaves of 340 entries", pst::hostile::SubnodeLeavesFullOfEntries, 64, "names more subnodes than the file holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        const uint32_t nid = c.write(path, c.size);
        pstfile::NodeDatabase ndb(path);
        const pstfile::NodeEntry node = NodeOf(ndb, nid);
        ExpectRefused([&] { ndb.ReadSubnodes(node.subBid); }, c.why);

        const walk::Tally tally = walk::OfFile(path);
        EXPECT_EQ(tally.items, 3);
        EXPECT_EQ(tally.subjects, kInbox);
    }
}

// A row matrix whose tree names 500 blocks the file lacks between two that exist would claim
// half a million rows: the table is refused, and the folder's items come from the node index.
TEST(PstBounds, RowsInBlocksTheFileLacksAreNotCounted)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    const uint32_t nid = pst::hostile::RowsInMissingBlocks(path, 500);
    pstfile::NodeDatabase ndb(path);
    const pstfile::NodeEntry node = NodeOf(ndb, nid);
    ExpectRefused([&] { pstfile::TableContext(ndb, node.dataBid, node.subBid); }, "block 1 of its rows is missing");

    const walk::Tally tally = walk::OfFile(path);
    EXPECT_EQ(tally.failures, 0) << (tally.errors.empty() ? "" : tally.errors.front());
    EXPECT_EQ(tally.subjects, kInbox);
}

// Folders whose contents tables are one table would each count its items: the mails count in
// Inbox, which their nodes name, and every other folder refuses each row, named.
TEST(PstBounds, FoldersSharingOneTableCountItsItemsOnce)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    pst::hostile::ContentsTablesShared(path, 20);
    const walk::Tally tally = walk::OfFile(path);
    EXPECT_EQ(tally.folders, 21);
    EXPECT_EQ(tally.subjects, kInbox);
    EXPECT_EQ(tally.failures, 20 * 3);
    EXPECT_EQ(tally.named, 20 * 3);
    for (const std::string& error : tally.errors)
        EXPECT_NE(error.find("as its parent"), std::string::npos) << error;
}

// A property context spread over tens of thousands of heap B-tree nodes is read whole: every
// node once, each record kept.
TEST(PstBounds, AHeapTreeOfManyNodesIsReadWhole)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    constexpr int kNodes = 20000;
    const uint32_t nid = pst::hostile::HeapTreeOfManyNodes(path, kNodes);
    pstfile::NodeDatabase ndb(path);
    const pstfile::NodeEntry node = NodeOf(ndb, nid);
    pstfile::PropertyContext pc(ndb, node.dataBid, node.subBid);
    EXPECT_EQ(pc.Tags().size(), static_cast<size_t>(kNodes));
    const std::optional<pstfile::RawValue> last = pc.Get(static_cast<uint16_t>(0x1000 + kNodes - 1));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->type, pstfile::kTypeInt32);
}

// The set that tells a row naming an object an earlier row named: rising NIDs (as written stores
// list them), then any order, each kept once however it arrives.
TEST(PstBounds, TheNidsATableNamedAreEachKeptOnce)
{
    const struct {
        const char* what;
        std::vector<uint32_t> nids;
        std::vector<bool> added;
    } cases[] = {
        {"rising", {0x24, 0x44, 0x64}, {true, true, true}},
        {"rising, then one again", {0x24, 0x44, 0x64, 0x44}, {true, true, true, false}},
        {"falling", {0x64, 0x44, 0x24, 0x64, 0x24}, {true, true, true, false, false}},
        {"mixed, zero among them", {0x44, 0, 0x24, 0, 0x84, 0x44}, {true, true, true, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rdo::NidSet set;
        for (size_t i = 0; i < c.nids.size(); ++i)
            EXPECT_EQ(set.Insert(c.nids[i]), c.added[i]) << "NID " << c.nids[i] << " at " << i;
    }
    // Past the growth of the table: a hundred thousand NIDs out of order, then each again.
    rdo::NidSet set;
    const uint32_t count = 100000;
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_TRUE(set.Insert(((i * 7919u) % count + 1) << 5 | 4)) << i;
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_FALSE(set.Insert((i + 1) << 5 | 4)) << i;
}

// A node index page with a byte changed in the room after its entries fails its checksum: it is
// still read, in every form, and every search through it says so.
TEST(PstBounds, SearchesThroughAPageFailingItsChecksumAreCounted)
{
    const struct {
        const char* name;
        pst::Format format;
        size_t countAt, sizeAt, entryArea;
    } forms[] = {
        {"ANSI", pst::Format::Ansi, 496, 498, 496},
        {"Unicode", pst::Format::Unicode, 488, 490, 488},
        {"Unicode, 4 KiB pages", pst::Format::Unicode4k, 4056, 4060, 4056},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        pst::WriteOneMail(path, form.format, "One");
        {
            pstfile::NodeDatabase ndb(path);
            ASSERT_TRUE(ndb.FindNode(pstfile::kNidMessageStore));
            EXPECT_EQ(ndb.SuspectReads(), 0u) << "a sound page is trusted";
        }
        std::string bytes = ReadBytes(path);
        const size_t root = pst::NodeTreeRoot(bytes, form.format);
        const size_t count = form.format == pst::Format::Unicode4k
                                 ? static_cast<uint8_t>(bytes[root + form.countAt]) |
                                       static_cast<uint8_t>(bytes[root + form.countAt + 1]) << 8
                                 : static_cast<uint8_t>(bytes[root + form.countAt]);
        const size_t unused = count * static_cast<uint8_t>(bytes[root + form.sizeAt]);
        ASSERT_LT(unused, form.entryArea) << "the root page is full";
        bytes[root + unused] = static_cast<char>(bytes[root + unused] ^ 0x5A);
        WriteBytes(path, bytes);

        pstfile::NodeDatabase ndb(path);
        EXPECT_TRUE(ndb.FindNode(pstfile::kNidMessageStore)) << "the page is still read";
        EXPECT_TRUE(ndb.FindNode(pstfile::kNidRootFolder));
        EXPECT_EQ(ndb.SuspectReads(), 2u);
        EXPECT_NE(ndb.SuspectPage().find("fails its checksum"), std::string::npos) << ndb.SuspectPage();
    }
}
