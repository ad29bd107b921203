// Our reader against libpff on real stores and on the written ones: every property the report
// reads, folder by folder and item by item. Where libpff cannot read an item, ours must still
// give the figures its contents-table row holds.
#include "platform/rdo/pst_store.h"
#include "tests/rdo/pff_samples.h"
#include "tests/report/report_test_files.h"
#include "tests/support/pff_reference/pff_store.h"
#include "tests/support/pst_writer.h"
#include "tests/support/sample_stores.h"
#include "tests/support/store_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace rdo;

namespace {
// Opens each store file with two readers, our PstStore and the libpff-backed PffStore, and walks
// both folder trees in step. At each step it compares names, classes, entry IDs, counts, a fixed
// list of item properties and attachment properties. Every read is turned into text by Show, and
// Answer turns a BackendError into "(error)", so a mismatch of value, type or success becomes one
// recorded difference in a Comparison. Compare drives the walk for one file. The three tests feed
// it sample files, stores written from model fixtures, and ANSI stores in each encoding.
const uint32_t kItemTags[] = {
    0x0037001F, // subject
    0x001A001F, // message class
    0x0E070003, // message flags
    0x0E080003, // message size
    0x0E060040, // delivery time
    0x00390040, // submit time
    0x30070040, // creation time
    0x30080040, // modification time
    0x0C1A001F, // sender name
    0x5D01001F, // sender SMTP address
    0x0C1F001F, // sender address
    0x0C1E001F, // sender address type
    0x007D001E, // transport headers
};
// Attachment property tags compared at each attachment position that both readers list.
const uint32_t kAttachmentTags[] = {0x37050003, 0x0E200003, 0x3707001F, 0x3704001F, 0x3703001F};
// These three repeat entries of kItemTags. They are the figures an item's contents-table row must
// supply when libpff fails the whole item.
constexpr uint32_t kMessageClass = 0x001A001F;
constexpr uint32_t kMessageFlags = 0x0E070003;
constexpr uint32_t kMessageSize = 0x0E080003;

// The type is prefixed to the value, so the same number read as an integer by one side and as a
// time by the other still differs. A missing property is "(none)", which stays distinct from a
// failed read's "(error)". Any type other than string, binary or time prints its integer member.
std::string Show(const std::optional<PropValue>& v)
{
    if (!v)
        return "(none)";
    std::ostringstream s;
    switch (v->type) {
    case PropType::String: s << "text:" << v->text.utf8_string(); break;
    case PropType::Binary: s << "binary:" << HexText(v->binary).utf8_string(); break;
    case PropType::Time: s << "time:" << v->filetime; break;
    default: s << "int:" << v->integer; break;
    }
    return s.str();
}

// Gives 0x plus eight upper-case hex digits, e.g. 0x0037001F. That is 10 characters, so 16 bytes
// hold them with the terminator.
std::string TagText(uint32_t tag)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", tag);
    return text;
}

// What a read answered, or that it failed.
template <class Read>
std::string Answer(Read read)
{
    // Only BackendError is caught; any other exception escapes and fails the running test.
    try {
        return read();
    } catch (const BackendError&) {
        return "(error)";
    }
}

// Counters are for our side of the walk and let tests check that folders, items and attachments
// were actually reached. The differences hold one human-readable line per mismatch.
struct Comparison {
    int folders = 0, items = 0, attachments = 0;
    int libpffUnreadable = 0; // items libpff failed that we counted from their rows
    std::vector<std::string> differences;

    // Records nothing when both texts match, so callers can pass every pair and only mismatches
    // accumulate.
    void Differ(const std::string& where, const std::string& ours, const std::string& theirs)
    {
        if (ours != theirs)
            differences.push_back(where + ": ours " + ours + ", libpff " + theirs);
    }
};

// Compares sources pairwise by position and writes into a Comparison held by reference, which must
// outlive the walk.
class Walk {
public:
    explicit Walk(Comparison& c) : m_c(c) {}

