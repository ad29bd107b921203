// One budget per pass: whatever a file shares, repeats or nests, a pass over it (the tree fill, a
// report) reads, hands out and keeps no more than its size allows. Past the budget every read
// fails as damage, named; each crafted store here is small and costs a reader without the budget
// (or without the rule that catches its sharing) minutes or gigabytes.
#include "platform/rdo/pst_store.h"
#include "tests/rdo/store_walk.h"
#include "tests/report/report_test_files.h"
#include "tests/support/hostile_stores.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {
namespace hostile = pst::hostile;

std::unique_ptr<rdo::PstStore> Open(const std::string& path)
{
    return std::make_unique<rdo::PstStore>(wxString::FromUTF8(path), 1252);
}

// One pass of the statistics walk over the open store.
walk::Tally Pass(rdo::PstStore& store)
{
    walk::Walker walker;
    walker.Store(store);
    return walker.Result();
}

size_t Mentioning(const walk::Tally& tally, const std::string& text)
{
    return static_cast<size_t>(std::count_if(tally.errors.begin(), tally.errors.end(),
                                             [&](const std::string& e) { return e.find(text) != std::string::npos; }));
}

std::string FirstError(const walk::Tally& tally) { return tally.errors.empty() ? "(none)" : tally.errors.front(); }

std::vector<std::string> Utf8(const std::vector<wxString>& texts)
{
    std::vector<std::string> out;
    for (const wxString& t : texts)
        out.push_back(t.utf8_string());
    return out;
}

// How far one read may carry a meter past its budget before the next read is refused: a block
// inflates to 64 KiB at most, a list holds at most one object per 64 bytes of the file, a text
// handed out is at most a path's 32,767 characters.
struct Slack {
    uint64_t bytes, objects, text;
};
Slack OneRead(uint64_t fileSize) { return {64 * 1024, fileSize / 64 + 1, 32767}; }

void ExpectWithinBudget(const pstfile::NodeDatabase& ndb)
{
    const pstfile::Budget& work = ndb.WorkDone();
    const pstfile::Budget& budget = ndb.PassBudget();
    const Slack slack = OneRead(ndb.FileSize());
    EXPECT_LE(work.bytes, budget.bytes + slack.bytes);
    EXPECT_LE(work.objects, budget.objects + slack.objects);
    EXPECT_LE(work.names, budget.names + slack.text);
    EXPECT_LE(work.paths, budget.paths + slack.text);
}

// The first item of the top-level folder of that name.
std::shared_ptr<rdo::MessageSource> FirstItemOf(rdo::PstStore& store, const wxString& name)
{
    std::shared_ptr<rdo::FolderSource> top = store.RootFolder();
    for (int i = 0; top && i < top->SubFolderCount(); ++i) {
        std::shared_ptr<rdo::FolderSource> folder = top->SubFolder(i);
        if (folder->Name() == name)
            return folder->Item(0);
    }
    throw std::runtime_error("no folder " + name.utf8_string());
}
} // namespace

