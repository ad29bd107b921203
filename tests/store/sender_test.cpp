// Sender resolution, seen where it ends up: the sender record of a walked item.
#include "tests/store/reader_fixture.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

class SenderResolution : public ReaderTest {
protected:
    SenderResolution() : ReaderTest({}) {}

    // Walks the Inbox of the one store `one` serves with every item counted; reader keeps what
    // it could not read.
    bool WalkInbox(MemoryServer& one, COutlookStore& reader, CFolderStats& record)
    {
        // Kept for the whole walk, because Walk logs on twice under it: once in TreeIds and once
        // in the reader.
        ScopedAutomationClass registration(L"Redemption.RDOSession", one);
        const wxArrayString none;
        reader.SetDateFilter(true, 0, &none, &none);
        return Walk(reader, "Mailbox\\Inbox\\", record);
    }

    // The name and address of the one sender record that walking a folder of these items gives,
    // with faults; the walk's reader is `walker` when given.
    std::string SenderOf(const ItemModel& item, MemoryFaults faults = {}, COutlookStore* walker = nullptr)
    {
        // The one item sits in Mailbox\Inbox, the path WalkInbox walks.
        MemoryServer one(Store("Mailbox").Add(Folder("Inbox").Add(item)), std::move(faults));
        COutlookStore own;
        // A caller that passes its own reader can read its GetWalkGaps after the walk.
        COutlookStore& reader = walker ? *walker : own;
        CFolderStats record;
        // A failed walk, an empty sender list and several senders all collapse into one string, so
        // each case compares a single value.
        if (!WalkInbox(one, reader, record) || record.GetSenderList()->size() != 1)
            return "(no single sender)";
        const auto& sender = record.GetSenderList()->front();
        return (sender->GetSenderName() + " | " + sender->GetSenderEmail()).utf8_string();
    }
};

// An empty argument leaves the property unset rather than stored empty, so the "" cases test
// absent properties.
ItemModel Sender(const std::string& name, const std::string& addrType, const std::string& email)
{
    ItemModel item = Mail("hi");
    if (!name.empty())
        item.Set(tag::SenderName, name);
    if (!addrType.empty())
        item.Set(tag::SenderAddrType, addrType);
    if (!email.empty())
        item.Set(tag::SenderEmail, email);
    return item;
}

} // namespace

TEST_F(SenderResolution, Table)
{
    const struct {
        const char* what;
        ItemModel item;
        const char* expected;
    } cases[] = {
        {"SMTP, texts as stored", Sender("Ann O'Brien", "SMTP", "Ann.OBrien@X.com"), "Ann O'Brien | Ann.OBrien@X.com"},
        {"SMTP in any case with blanks", Sender("Ann", " smtp ", "ann@x.com"), "Ann | ann@x.com"},
        {"SMTP without an address", Sender("Ann", "SMTP", ""), "Ann | Unknown..."},
        {"From header with angle brackets",
         Sender("Cy", "EX", "/O=X/CN=CY").Headers("Received: by x\r\nFrom: Cy <Cy@Example.ORG>\r\nTo: y\r\n"),
         "Cy | cy@example.org"},
        {"From header first in the headers", Sender("Cy", "EX", "/O=X/CN=CY").Headers("From: cy@x.org\r\nTo: y\r\n"),
         "Cy | cy@x.org"},
        {"Resent-From is not the From header",
         Sender("Cy", "EX", "/O=X/CN=CY").Headers("Resent-From: r@x.org\r\nX-Original-From: o@x.org\r\nFrom: <cy@x.org>\r\n"),
         "Cy | cy@x.org"},
        {"no From header: the sender text",
         Sender("Dee", "EX", "/O=X/CN=DEE").Headers("Received: by x\r\nResent-From: r@x.org\r\n"),
         "Dee | /o=x/cn=dee"},
        {"From header without an address: the sender text",
         Sender("Dee", "EX", "dee@x.org").Headers("From: Undisclosed\r\n"), "Dee | dee@x.org"},
        {"no headers: the sender text", Sender("Eve", "EX", "Eve@X.org"), "Eve | eve@x.org"},
        {"no name: the address alone, as stored", Sender("", "EX", "Eve@X.org"), "Unknown... | Eve@X.org"},
        {"nothing known", Sender("", "", ""), "Unknown... | Unknown..."},
        {"a name only", Sender("Finn", "", ""), "Finn | Unknown..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SenderOf builds a fresh single-item server for every row, so rows share no state.
        EXPECT_EQ(SenderOf(c.item), c.expected);
    }
}

// Each sender read that fails marks the item read in part, with what the reads before it and the
// fallbacks after it found; a read the fallbacks never make cannot fail, and a sender the item
// does not name is no failure.
TEST_F(SenderResolution, EachReadThatFailsMarksTheItemReadInPart)
{
    namespace id = rdo::dispid;
    using rdo::ObjectKind;
    // The three items need different reads: exchange resolves through its From header, noHeaders
    // falls back to the sender text, smtp takes the SMTP address.
    const ItemModel exchange = Sender("Dee", "EX", "/O=X/CN=DEE").Headers("Received: x\r\nFrom: Dee <dee@x.org>\r\n");
    const ItemModel noHeaders = Sender("Eve", "EX", "Eve@X.org");
    const ItemModel smtp = Sender("Ann", "SMTP", "ann@x.com");
    const struct {
        const char* what;
        ItemModel item;
        Fault fault;
        const char* sender;
        std::string reason; // "" for an item read in full
    } cases[] = {
        {"nothing fails", exchange, [](MemoryFaults&) {}, "Dee | dee@x.org", ""},
        {"the name, and the name fallback derived from it", exchange,
         [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "hi", tag::SenderName); }, "Unknown... | dee@x.org",
         InjectedPropertyFailure(tag::SenderName, "hi")},
        {"only the name fallback, which is not needed", exchange,
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "hi", id::MailSenderName); }, "Dee | dee@x.org", ""},
        {"the address type: the headers decide", exchange,
         [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "hi", tag::SenderAddrType); }, "Dee | dee@x.org",
         InjectedPropertyFailure(tag::SenderAddrType, "hi")},
        {"the headers", exchange,
         [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "hi", tag::TransportHeaders8); }, "Dee | Unknown...",
         InjectedPropertyFailure(tag::TransportHeaders8, "hi")},
        {"the sender text after headers without a From line", noHeaders,
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "hi", id::MailSenderAddressText); }, "Eve | Unknown...",
         InjectedCallFailure(id::MailSenderAddressText, "hi")},
        {"the sender text, not needed after a From line", exchange,
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "hi", id::MailSenderAddressText); }, "Dee | dee@x.org", ""},
        {"the SMTP address", smtp, [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "hi", tag::SenderEmail); },
         "Ann | Unknown...", InjectedPropertyFailure(tag::SenderEmail, "hi")},
        {"nothing known, nothing failed", Sender("", "", ""), [](MemoryFaults&) {}, "Unknown... | Unknown...", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFaults faults;
        // The fault lands in a fresh MemoryFaults that SenderOf moves into that row's server.
        c.fault(faults);
        COutlookStore reader;
        EXPECT_EQ(SenderOf(c.item, faults, &reader), c.sender);
        // The folder holds one item, so the count is 0 or 1, and the reason is empty exactly when
        // the item was read in full.
        EXPECT_EQ(reader.GetWalkGaps().itemsReadInPart, c.reason.empty() ? 0 : 1);
        EXPECT_EQ(reader.GetWalkGaps().reason.utf8_string(), c.reason);
    }
}