    // The where argument is a path label such as "root/Inbox" that prefixes every difference found
    // below it.
    void Folder(FolderSource& ours, FolderSource& theirs, const std::string& where, int depth)
    {
        ++m_c.folders;
        m_c.Differ(where + " name", Answer([&] { return ours.Name().utf8_string(); }),
                   Answer([&] { return theirs.Name().utf8_string(); }));
        m_c.Differ(where + " class", Answer([&] { return ours.ContainerClass().utf8_string(); }),
                   Answer([&] { return theirs.ContainerClass().utf8_string(); }));
        // Entry IDs are read outside Answer, so a BackendError here propagates out of Compare
        // instead of becoming a difference.
        m_c.Differ(where + " entry ID", ours.EntryId().utf8_string(), theirs.EntryId().utf8_string());
        const int items = ours.ItemCount();
        m_c.Differ(where + " items", std::to_string(items), std::to_string(theirs.ItemCount()));
        // Only positions both sides have are compared, since the count mismatch is already
        // recorded. For example, 5 ours against 4 theirs compares items 0 to 3.
        for (int i = 0; i < std::min(items, theirs.ItemCount()); ++i)
            Item(*ours.Item(i), *theirs.Item(i), where + " item " + std::to_string(i));
        const int subfolders = ours.SubFolderCount();
        m_c.Differ(where + " subfolders", std::to_string(subfolders), std::to_string(theirs.SubFolderCount()));
        // Subfolder counts are still compared at every level. Recursion stops once depth passes
        // 32, so folders down to depth 33 have their items checked, but their subfolders are never
        // entered.
        if (depth > 32)
            return;
        for (int i = 0; i < std::min(subfolders, theirs.SubFolderCount()); ++i)
            Folder(*ours.SubFolder(i), *theirs.SubFolder(i), where + "/" + ours.SubFolder(i)->Name().utf8_string(),
                   depth + 1);
    }

private:
    // Counts the item, then takes one of two paths: the row-figure check for items libpff cannot
    // read, or the full tag and attachment comparison.
    void Item(MessageSource& ours, MessageSource& theirs, const std::string& where)
    {
        ++m_c.items;
        // libpff fails every read of an item whose property block it cannot decode.
        if (Answer([&] { return Show(theirs.Property(kMessageClass)); }) == "(error)") {
            ++m_c.libpffUnreadable;
            for (uint32_t tag : {kMessageClass, kMessageFlags, kMessageSize}) {
                // This read is not wrapped in Answer, so a BackendError from our reader leaves the
                // walk.
                const std::optional<PropValue> v = ours.Property(tag);
                if (!v)
                    m_c.differences.push_back(where + ": no row value for a property libpff cannot read");
            }
            return;
        }
        for (uint32_t tag : kItemTags) {
            m_c.Differ(where + " " + TagText(tag),
                       Answer([&] { return Show(ours.Property(tag)); }), Answer([&] { return Show(theirs.Property(tag)); }));
        }
        // As with items, only attachment positions both sides hold are compared, after the count
        // mismatch is recorded.
        const int attachments = ours.AttachmentCount();
        m_c.Differ(where + " attachments", std::to_string(attachments), std::to_string(theirs.AttachmentCount()));
        for (int a = 0; a < std::min(attachments, theirs.AttachmentCount()); ++a) {
            ++m_c.attachments;
            // Both attachment sources are held here so that the lambdas below, which capture them
            // by reference, read live objects.
            std::shared_ptr<AttachmentSource> o = ours.Attachment(a), t = theirs.Attachment(a);
            for (uint32_t tag : kAttachmentTags) {
                m_c.Differ(where + " attachment " + std::to_string(a) + " " + TagText(tag),
                           Answer([&] { return Show(o->Property(tag)); }), Answer([&] { return Show(t->Property(tag)); }));
            }
        }
    }

    Comparison& m_c;
};

// The code page defaults to 1252 and is given to both readers, so 8-bit strings are decoded alike.
Comparison Compare(const std::string& path, int codePage = 1252)
{
    Comparison c;
    const wxString file = wxString::FromUTF8(path);
    PstStore ours(file, codePage);
    PffStore theirs(file, codePage);
    c.Differ("display name", ours.DisplayName().utf8_string(), theirs.DisplayName().utf8_string());
    c.Differ("store ID", ours.StoreId().utf8_string(), theirs.StoreId().utf8_string());
    std::shared_ptr<FolderSource> ourRoot = ours.RootFolder(), theirRoot = theirs.RootFolder();
    // Both readers must agree on whether a root exists. If either lacks one, the walk is skipped
    // and only the two store-level comparisons count.
    EXPECT_EQ(ourRoot != nullptr, theirRoot != nullptr);
    if (ourRoot && theirRoot) {
        Walk(c).Folder(*ourRoot, *theirRoot, "root", 0);
        // Folders open by entry ID alike.
        EXPECT_NE(ours.FolderByEntryId(theirRoot->EntryId()), nullptr);
    }
    return c;
}

