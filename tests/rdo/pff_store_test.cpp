// The file backend over written stores: finding the root when the message store does not name
// the IPM subtree (as in OST files), sessions of their own on several threads, and damaged
// stores read as far as their node index reaches.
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
        {"IPM_SUBTREE", true, true},             // as in an OST file
        {"Top of Personal Folders", true, true}, // the folder the format makes for the top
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
    const walk::Tally expected = walk::OfFile(path);
    ASSERT_GT(expected.items, 0);

    std::vector<walk::Tally> tallies(4);
    std::vector<std::thread> threads;
    for (walk::Tally& tally : tallies) {
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round)
                tally = walk::OfFile(path);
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

// A message whose own properties are damaged is counted from its row in the contents table; a
// folder whose own properties are damaged keeps the name its parent's table gives it.
TEST(PffStore, DamagedMessagesAndFoldersAnswerFromTheirRows)
{
    model::StoreModel store = model::Store("Mailbox");
    store.Add(model::Folder("Inbox")
                  .Add(model::Mail("Whole").Read(false).Size(1000))
                  .Add(model::Mail("Broken").Read(false).Size(2000))
                  .Add(model::Mail("Whole too").Read(true).Size(3000)))
        .Add(model::Folder("Hurt").Add(model::Mail("Inside").Size(10)));
    for (pst::Damage damage : {pst::Damage::HeapSignature, pst::Damage::BlockCrc}) {
        SCOPED_TRACE(static_cast<int>(damage));
        TempDir dir;
        const std::string path = dir.File("store.pst");
        pst::WriteOptions options;
        options.damage = damage;
        options.damagedMessages = {"Broken"};
        options.damagedFolders = {"Hurt"};
        pst::WriteStore(store, path, options);

        rdo::PffSession session = SessionOf(path);
        std::shared_ptr<rdo::FolderSource> root = session.Store(0)->RootFolder();
        ASSERT_TRUE(root);
        ASSERT_EQ(root->SubFolderCount(), 2);
        std::shared_ptr<rdo::FolderSource> inbox = root->SubFolder(0);
        ASSERT_EQ(inbox->ItemCount(), 3);
        std::shared_ptr<rdo::MessageSource> broken = inbox->Item(1);
        EXPECT_EQ(broken->Property(walk::kSubject)->text, "Broken");
        EXPECT_EQ(broken->Property(walk::kMessageClass)->text, "IPM.Note");
        EXPECT_EQ(broken->Property(walk::kMessageSize)->integer, 2000);
        EXPECT_EQ(broken->Property(walk::kMessageFlags)->integer & 1, 0) << "unread, as its row says";
        // What the row does not hold is not known to be absent, and rows hold no attachments: those
        // reads fail aloud.
        EXPECT_THROW(broken->Property(walk::kSenderEmail), rdo::BackendError);
        EXPECT_THROW(broken->AttachmentCount(), rdo::BackendError);
        // Its neighbours read whole.
        EXPECT_EQ(inbox->Item(2)->Property(walk::kMessageSize)->integer, 3000);

        std::shared_ptr<rdo::FolderSource> hurt = root->SubFolder(1);
        EXPECT_EQ(hurt->Name(), "Hurt");
        EXPECT_EQ(hurt->ItemCount(), 1);
    }
}

namespace {
model::StoreModel Recoverable()
{
    model::StoreModel store = model::Store("Mailbox");
    store.Add(model::Folder("Inbox")
                  .Add(model::Mail("One"))
                  .Add(model::Mail("Two").Read(false))
                  .Add(model::Mail("Three"))
                  .Sub(model::Folder("Sub").Add(model::Mail("Deep"))))
        .Add(model::Folder("Sent Items").Add(model::Mail("Sent")));
    return store;
}
} // namespace

