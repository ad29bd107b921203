// The folder walk against the memory server: every counter, every guarded read failing in turn,
// the date filter, progress and status, and stopping.
#include "tests/store/reader_fixture.h"

#include "platform/rdo/dispids.h"
#include "tests/support/mixed_case_folder.h"

#include <gtest/gtest.h>

using namespace model;
using rdo::ObjectKind;
namespace id = rdo::dispid;

namespace {

// Delivery time shared by item A and every item that Numbered builds.
// ARangeEndingOnAnItemsDayTakesIt ends its range on this same day.
const FileTime kMarch1 = FileTime::Utc(2024, 3, 1, 9, 0);

// Two items that between them reach every counter: A is an unread mail with three kinds of
// attachment (by value, embedded, by reference only). B is an appointment with one attachment and
// no Read(false), so the baseline counts it as read.
FolderModel Inbox()
{
    return Folder("Inbox")
        .Add(Mail("A")
                 .From("Ann", "SMTP", "ann@x.com")
                 .Read(false)
                 .Size(1000)
                 .Dated(kMarch1)
                 .Attach(attach::ByValue("plan.pdf", 1200))
                 .Attach(attach::Embedded(Mail("Fwd").Size(300)))
                 .Attach(attach::ByReferenceOnly("\\\\s\\big.iso", 7000)))
        .Add(Item("IPM.Appointment", "B")
                 .From("Bob", "SMTP", "bob@x.com")
                 .Size(500)
                 .Dated(FileTime::Utc(2024, 3, 20, 15, 0))
                 .Attach(attach::ByValue("x.txt", 20)));
}

// Traced from Inbox(): size 1000+500=1500. att counts plan.pdf, the embedded Fwd, big.iso and
// x.txt, which is 4. attsize is 1200+300+7000+20=8520. Ann's sender figures are
// items/size/attachments/attachment size: 1/1000/3/8500, where 8500=1200+300+7000. The embedded
// mail has no file extension, so it is listed under Unknown... with its 300.
const std::string kBaseline = "items=2 size=1500 read=1 unread=1 att=4 emb=1 short=1 attsize=8520\n"
                              "types: Email=1 Appointment=1\n"
                              "ext: .pdf=1/1200 Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
                              "senders: Ann|ann@x.com=1/1000/3/8500 Bob|bob@x.com=1/500/1/20\n";
// The text a record gives when nothing was counted: the item list could not be had, the filter
// left every item out, or the walk stopped first.
const std::string kEmpty = "items=0 size=0 read=0 unread=0 att=0 emb=0 short=0 attsize=0\ntypes:\next:\nsenders:\n";

// Builds the date lists that SetDateFilter takes from string literals, one entry per literal.
wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString out;
    for (const char* t : texts)
        out.Add(t);
    return out;
}

// Fixture: a memory server with one store named Mailbox that holds one folder. The derived
// fixtures below swap in their own folder, and FolderPath follows them.
class FolderWalk : public ReaderTest {
protected:
    // Inbox() is the default folder, so FolderWalk tests run against the baseline above.
    explicit FolderWalk(FolderModel folder = Inbox()) : ReaderTest({Store("Mailbox").Add(std::move(folder))}) {}

    // Walks the folder with every item counted (or with the filter given) into a new record.
    std::string Collect(std::function<void(COutlookStore&)> filter = {})
    {
        COutlookStore reader(&progress, &status);
        const wxArrayString none;
        // Starts from every item counted: predefined range 0 with both date lists empty. A filter
        // passed in may call SetDateFilter again and replace this.
        reader.SetDateFilter(true, 0, &none, &none);
        // The filter runs after the default, so its settings win. The date-range and clock tests
        // rely on this.
        if (filter)
            filter(reader);
        CFolderStats record;
        // Walk must report success even when reads fail. Failures show up only as missing or
        // defaulted figures in the summary.
        EXPECT_TRUE(Walk(reader, FolderPath(), record));
        return Summary(record);
    }

    // Walks the folder with every item counted into record; reader keeps what it could not read.
    void WalkEvery(COutlookStore& reader, CFolderStats& record)
    {
        const wxArrayString none;
        reader.SetDateFilter(true, 0, &none, &none);
        ASSERT_TRUE(Walk(reader, FolderPath(), record));
    }

    // Built from the server's first store and its first subfolder, so a fixture's own folder name
    // (Many, Empty, Odd...) is used without being repeated here.
    wxString FolderPath() const { return "Mailbox\\" + wxString::FromUTF8(server.Stores().at(0).root.subfolders.at(0).name) + "\\"; }

