/*
 * Tests how byte counts become size text and how CFolderStats counts and shows a folder's totals.
 * Most of the tests cover merging sender, attachment-type and item-type records. A merge finds an
 * existing record by its key or appends a copy that keeps the texts of the first candidate seen.
 * Each merge adds one to the record's count, whatever count the candidate holds, and adds sizes in
 * 64 bits. The index is checked both for speed and, with every hash made equal, for telling keys
 * apart by their texts alone.
 */
#include "store/folder_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A candidate that stands for one mail, plus the given sizes and attachment count.
CSenderStats Sender(const wxString& name, const wxString& email, std::uint64_t mailSize = 0,
                    int attachments = 0, std::uint64_t attachmentSize = 0)
{
    CSenderStats s;
    s.SetSenderName(name);
    s.SetSenderEmail(email);
    s.IncrementMailCount();
    s.AddMailSize(mailSize);
    s.AddAttachmentCount(attachments);
    s.AddAttachmentSize(attachmentSize);
    return s;
}

// A candidate of one attachment of the given size.
CAttachmentTypeStats AttachmentType(const wxString& name, std::uint64_t size)
{
    CAttachmentTypeStats t;
    t.SetTypeName(name);
    t.AddTotalSize(size);
    t.IncrementCount();
    return t;
}

std::string SenderKey(const CSenderStats& s)
{
    return (s.GetSenderName() + "|" + s.GetSenderEmail()).utf8_string();
}

std::vector<std::string> SenderKeys(const CFolderStats& folder)
{
    std::vector<std::string> keys;
    for (const auto& s : *folder.GetSenderList())
        keys.push_back(SenderKey(*s));
    return keys;
}

// Senders whose keys meet or stay apart, in the order they are merged; kSenderTableKeys is what
// the list then shows.
std::vector<CSenderStats> SenderTable()
{
    return {Sender("Ann", "Ann@x.org", 100), Sender("Bob", "bob@x.org", 10), Sender("Ann", "ann@X.ORG", 1),
            Sender("ann", "ann@x.org", 50), Sender("Bob", "bob@x.org", 20), Sender("Ann", "other@x.org", 1),
            // names that share one address stay apart, each with the form it came in first
            Sender("Cem", "ANN@X.ORG", 2), Sender("Cem", "ann@x.org", 3),
            // nor does a sender named by the address meet one with a name
            Sender("ann@x.org", "Ann@x.org", 8),
            // without an address the name is the key, letter case and all
            Sender("Finn", "Unknown...", 3), Sender("Finn", "", 4), Sender("finn", "Unknown...", 5),
            Sender("Unknown...", "Unknown...", 6),
            // a name never meets an address, even the same text
            Sender("bob@x.org", "Unknown...", 7),
            // the same letters in another length are another address
            Sender("Ann", "Ann@x.or", 1)};
}

// One entry per distinct key, each in the form it was first seen and in first-seen order.
const std::vector<std::string> kSenderTableKeys = {"Ann|Ann@x.org", "Bob|bob@x.org", "ann|ann@x.org",
                                                   "Ann|other@x.org", "Cem|ANN@X.ORG", "ann@x.org|Ann@x.org",
                                                   "Finn|Unknown...", "finn|Unknown...", "Unknown...|Unknown...",
                                                   "bob@x.org|Unknown...", "Ann|Ann@x.or"};

} // namespace