// A folder whose hierarchy or contents table cannot be read, or a store whose message store
// cannot, lists what the node index puts below each folder: the same folders and items.
TEST(PffStore, DamagedTablesAndMessageStoreAreReadThroughTheNodeIndex)
{
    const model::StoreModel store = Recoverable();
    TempDir dir;
    const std::string whole = dir.File("whole.pst");
    pst::WriteStore(store, whole);
    const walk::Tally expected = walk::OfFile(whole);
    ASSERT_EQ(expected.failures, 0);
    ASSERT_EQ(expected.items, 5);

    const struct {
        const char* what;
        std::function<void(pst::WriteOptions&)> damage;
    } cases[] = {
        {"contents table", [](pst::WriteOptions& o) { o.damagedContentsTables = {"Inbox"}; }},
        {"hierarchy table", [](pst::WriteOptions& o) { o.damagedHierarchyTables = {"Inbox"}; }},
        {"top folder's hierarchy table", [](pst::WriteOptions& o) { o.damagedHierarchyTables = {"Top of Personal Folders"}; }},
        {"every table", [](pst::WriteOptions& o) {
             o.damagedHierarchyTables = o.damagedContentsTables = {"Top of Personal Folders", "Inbox", "Sub", "Sent Items"};
         }},
        {"message store", [](pst::WriteOptions& o) { o.damagedMessageStore = true; }},
    };
    for (pst::Damage kind : {pst::Damage::HeapSignature, pst::Damage::BlockCrc}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (kind == pst::Damage::BlockCrc ? ", checksum" : ", signature"));
            pst::WriteOptions options;
            options.damage = kind;
            c.damage(options);
            const std::string path = dir.File("damaged.pst");
            pst::WriteStore(store, path, options);
            const walk::Tally tally = walk::OfFile(path);
            EXPECT_EQ(tally.failures, 0) << (tally.errors.empty() ? "" : tally.errors.front());
            EXPECT_EQ(tally.storesWithoutTree, 0);
            EXPECT_EQ(tally.folderNames, expected.folderNames);
            EXPECT_EQ(tally.subjects, expected.subjects);
            EXPECT_EQ(tally.unread, expected.unread);
        }
    }
}

// What the node index cannot make up for is named: a message found there whose own properties
// are damaged too has no row to answer for it, and the store's root is kept when nothing names
// a top folder.
TEST(PffStore, WhatTheNodeIndexCannotRecoverIsNamed)
{
    const model::StoreModel store = Recoverable();
    TempDir dir;
    const std::string path = dir.File("damaged.pst");
    pst::WriteOptions options;
    options.damagedContentsTables = {"Inbox"};
    options.damagedMessages = {"Two"};
    pst::WriteStore(store, path, options);

    rdo::PffSession session = SessionOf(path);
    std::shared_ptr<rdo::FolderSource> inbox = session.Store(0)->RootFolder()->SubFolder(0);
    ASSERT_EQ(inbox->ItemCount(), 3);
    EXPECT_EQ(inbox->Item(0)->Property(walk::kSubject)->text, "One");
    EXPECT_EQ(inbox->Item(2)->Property(walk::kSubject)->text, "Three");
    try {
        inbox->Item(1);
        ADD_FAILURE() << "a message that cannot be read was handed out";
    } catch (const rdo::BackendError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read item 1 of folder"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("heap"), std::string::npos) << "the reason: " << e.what();
    }
}

// When the node index that stands in for a damaged table has lost pages too, the listing holds
// what the index still has and one entry more, which cannot be read and says why.
TEST(PffStore, ARecoveryOverADamagedNodeIndexSaysWhatItLacks)
{
    model::StoreModel store = model::Store("Mailbox");
    model::FolderModel inbox = model::Folder("Inbox");
    for (int i = 0; i < 60; ++i)
        inbox.Add(model::Mail("Mail " + std::to_string(i)));
    store.Add(std::move(inbox));
    TempDir dir;
    const std::string path = dir.File("damaged.pst");
    pst::WriteOptions options;
    options.damagedContentsTables = {"Inbox"};
    pst::WriteStore(store, path, options);
    // Spoils the type of the node B-tree's last leaf page (type 0x81, level 0), which holds
    // messages alone: their NIDs come after every folder's.
    std::string bytes = ReadBytes(path);
    std::vector<size_t> leaves;
    for (size_t at = 0; at + 512 <= bytes.size(); at += 512) {
        if (static_cast<uint8_t>(bytes[at + 496]) == 0x81 && static_cast<uint8_t>(bytes[at + 497]) == 0x81 &&
            bytes[at + 491] == 0)
            leaves.push_back(at);
    }
    ASSERT_GT(leaves.size(), 2u) << "the node B-tree has too few leaves";
    bytes[leaves.back() + 496] = bytes[leaves.back() + 497] = 0;
    WriteBytes(path, bytes);

    rdo::PffSession session = SessionOf(path);
    std::shared_ptr<rdo::FolderSource> folder = session.Store(0)->RootFolder()->SubFolder(0);
    const int count = folder->ItemCount();
    ASSERT_GT(count, 1);
    EXPECT_LT(count, 60) << "the lost page held some of the messages";
    // Every item listed is read; the list says what may be missing, with no made-up entry.
    for (int i = 0; i < count; ++i)
        EXPECT_NO_THROW(folder->Item(i));
    const std::string gaps = folder->ReadGapParts(rdo::FolderList::Items).missing;
    EXPECT_NE(gaps.find("the node index, which stands in for it, is damaged too (1 page lost)"), std::string::npos) << gaps;
    EXPECT_EQ(folder->ReadGapParts(rdo::FolderList::SubFolders).missing, "") << "the hierarchy table was read";
}

