/*
 * Reads real sample stores through PffSession, the file backend, and checks what comes back: walk
 * figures, folder trees, typed properties, code-page decoding, entry IDs and failure reasons. Each
 * test builds a session from ProfileEntry values made by SampleEntry. It then goes from Store(i)
 * to RootFolder, and on to sub-folders, items and attachments. SubFolderNamed and OpenFolder find
 * a folder by name one level below a root. The fixture skips every test when the samples folder is
 * absent. The last test goes below the session to PffFile, which reports errors through
 * libpff_error_t, to check its guards on counts and sizes.
 */
#include "tests/support/pff_reference/pff_file.h"
#include "platform/rdo/pff_session.h"
#include "platform/rdo/server.h"
#include "tests/rdo/pff_samples.h"
#include "tests/rdo/scoped_env.h"
#include "tests/rdo/store_walk.h"
#include "tests/report/report_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace rdo;

namespace {
// File names under the samples folder. kBroken is used only as a profile line whose store must
// fail to open.
const char* const kOutlook = "aspose-net_Outlook.pst";
const char* const kSplitter = "aspose-net_Test_part1.pst";
const char* const kNotes = "aspose-java_MapiNoteToPST_out.pst";
const char* const kAnsi = "pstsdk_sample2_ansi.pst";
const char* const kJapanese = "pstextractor_contacts97-2002_ansi_cp932.pst";
const char* const kUser1 = "tghanem_user1@test.lab.pst";
const char* const kBroken = "BROKEN_jmcleodfoss_truncated-in-header.pst";

PffSession SessionOf(std::vector<ProfileEntry> entries) { return PffSession(std::move(entries)); }

// A linear search of the direct sub-folders by exact name; the first match wins and nullptr means
// none. Callers that dereference the result without a check rely on the folder being there.
std::shared_ptr<FolderSource> SubFolderNamed(FolderSource& parent, const wxString& name)
{
    for (int i = 0; i < parent.SubFolderCount(); ++i) {
        std::shared_ptr<FolderSource> folder = parent.SubFolder(i);
        if (folder->Name() == name)
            return folder;
    }
    return nullptr;
}

// The session is local and is destroyed on return, while callers go on reading through the
// returned folder. These tests therefore also rely on a folder staying usable after its session is
// gone.
std::shared_ptr<FolderSource> OpenFolder(const std::string& sample, const wxString& name, int codePage = 1252)
{
    PffSession session = SessionOf({SampleEntry(sample, codePage)});
    std::shared_ptr<FolderSource> root = session.Store(0)->RootFolder();
    return root ? SubFolderNamed(*root, name) : nullptr;
}

class PffSamples : public ::testing::Test {
protected:
    void SetUp() override { PEL_SKIP_WITHOUT_SAMPLES(); }
};
} // namespace