// Written stores of every form pass with their budget, naming nothing. With one meter's budget set
// to half of what that pass spent, the walk is cut and names the budget. With it set to half as
// much again as the pass spent, a pass reads the store whole and walking it a second time within
// that pass runs into the budget; the same file opened again, a new pass with that budget, reads
// it whole: nothing of a pass's spending is kept with the file.
TEST(PstBudget, EachMeterCutsAPassAndTheNextPassStartsAfresh)
{
    const struct {
        const char* fixture;
        pst::Format format;
        bool compress;
    } stores[] = {
        {"SampleMailbox", pst::Format::Unicode, false},
        {"AttachmentMethods", pst::Format::Unicode4k, true},
        {"DeepNesting", pst::Format::Ansi, false},
    };
    const struct {
        const char* meter;
        uint64_t pstfile::Budget::*field;
        uint64_t Slack::*slack;
    } meters[] = {
        {"bytes", &pstfile::Budget::bytes, &Slack::bytes},
        {"objects", &pstfile::Budget::objects, &Slack::objects},
        {"names", &pstfile::Budget::names, &Slack::text},
        {"paths", &pstfile::Budget::paths, &Slack::text},
    };
    for (const auto& s : stores) {
        SCOPED_TRACE(s.fixture);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        pst::WriteOptions options;
        options.format = s.format;
        options.compress = s.compress;
        options.shortEnd = s.format == pst::Format::Unicode4k;
        pst::WriteStore(model::FixtureStore(s.fixture), path, options);
        const uint64_t fileSize = std::filesystem::file_size(path);
        const pstfile::Budget full = pstfile::Budget::For(fileSize);

        std::unique_ptr<rdo::PstStore> store = Open(path);
        for (const auto& m : meters)
            EXPECT_EQ(store->Database().PassBudget().*m.field, full.*m.field) << m.meter;
        const walk::Tally first = Pass(*store);
        const pstfile::Budget spent = store->Database().WorkDone();
        EXPECT_EQ(first.failures, 0) << FirstError(first);
        EXPECT_EQ(first.named, 0);
        ASSERT_GT(first.folders, 0);
        for (const auto& m : meters)
            ASSERT_GT(spent.*m.field, 1u) << m.meter;
        ExpectWithinBudget(store->Database());

        for (const auto& m : meters) {
            SCOPED_TRACE(std::string("half the ") + m.meter);
            pstfile::Budget cut = full;
            cut.*m.field = spent.*m.field / 2;
            std::unique_ptr<rdo::PstStore> cutStore = Open(path);
            cutStore->Database().SetPassBudget(cut);
            const walk::Tally cutPass = Pass(*cutStore);
            EXPECT_GT(Mentioning(cutPass, pstfile::kOverBudget), 0u) << FirstError(cutPass);
            EXPECT_GT(cutPass.named, 0) << "the cut leaves out folders or items, and says so";
            EXPECT_LE(cutStore->Database().WorkDone().*m.field, cut.*m.field + OneRead(fileSize).*m.slack);
            EXPECT_LE(cutPass.items, first.items);
            EXPECT_LE(cutPass.attachments, first.attachments);
            EXPECT_LE(cutPass.folders, first.folders);
        }

        auto expectWhole = [&](const walk::Tally& tally) {
            EXPECT_EQ(tally.failures, 0) << FirstError(tally);
            EXPECT_EQ(tally.named, 0);
            EXPECT_EQ(tally.folders, first.folders);
            EXPECT_EQ(tally.items, first.items);
            EXPECT_EQ(tally.attachments, first.attachments);
            EXPECT_EQ(tally.unread, first.unread);
            EXPECT_EQ(Utf8(tally.subjects), Utf8(first.subjects));
            EXPECT_EQ(Utf8(tally.folderNames), Utf8(first.folderNames));
        };
        for (const auto& m : meters) {
            SCOPED_TRACE(std::string("one and a half times the ") + m.meter);
            pstfile::Budget most = full;
            most.*m.field = spent.*m.field * 3 / 2;
            std::unique_ptr<rdo::PstStore> pass = Open(path);
            pass->Database().SetPassBudget(most);
            expectWhole(Pass(*pass));
            EXPECT_EQ(pass->Database().WorkDone().*m.field, spent.*m.field) << "two thirds of the budget spent";
            const walk::Tally twice = Pass(*pass);
            EXPECT_GT(Mentioning(twice, pstfile::kOverBudget), 0u) << "the store walked twice within one pass";

            std::unique_ptr<rdo::PstStore> next = Open(path);
            next->Database().SetPassBudget(most);
            expectWhole(Pass(*next));
        }
    }
}