// Records merge on name and address: the two mails with no sender properties become one Unknown
// record with 2 mails of 10 + 20 = 30, and both Ann items share one record although their address
// types differ.
TEST_F(SenderResolution, SendersWithNothingKnownShareOneRecord)
{
    MemoryServer one(Store("Mailbox").Add(Folder("Inbox")
                                              .Add(Mail("a").Size(10))
                                              .Add(Mail("b").Size(20))
                                              .Add(Sender("Ann O'Brien", "SMTP", "ann@x.com"))
                                              .Add(Sender("Ann O'Brien", "EX", "ann@x.com"))));
    COutlookStore reader;
    CFolderStats record;
    ASSERT_TRUE(WalkInbox(one, reader, record));
    // Only the senders part of the summary is compared; the counters before it are not checked
    // here.
    EXPECT_EQ(Summary(record).substr(Summary(record).find("senders:")),
              "senders: Unknown...|Unknown...=2/30/0/0 Ann O'Brien|ann@x.com=2/0/0/0\n");
}

namespace {
// One mail whose subject holds single and doubled quotes, size 42, delivered late on 2024-03-01
// UTC, for reading properties as strings.
class PropertyString : public ReaderTest {
protected:
    PropertyString()
        : ReaderTest({Store("Mailbox").Add(Folder("Inbox").Add(
              Mail("it's ''quoted''").Size(42).Delivered(FileTime::Utc(2024, 3, 1, 23, 30))))})
    {
    }

    CRdoMail FirstItem()
    {
        const FolderIds ids = TreeIds().at("Mailbox\\Inbox\\");
        CRdoFolder folder;
        // Opens the folder by its entry ID with an empty path, as a tree selection does.
        EXPECT_TRUE(reader.Logon() && reader.OpenStore(ids.storeId) && reader.GetFolder("", &folder, "", ids.entryId));
        CRdoItems items(folder.GetItems());
        // Index 1 picks the folder's only item.
        return CRdoMail(items.GetItemAt(DispArg(1).Get()));
    }

    // Joins the namespace prefix and a tag's hex text into the property name GetPropertyString
    // takes.
    static wxString Dasl(const char* tag) { return wxString("http://schemas.microsoft.com/mapi/proptag/") + tag; }

    COutlookStore reader;
};
} // namespace

TEST_F(PropertyString, TextAsStoredDateAsDayAndNothingElse)
{
    CRdoMail item = FirstItem();
    // Text comes back exactly as stored, quotes neither doubled nor stripped.
    EXPECT_EQ(COutlookStore::GetPropertyString(&item, Dasl("0x0037001F")), "it's ''quoted''");
    // A date comes back as its day alone: delivery at 23:30 UTC on 2024-03-01, under the fixture's
    // UTC zone, gives "2024-03-01" with no shift into the next day.
    EXPECT_EQ(COutlookStore::GetPropertyString(&item, Dasl("0x0E060040")), "2024-03-01");
    EXPECT_EQ(COutlookStore::GetPropertyString(&item, Dasl("0x0E080003")), "") << "a number";
    EXPECT_EQ(COutlookStore::GetPropertyString(&item, Dasl("0x0C1A001F")), "") << "a missing property";
    // The fault is set after the item was opened and affects the next read: a failing read throws
    // CException, while a missing property gives "".
    server.Faults().FailProperty(rdo::ObjectKind::Item, "it's ''quoted''", tag::Subject);
    EXPECT_THROW(COutlookStore::GetPropertyString(&item, Dasl("0x0037001F")), CException);
}