// Figures as the samples' README gives them, counted below each store's IPM subtree.
TEST_F(PffSamples, EveryStoreWalksToItsKnownContents)
{
    // The items figures are sums over several folders, as the additions show. unreadable counts
    // items the walk could not read; it is zero for every sample here.
    struct Case {
        const char* file;
        const char* displayName;
        int items, unread, attachments, embedded, unreadable;
    } cases[] = {
        {kOutlook, "Outlook", 8 + 6 + 1 + 1, 1, 34, 4, 0},
        {kSplitter, "Personal folders", 9 + 31 + 9 + 12, 12, 43, 10, 0},
        {kNotes, "Personal folders", 3, 0, 0, 0, 0},
        {kAnsi, "sample2", 1, 0, 1, 0, 0},
        {kJapanese, "contacts97-2002", 1, 0, 0, 0, 0},
        {kUser1, "user1@test.lab", 6, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PffSession session = SessionOf({SampleEntry(c.file)});
        EXPECT_EQ(session.Store(0)->DisplayName(), c.displayName);
        walk::Tally tally = walk::Walker().Session(session);
        EXPECT_EQ(tally.stores, 1);
        EXPECT_EQ(tally.items, c.items);
        EXPECT_EQ(tally.unread, c.unread);
        EXPECT_EQ(tally.attachments, c.attachments);
        EXPECT_EQ(tally.embedded, c.embedded);
        EXPECT_EQ(tally.unreadable, c.unreadable);
        // failures must be zero only when no item is unreadable, and the message shows the first
        // recorded error.
        if (c.unreadable == 0) {
            EXPECT_EQ(tally.failures, 0) << tally.errors.front();
        }
        // No subject may keep a leading \x01 byte; the property cases below show the reader
        // stripping that marker.
        for (const wxString& subject : tally.subjects)
            EXPECT_FALSE(subject.StartsWith("\x01")) << subject;
    }
}

// The root returned is a folder whose mail folders sit directly below it, while search and view
// folders stay off its list. The second store checks that a folder's container class comes back,
// and comes back empty for a folder that has none.
TEST_F(PffSamples, RootIsTheIpmSubtreeWithTheMailFoldersBelowIt)
{
    PffSession session = SessionOf({SampleEntry(kUser1), SampleEntry(kNotes)});
    std::shared_ptr<FolderSource> root = session.Store(0)->RootFolder();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "Top of Outlook data file");
    std::vector<wxString> names;
    for (int i = 0; i < root->SubFolderCount(); ++i)
        names.push_back(root->SubFolder(i)->Name());
    for (const char* name : {"Deleted Items", "Inbox", "Outbox", "Sent Items", "FolderWithTwoSubFolders"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (const char* hidden : {"Search Root", "SPAM Search Folder 2", "IPM_COMMON_VIEWS"})
        EXPECT_EQ(std::find(names.begin(), names.end(), hidden), names.end()) << hidden;

    std::shared_ptr<FolderSource> notes = SubFolderNamed(*session.Store(1)->RootFolder(), "Notes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->ContainerClass(), "IPF.StickyNote");
    EXPECT_EQ(SubFolderNamed(*session.Store(1)->RootFolder(), "Deleted Items")->ContainerClass(), "");
}

TEST_F(PffSamples, PropertiesComeBackTypedByTheirIdentifier)
{
    std::shared_ptr<FolderSource> folder = OpenFolder(kAnsi, "Sample2");
    ASSERT_TRUE(folder);
    ASSERT_EQ(folder->ItemCount(), 1);
    std::shared_ptr<MessageSource> mail = folder->Item(0);

    // The tag's low 16 bits give the type. 001F and 001E both come back as String, 0003 as Int32,
    // 0014 as Int64 and 000B as Bool; below, 0040 comes back as Time and 0102 as Binary.
    struct Case {
        uint32_t tag;
        PropType type;
        const char* text;
        int64_t integer;
    } cases[] = {
        {0x0037001F, PropType::String, "Here is a sample message", 0}, // marker stripped
        {0x0037001E, PropType::String, "Here is a sample message", 0}, // stored as 8-bit: same property
        {0x0C1A001F, PropType::String, "Terry Mahaffey", 0},
        {0x0C1E001F, PropType::String, "EX", 0},
        {0x5D01001F, PropType::String, "terrymah@microsoft.com", 0},
        {0x001A001F, PropType::String, "IPM.Note", 0},
        {0x0E080003, PropType::Int32, "", 103861},
        {0x0E070003, PropType::Int32, "", 49},
        {0x10800003, PropType::Int32, "", -1},
        {0x30150014, PropType::Int64, "", 0},
        {0x0057000B, PropType::Bool, "", 1},
        {0x0058000B, PropType::Bool, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("0x%08X", c.tag));
        std::optional<PropValue> value = mail->Property(c.tag);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, c.type);
        if (c.type == PropType::String)
            EXPECT_EQ(value->text, c.text);
        else
            EXPECT_EQ(value->integer, c.integer);
    }
    std::optional<PropValue> delivered = mail->Property(0x0E060040);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->type, PropType::Time);
    EXPECT_EQ(delivered->filetime, 0x01CAC462A4853E3DULL);
    std::optional<PropValue> headers = mail->Property(0x007D001E);
    ASSERT_TRUE(headers);
    EXPECT_TRUE(headers->text.StartsWith("Received: from TK5EX14MBXC114.redmond.corp.microsoft.com"));
    std::optional<PropValue> searchKey = mail->Property(0x300B0102);
    ASSERT_TRUE(searchKey);
    EXPECT_EQ(searchKey->type, PropType::Binary);
    EXPECT_EQ(searchKey->binary.size(), 16u);

    // Absent and unsupported differ here: an absent property is an empty optional, but a
    // multi-valued one is an error.
    EXPECT_FALSE(mail->Property(0x0E1D001F)); // absent
    EXPECT_THROW(mail->Property(0x8012101E), BackendError); // multi-valued: not carried

    ASSERT_EQ(mail->AttachmentCount(), 1);
    std::shared_ptr<AttachmentSource> attachment = mail->Attachment(0);
    EXPECT_EQ(attachment->Property(0x37050003)->integer, 1);
    EXPECT_EQ(attachment->Property(0x0E200003)->integer, 96760);
    EXPECT_EQ(attachment->Property(0x3707001F)->text, "leah_thumper.jpg");
    EXPECT_EQ(attachment->Property(0x3704001F)->text, "leah_t~1.jpg");
    EXPECT_EQ(attachment->Property(0x3703001F)->text, ".jpg");
    // Indices past the end throw instead of returning null, for attachments and items alike.
    EXPECT_THROW(mail->Attachment(1), BackendError);
    EXPECT_THROW(folder->Item(1), BackendError);
}

TEST_F(PffSamples, ProfileCodePageDecodesJapaneseNames)
{
    struct Case {
        int codePage;
        bool japanese;
    } cases[] = {{932, true}, {1252, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // With code page 932 the names decode to the expected text and the contacts folder is
        // found by its name. With 1252 the same bytes give another root name, and no sub-folder
        // has that name.
        PffSession session = SessionOf({SampleEntry(kJapanese, c.codePage)});
        std::shared_ptr<FolderSource> root = session.Store(0)->RootFolder();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->Name() == L"Outlook \u30C7\u30FC\u30BF \u30D5\u30A1\u30A4\u30EB\u306E\u30C8\u30C3\u30D7",
                  c.japanese)
            << root->Name();
        std::shared_ptr<FolderSource> contacts = SubFolderNamed(*root, L"\u9023\u7D61\u5148 (Contact dedicated)");
        ASSERT_EQ(contacts != nullptr, c.japanese);
        if (contacts) {
            EXPECT_EQ(contacts->Item(0)->Property(0x0037001F)->text,
                      L"\u30B3\u30E0 \u30C9\u30C3\u30C8 \u30A4\u30B0\u30B6\u30F3\u30D7\u30EB \u6BBF");
        }
    }
}

// libpff could not decode these contacts and lost every property (read, Email, size 0); their
// own properties say unread contacts with sizes.
TEST_F(PffSamples, ContactsLibpffCouldNotReadComeWithTheirFigures)
{
    std::shared_ptr<FolderSource> contacts = OpenFolder(kSplitter, "Contacts");
    ASSERT_TRUE(contacts);
    ASSERT_EQ(contacts->ItemCount(), 21);
    int unreadContacts = 0;
    for (int i = 0; i < contacts->ItemCount(); ++i) {
        std::shared_ptr<MessageSource> item = contacts->Item(i);
        const auto flags = item->Property(0x0E070003);
        const auto size = item->Property(0x0E080003);
        ASSERT_TRUE(flags && size);
        EXPECT_GT(size->integer, 0);
        // A message whose flags have bit 0 clear counts as unread; 12 of the 21 contacts are, and
        // each of those must be IPM.Contact.
        if ((flags->integer & 1) == 0) {
            ++unreadContacts;
            EXPECT_EQ(item->Property(0x001A001F)->text, "IPM.Contact");
        }
    }
    EXPECT_EQ(unreadContacts, 12);
}

TEST_F(PffSamples, StoreAndFolderIdsOpenInASecondSession)
{
    const std::vector<ProfileEntry> entries = {SampleEntry(kOutlook), SampleEntry(kAnsi), SampleEntry(kUser1)};
    PffSession first = SessionOf(entries);
    PffSession second = SessionOf(entries);
    // Both sessions open the same files, so an ID taken from the first must find the same store
    // and folders in the second.
    for (int s = 0; s < first.StoreCount(); ++s) {
        std::shared_ptr<StoreSource> store = first.Store(s);
        const wxString storeId = store->StoreId();
        SCOPED_TRACE(storeId);
        EXPECT_TRUE(storeId.EndsWith(entries[s].path));
        // A store ID is a 32-digit hex key followed by the file's path. For a path of 40
        // characters, the ID is 72 characters long.
        EXPECT_EQ(storeId.length(), 32 + entries[s].path.length()); // 16-byte record key in hex

        std::shared_ptr<StoreSource> again = second.StoreById(storeId);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->StoreId(), storeId);
        EXPECT_EQ(again->DisplayName(), store->DisplayName());

        // Every folder of the tree, found again by its entry ID.
        std::vector<std::shared_ptr<FolderSource>> pending = {store->RootFolder()};
        int folders = 0;
        // Depth-first over a stack: pending.back() is taken next, so the last sub-folder pushed is
        // visited first.
        while (!pending.empty()) {
            std::shared_ptr<FolderSource> folder = pending.back();
            pending.pop_back();
            ++folders;
            const wxString entryId = folder->EntryId();
            // A folder's entry ID is eight zero hex digits, then the store's 32-digit key, then
            // more digits that pick the folder.
            EXPECT_TRUE(entryId.StartsWith("00000000" + storeId.Left(32))) << entryId;
            std::shared_ptr<FolderSource> found = again->FolderByEntryId(entryId);
            ASSERT_TRUE(found) << entryId;
            EXPECT_EQ(found->Name(), folder->Name());
            EXPECT_EQ(found->EntryId(), entryId);
            EXPECT_EQ(found->ItemCount(), folder->ItemCount());
            EXPECT_EQ(found->SubFolderCount(), folder->SubFolderCount());
            for (int i = 0; i < folder->SubFolderCount(); ++i)
                pending.push_back(folder->SubFolder(i));
        }
        EXPECT_GT(folders, 2);
    }
    // A prefix, a suffix or an empty string finds no store; StoreById returns nullptr for these
    // rather than throwing.
    EXPECT_EQ(second.StoreById("00" + first.Store(0)->StoreId()), nullptr);
    EXPECT_EQ(second.StoreById(first.Store(0)->StoreId() + "x"), nullptr);
    EXPECT_EQ(second.StoreById(""), nullptr);
}