// A data tree whose top block names one index block 8,189 times: 40 mails whose property data it
// is would inflate 64 KB at each name (21 GB) from a 200 KB file. An index block named twice is
// refused as a data block named twice is; each mail still counts from its row.
TEST(PstBudget, AnIndexBlockNamedTwiceInOneDataTreeIsRefused)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    hostile::InnerBlockNamedOften(path, 40, 8189);
    ASSERT_LT(std::filesystem::file_size(path), 256u * 1024) << "the fixture stays small";
    std::unique_ptr<rdo::PstStore> store = Open(path);
    const walk::Tally tally = Pass(*store);
    EXPECT_EQ(tally.items, 40) << "each mail counts from its row";
    EXPECT_EQ(tally.subjects.size(), 40u);
    EXPECT_GT(tally.failures, 0);
    // Each mail's own reads fail: the first for the block named twice, later ones for that or,
    // once the shared blocks have been read often enough, for the budget.
    const size_t twice = Mentioning(tally, "names one block twice");
    EXPECT_GT(twice, 0u) << FirstError(tally);
    EXPECT_EQ(twice + Mentioning(tally, pstfile::kOverBudget), tally.errors.size()) << FirstError(tally);
    ExpectWithinBudget(store->Database());

    std::unique_ptr<rdo::PstStore> fresh = Open(path);
    std::shared_ptr<rdo::MessageSource> mail = FirstItemOf(*fresh, "Inbox");
    try {
        mail->Property(walk::kSenderName);
        ADD_FAILURE() << "the mail's own properties were read";
    } catch (const rdo::BackendError& e) {
        EXPECT_NE(std::string(e.what()).find("names one block twice"), std::string::npos) << e.what();
    }
    // Its top block and the index block at most twice: not 8,189 times.
    EXPECT_LE(fresh->Database().WorkDone().bytes, 4u * 64 * 1024 + 64 * 1024);
}

// 2,000 mails name one subnode tree of 16,000 attachments: 32 million attachments from 1.7 MB, no
// part of it named twice within one mail. The budget stops the count and the walk names the cut.
TEST(PstBudget, MailsSharingOneAttachmentTreeAreCutByTheBudget)
{
    const struct {
        int mails, attachments;
    } cases[] = {{2000, 16000}, {400, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mails) + " mails of " + std::to_string(c.attachments) + " attachments");
        TempDir dir;
        const std::string path = dir.File("store.pst");
        hostile::MailsSharingAttachments(path, c.mails, c.attachments);
        const uint64_t fileSize = std::filesystem::file_size(path);
        ASSERT_GT(uint64_t(c.mails) * uint64_t(c.attachments), fileSize / 16) << "the mails share more than the file holds";
        std::unique_ptr<rdo::PstStore> store = Open(path);
        const walk::Tally tally = Pass(*store);
        const pstfile::Budget& budget = store->Database().PassBudget();
        EXPECT_LE(uint64_t(tally.attachments), budget.objects);
        EXPECT_LT(tally.attachments, c.mails * c.attachments);
        EXPECT_GT(Mentioning(tally, pstfile::kOverBudget), 0u) << FirstError(tally);
        EXPECT_GT(tally.named, 0) << "items past the cut are named";
        EXPECT_LE(tally.items, c.mails);
        ExpectWithinBudget(store->Database());
    }
}

// Folders sharing one property context whose display name is 16,000 characters. In a chain, the
// third level's path would pass 32,767 characters: it is refused, named, and nothing below it is
// read. Side by side, 5,000 of them hand out 80 million characters of names from 460 KB: the
// budget cuts them.
TEST(PstBudget, FoldersSharingALongNameAreCut)
{
    constexpr int kChars = 16000;
    const std::string pathReason = "its path would be longer than 32,767 characters";
    {
        SCOPED_TRACE("a chain of 100");
        TempDir dir;
        const std::string path = dir.File("store.pst");
        hostile::FoldersSharingOneName(path, 100, true, kChars);
        std::unique_ptr<rdo::PstStore> store = Open(path);
        const walk::Tally tally = Pass(*store);
        const std::vector<std::string> names = Utf8(tally.folderNames);
        const std::string name(kChars, 'N');
        EXPECT_EQ(names, (std::vector<std::string>{"Inbox", name, name})) << FirstError(tally);
        EXPECT_EQ(Mentioning(tally, pathReason), 1u) << FirstError(tally);
        const std::string refused = "cannot read subfolder 0 of folder " + std::to_string(hostile::CraftedFolder(1));
        EXPECT_EQ(Mentioning(tally, refused), 1u) << FirstError(tally);
        EXPECT_EQ(tally.named, 1) << FirstError(tally);
        ExpectWithinBudget(store->Database());
    }
    {
        SCOPED_TRACE("5,000 side by side");
        TempDir dir;
        const std::string path = dir.File("store.pst");
        hostile::FoldersSharingOneName(path, 5000, false, kChars);
        std::unique_ptr<rdo::PstStore> store = Open(path);
        const walk::Tally tally = Pass(*store);
        const pstfile::Budget& budget = store->Database().PassBudget();
        const uint64_t named = static_cast<uint64_t>(std::count_if(
            tally.folderNames.begin(), tally.folderNames.end(), [](const wxString& n) { return n.length() == kChars; }));
        EXPECT_GT(named, 0u);
        EXPECT_LE(named * kChars, budget.names + kChars);
        EXPECT_GT(Mentioning(tally, pstfile::kOverBudget), 0u) << FirstError(tally);
        EXPECT_GT(tally.named, 0);
        EXPECT_EQ(Mentioning(tally, pathReason), 0u);
        ExpectWithinBudget(store->Database());
    }
}