    RecordingProgress progress;
    RecordingStatus status;
};

// Items are named "1".."n", dated kMarch1 and of size 1. Their subjects are their positions, so
// the status texts can be checked as numbers.
FolderModel Numbered(int n)
{
    FolderModel folder = Folder("Many");
    for (int i = 1; i <= n; ++i)
        folder.Add(Mail(std::to_string(i)).Dated(kMarch1).Size(1));
    return folder;
}

class SmallFolder : public FolderWalk {
protected:
    SmallFolder() : FolderWalk(Numbered(3)) {}
};

class LargeFolder : public FolderWalk {
protected:
    LargeFolder() : FolderWalk(Numbered(200)) {}
};

class EmptyFolder : public FolderWalk {
protected:
    EmptyFolder() : FolderWalk(Folder("Empty")) {}
};

class MixedCase : public FolderWalk {
protected:
    MixedCase() : FolderWalk(MixedCaseFolder()) {}
};

class UndatedItem : public FolderWalk {
protected:
    // One mail has no date at all and one is dated, so filtered walks can tell the undated item
    // apart.
    UndatedItem() : FolderWalk(Folder("Odd").Add(Mail("no date").Size(10)).Add(Mail("dated").Dated(kMarch1))) {}
};

} // namespace

TEST_F(FolderWalk, CountsEveryFigure)
{
    EXPECT_EQ(Collect(), kBaseline);
    // Progress is the percentage of items walked: 1*100/2=50, then 2*100/2=100.
    EXPECT_EQ(progress.positions, (std::vector<int>{50, 100}));
    EXPECT_EQ(status.texts, (std::vector<std::string>{"A", "B"}));
}

