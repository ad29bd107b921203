// The file backend over written stores: finding the root when the message store does not name
// the IPM subtree (as in OST files), and sessions of their own on several threads.
#include "platform/rdo/pff_session.h"
#include "tests/rdo/store_walk.h"
#include "tests/report/report_test_files.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_builder.h"
#include "tests/support/store_fixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
model::StoreModel Mailbox(const std::string& subtreeName)
{
    model::StoreModel store = model::Store("Mailbox");
    store.root.name = subtreeName;
    store.Add(model::Folder("Inbox").Add(model::Mail("Hello"))).Add(model::Folder("Sent Items"));
    return store;
}

// Points the message store's IPM subtree entry ID at a node that does not exist.
void UnnameTheSubtree(const std::string& path, const model::StoreModel& store)
{
    std::string bytes = ReadBytes(path);
    std::string entryId(4, '\0');
    entryId.append(store.recordKey.begin(), store.recordKey.end());
    entryId.append("\x22\x80\x00\x00", 4); // the subtree's node, little-endian
    const size_t at = bytes.find(entryId);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(entryId, at + 1), std::string::npos);
    bytes.replace(at + entryId.size() - 4, 4, "\xE2\xFF\xFF\x7F", 4);
    WriteBytes(path, bytes);
}

rdo::PffSession SessionOf(const std::string& path)
{
    rdo::ProfileEntry entry;
    entry.path = wxString::FromUTF8(path);
    return rdo::PffSession({entry});
}

std::vector<wxString> TopFolderNames(const std::string& path, wxString* rootName)
{
    rdo::PffSession session = SessionOf(path);
    std::shared_ptr<rdo::FolderSource> root = session.Store(0)->RootFolder();
    if (!root)
        return {};
    *rootName = root->Name();
    std::vector<wxString> names;
    for (int i = 0; i < root->SubFolderCount(); ++i)
        names.push_back(root->SubFolder(i)->Name());
    return names;
}
} // namespace

TEST(PffStore, RootIsTheSubtreeNamedByTheMessageStoreElseTheOneBelowTheRoot)
{
    const struct {
        const char* subtreeName;
        bool unnamed;    // the message store's entry leads nowhere
        bool hasTree;
    } cases[] = {
        {"Top of Personal Folders", false, true},
        {"IPM_SUBTREE", false, true},
        {"IPM_SUBTREE", true, true},              // as in an OST file
        {"Top of Personal Folders", true, false}, // found neither way: no folder tree
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subtreeName) + (c.unnamed ? ", unnamed" : ""));
        const model::StoreModel store = Mailbox(c.subtreeName);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        pst::WriteStore(store, path);
        if (c.unnamed)
            UnnameTheSubtree(path, store);
        wxString rootName;
        const std::vector<wxString> names = TopFolderNames(path, &rootName);
        if (c.hasTree) {
            EXPECT_EQ(rootName, c.subtreeName);
            EXPECT_EQ(names, (std::vector<wxString>{"Inbox", "Sent Items"}));
        } else {
            EXPECT_TRUE(names.empty());
            EXPECT_EQ(rootName, "");
        }
    }
}

// The tree fill and the report job read the same file at once, each through its own session.
TEST(PffStore, SessionsOnSeveralThreadsReadTheSameFileAlike)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    pst::WriteStore(model::FixtureStore("UnicodeNames"), path);
    rdo::PffSession alone = SessionOf(path);
    const walk::Tally expected = walk::Walker().Session(alone);
    ASSERT_GT(expected.items, 0);

    std::vector<walk::Tally> tallies(4);
    std::vector<std::thread> threads;
    for (walk::Tally& tally : tallies) {
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round) {
                rdo::PffSession session = SessionOf(path);
                tally = walk::Walker().Session(session);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const walk::Tally& tally : tallies) {
        EXPECT_EQ(tally.failures, 0);
        EXPECT_EQ(tally.items, expected.items);
        EXPECT_EQ(tally.subjects, expected.subjects);
        EXPECT_EQ(tally.folderNames, expected.folderNames);
    }
}
