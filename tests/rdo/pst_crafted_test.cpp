// Small crafted stores that name one thing many times, or hold values that inflate far past the
// file: what a report counts, and what the file backend reads for it, follows what the file holds
// distinctly, not how often the file names it or how far it inflates.
#include "platform/rdo/pst_store.h"
#include "tests/rdo/store_walk.h"
#include "tests/report/report_test_files.h"
#include "tests/support/hostile_stores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {
namespace hostile = pst::hostile;

std::unique_ptr<rdo::PstStore> Open(const std::string& path)
{
    return std::make_unique<rdo::PstStore>(wxString::FromUTF8(path), 1252);
}

std::shared_ptr<rdo::FolderSource> Top(rdo::PstStore& store)
{
    std::shared_ptr<rdo::FolderSource> top = store.RootFolder();
    if (!top)
        throw std::runtime_error("the store has no folder tree");
    return top;
}

template <class Get> bool Refused(Get get)
{
    try {
        return get() == nullptr;
    } catch (const rdo::BackendError&) {
        return true;
    }
}

// The folders below the top as the backend hands them out, each with how many of its items
// Item(i) hands out and how many it refuses (only their number past 10,000); runs of equal lines
// as one with "xN".
std::vector<std::string> Census(const std::string& path)
{
    std::unique_ptr<rdo::PstStore> store = Open(path);
    std::shared_ptr<rdo::FolderSource> top = Top(*store);
    std::vector<std::string> lines;
    for (int i = 0; i < top->SubFolderCount(); ++i) {
        std::shared_ptr<rdo::FolderSource> folder;
        if (Refused([&] { return folder = top->SubFolder(i); })) {
            lines.push_back("(refused)");
            continue;
        }
        const int count = folder->ItemCount();
        if (count > 10000) {
            lines.push_back(folder->Name().utf8_string() + ": " + std::to_string(count) + " listed");
            continue;
        }
        int read = 0, refused = 0;
        for (int item = 0; item < count; ++item)
            ++(Refused([&] { return folder->Item(item); }) ? refused : read);
        lines.push_back(folder->Name().utf8_string() + ": " + std::to_string(read) + " read, " +
                        std::to_string(refused) + " refused");
    }
    std::vector<std::string> runs;
    for (size_t at = 0; at < lines.size();) {
        size_t end = at;
        while (end < lines.size() && lines[end] == lines[at])
            ++end;
        runs.push_back(lines[at] + (end - at > 1 ? " x" + std::to_string(end - at) : ""));
        at = end;
    }
    return runs;
}

// Inbox's first item as the backend hands it out.
std::shared_ptr<rdo::MessageSource> InboxMail(rdo::PstStore& store)
{
    std::shared_ptr<rdo::FolderSource> top = Top(store);
    for (int i = 0; i < top->SubFolderCount(); ++i) {
        std::shared_ptr<rdo::FolderSource> folder;
        if (!Refused([&] { return folder = top->SubFolder(i); }) && folder->Name() == "Inbox")
            return folder->Item(0);
    }
    throw std::runtime_error("no Inbox");
}

std::vector<std::string> Utf8(const std::vector<wxString>& texts)
{
    std::vector<std::string> out;
    for (const wxString& t : texts)
        out.push_back(t.utf8_string());
    return out;
}

constexpr uint64_t k64MB = 64'000'000;
} // namespace

