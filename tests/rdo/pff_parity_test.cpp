// The same stores through both backends: the store model served by the memory backend, and the
// PST file the writer makes of it read by the file backend. Through the one server and the
// wrappers, every operation of the store reader must answer the same.
#include "platform/com/class_registry.h"
#include "platform/pst/messaging.h"
#include "platform/rdo/server.h"
#include "tests/rdo/leak_checked_test.h"
#include "tests/rdo/scoped_env.h"
#include "tests/rdo/scoped_time_zone.h"
#include "tests/rdo/wrapper_transcript.h"
#include "tests/report/report_test_files.h"
#include "tests/support/memory_backend.h"
#include "tests/support/pst_writer.h"
#include "tests/support/sample_stores.h"
#include "tests/support/store_fixtures.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> ThroughMemory(const model::StoreModel& store)
{
    MemoryServer server(store);
    ScopedAutomationClass registration(L"Redemption.RDOSession", server);
    return transcript::Recorder().Logon();
}

std::vector<std::string> ThroughFile(const model::StoreModel& store, const TempDir& dir,
                                     const pst::WriteOptions& options = {})
{
    const std::string path = dir.File("store.pst");
    pst::WriteStore(store, path, options);
    WriteBytes(dir.File("profile"), path + "\n");
    ScopedEnv profile("PELMARINE_PROFILE", dir.File("profile").c_str());
    rdo::RegisterStoreServer();
    std::vector<std::string> lines = transcript::Recorder().Logon();
    RevokeAutomationClass(L"Redemption.RDOSession");
    return lines;
}

class PffParity : public LeakCheckedTest, public ::testing::WithParamInterface<std::string> {
protected:
    ScopedOleInit ole;
    ScopedTimeZone zone{"Europe/Berlin"}; // item dates convert to local time alike
};
} // namespace

TEST_P(PffParity, BothBackendsAnswerEveryCallAlike)
{
    const model::StoreModel& store = model::FixtureStore(GetParam());
    TempDir dir;
    const std::vector<std::string> memory = ThroughMemory(store);
    const std::vector<std::string> file = ThroughFile(store, dir);

    size_t differences = 0;
    for (size_t i = 0; i < std::max(memory.size(), file.size()); ++i) {
        const std::string& m = i < memory.size() ? memory[i] : "(end)";
        const std::string& f = i < file.size() ? file[i] : "(end)";
        if (m != f && ++differences <= 5)
            ADD_FAILURE() << "line " << i << "\n  memory: " << m << "\n  file:   " << f;
    }
    EXPECT_EQ(differences, 0u);
    EXPECT_EQ(memory.size(), file.size());
    EXPECT_GT(memory.size(), 8u); // logged on and walked something
}

// Blocks of a node's data: the pages of its heap.
size_t HeapPages(pstfile::NodeDatabase& ndb, uint32_t nid)
{
    const std::optional<pstfile::NodeEntry> node = ndb.FindNode(nid);
    return node ? pstfile::DataTree(ndb, node->dataBid).BlockCount() : 0;
}

class PffParityForms : public LeakCheckedTest {
protected:
    ScopedOleInit ole;
    ScopedTimeZone zone{"Europe/Berlin"};
};

INSTANTIATE_TEST_SUITE_P(Fixtures, PffParity, ::testing::ValuesIn(model::StoreFixtureNames()),
                         [](const auto& info) { return info.param; });

// The forms of file a user may have besides the plain Unicode one: every call answers as the
// store model does. (ANSI files hold 8-bit texts, so they are checked against libpff instead.)
// The sample mailbox's heaps fit one page each; a store of long heaps has heap IDs that name
// later pages, whose bits are split otherwise in 4 KiB-page files.
TEST_F(PffParityForms, EveryFormAnswersAsTheModel)
{
    using pst::Encoding;
    using pst::Format;
    struct Form {
        const char* name;
        Format format;
        Encoding encoding;
        bool compress;
        pst::Layout layout;
        bool longHeaps = false; // model::LongHeaps rather than the sample mailbox
    } forms[] = {
        {"unicode-permute", Format::Unicode, Encoding::Permute, false, pst::Layout::Pst},
        {"unicode-cyclic", Format::Unicode, Encoding::Cyclic, false, pst::Layout::Pst},
        {"4k", Format::Unicode4k, Encoding::None, false, pst::Layout::Pst},
        {"4k-compressed", Format::Unicode4k, Encoding::None, true, pst::Layout::Pst},
        {"4k-compressed-permute", Format::Unicode4k, Encoding::Permute, true, pst::Layout::Pst},
        {"4k-compressed-cyclic", Format::Unicode4k, Encoding::Cyclic, true, pst::Layout::Pst},
        {"ost", Format::Unicode, Encoding::Permute, false, pst::Layout::Ost},
        {"ost-4k-compressed", Format::Unicode4k, Encoding::None, true, pst::Layout::Ost},
        {"4k-long-heaps", Format::Unicode4k, Encoding::None, false, pst::Layout::Pst, true},
    };
    const model::StoreModel mailbox = model::SampleMailbox(model::FileTime::Utc(2026, 6, 1));
    const model::StoreModel longHeaps = model::LongHeaps(3000);
    const std::vector<std::string> mailboxThroughMemory = ThroughMemory(mailbox);
    const std::vector<std::string> longHeapsThroughMemory = ThroughMemory(longHeaps);
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const model::StoreModel& store = f.longHeaps ? longHeaps : mailbox;
        const std::vector<std::string>& memory = f.longHeaps ? longHeapsThroughMemory : mailboxThroughMemory;
        pst::WriteOptions options;
        options.format = f.format;
        options.encoding = f.encoding;
        options.compress = f.compress;
        options.layout = f.layout;
        TempDir dir;
        std::vector<std::string> file = ThroughFile(store, dir, options);
        if (f.longHeaps) {
            // Its only folder's contents table, and the first item with long texts.
            const uint32_t contents = pstfile::NidWithType(pst::kNidFirstModelFolder, pstfile::kNidTypeContentsTable);
            pstfile::NodeDatabase ndb(dir.File("store.pst"));
            EXPECT_GT(HeapPages(ndb, contents), 2u);
            const std::unique_ptr<pstfile::TableContext> table = pstfile::OpenTable(ndb, contents);
            ASSERT_TRUE(table);
            EXPECT_GT(HeapPages(ndb, table->RowId(0)), 1u);
        }
        // An offline store's top folder is its "IPM_SUBTREE", whatever the model calls it.
        if (f.layout == pst::Layout::Ost) {
            for (std::string& line : file) {
                for (size_t at; (at = line.find("IPM_SUBTREE")) != std::string::npos;)
                    line.replace(at, 11, store.root.name);
            }
        }
        size_t differences = 0;
        for (size_t i = 0; i < std::max(memory.size(), file.size()); ++i) {
            const std::string& m = i < memory.size() ? memory[i] : "(end)";
            const std::string& l = i < file.size() ? file[i] : "(end)";
            if (m != l && ++differences <= 5)
                ADD_FAILURE() << "line " << i << "\n  memory: " << m << "\n  file:   " << l;
        }
        EXPECT_EQ(differences, 0u);
        EXPECT_GT(file.size(), 1000u);
    }
}
