// The PST writer against the independent readers: pffinfo, pffexport (libpff) and readpst
// (libpst) must read every fixture without complaint and show what the model holds.
#include "tests/support/pst_writer.h"
#include "platform/pst/ndb.h"
#include "tests/report/report_test_files.h"
#include "tests/support/run_tool.h"
#include "tests/support/sample_stores.h"
#include "tests/support/store_builder.h"
#include "tests/support/store_fixtures.h"
#include "tests/support/store_views.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using testing_support::RunTool;

namespace {

class WrittenStore : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        for (const char* tool : {"pffinfo", "pffexport", "readpst"})
            if (!testing_support::HaveTool(tool))
                GTEST_SKIP() << tool << " is not installed (packages pff-tools and pst-utils)";
        pst::WriteStore(Store(), m_path);
    }
    const model::StoreModel& Store() const { return model::FixtureStore(GetParam()); }
    const std::string& Path() const { return m_path; }
    TempDir m_dir;
    std::string m_path = m_dir.File("store.pst");
};

TEST_P(WrittenStore, PffinfoReadsTheMessageStore)
{
    const auto r = RunTool({"pffinfo", Path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("File type:\t\t64-bit"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Encryption type:\tnone"), std::string::npos) << r.out;
    const bool bin = Store().root.Find("Deleted Items") != nullptr;
    EXPECT_NE(r.out.find(bin ? "Folders:\t\tSubtree, Wastbox, Finder" : "Folders:\t\tSubtree, Finder"),
              std::string::npos)
        << r.out;
}

TEST_P(WrittenStore, PffexportShowsTheModel)
{
    const auto r = RunTool({"pffexport", "-q", "-t", m_dir.File("x"), Path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string root = m_dir.File("x.export/") + views::PffExportName(Store().root.name);
    ASSERT_TRUE(std::filesystem::is_directory(root)) << r.out << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("x.export/Search Root")));

    std::string unexpected;
    const views::PffExportView seen = views::ReadPffExport(root, r.out, r.err, unexpected);
    const views::PffExportView expected = views::ExpectedPffExport(Store());
    EXPECT_EQ(unexpected, "");
    EXPECT_EQ(views::Differences(seen.folders, expected.folders), "");
    EXPECT_EQ(seen.externalAttachments, expected.externalAttachments);
    EXPECT_EQ(seen.unsupportedAttachments, expected.unsupportedAttachments);
}

TEST_P(WrittenStore, ReadpstShowsTheModel)
{
    const std::string out = m_dir.File("readpst");
    std::filesystem::create_directory(out);
    // -D: the deleted items folder too; -j 0: one process, so that its report lines stay whole.
    const auto r = RunTool({"readpst", "-D", "-j", "0", "-r", "-o", out, Path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    views::ReadpstView seen = views::ReadReadpst(out, r.out);
    views::ReadpstView expected = views::ExpectedReadpst(Store());
    if (GetParam() == "ManySubnodes") {
        // libpst reads only the first block of a table's rows and no subnode tree of two levels,
        // so it loses attachments here that libpff reads (see the libpff test of this store).
        for (auto* v : {&seen, &expected})
            for (auto& [path, items] : v->mail)
                for (auto& item : items)
                    item.attachments.clear();
    }
    EXPECT_EQ(seen.entries, expected.entries) << r.out;
    EXPECT_EQ(views::Differences(seen.mail, expected.mail), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenStore, ::testing::ValuesIn(model::StoreFixtureNames()),
                         [](const auto& info) { return info.param; });

// Failures leave the target as it was and nothing beside it.
TEST(PstWriter, ReplacesAnExistingFileWhole)
{
    TempDir dir;
    const std::string path = dir.File("box.pst");
    std::ofstream(path) << "old content";
    pst::WriteStore(model::Store("New"), path);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"box.pst"});
    EXPECT_GT(std::filesystem::file_size(path), 0x4400u);
}

TEST(PstWriter, FailsCleanlyWhereItCannotWrite)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("folder.pst"));
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing folder", dir.File("missing/box.pst")},
        {"a folder in the way", dir.File("folder.pst")},
        {"empty path", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(pst::WriteStore(model::Store("X"), c.path), pst::WriteError);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.pst"});
    }
    if (geteuid() != 0) {
        std::filesystem::permissions(dir.File("."), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THROW(pst::WriteStore(model::Store("X"), dir.File("box.pst")), pst::WriteError);
        std::filesystem::permissions(dir.File("."), std::filesystem::perms::owner_all);
    }
}

TEST(PstWriter, RefusesTwoValuesForOneProperty)
{
    TempDir dir;
    model::StoreModel s = model::Store("Clash");
    // The 8-bit and the Unicode subject share one property id.
    s.Add(model::Folder("Inbox").Add(model::Mail("Unicode").Set(0x0037001E, std::string("8-bit"))));
    EXPECT_THROW(pst::WriteStore(s, dir.File("clash.pst")), pst::WriteError);
    EXPECT_TRUE(dir.Entries().empty());
}
} // namespace

namespace {
// Items given folder by folder make the same file as the whole model: counts, rows and node
// identifiers do not depend on where the items came from.
TEST(PstWriter, ItemsGivenFolderByFolderMakeTheSameFile)
{
    model::LargeStoreOptions o;
    o.items = 300;
    o.folders = 4;
    const model::FileTime now = model::FileTime::Utc(2025, 1, 2);
    TempDir dir;
    pst::WriteStore(model::LargeStore(o, now), dir.File("whole.pst"));
    const model::StoreModel folders = model::LargeStoreFolders(o);
    const std::vector<model::FolderModel>& subs = folders.root.subfolders.at(0).subfolders;
    size_t asked = 0;
    pst::WriteStore(folders, dir.File("parts.pst"), pst::WriteOptions{}, [&](const model::FolderModel& f) {
        ++asked;
        for (uint32_t at = 0; at < subs.size(); ++at)
            if (&subs[at] == &f)
                return model::LargeStoreItems(o, now, at);
        return std::vector<model::ItemModel>{};
    });
    EXPECT_EQ(asked, 6u) << "the IPM subtree, the Inbox and its four folders";
    std::ifstream a(dir.File("whole.pst"), std::ios::binary), b(dir.File("parts.pst"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(a)), {}), parts((std::istreambuf_iterator<char>(b)), {});
    EXPECT_GT(whole.size(), 0u);
    EXPECT_TRUE(whole == parts);
}
} // namespace

namespace {
// A file ending after its last page ends in a page of the block B-tree, written last: its trailer
// (in ANSI files, its CRC last) stays whole. Every block is looked up through that tree.
TEST(PstWriter, AFileEndingAfterItsLastPageKeepsThatPageWhole)
{
    for (pst::Format format : {pst::Format::Ansi, pst::Format::Unicode, pst::Format::Unicode4k}) {
        SCOPED_TRACE(static_cast<int>(format));
        TempDir dir;
        const std::string path = dir.File("store.pst");
        pst::WriteOneMail(path, format, "Short");
        pstfile::NodeDatabase ndb(path);
        size_t found = 0;
        ndb.ForEachNode([&](const pstfile::NodeEntry& node) {
            found += ndb.FindBlock(node.dataBid).has_value();
        });
        EXPECT_GT(found, 10u);
        EXPECT_EQ(ndb.SuspectReads(), 0u) << ndb.SuspectPage();
    }
}
} // namespace