// Each case makes one read fail (or gives no object) and checks that only the figures resting on
// that read change. For example, a size failure on A drops total size to 500 and Ann's size to 0.
// A failed unread flag counts A as read, giving read=2. A failed message class types B as Email,
// giving Email=2.
TEST_F(FolderWalk, EachGuardedReadThatFailsSkipsOnlyWhatItGuards)
{
    // A failed attachment fetch or size takes 1200 off attsize (8520-1200=7320). The attachment
    // count of 4 still comes from the count read. When both extension and file name fail, plan.pdf
    // joins the embedded mail under Unknown...: 2 entries, 1200+300=1500.
    const struct {
        const char* what;
        Fault fault;
        std::string expected;
    } cases[] = {
        {"items fail", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Inbox", id::FolderItems); }, kEmpty},
        {"no items", [](MemoryFaults& f) { f.NoObject(ObjectKind::Folder, "Inbox", id::FolderItems); }, kEmpty},
        {"item count fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Items, "Inbox", id::ItemsCount); }, kEmpty},
        {"no item objects", [](MemoryFaults& f) { f.NoObject(ObjectKind::Items, "Inbox", id::ItemsItem); }, kEmpty},
        {"item fetch fails", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Item, "A"); },
         "items=1 size=500 read=1 unread=0 att=1 emb=0 short=0 attsize=20\n"
         "types: Appointment=1\next: .txt=1/20\nsenders: Bob|bob@x.com=1/500/1/20\n"},
        {"subject fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::Subject); }, kBaseline},
        {"message class fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "B", tag::MessageClass); },
         "items=2 size=1500 read=1 unread=1 att=4 emb=1 short=1 attsize=8520\n"
         "types: Email=2\next: .pdf=1/1200 Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
         "senders: Ann|ann@x.com=1/1000/3/8500 Bob|bob@x.com=1/500/1/20\n"},
        {"size fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::MessageSize); },
         "items=2 size=500 read=1 unread=1 att=4 emb=1 short=1 attsize=8520\n"
         "types: Email=1 Appointment=1\next: .pdf=1/1200 Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
         "senders: Ann|ann@x.com=1/0/3/8500 Bob|bob@x.com=1/500/1/20\n"},
        {"unread flag fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::MessageFlags); },
         "items=2 size=1500 read=2 unread=0 att=4 emb=1 short=1 attsize=8520\n"
         "types: Email=1 Appointment=1\next: .pdf=1/1200 Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
         "senders: Ann|ann@x.com=1/1000/3/8500 Bob|bob@x.com=1/500/1/20\n"},
        {"attachments fail", [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "A", id::MailAttachments); },
         "items=2 size=1500 read=1 unread=1 att=1 emb=0 short=0 attsize=20\n"
         "types: Email=1 Appointment=1\next: .txt=1/20\nsenders: Bob|bob@x.com=1/500/1/20\n"},
        {"no attachments", [](MemoryFaults& f) { f.NoObject(ObjectKind::Item, "A", id::MailAttachments); },
         "items=2 size=1500 read=1 unread=1 att=1 emb=0 short=0 attsize=20\n"
         "types: Email=1 Appointment=1\next: .txt=1/20\nsenders: Bob|bob@x.com=1/500/1/20\n"},
        {"attachment count fails",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Attachments, "A", id::AttachmentsCount); },
         "items=2 size=1500 read=1 unread=1 att=1 emb=0 short=0 attsize=20\n"
         "types: Email=1 Appointment=1\next: .txt=1/20\n"
         "senders: Ann|ann@x.com=1/1000/0/0 Bob|bob@x.com=1/500/1/20\n"},
        {"attachment fetch fails", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Attachment, "plan.pdf"); },
         "items=2 size=1500 read=1 unread=1 att=4 emb=1 short=1 attsize=7320\n"
         "types: Email=1 Appointment=1\next: Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
         "senders: Ann|ann@x.com=1/1000/3/7300 Bob|bob@x.com=1/500/1/20\n"},
        {"no attachment objects", [](MemoryFaults& f) { f.NoObject(ObjectKind::Attachments, "A", id::AttachmentsItem); },
         "items=2 size=1500 read=1 unread=1 att=4 emb=0 short=0 attsize=20\n"
         "types: Email=1 Appointment=1\next: .txt=1/20\n"
         "senders: Ann|ann@x.com=1/1000/3/0 Bob|bob@x.com=1/500/1/20\n"},
        {"attachment size fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Attachment, "plan.pdf", tag::AttachSize); },
         "items=2 size=1500 read=1 unread=1 att=4 emb=1 short=1 attsize=7320\n"
         "types: Email=1 Appointment=1\next: .pdf=1/0 Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
         "senders: Ann|ann@x.com=1/1000/3/7300 Bob|bob@x.com=1/500/1/20\n"},
        {"attachment type fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Attachment, "", tag::AttachMethod); },
         "items=2 size=1500 read=1 unread=1 att=4 emb=0 short=1 attsize=8520\n"
         "types: Email=1 Appointment=1\next: .pdf=1/1200 Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
         "senders: Ann|ann@x.com=1/1000/3/8500 Bob|bob@x.com=1/500/1/20\n"},
        {"extension fails, the file name decides",
         [](MemoryFaults& f) { f.FailProperty(ObjectKind::Attachment, "plan.pdf", tag::AttachExtension); }, kBaseline},
        {"extension and file name fail",
         [](MemoryFaults& f) {
             f.FailProperty(ObjectKind::Attachment, "plan.pdf", tag::AttachExtension)
                 .FailProperty(ObjectKind::Attachment, "plan.pdf", tag::AttachLongFileName);
         },
         "items=2 size=1500 read=1 unread=1 att=4 emb=1 short=1 attsize=8520\n"
         "types: Email=1 Appointment=1\next: Unknown...=2/1500 .iso=1/7000 .txt=1/20\n"
         "senders: Ann|ann@x.com=1/1000/3/8500 Bob|bob@x.com=1/500/1/20\n"},
        {"date fails, every item taken", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::DeliveryTime); },
         kBaseline},
        {"sender name fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::SenderName); },
         "items=2 size=1500 read=1 unread=1 att=4 emb=1 short=1 attsize=8520\n"
         "types: Email=1 Appointment=1\next: .pdf=1/1200 Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
         "senders: Unknown...|ann@x.com=1/1000/3/8500 Bob|bob@x.com=1/500/1/20\n"},
        {"address type fails, the sender text decides",
         [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::SenderAddrType); }, kBaseline},
        {"SMTP address fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::SenderEmail); },
         "items=2 size=1500 read=1 unread=1 att=4 emb=1 short=1 attsize=8520\n"
         "types: Email=1 Appointment=1\next: .pdf=1/1200 Unknown...=1/300 .iso=1/7000 .txt=1/20\n"
         "senders: Ann|Unknown...=1/1000/3/8500 Bob|bob@x.com=1/500/1/20\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's faults go onto the MemoryFaults that ResetFaults() returns, and only then
        // does Collect walk.
        c.fault(ResetFaults());
        EXPECT_EQ(Collect(), c.expected);
    }
}