// Five mails whose nodes name no folder of the store as their parent, listed by the tables of
// three normal folders ("Copy 1" and "Copy 2" before Inbox): the first folder whose table lists
// them counts them, the others refuse them and name the folder that counts them.
TEST(PstBudget, MailsOfNoFolderCountInTheFirstFolderListingThem)
{
    const struct {
        const char* name;
        uint32_t parent;
    } cases[] = {
        {"parent 0", 0},
        {"parent the message store's node", 0x21},
        {"parent a folder the store lacks", hostile::CraftedFolder(0x777)},
    };
    const uint32_t copy1 = hostile::kInbox + 0x20;
    const std::string countedThere =
        "the item is counted in folder " + std::to_string(copy1) + ", whose table lists it too";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        hostile::MailsOfNoFolder(path, 5, 2, c.parent);
        std::unique_ptr<rdo::PstStore> store = Open(path);
        std::shared_ptr<rdo::FolderSource> top = store->RootFolder();
        ASSERT_TRUE(top);
        ASSERT_EQ(top->SubFolderCount(), 3);
        std::vector<std::string> census;
        for (int i = 0; i < 3; ++i) {
            std::shared_ptr<rdo::FolderSource> folder = top->SubFolder(i);
            int read = 0, refused = 0;
            for (int item = 0; item < folder->ItemCount(); ++item) {
                try {
                    folder->Item(item);
                    ++read;
                } catch (const rdo::BackendError& e) {
                    ++refused;
                    EXPECT_NE(std::string(e.what()).find(countedThere), std::string::npos) << e.what();
                }
            }
            census.push_back(folder->Name().utf8_string() + ": " + std::to_string(read) + " read, " +
                             std::to_string(refused) + " refused");
        }
        EXPECT_EQ(census, (std::vector<std::string>{"Copy 1: 5 read, 0 refused", "Copy 2: 0 read, 5 refused",
                                                    "Inbox: 0 read, 5 refused"}));

        const walk::Tally tally = walk::OfFile(path);
        EXPECT_EQ(tally.items, 5);
        EXPECT_EQ(Utf8(tally.subjects), (std::vector<std::string>{"Mail 1", "Mail 2", "Mail 3", "Mail 4", "Mail 5"}));
        EXPECT_EQ(tally.named, 10);
        EXPECT_EQ(Mentioning(tally, countedThere), 10u) << FirstError(tally);
    }
}