// Each store lists something again: a mail in its own folder's table, an attachment in its
// message's table, mails in other folders' tables, folders the node index lacks, or rows far
// past what the file has room for. Each object counts once, where the node index puts it; the
// rows naming it again are refused. A search folder lists what lives elsewhere: its rows stand.
TEST(PstCrafted, WhatAFileNamesAgainCountsOnce)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
        std::vector<std::string> census;
        int items, attachments;
        std::vector<std::string> subjects;
    } cases[] = {
        {"a contents row naming the mail of an earlier row",
         [](const std::string& p) { hostile::OneMailNamedOften(p, 2, 1); },
         {"Inbox: 1 read, 1 refused"}, 1, 1, {"Listed"}},
        {"20 contents rows naming a mail whose attachment table names one attachment 1,000 times",
         [](const std::string& p) { hostile::OneMailNamedOften(p, 20, 1000); },
         {"Inbox: 1 read, 19 refused"}, 1, 1, {"Listed"}},
        {"5 mails listed by two other folders (before theirs) and a search folder",
         [](const std::string& p) { hostile::MailsListedByOtherFolders(p, 5, 2, true); },
         {"Copy 1: 0 read, 5 refused", "Copy 2: 0 read, 5 refused", "Inbox: 5 read, 0 refused",
          "Found: 5 read, 0 refused"},
         10, 0, {"Mail 1", "Mail 2", "Mail 3", "Mail 4", "Mail 5", "Mail 1", "Mail 2", "Mail 3", "Mail 4", "Mail 5"}},
        {"4,000 hierarchy rows naming folders the node index lacks",
         [](const std::string& p) { hostile::FoldersTheIndexLacks(p, 4000, "Gone"); },
         {"(refused) x4000", "Inbox: 3 read, 0 refused"}, 3, 0, {"One", "Two", "Three"}},
        {"5 hierarchy rows named as a real folder, naming folders the node index lacks",
         [](const std::string& p) { hostile::FoldersTheIndexLacks(p, 5, "Inbox"); },
         {"(refused) x5", "Inbox: 3 read, 0 refused"}, 3, 0, {"One", "Two", "Three"}},
        {"a mail with a 64 MB sender name listed in five folders",
         [](const std::string& p) { hostile::LongSenderInSeveralFolders(p, k64MB, 4); },
         {"Inbox: 1 read, 0 refused", "Copy 1: 0 read, 1 refused", "Copy 2: 0 read, 1 refused",
          "Copy 3: 0 read, 1 refused", "Copy 4: 0 read, 1 refused"},
         1, 0, {"Long sender"}},
        {"3.3 million compressed contents rows naming one mail",
         [](const std::string& p) { hostile::RowsInflatingPastTheFile(p, 3'300'000); },
         {"Inbox: 1 read, 0 refused"}, 1, 0, {"Inbox mail"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        c.write(path);
        const std::vector<std::string> census = Census(path);
        EXPECT_EQ(census, c.census);
        if (census != c.census)
            continue; // the walk would repeat the fault, over millions of items at worst
        const walk::Tally tally = walk::OfFile(path);
        EXPECT_EQ(tally.items, c.items);
        EXPECT_EQ(tally.attachments, c.attachments);
        EXPECT_EQ(Utf8(tally.subjects), c.subjects);
    }
}

// The case of 3.3 million rows above stands only while the file has room for far fewer blocks
// (one per 64 bytes) than it names rows.
TEST(PstCrafted, TheRowFixtureNamesFarMoreRowsThanItHasRoomFor)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    hostile::RowsInflatingPastTheFile(path, 3'300'000);
    EXPECT_LT(std::filesystem::file_size(path) / 64, 3'300'000u / 100);
}

// A property context holding one id twice, or more records than there are ids, is no property
// context: the message's own properties cannot be read. The item still comes from its row
// (its subject), and what only its own data could tell fails aloud.
TEST(PstCrafted, PropertiesRepeatingAnIdAreNotTheMessages)
{
    const struct {
        const char* name;
        std::vector<uint16_t> ids;
    } cases[] = {
        {"message size twice", {0x0E07, 0x0E08, 0x0E08}},
        {"65,537 records", hostile::EveryPropertyIdAndOneMore()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        hostile::MailOfRecords(path, c.ids);
        std::unique_ptr<rdo::PstStore> store = Open(path);
        std::shared_ptr<rdo::MessageSource> mail = InboxMail(*store);
        const std::optional<rdo::PropValue> subject = mail->Property(walk::kSubject);
        EXPECT_EQ(subject ? subject->text.utf8_string() : "(none)", "Crafted") << "the row's subject stands in";
        EXPECT_THROW(mail->AttachmentCount(), rdo::BackendError);

        const walk::Tally tally = walk::OfFile(path);
        EXPECT_EQ(tally.items, 1);
        EXPECT_EQ(Utf8(tally.subjects), std::vector<std::string>{"Crafted"});
    }
}

// Texts a report shows are refused over 32 KiB; transport headers are read up to their first
// MiB. Seven texts of a mail and three of its attachment are one value of 64 MB: each is refused
// or cut without inflating the value whole, let alone once per property.
TEST(PstCrafted, TextsSharingOneLongValueAreRefusedOrCut)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    hostile::TextsSharingOneValue(path, k64MB);
    std::unique_ptr<rdo::PstStore> store = Open(path);
    std::shared_ptr<rdo::MessageSource> mail = InboxMail(*store);
    const uint32_t refused[] = {0x0C1A001F, 0x0C1F001F, 0x0042001F, 0x0C1E001F, 0x001A001F, 0x0037001F};
    for (uint32_t tag : refused) {
        EXPECT_THROW(mail->Property(tag), rdo::BackendError) << std::hex << tag;
        // Once is enough to tell the value was inflated whole, and ten times takes long.
        ASSERT_LT(store->Database().WorkDone().bytes, k64MB / 4) << std::hex << tag;
    }

    const std::optional<rdo::PropValue> headers = mail->Property(0x007D001F);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->text.length() * 2, size_t{1} << 20) << "the first MiB of UTF-16";
    EXPECT_EQ(headers->text.find_first_not_of('A'), wxString::npos);

    ASSERT_EQ(mail->AttachmentCount(), 1);
    std::shared_ptr<rdo::AttachmentSource> attachment = mail->Attachment(0);
    for (uint32_t tag : {0x3707001Fu, 0x3704001Fu, 0x3703001Fu})
        EXPECT_THROW(attachment->Property(tag), rdo::BackendError) << std::hex << tag;

    // Ten reads of a 64 MB value: a reader that inflates it even once hands out more than this.
    EXPECT_LT(store->Database().WorkDone().bytes, k64MB / 4);
}