TEST(SizeText, Table)
{
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 Kb"},
        {1, "1 byte"},
        {2, "2 byte"},
        {1023, "1023 byte"},
        {1024, "1024 byte"},
        {1025, "1 Kb"},
        {1535, "1 Kb"},
        {1536, "2 Kb"},
        {2559, "2 Kb"},
        {2560, "3 Kb"},
        {1048575, "1024 Kb"},
        {1049088, "1025 Kb"},
        {1073741824, "1048576 Kb"},
        {4294967296, "4194304 Kb"},
        {4294967297, "4194304 Kb"}, // upper bits set, low bits 1: still kilobytes
        {5368709120, "5242880 Kb"},
        {UINT64_MAX, "18014398509481984 Kb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSizeText(c.bytes), c.text) << c.bytes;
}

TEST(FolderStats, UnfilledRecordShowsZeros)
{
    CFolderStats folder;
    EXPECT_TRUE(folder.GetSenderList()->empty());
    EXPECT_TRUE(folder.GetAttachmentTypeList()->empty());
    EXPECT_TRUE(folder.GetItemTypeList()->empty());
    for (const wxString& text : {folder.GetItemCountText(), folder.GetReadCountText(), folder.GetUnreadCountText(),
                                 folder.GetAttachmentCountText(), folder.GetEmbeddedCountText(),
                                 folder.GetShortcutCountText()})
        EXPECT_EQ(text, "0");
    // Both size texts use the kilobyte form for zero.
    EXPECT_EQ(folder.GetTotalSizeText(), "0 Kb");
    EXPECT_EQ(folder.GetAttachmentSizeText(), "0 Kb");
}

// The record keeps its name packed; the writers must get back exactly the name it was given.
TEST(FolderStats, FolderNameComesBackAsGiven)
{
    const struct {
        const char* what;
        std::wstring name;
    } cases[] = {
        {"empty", L""},
        {"ASCII", L"Mailbox\\Inbox\\"},
        {"Latin-1, Cyrillic and CJK", L"Mailbox\\caf\u00E9 \u0416\u4E2D\\"},
        {"beyond the BMP", L"Mailbox\\\U0001F600\\"},
        {"a lone surrogate", std::wstring{L'M', wchar_t(0xD800), L'\\'}},
        {"at the path limit", std::wstring(32767, L'\u00FC')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFolderStats folder;
        // A shorter name that comes later replaces the earlier one entirely.
        folder.SetFolderName("an earlier name");
        folder.SetFolderName(wxString(c.name));
        EXPECT_EQ(folder.GetFolderName(), wxString(c.name));
        // The length check catches a name cut short or a surrogate that grew or shrank in
        // conversion.
        EXPECT_EQ(folder.GetFolderName().length(), c.name.size());
    }
}

TEST(FolderStats, AddersAndTheirTexts)
{
    CFolderStats folder;
    folder.AddItemCount(3);
    folder.AddReadCount(2);
    folder.AddUnreadCount(1);
    folder.AddAttachmentCount(4);
    folder.AddEmbeddedCount(1);
    folder.AddShortcutCount(2);
    folder.AddTotalSize(1536);
    folder.AddAttachmentSize((std::uint64_t{1} << 32) + 5); // the folder's own total takes all 64 bits
    EXPECT_EQ(folder.GetItemCountText(), "3");
    EXPECT_EQ(folder.GetReadCountText(), "2");
    EXPECT_EQ(folder.GetUnreadCountText(), "1");
    EXPECT_EQ(folder.GetAttachmentCountText(), "4");
    EXPECT_EQ(folder.GetEmbeddedCountText(), "1");
    EXPECT_EQ(folder.GetShortcutCountText(), "2");
    // 1536 bytes round to 2 Kb.
    EXPECT_EQ(folder.GetTotalSizeText(), "2 Kb");
    EXPECT_EQ(folder.GetAttachmentSize(), (std::uint64_t{1} << 32) + 5);
}

TEST(FolderStats, SignedAmountLowersTheTotal)
{
    // The records add what they are given; the folder walk passes no negative size.
    CSenderStats s;
    s.AddMailSize(10);
    s.AddMailSize(-3);
    // 10 + (-3) gives 7.
    EXPECT_EQ(s.GetMailSize(), 7u);
    CFolderStats folder;
    folder.AddTotalSize(-1);
    // -1 added to zero wraps to the largest 64-bit value.
    EXPECT_EQ(folder.GetTotalSize(), UINT64_MAX);
}

TEST(SenderMerge, KeyedByExactNameAndAddressInAnyCaseShownAsFirstSeen)
{
    CFolderStats folder;
    for (const auto& s : SenderTable())
        folder.AddSender(&s);

    EXPECT_EQ(SenderKeys(folder), kSenderTableKeys);
    std::vector<std::string> figures;
    for (const auto& s : *folder.GetSenderList())
        figures.push_back(std::to_string(s->GetMailCount()) + "/" + std::to_string(s->GetMailSize()));
    // E.g. "2/101" is Ann's two merges (100+1), "2/5" is Cem's (2+3) and "2/7" is Finn's (3+4).
    EXPECT_EQ(figures, (std::vector<std::string>{"2/101", "2/30", "1/50", "1/1", "2/5", "1/8", "2/7", "1/5", "1/6",
                                                 "1/7", "1/1"}));
}

TEST(SenderMerge, CandidateCountIsNeverReadAndCandidateIsLeftAlone)
{
    CSenderStats candidate = Sender("Ann", "ann@x.org", 2000, 3, 1500);
    // The candidate's own mail count must not be read by the merge.
    for (int i = 0; i < 4; ++i)
        candidate.IncrementMailCount(); // the candidate now claims 5 mails

    CFolderStats folder;
    folder.AddSender(&candidate);
    const auto& record = *folder.GetSenderList()->front();
    // The first merge makes a record with a count of 1, not the candidate's 5.
    EXPECT_EQ(record.GetMailCount(), 1);
    folder.AddSender(&candidate);
    EXPECT_EQ(record.GetMailCount(), 2);
    EXPECT_EQ(record.GetMailCountText(), "2");
    // Two merges of 2000 bytes make 4000 bytes, about 3.9 Kb, shown as "4 Kb"; attachments make
    // 3×2=6, and 1500×2=3000 bytes, about 2.9 Kb, is shown as "3 Kb".
    EXPECT_EQ(record.GetMailSizeText(), "4 Kb");
    EXPECT_EQ(record.GetAttachmentCountText(), "6");
    EXPECT_EQ(record.GetAttachmentSizeText(), "3 Kb");

    // The candidate is unchanged, and the record is a separate object, not the candidate itself.
    EXPECT_EQ(candidate.GetMailCount(), 5);
    EXPECT_EQ(candidate.GetMailSize(), 2000u);
    EXPECT_NE(&record, &candidate);
}

TEST(SenderMerge, SizesAreAddedInFull64Bits)
{
    const std::uint64_t big = (std::uint64_t{1} << 32) + 5;
    const std::uint64_t half = std::uint64_t{1} << 31;
    CFolderStats folder;
    const CSenderStats first = Sender("Ann", "ann@x.org", big, 1, big);
    const CSenderStats second = Sender("Ann", "ann@x.org", half, 1, half);
    folder.AddSender(&first);
    const auto& record = *folder.GetSenderList()->front();
    EXPECT_EQ(record.GetMailSize(), big);
    EXPECT_EQ(record.GetAttachmentSize(), big);
    folder.AddSender(&second);
    // The sums go past 32 bits and must stay exact.
    EXPECT_EQ(record.GetMailSize(), big + half);
    EXPECT_EQ(record.GetAttachmentSize(), big + half);
}

TEST(AttachmentTypeMerge, KeysInAnyCaseShownAsFirstSeenCountsAnd64BitSizes)
{
    const std::uint64_t big = (std::uint64_t{1} << 32) + 5;
    CAttachmentTypeStats claimsFive = AttachmentType(".pdf", 100);
    for (int i = 0; i < 4; ++i)
        claimsFive.IncrementCount();

    CFolderStats folder;
    for (const auto& t : {AttachmentType(".PDF", 10), AttachmentType("Unknown...", 1), AttachmentType(".gif", big),
                          AttachmentType(".Pdf", 20)})
        folder.AddAttachmentType(&t);
    // Merges last, into ".PDF", adding one to the count although it claims five.
    folder.AddAttachmentType(&claimsFive);

    const auto& list = *folder.GetAttachmentTypeList();
    // ".PDF", ".Pdf" and ".pdf" match in any case and share one record, shown as ".PDF", the form
    // seen first.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->GetTypeName(), ".PDF");
    EXPECT_EQ(list[1]->GetTypeName(), "Unknown...");
    EXPECT_EQ(list[2]->GetTypeName(), ".gif");
    EXPECT_EQ(list[0]->GetCount(), 3);
    EXPECT_EQ(list[0]->GetCountText(), "3");
    // One merge per candidate gives 3; the sizes 10+20+100 make 130, which is no more than 1024
    // and so is shown in bytes.
    EXPECT_EQ(list[0]->GetTotalSizeText(), "130 byte");
    EXPECT_EQ(list[2]->GetCount(), 1);
    // The 64-bit size of ".gif" is kept in full.
    EXPECT_EQ(list[2]->GetTotalSize(), big);
    EXPECT_EQ(claimsFive.GetCount(), 5);
}

TEST(ItemTypeMerge, CaseSensitiveKeysAndCandidateCountIgnored)
{
    CFolderStats folder;
    for (const char* name : {"Email", "Task", "Email", "email", "Email"}) {
        CItemTypeStats candidate;
        candidate.SetTypeName(name);
        candidate.AddCount(5);
        folder.AddItemType(&candidate);
    }
    std::vector<std::string> shown;
    for (const auto& t : *folder.GetItemTypeList())
        shown.push_back((t->GetTypeName() + " " + t->GetCountText()).utf8_string());
    // Item-type keys are case-sensitive: "Email" merges three times to a count of 3 while "email"
    // stays apart, and each candidate's AddCount(5) is ignored.
    EXPECT_EQ(shown, (std::vector<std::string>{"Email 3", "Task 1", "email 1"}));
}

TEST(SenderMerge, HundredThousandDistinctSendersKeepTheirOrder)
{
    // Each merge looks its key up in an index; a linear search here would take minutes.
    constexpr int kSenders = 100000;
    CFolderStats folder;
    // Two rounds merge each sender twice, so every record ends with 2 mails and 2 bytes and the
    // list keeps the first round's order.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kSenders; ++i) {
            const CSenderStats s = Sender(wxString::Format("Sender %d", i), wxString::Format("s%d@x.org", i), 1);
            folder.AddSender(&s);
        }
    }
    const auto& list = *folder.GetSenderList();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kSenders));
    for (int i : {0, 1, 4242, kSenders - 1}) {
        EXPECT_EQ(list[i]->GetSenderName(), wxString::Format("Sender %d", i));
        EXPECT_EQ(list[i]->GetMailCount(), 2);
        EXPECT_EQ(list[i]->GetMailSize(), 2u);
    }
}