// Two folders share the row blocks of one contents table. Whichever is read first, the mails count
// in Inbox, which their nodes name, and "Copy 1" refuses each for that.
TEST(PstBudget, FoldersSharingRowsAreNamedTheSameInEitherOrder)
{
    for (bool copyFirst : {true, false}) {
        SCOPED_TRACE(copyFirst ? "Copy 1 first" : "Inbox first");
        TempDir dir;
        const std::string path = dir.File("store.pst");
        hostile::ContentsTablesShared(path, 1);
        std::unique_ptr<rdo::PstStore> store = Open(path);
        std::shared_ptr<rdo::FolderSource> top = store->RootFolder();
        ASSERT_TRUE(top);
        ASSERT_EQ(top->SubFolderCount(), 2);
        std::map<std::string, std::string> census;
        for (int i : copyFirst ? std::vector<int>{1, 0} : std::vector<int>{0, 1}) {
            std::shared_ptr<rdo::FolderSource> folder = top->SubFolder(i);
            int read = 0;
            std::vector<std::string> refusals;
            for (int item = 0; item < folder->ItemCount(); ++item) {
                try {
                    folder->Item(item);
                    ++read;
                } catch (const rdo::BackendError& e) {
                    const std::string what = e.what();
                    refusals.push_back(what.substr(what.rfind(": ") + 2));
                }
            }
            std::string line = std::to_string(read) + " read";
            for (const std::string& r : refusals)
                line += "; " + r;
            census[folder->Name().utf8_string()] = line;
        }
        const std::string parent = "its node names folder " + std::to_string(hostile::kInbox) + " as its parent";
        EXPECT_EQ(census, (std::map<std::string, std::string>{{"Inbox", "3 read"},
                                                              {"Copy 1", "0 read; " + parent + "; " + parent + "; " + parent}}));
    }
}