TEST_F(PffSamples, EntryIdsOfNoFolderOfTheStoreFindNothing)
{
    PffSession session = SessionOf({SampleEntry(kAnsi), SampleEntry(kUser1)});
    std::shared_ptr<StoreSource> store = session.Store(0);
    const wxString sample2 = store->RootFolder()->SubFolder(1)->EntryId();
    // The key is the 32 hex digits after the first eight, which lets the test build IDs with a
    // valid key and chosen trailing digits.
    const wxString key = sample2.Mid(8, 32);
    const wxString otherStoreFolder = session.Store(1)->RootFolder()->EntryId();
    const char* const unknowns[] = {
        "",
        "00000000",
        "not hex at all",
        "01000000",                                  // flag bytes set
        "0000000000000000000000000000000000000000000", // odd length
    };
    for (const char* entryId : unknowns)
        EXPECT_EQ(store->FolderByEntryId(entryId), nullptr) << entryId;
    // Only the exact form is taken: nonzero leading digits, extra trailing digits or another
    // store's key all give nullptr.
    EXPECT_EQ(store->FolderByEntryId("01000000" + sample2.Mid(8)), nullptr);
    EXPECT_EQ(store->FolderByEntryId(sample2 + "00"), nullptr);
    EXPECT_EQ(store->FolderByEntryId(otherStoreFolder), nullptr);
    // With a valid key the trailing digits select a node. A node that is a message, or one that
    // does not exist, yields no folder.
    EXPECT_EQ(store->FolderByEntryId("00000000" + key + "24002000"), nullptr); // the message's node: no folder
    EXPECT_EQ(store->FolderByEntryId("00000000" + key + "FFFFFF7F"), nullptr); // no such node
    // Hex digits are matched without regard to case: the lower-cased ID finds the same folder.
    std::shared_ptr<FolderSource> found = store->FolderByEntryId(sample2.Lower());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name(), "Sample2");
}