namespace {
// Keys as the folder's lists have them, but every key with one hash: the index then finds each
// record by its own texts alone.
template <class Keys>
struct OneHash {
    template <class Record>
    static std::size_t Hash(const Record&)
    {
        // Every record lands in the same bucket, so only Same can tell keys apart.
        return 0;
    }
    template <class Record>
    static bool Same(const Record& a, const Record& b)
    {
        // Equality is left to the list's real key rules.
        return Keys::Same(a, b);
    }
};

// Merges as CFolderStats does, counting one per candidate; "text count" per record in list order.
template <class Keys, class Record, class Text, class SetText>
std::vector<std::string> MergedAlike(const std::vector<Record>& candidates, Text text, SetText setText)
{
    // An ordered record list whose index hashes every key alike.
    stats_detail::OrderedRecords<Record, OneHash<Keys>> records;
    std::vector<int> counts;
    for (const Record& candidate : candidates) {
        bool appended = false;
        // FindOrAppend sets `appended` when it adds a new record for the candidate's key.
        Record& record = records.FindOrAppend(candidate, appended);
        if (appended) {
            // Texts are copied only into a new record, so each record shows the form of its key
            // that was seen first.
            setText(record, candidate);
            counts.push_back(0);
        }
        // Adds one to the count of whichever listed record is the one just found, which also
        // checks that its address is the one the list holds.
        for (std::size_t i = 0; i < records.Records()->size(); ++i)
            counts[i] += (*records.Records())[i].get() == &record;
    }
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < counts.size(); ++i)
        shown.push_back(text(*(*records.Records())[i]) + " " + std::to_string(counts[i]));
    return shown;
}
} // namespace