// A sender name whose blocks reach the 32 KiB limit of a shown text exactly and go on is refused as
// a longer value in one block is; one that ends at the limit is read whole, in one block or over
// several.
TEST(PstBudget, ATextReachingItsLimitAtABlockEndIsRefusedWhenItGoesOn)
{
    constexpr size_t k32K = 32 * 1024;
    constexpr size_t kPlain = 8176; // the most a plain block of the writer holds
    const size_t lastPlain = k32K - 4 * kPlain;
    const struct {
        const char* name;
        std::vector<size_t> blocks;
        bool compressed;
        size_t chars; // 0: refused
    } cases[] = {
        {"32 KiB in one block", {k32K}, true, k32K / 2},
        {"32 KiB in two blocks", {k32K - 2, 2}, true, k32K / 2},
        {"two blocks of 32 KiB", {k32K, k32K}, true, 0},
        {"32 KiB and one character more", {k32K, 2}, true, 0},
        {"one character more in one block", {k32K + 2}, true, 0},
        {"32 KiB in five plain blocks", {kPlain, kPlain, kPlain, kPlain, lastPlain}, false, k32K / 2},
        {"32 KiB in five plain blocks and a sixth", {kPlain, kPlain, kPlain, kPlain, lastPlain, kPlain}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        hostile::SenderInBlocks(path, c.blocks, c.compressed);
        std::unique_ptr<rdo::PstStore> store = Open(path);
        std::shared_ptr<rdo::MessageSource> mail = FirstItemOf(*store, "Inbox");
        if (c.chars == 0) {
            try {
                const std::optional<rdo::PropValue> sender = mail->Property(walk::kSenderName);
                ADD_FAILURE() << "read " << (sender ? sender->text.length() : 0) << " characters";
            } catch (const rdo::BackendError& e) {
                EXPECT_NE(std::string(e.what()).find("larger than 32768 bytes"), std::string::npos) << e.what();
            }
        } else {
            const std::optional<rdo::PropValue> sender = mail->Property(walk::kSenderName);
            ASSERT_TRUE(sender);
            EXPECT_EQ(sender->text.length(), c.chars);
            EXPECT_EQ(sender->text.find_first_not_of('S'), wxString::npos);
        }
        const walk::Tally tally = walk::OfFile(path);
        EXPECT_EQ(tally.items, 1);
        EXPECT_EQ(tally.failures, c.chars == 0 ? 1 : 0) << FirstError(tally);
    }
}

// An attachment table whose rows lie in three blocks, the middle one failing its checksum: the
// attachments of the other blocks are read, those of the bad one fail and say why.
TEST(PstBudget, AnUnreadableRowBlockLosesOnlyItsAttachments)
{
    constexpr int kBlocks = 3, kRows = 10, kBad = 1;
    TempDir dir;
    const std::string path = dir.File("store.pst");
    hostile::AttachmentRowsWithBadBlock(path, kBlocks, kRows, kBad);
    std::unique_ptr<rdo::PstStore> store = Open(path);
    std::shared_ptr<rdo::MessageSource> mail = FirstItemOf(*store, "Inbox");
    ASSERT_EQ(mail->AttachmentCount(), kBlocks * kRows);
    std::vector<std::string> names, failed;
    for (int i = 0; i < kBlocks * kRows; ++i) {
        try {
            std::shared_ptr<rdo::AttachmentSource> attachment = mail->Attachment(i);
            const std::optional<rdo::PropValue> name = attachment->Property(walk::kAttachLongName);
            names.push_back(name ? name->text.utf8_string() : "(none)");
        } catch (const rdo::BackendError& e) {
            failed.push_back(std::to_string(i));
            EXPECT_NE(std::string(e.what()).find("fails its checksum"), std::string::npos) << e.what();
        }
    }
    std::vector<std::string> expected, expectedFailed;
    for (int i = 0; i < kBlocks * kRows; ++i) {
        if (i / kRows == kBad)
            expectedFailed.push_back(std::to_string(i));
        else
            expected.push_back("file " + std::to_string(i + 1) + ".txt");
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(failed, expectedFailed);

    const walk::Tally tally = walk::OfFile(path);
    EXPECT_EQ(tally.items, 1);
    EXPECT_EQ(tally.attachments, (kBlocks - 1) * kRows);
    EXPECT_EQ(Mentioning(tally, "cannot read attachment"), size_t{kRows}) << FirstError(tally);
}

// Objects and names are allowed for as what the file holds: in a store of compressed blocks, what
// they inflate to. Legal stores whose folder names or property contexts compress well are read
// whole; crafted ones sharing one compressed name among many folders are refused as they are in
// plain blocks, the shared block allowed for once however often it is read.
TEST(PstBudget, CompressedStoresAreAllowedForWhatTheyHoldNotForWhatTheyShare)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
        int folders, items; // below the top, when read whole; 0 folders: refused
        uint64_t pstfile::Budget::*past; // the meter a read whole spends past the file's own size
    } cases[] = {
        {"100 sibling folders with 10,000-character names",
         [](const std::string& p) { hostile::LongNamedSiblings(p, 100, 10000); }, 101, 0, &pstfile::Budget::names},
        {"100 mails of 30,000 properties",
         [](const std::string& p) { hostile::MailsOfManyProperties(p, 100, 30000); }, 1, 100,
         &pstfile::Budget::objects},
        {"50 folders side by side sharing a 16,000-character name",
         [](const std::string& p) { hostile::FoldersSharingOneName(p, 50, false, 16000, true); }, 0, 0, nullptr},
        {"5,000 folders side by side sharing a 16,000-character name",
         [](const std::string& p) { hostile::FoldersSharingOneName(p, 5000, false, 16000, true); }, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        c.write(path);
        std::unique_ptr<rdo::PstStore> store = Open(path);
        const walk::Tally tally = Pass(*store);
        ExpectWithinBudget(store->Database());
        const pstfile::Budget plain = pstfile::Budget::For(store->Database().FileSize());
        if (c.folders > 0) {
            EXPECT_EQ(tally.failures, 0) << FirstError(tally);
            EXPECT_EQ(tally.named, 0);
            EXPECT_EQ(tally.folders, c.folders);
            EXPECT_EQ(tally.items, c.items);
            // Past what the file's own size allows: read whole for what its blocks inflate to.
            EXPECT_GT(store->Database().WorkDone().*c.past, plain.*c.past);
        } else {
            EXPECT_GT(Mentioning(tally, pstfile::kOverBudget), 0u) << FirstError(tally);
            EXPECT_GT(tally.named, 0);
            // The name's 32,000 bytes and the top folder's table: not 31,488 at each folder.
            EXPECT_LT(store->Database().PassBudget().names - plain.names, 2 * 32000u)
                << "the shared name is allowed for once";
        }
    }
}