// Long transport headers under the limit are read whole, in either form of block.
TEST(PstCrafted, HalfAMegabyteOfNewlinesIsReadWhole)
{
    constexpr uint64_t kBytes = 512 * 1024;
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "4 KiB pages, compressed" : "Unicode");
        TempDir dir;
        const std::string path = dir.File("store.pst");
        hostile::NewlineHeaders(path, kBytes, compressed);
        std::unique_ptr<rdo::PstStore> store = Open(path);
        const std::optional<rdo::PropValue> headers = InboxMail(*store)->Property(0x007D001F);
        const wxString text = headers ? headers->text : wxString();
        EXPECT_EQ(text.length() * 2, kBytes);
        EXPECT_EQ(text.find_first_not_of('\n'), wxString::npos);

        const walk::Tally tally = walk::OfFile(path);
        EXPECT_EQ(tally.items, 1);
        EXPECT_EQ(tally.failures, 0) << (tally.errors.empty() ? "" : tally.errors.front());
    }
}

// A block that failed is not read or paid for again, and fails again in the words it failed with
// first: the block as it was first asked for, and the file.
TEST(PstCrafted, AFailedBlockFailsAgainInItsFirstWords)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    hostile::MailsInMissingBlocks(path, 2);
    pstfile::NodeDatabase ndb(path);
    auto failure = [&](uint64_t bid) {
        try {
            ndb.ReadBlock(bid);
            return std::string("(read)");
        } catch (const pstfile::FormatError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + path + "': " + e.Cause());
            return e.Cause();
        }
    };
    const struct {
        int mail;
        uint64_t lowBit; // of the ID the block is first asked by
        const char* cause;
    } cases[] = {
        {0, 0, "block 0x100000000 is missing"},
        {1, 1, "block 0x100000005 is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const std::optional<pstfile::NodeEntry> node = ndb.FindNode((0x20000u + static_cast<uint32_t>(c.mail)) << 5 | 0x04);
        ASSERT_TRUE(node);
        EXPECT_EQ(failure(node->dataBid | c.lowBit), c.cause);
        const uint64_t paid = ndb.WorkDone().bytes;
        EXPECT_EQ(failure(node->dataBid), c.cause);
        EXPECT_EQ(failure(node->dataBid | 1), c.cause);
        EXPECT_EQ(ndb.WorkDone().bytes, paid);
    }

    // A row block failing its checksum, asked for by each of its rows.
    const std::string bad = dir.File("bad.pst");
    hostile::AttachmentRowsWithBadBlock(bad, 3, 10, 1);
    std::unique_ptr<rdo::PstStore> store = Open(bad);
    std::shared_ptr<rdo::MessageSource> mail = InboxMail(*store);
    std::vector<std::string> failures;
    for (int i = 10; i < 20; ++i) {
        try {
            mail->Attachment(i);
        } catch (const rdo::BackendError& e) {
            failures.push_back(e.what());
        }
    }
    ASSERT_EQ(failures.size(), 10u);
    EXPECT_NE(failures[0].find("block 0x"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("fails its checksum"), std::string::npos) << failures[0];
    const std::string file = "'" + bad + "': ";
    ASSERT_NE(failures[0].find(file), std::string::npos) << failures[0];
    for (const std::string& f : failures)
        EXPECT_EQ(f.substr(std::min(f.find(file), f.size())), failures[0].substr(failures[0].find(file)));
}