// What the walk could not read is told apart from what is not there: a folder whose item list
// cannot be had is not taken for an empty one; each item that cannot be fetched is counted, and
// so is each item one of whose reads failed (it was read in part, with defaults for what failed),
// once however many of its reads fail, with the first reason of either kind in walk order.
TEST_F(FolderWalk, WhatCannotBeReadIsToldWithTheFirstReason)
{
    const std::string a = "A";
    // itemListUnread marks a folder whose list could not be had, as opposed to an empty one.
    // unreadItems counts items that could not be fetched, and readInPart counts items with at
    // least one failed read. reason holds the first failure met in walk order.
    const struct {
        const char* what;
        Fault fault;
        bool itemListUnread;
        long unreadItems;
        long readInPart;
        std::string reason;
    } cases[] = {
        {"nothing fails", [](MemoryFaults&) {}, false, 0, 0, ""},
        {"items fail", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Inbox", id::FolderItems); }, true, 0, 0,
         InjectedCallFailure(id::FolderItems, "Inbox")},
        {"no items", [](MemoryFaults& f) { f.NoObject(ObjectKind::Folder, "Inbox", id::FolderItems); }, true, 0, 0,
         "the folder gives no item list"},
        {"item count fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Items, "Inbox", id::ItemsCount); }, true, 0, 0,
         InjectedCallFailure(id::ItemsCount, "Inbox")},
        {"second item fetch fails", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Item, "B"); }, false, 1, 0,
         InjectedFetchFailure("B")},
        {"both item fetches fail", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Item, "B").FailFetch(ObjectKind::Item, "A"); },
         false, 2, 0, InjectedFetchFailure("A")},
        {"no item objects", [](MemoryFaults& f) { f.NoObject(ObjectKind::Items, "Inbox", id::ItemsItem); }, false, 2, 0,
         "no item at position 1"},
        // Only the status line shows the subject.
        {"subject fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::Subject); }, false, 0, 0, ""},
        {"date fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "A", id::MailItemDate); }, false, 0, 1,
         InjectedCallFailure(id::MailItemDate, a)},
        {"message class fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "B", tag::MessageClass); }, false,
         0, 1, InjectedPropertyFailure(tag::MessageClass, "B")},
        {"size fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "A", id::MailSize); }, false, 0, 1,
         InjectedCallFailure(id::MailSize, a)},
        {"unread flag fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "A", id::MailUnread); }, false, 0, 1,
         InjectedCallFailure(id::MailUnread, a)},
        {"attachments fail", [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "A", id::MailAttachments); }, false, 0, 1,
         InjectedCallFailure(id::MailAttachments, a)},
        {"no attachments", [](MemoryFaults& f) { f.NoObject(ObjectKind::Item, "A", id::MailAttachments); }, false, 0, 1,
         "the item gives no attachment list"},
        {"attachment count fails",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Attachments, "A", id::AttachmentsCount); }, false, 0, 1,
         InjectedCallFailure(id::AttachmentsCount, a)},
        {"attachment fetch fails", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Attachment, "plan.pdf"); }, false, 0, 1,
         InjectedFetchFailure("plan.pdf")},
        {"no attachment objects", [](MemoryFaults& f) { f.NoObject(ObjectKind::Attachments, "A", id::AttachmentsItem); },
         false, 0, 1, "no attachment at position 1"},
        {"attachment size fails",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Attachment, "x.txt", id::AttachmentSize); }, false, 0, 1,
         InjectedCallFailure(id::AttachmentSize, "x.txt")},
        {"attachment type fails",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Attachment, "plan.pdf", id::AttachmentType); }, false, 0, 1,
         InjectedCallFailure(id::AttachmentType, "plan.pdf")},
        // The file name stands in for the extension, but the extension was not read.
        {"extension fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Attachment, "plan.pdf", id::AttachmentFields); },
         false, 0, 1, InjectedCallFailure(id::AttachmentFields, "plan.pdf")},
        {"extension and file name fail",
         [](MemoryFaults& f) {
             f.FailCall(ObjectKind::Attachment, "plan.pdf", id::AttachmentFileName)
                 .FailCall(ObjectKind::Attachment, "plan.pdf", id::AttachmentFields);
         },
         false, 0, 1, InjectedCallFailure(id::AttachmentFields, "plan.pdf")},
        // A file name is read only where the extension is missing.
        {"file name fails where the extension answers",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Attachment, "plan.pdf", id::AttachmentFileName); }, false, 0, 0,
         ""},
        {"sender name fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "A", tag::SenderName); }, false, 0,
         1, InjectedPropertyFailure(tag::SenderName, a)},
        {"SMTP address fails", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "B", tag::SenderEmail); }, false, 0,
         1, InjectedPropertyFailure(tag::SenderEmail, "B")},
        {"several reads of one item fail, the first one's reason",
         [](MemoryFaults& f) {
             f.FailCall(ObjectKind::Item, "A", id::MailSize)
                 .FailCall(ObjectKind::Item, "A", id::MailAttachments)
                 .FailProperty(ObjectKind::Item, "A", tag::SenderName);
         },
         false, 0, 1, InjectedCallFailure(id::MailSize, a)},
        {"reads of both items fail",
         [](MemoryFaults& f) {
             f.FailCall(ObjectKind::Item, "B", id::MailUnread).FailCall(ObjectKind::Item, "A", id::MailSize);
         },
         false, 0, 2, InjectedCallFailure(id::MailSize, a)},
        {"an item read in part before one not fetched",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "A", id::MailSize).FailFetch(ObjectKind::Item, "B"); }, false,
         1, 1, InjectedCallFailure(id::MailSize, a)},
        {"an item not fetched before one read in part",
         [](MemoryFaults& f) { f.FailFetch(ObjectKind::Item, "A").FailCall(ObjectKind::Item, "B", id::MailSize); }, false,
         1, 1, InjectedFetchFailure("A")},
    };
    // Every case injects no list gap, so listGaps.missing is expected to stay empty throughout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(ResetFaults());
        COutlookStore reader;
        CFolderStats record;
        WalkEvery(reader, record);
        // The gaps are read back from the reader after the walk, not from the record.
        const COutlookStore::WalkGaps& gaps = reader.GetWalkGaps();
        EXPECT_EQ(gaps.itemListUnread, c.itemListUnread);
        EXPECT_EQ(gaps.unreadItems, c.unreadItems);
        EXPECT_EQ(gaps.itemsReadInPart, c.readInPart);
        EXPECT_EQ(gaps.reason.utf8_string(), c.reason);
        EXPECT_EQ(gaps.listGaps.missing, "");
    }
}