TEST_F(PffSamples, FailingStoresLeaveTheOthersOfTheProfileWorking)
{
    TempDir dir;
    WriteBytes(dir.File("notes.txt"), std::string(4096, 'x'));
    WriteBytes(dir.File("empty.pst"), "");
    // Seven unusable lines, then a good one: a sample that cannot open, a missing path, a text
    // file, an empty file, the directory itself, a code page the system lacks and an unknown
    // option.
    const std::string lines[] = {
        SamplePath(kBroken),
        dir.File("missing.pst"),
        dir.File("notes.txt"),
        dir.File("empty.pst"),
        dir.File(""),
        SamplePath(kAnsi) + "\tcodepage=99999",
        SamplePath(kAnsi) + "\tencoding=utf8",
        SamplePath(kUser1),
    };
    std::string text = "# every kind of bad line, then a good one\n";
    for (const std::string& line : lines)
        text += line + "\n";
    WriteBytes(dir.File("profile"), text);
    ScopedEnv profile("PELMARINE_PROFILE", dir.File("profile").c_str());

    std::shared_ptr<SessionSource> session = OpenProfileSession();
    // Every line, bad ones included, takes a store slot, so session indices match the lines in
    // order.
    ASSERT_EQ(session->StoreCount(), 8);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_THROW(session->Store(i), BackendError);
        EXPECT_THROW(session->Store(i), BackendError); // and again: no store appears later
    }
    std::shared_ptr<StoreSource> good = session->Store(7);
    EXPECT_EQ(good->DisplayName(), "user1@test.lab");
    // StoreById returns the very object that Store(7) gave, not a second open of the file.
    EXPECT_EQ(session->StoreById(good->StoreId()), good);
    // This checks only that the reason names the broken file; the EXPECT_THROW in the loop already
    // covers a missing throw.
    try {
        session->Store(0);
    } catch (const BackendError& e) {
        EXPECT_NE(std::string(e.what()).find(kBroken), std::string::npos) << e.what();
    }
}