// A node index page that cannot be read, under a contents table that can: the messages it held
// are still listed by their rows and answer from them, and whatever the rows cannot answer (their
// attachments) fails with the page's reason, so the folder is never reported as read in full.
TEST(PffStore, MessagesWhoseNodeIndexPageIsLostAnswerFromTheirRows)
{
    model::StoreModel store = model::Store("Mailbox");
    model::FolderModel inbox = model::Folder("Inbox");
    for (int i = 0; i < 60; ++i)
        inbox.Add(model::Mail("Mail " + std::to_string(i)).Size(100 + i));
    store.Add(std::move(inbox));
    TempDir dir;
    const std::string path = dir.File("damaged.pst");
    pst::WriteStore(store, path);
    // The node B-tree's last leaf page (type 0x81, level 0) holds messages alone.
    std::string bytes = ReadBytes(path);
    size_t last = 0;
    for (size_t at = 0; at + 512 <= bytes.size(); at += 512) {
        if (static_cast<uint8_t>(bytes[at + 496]) == 0x81 && static_cast<uint8_t>(bytes[at + 497]) == 0x81 &&
            bytes[at + 491] == 0)
            last = at;
    }
    ASSERT_GT(last, 0u);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(last), bytes.begin() + static_cast<std::ptrdiff_t>(last + 512), '\0');
    WriteBytes(path, bytes);

    rdo::PffSession session = SessionOf(path);
    std::shared_ptr<rdo::FolderSource> folder = session.Store(0)->RootFolder()->SubFolder(0);
    ASSERT_EQ(folder->ItemCount(), 60) << "the table lists them all";
    int fromRows = 0;
    for (int i = 0; i < 60; ++i) {
        std::shared_ptr<rdo::MessageSource> item = folder->Item(i);
        EXPECT_EQ(item->Property(walk::kMessageSize)->integer, 100 + i);
        try {
            item->AttachmentCount();
        } catch (const rdo::BackendError& e) {
            ++fromRows;
            EXPECT_NE(std::string(e.what()).find("B-tree page"), std::string::npos) << e.what();
        }
    }
    EXPECT_GT(fromRows, 0) << "the lost page held some of the messages";
    EXPECT_LT(fromRows, 60);
}

// A hierarchy table naming one folder in two rows shows it once; the second row is refused as
// damage. Each copy would otherwise list the folders below it again, doubling at every level.
TEST(PffStore, AFolderListedTwiceUnderOneParentIsShownOnce)
{
    model::StoreModel store = Recoverable();
    TempDir dir;
    const std::string path = dir.File("twice.pst");
    pst::WriteOptions options;
    options.foldersListedTwice = {"Inbox", "Sub"};
    pst::WriteStore(store, path, options);

    const walk::Tally tally = walk::OfFile(path);
    EXPECT_EQ(tally.folderNames, (std::vector<wxString>{"Inbox", "Sub", "Sent Items"}));
    EXPECT_EQ(tally.items, 5);
    ASSERT_EQ(tally.failures, 2);
    for (const std::string& error : tally.errors)
        EXPECT_NE(error.find("the folder is listed before, as subfolder 0"), std::string::npos) << error;
}