// An item outside the filter is left out on its date; one whose date cannot be read may belong
// in the report, and is a gap even where the filter leaves it out.
TEST_F(FolderWalk, AnItemWhoseDateFailsIsAGapInsideTheFilterOrOut)
{
    // Only A's date call fails. B, dated 20 March, is readable in both loops below.
    server.Faults().FailCall(ObjectKind::Item, "A", id::MailItemDate);
    const wxArrayString none, starts = Texts({"2024-03-15"}), ends = Texts({"2024-03-31"});
    // With every item taken, both are counted (2). With the range 15 to 31 March only B is counted
    // (1). A's failed date is a gap in both runs.
    for (const bool everyItem : {true, false}) {
        SCOPED_TRACE(everyItem ? "every item" : "a range");
        COutlookStore reader;
        // SetDateFilter takes the end dates before the start dates.
        reader.SetDateFilter(everyItem, 0, everyItem ? &none : &ends, everyItem ? &none : &starts);
        CFolderStats record;
        ASSERT_TRUE(Walk(reader, "Mailbox\\Inbox\\", record));
        EXPECT_EQ(record.GetItemCount(), everyItem ? 2 : 1);
        EXPECT_EQ(reader.GetWalkGaps().itemsReadInPart, 1);
        EXPECT_EQ(reader.GetWalkGaps().reason.utf8_string(), InjectedCallFailure(id::MailItemDate, "A"));
    }
}

// Properties an item does not have are read as empty, not as failures: such an item is whole.
TEST_F(UndatedItem, AbsentPropertiesAreNoGaps)
{
    COutlookStore reader;
    CFolderStats record;
    WalkEvery(reader, record);
    ASSERT_EQ(record.GetItemCount(), 2);
    // The item with no date still counts as whole, and the reason stays empty.
    EXPECT_EQ(reader.GetWalkGaps().itemsReadInPart, 0);
    EXPECT_EQ(reader.GetWalkGaps().reason, "");
}