// Lists at most the first 20 differences; callers print the full total beside it.
std::string Report(const Comparison& c)
{
    std::string text;
    for (size_t i = 0; i < c.differences.size() && i < 20; ++i)
        text += "\n  " + c.differences[i];
    return text;
}
} // namespace

// Each sample names its code page and how many items libpff is expected to fail. Those counts must
// match exactly, so any change in what either reader can open shows up.
TEST(PstParity, RealStoresReadAsLibpffReadsThem)
{
    PEL_SKIP_WITHOUT_SAMPLES();
    struct Case {
        const char* file;
        int codePage;
        int libpffUnreadable; // items libpff loses whose rows we count instead
    } cases[] = {
        {"aspose-net_Outlook.pst", 1252, 0},
        {"aspose-net_Test_part1.pst", 1252, 12},
        {"aspose-java_MapiNoteToPST_out.pst", 1252, 0},
        {"aspose-java_Personal_folders_part0_chunk.pst", 1252, 3},
        {"pstdatagen_backup.pst", 1252, 0},
        {"pstextractor_contacts97-2002_ansi_cp932.pst", 932, 0},
        {"pstsdk_sample2_ansi.pst", 1252, 0},
        {"tghanem_user1@test.lab.pst", 1252, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const Comparison c = Compare(SamplePath(k.file), k.codePage);
        EXPECT_TRUE(c.differences.empty()) << c.differences.size() << " differences:" << Report(c);
        // The unreadable count comes from the walk, and differences can still be empty when those
        // items have their row figures.
        EXPECT_EQ(c.libpffUnreadable, k.libpffUnreadable);
        EXPECT_GT(c.folders, 0);
    }
}

// Every named fixture, plus a sample mailbox and archive, is written with default writer options
// and read back with the default code page. libpff must read every item of these.
TEST(PstParity, WrittenStoresReadAsLibpffReadsThem)
{
    TempDir dir;
    std::vector<std::pair<std::string, model::StoreModel>> stores;
    for (const std::string& name : model::StoreFixtureNames())
        stores.emplace_back(name, model::FixtureStore(name));
    // One fixed time is passed to both sample builders.
    const model::FileTime now = model::FileTime::Utc(2026, 6, 1);
    stores.emplace_back("mailbox", model::SampleMailbox(now));
    stores.emplace_back("archive", model::SampleArchive(now));
    for (const auto& [name, store] : stores) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name + ".pst");
        pst::WriteStore(store, path);
        const Comparison c = Compare(path);
        EXPECT_TRUE(c.differences.empty()) << c.differences.size() << " differences:" << Report(c);
        EXPECT_EQ(c.libpffUnreadable, 0);
    }
}

// ANSI files in each encoding, read by both. (The other forms are checked against the store
// model itself: libpff loses tables of compressed and encoded files, and finds no folders in an
// offline store's layout.)
TEST(PstParity, AnsiFilesReadAsLibpffReadsThem)
{
    // The one mailbox is written once per encoding, each copy into its own file named by the
    // encoding's integer value.
    TempDir dir;
    const model::StoreModel store = model::SampleMailbox(model::FileTime::Utc(2026, 6, 1));
    for (pst::Encoding encoding : {pst::Encoding::None, pst::Encoding::Permute, pst::Encoding::Cyclic}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        pst::WriteOptions options;
        options.format = pst::Format::Ansi;
        options.encoding = encoding;
        const std::string path = dir.File("ansi" + std::to_string(static_cast<int>(encoding)) + ".pst");
        pst::WriteStore(store, path, options);
        const Comparison c = Compare(path);
        EXPECT_TRUE(c.differences.empty()) << c.differences.size() << " differences:" << Report(c);
        // The lower bounds keep an empty walk, where both readers would trivially agree, from
        // passing.
        EXPECT_GT(c.items, 400);
        EXPECT_GT(c.attachments, 100);
    }
}