TEST(MergeIndex, KeysSharingOneHashAreToldApartByTheirTexts)
{
    // The mail counts that SenderTable gives each key, in the order of kSenderTableKeys.
    const int mails[] = {2, 2, 1, 1, 2, 1, 2, 1, 1, 1, 1};
    std::vector<std::string> senders;
    for (std::size_t i = 0; i < kSenderTableKeys.size(); ++i)
        senders.push_back(kSenderTableKeys[i] + " " + std::to_string(mails[i]));
    EXPECT_EQ(MergedAlike<stats_detail::SenderKeys>(
                  SenderTable(), SenderKey,
                  [](CSenderStats& r, const CSenderStats& c) {
                      r.SetSenderName(c.GetSenderName());
                      r.SetSenderEmail(c.GetSenderEmail());
                  }),
              senders);

    // ".pd" is shorter than ".pdf", so it stays apart; the three forms of ".pdf" merge into
    // ".PDF".
    EXPECT_EQ(MergedAlike<stats_detail::AttachmentTypeKeys>(
                  std::vector<CAttachmentTypeStats>{AttachmentType(".PDF", 1), AttachmentType(".gif", 1),
                                                    AttachmentType(".Pdf", 1), AttachmentType(".pd", 1),
                                                    AttachmentType("Unknown...", 1), AttachmentType(".pdf", 1)},
                  [](const CAttachmentTypeStats& t) { return t.GetTypeName().utf8_string(); },
                  [](CAttachmentTypeStats& r, const CAttachmentTypeStats& c) { r.SetTypeName(c.GetTypeName()); }),
              (std::vector<std::string>{".PDF 3", ".gif 1", ".pd 1", "Unknown... 1"}));

    std::vector<CItemTypeStats> itemTypes(4);
    const char* names[] = {"Email", "email", "Task", "Email"};
    for (std::size_t i = 0; i < itemTypes.size(); ++i)
        itemTypes[i].SetTypeName(names[i]);
    // Item-type keys keep letter case even when every hash is equal: "Email" merges twice and
    // "email" stays apart.
    EXPECT_EQ(MergedAlike<stats_detail::ItemTypeKeys>(
                  itemTypes, [](const CItemTypeStats& t) { return t.GetTypeName().utf8_string(); },
                  [](CItemTypeStats& r, const CItemTypeStats& c) { r.SetTypeName(c.GetTypeName()); }),
              (std::vector<std::string>{"Email 2", "email 1", "Task 1"}));
}