// What the item list could not vouch for is asked once the list is walked: the list's own
// sentence, or why it could not be asked. Neither changes a figure.
TEST_F(FolderWalk, TheItemListsOwnGapsAreAskedAfterTheWalk)
{
    // Entries missing, store damage, a damaged part, the folder unread.
    constexpr size_t kGapKinds = 4;
    // asked is kGapKinds when every ask succeeds. It is 1 when the first ask fails, because asking
    // stops there.
    const struct {
        const char* what;
        Fault fault;
        std::string listGaps;
        size_t asked; // once per kind of gap, or up to the first that fails
    } cases[] = {
        {"the list vouches for every item", [](MemoryFaults&) {}, "", kGapKinds},
        {"the list has a gap",
         [](MemoryFaults& f) { f.ListGaps("Inbox", rdo::FolderList::Items, "2 rows lost"); },
         "2 rows lost", kGapKinds},
        {"the subfolder list's gap is not the item list's",
         [](MemoryFaults& f) { f.ListGaps("Inbox", rdo::FolderList::SubFolders, "subfolders may be missing"); }, "",
         kGapKinds},
        {"asking fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Items, "Inbox", id::ItemsReadGapPart); },
         InjectedCallFailure(id::ItemsReadGapPart, "Inbox"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(ResetFaults());
        // The call log is cleared per case, so Count and calls.back() see only this case's walk.
        log->calls.clear();
        COutlookStore reader;
        CFolderStats record;
        WalkEvery(reader, record);
        EXPECT_EQ(Summary(record), kBaseline);
        EXPECT_EQ(reader.GetWalkGaps().listGaps.missing.utf8_string(), c.listGaps);
        EXPECT_EQ(reader.GetWalkGaps().itemsReadInPart, 0);
        // Asked after the last item was read: once per kind, or until asking fails.
        ASSERT_EQ(log->Count(ObjectKind::Items, id::ItemsReadGapPart), c.asked);
        // The last logged call is a gap ask, which shows the gaps are asked after the final item
        // is read.
        EXPECT_EQ(log->calls.back().kind, ObjectKind::Items);
        EXPECT_EQ(log->calls.back().id, id::ItemsReadGapPart);
    }
}

TEST_F(FolderWalk, AStoppedWalkDoesNotAskTheListsGaps)
{
    COutlookStore reader;
    // Called before each logged server call. The stop is raised as the first item is requested,
    // before any gap could be asked.
    log->before = [&](ObjectKind kind, DISPID dispid) {
        if (kind == ObjectKind::Items && dispid == id::ItemsItem)
            reader.m_bStop = 1;
    };
    // A gap is present to be found, so an empty listGaps below shows it was not asked, not that it
    // was absent.
    server.Faults().ListGaps("Inbox", rdo::FolderList::Items, "items may be missing");
    CFolderStats record;
    WalkEvery(reader, record);
    EXPECT_EQ(log->Count(ObjectKind::Items, id::ItemsReadGapPart), 0u);
    EXPECT_EQ(reader.GetWalkGaps().listGaps.missing, "");
}

TEST_F(MixedCase, OneRecordPerNameAndAddressInAnyCaseOnePerExtensionAndNoNegativeSizes)
{
    // Seven items collapse into three sender records and one extension record, .GIF=3/100. Total
    // size is 410, and no figure is negative.
    EXPECT_EQ(Collect(), "items=7 size=410 read=7 unread=0 att=3 emb=0 short=0 attsize=100\n"
                         "types: Email=7\n"
                         "ext: .GIF=3/100\n"
                         "senders: Ann|Ann@X.org=3/300/2/100 Unknown...|Eve@X.org=2/60/1/0 Cem|ANN@x.org=2/50/0/0\n");
}

TEST_F(FolderWalk, ItemsOutsideTheFilterMoveProgressAndStatusOnly)
{
    // An April range leaves both March items out. The summary is kEmpty, but both items still move
    // progress and status.
    const std::string summary = Collect([](COutlookStore& reader) {
        const wxArrayString starts = Texts({"2024-04-01"}), ends = Texts({"2024-04-30"});
        reader.SetDateFilter(false, 0, &ends, &starts);
    });
    EXPECT_EQ(summary, kEmpty);
    EXPECT_EQ(progress.positions, (std::vector<int>{50, 100}));
    EXPECT_EQ(status.texts, (std::vector<std::string>{"A", "B"}));
}

TEST_F(FolderWalk, ARangeEndingOnAnItemsDayTakesIt)
{
    const std::string summary = Collect([](COutlookStore& reader) {
        const wxArrayString starts = Texts({"2024-02-01"}), ends = Texts({"2024-03-01"});
        // The range ends on 1 March, A's day, so A (1 March 09:00) is taken and B (20 March) is
        // not. The first summary line matches A's own figures.
        reader.SetDateFilter(false, 0, &ends, &starts);
    });
    EXPECT_EQ(summary.substr(0, summary.find('\n')), "items=1 size=1000 read=0 unread=1 att=3 emb=1 short=1 attsize=8500");
}

TEST_F(UndatedItem, IsCountedOnlyWhereEveryItemIs)
{
    // A range wide enough to hold the dated item still leaves out the undated one. Only the
    // settings that take every item (predefined 0, or no ranges) count both.
    const wxArrayString none, starts = Texts({"2000-01-01"}), ends = Texts({"2099-12-31"});
    const struct {
        const char* what;
        bool predefined;
        int index;
        const wxArrayString* starts;
        const wxArrayString* ends;
        int items;
    } cases[] = {
        {"all time", true, 0, &none, &none, 2},
        {"latest week", true, 1, &none, &none, 0},
        {"no ranges", false, 0, &none, &none, 2},
        {"a wide range", false, 0, &starts, &ends, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COutlookStore reader;
        // Again ends before starts in the argument order.
        reader.SetDateFilter(c.predefined, c.index, c.ends, c.starts);
        CFolderStats record;
        ASSERT_TRUE(Walk(reader, "Mailbox\\Odd\\", record));
        EXPECT_EQ(record.GetItemCount(), c.items);
    }
}

TEST_F(EmptyFolder, SendsNoProgressAndLeavesTheRecordAlone)
{
    // With no items there are no positions to send, and the record stays at kEmpty.
    EXPECT_EQ(Collect(), kEmpty);
    EXPECT_TRUE(progress.positions.empty());
    EXPECT_TRUE(status.texts.empty());
}

TEST_F(SmallFolder, ProgressMovesInThirds)
{
    Collect();
    // Positions are truncated percentages: 1*100/3=33, 2*100/3=66, 3*100/3=100.
    EXPECT_EQ(progress.positions, (std::vector<int>{33, 66, 100}));
}

TEST_F(LargeFolder, ProgressSendsEachNewPositionOnce)
{
    EXPECT_EQ(Collect().substr(0, 9), "items=200");
    // 200 items map to i*100/200. Item 1 gives 0 and item 200 gives 100, and each even/odd pair
    // shares a percentage. So all 101 values from 0 to 100 are expected, each sent once.
    std::vector<int> expected;
    for (int p = 0; p <= 100; ++p)
        expected.push_back(p);
    EXPECT_EQ(progress.positions, expected);
}

TEST_F(LargeFolder, StatusTextIsSentAtMostAboutThirtyTimesASecondAndEndsOnTheLastItem)
{
    using namespace std::chrono;
    // A clock that never moves: after the first item no time has passed, so only the first and
    // last subjects are sent.
    auto stillClock = [] { return steady_clock::time_point(seconds(5)); };
    Collect([&](COutlookStore& reader) { reader.SetClock(stillClock); });
    EXPECT_EQ(status.texts, (std::vector<std::string>{"1", "200"}));

    status.texts.clear();
    auto now = steady_clock::time_point(seconds(5));
    // Each clock read adds 10 ms to now, which is captured by reference. The same now carries on
    // into the slow clock further down.
    auto steppingClock = [&] { return now += milliseconds(10); };
    Collect([&](COutlookStore& reader) { reader.SetClock(steppingClock); });
    // At 10 ms per item a text goes out every 4 items: items 1, 5, ... 197 make 50 texts, plus the
    // last item 200 makes 51. texts[1] is therefore "5".
    ASSERT_EQ(status.texts.size(), 51u) << "one text every 4 items of 10 ms, and the last";
    EXPECT_EQ(status.texts[1], "5");
    EXPECT_EQ(status.texts.back(), "200");

    status.texts.clear();
    // At 40 ms per item every item is past the interval, so all 200 subjects are sent.
    auto slowClock = [&] { return now += milliseconds(40); };
    Collect([&](COutlookStore& reader) { reader.SetClock(slowClock); });
    EXPECT_EQ(status.texts.size(), 200u);
}

TEST_F(SmallFolder, ASubjectThatCannotBeReadLeavesTheStatusText)
{
    // Item 2's subject cannot be read. Even with a full second between items, no text is sent for
    // it, and the last text shown stays item 1's until item 3.
    server.Faults().FailProperty(ObjectKind::Item, "2", tag::Subject);
    using namespace std::chrono;
    auto now = steady_clock::time_point(seconds(5));
    EXPECT_EQ(Collect([&](COutlookStore& reader) { reader.SetClock([&] { return now += seconds(1); }); }).substr(0, 7),
              "items=3");
    EXPECT_EQ(status.texts, (std::vector<std::string>{"1", "3"}));
}

TEST_F(FolderWalk, AStopFlagSetBeforeTheWalkReadsNothing)
{
    COutlookStore reader(&progress, &status);
    const wxArrayString none;
    reader.SetDateFilter(true, 0, &none, &none);
    // Set before Walk, so the folder's item list is never asked for and no progress is sent.
    reader.m_bStop = 1;
    CFolderStats record;
    ASSERT_TRUE(Walk(reader, "Mailbox\\Inbox\\", record));
    EXPECT_EQ(Summary(record), kEmpty);
    EXPECT_EQ(log->Count(ObjectKind::Folder, id::FolderItems), 0u);
    EXPECT_TRUE(progress.positions.empty());
}

namespace {
// Stop callback double: it counts its calls, keeps the last argument, and asks for a stop once
// calls reaches stopAt.
struct StopAfter {
    int calls = 0;
    int stopAt = 0;
    int lastArgument = -1;
    static bool Callback(void* context, int argument)
    {
        auto* self = static_cast<StopAfter*>(context);
        self->lastArgument = argument;
        // The pre-increment means stopAt=2 lets the first call pass and stops on the second. A
        // stopAt of 0 or 1 stops on the first.
        return ++self->calls >= self->stopAt;
    }
};
} // namespace

TEST_F(FolderWalk, TheStopCallbackIsAskedBeforeEveryItem)
{
    // calls starts at 0 and stopAt is 2. lastArgument keeps its -1 until the first call.
    StopAfter stop{0, 2};
    COutlookStore reader(&progress, &status);
    const wxArrayString none;
    reader.SetDateFilter(true, 0, &none, &none);
    // The callback is asked before each item. Its first answer lets item A be read, and its second
    // stops the walk before B is requested.
    reader.m_pfnStopCallback = &StopAfter::Callback;
    reader.m_pStopContext = &stop;
    CFolderStats record;
    ASSERT_TRUE(Walk(reader, "Mailbox\\Inbox\\", record));
    EXPECT_EQ(stop.calls, 2);
    EXPECT_EQ(stop.lastArgument, 0);
    EXPECT_EQ(reader.m_bStop.load(), 1);
    EXPECT_EQ(record.GetItemCount(), 1);
    EXPECT_EQ(progress.positions, std::vector<int>{50});
    // Only one item is requested from the list, which confirms B was never fetched after the stop.
    EXPECT_EQ(log->Count(ObjectKind::Items, id::ItemsItem), 1u);
}

TEST_F(FolderWalk, AStopAmongAnItemsAttachmentsKeepsWhatWasCounted)
{
    COutlookStore reader(&progress, &status);
    const wxArrayString none;
    reader.SetDateFilter(true, 0, &none, &none);
    // The stop comes from the UI thread while the first attachment is being read.
    log->before = [&](ObjectKind kind, DISPID dispid) {
        // The stop is raised as plan.pdf's type is requested, after A's attachment count (3) was
        // read but before any later attachment.
        if (kind == ObjectKind::Attachment && dispid == id::AttachmentType)
            reader.m_bStop = 1;
    };
    CFolderStats record;
    ASSERT_TRUE(Walk(reader, "Mailbox\\Inbox\\", record));
    // A is kept as counted so far: att=3 from the count, but only plan.pdf's 1200 in sizes and
    // extensions. The embedded and by-reference attachments are not reached, so emb=0 and short=0.
    EXPECT_EQ(Summary(record), "items=1 size=1000 read=0 unread=1 att=3 emb=0 short=0 attsize=1200\n"
                               "types: Email=1\next: .pdf=1/1200\n"
                               "senders: Ann|ann@x.com=1/1000/3/1200\n");
    // One attachment fetched and one item requested: the walk left both the attachments and the
    // item list at the stop.
    EXPECT_EQ(log->Count(ObjectKind::Attachments, id::AttachmentsItem), 1u);
    EXPECT_EQ(log->Count(ObjectKind::Items, id::ItemsItem), 1u);
}