TEST_F(PffSamples, FileStoresRefuseNewFolders)
{
    PffSession session = SessionOf({SampleEntry(kUser1)});
    std::shared_ptr<FolderSource> root = session.Store(0)->RootFolder();
    const int before = root->SubFolderCount();
    // The refused add must leave the tree as it was: the count and a lookup by the new name both
    // show nothing added.
    EXPECT_THROW(root->AddFolder("New", "IPF.Note"), BackendError);
    EXPECT_EQ(root->SubFolderCount(), before);
    EXPECT_EQ(SubFolderNamed(*root, "New"), nullptr);
}

TEST_F(PffSamples, CountsThatCannotFitTheFileAreRefused)
{
    PffFile file(wxString::FromUTF8(SamplePath(kAnsi)), 1252); // 271,360 bytes
    libpff_error_t* none = nullptr;
    // Count returns the claimed count when it can fit the file, and returns 0 when the first
    // argument or the count is negative. 1 << 30 entries cannot fit in a file of 271,360 bytes, so
    // that claim throws rather than being cut down. Holds says whether a size fits: 4096 does and
    // 1 << 40 does not.
    EXPECT_EQ(file.Count(1, 12, none, "items", "a folder"), 12);
    EXPECT_EQ(file.Count(-1, 12, none, "items", "a folder"), 0); // a missing table
    EXPECT_EQ(file.Count(1, -1, none, "items", "a folder"), 0);
    EXPECT_THROW(file.Count(1, 1 << 30, none, "items", "a folder"), BackendError);
    EXPECT_FALSE(file.Holds(size_t(1) << 40));
    EXPECT_TRUE(file.Holds(4096));
}
