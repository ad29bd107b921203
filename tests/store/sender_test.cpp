// Sender resolution, seen where it ends up: the sender record of a walked item.
#include "tests/store/reader_fixture.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

class SenderResolution : public ReaderTest {
protected:
    SenderResolution() : ReaderTest({}) {}

    // The name and address of the one sender record that walking a folder of these items gives.
    std::string SenderOf(const ItemModel& item)
    {
        MemoryServer one(Store("Mailbox").Add(Folder("Inbox").Add(item)));
        ScopedAutomationClass registration(L"Redemption.RDOSession", one);
        COutlookStore reader;
        const wxArrayString none;
        reader.SetDateFilter(true, 0, &none, &none);
        CFolderStats record;
        if (!Walk(reader, "Mailbox\\Inbox\\", record) || record.GetSenderList()->size() != 1)
            return "(no single sender)";
        const auto& sender = record.GetSenderList()->front();
        return (sender->GetSenderName() + " | " + sender->GetSenderEmail()).utf8_string();
    }
};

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
        EXPECT_EQ(SenderOf(c.item), c.expected);
    }
}

TEST_F(SenderResolution, SendersWithNothingKnownShareOneRecord)
{
    MemoryServer one(Store("Mailbox").Add(Folder("Inbox")
                                              .Add(Mail("a").Size(10))
                                              .Add(Mail("b").Size(20))
                                              .Add(Sender("Ann O'Brien", "SMTP", "ann@x.com"))
                                              .Add(Sender("Ann O'Brien", "EX", "ann@x.com"))));
    ScopedAutomationClass registration(L"Redemption.RDOSession", one);
    COutlookStore reader;
    const wxArrayString none;
    reader.SetDateFilter(true, 0, &none, &none);
    CFolderStats record;
    ASSERT_TRUE(Walk(reader, "Mailbox\\Inbox\\", record));
    EXPECT_EQ(Summary(record).substr(Summary(record).find("senders:")),
              "senders: Unknown...|Unknown...=2/30/0/0 Ann O'Brien|ann@x.com=2/0/0/0\n");
}

namespace {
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
        EXPECT_TRUE(reader.Logon() && reader.OpenStore(ids.storeId) && reader.GetFolder("", &folder, "", ids.entryId));
        CRdoItems items(folder.GetItems());
        return CRdoMail(items.GetItemAt(DispArg(1).Get()));
    }

    static wxString Dasl(const char* tag) { return wxString("http://schemas.microsoft.com/mapi/proptag/") + tag; }

    COutlookStore reader;
};
} // namespace

TEST_F(PropertyString, TextAsStoredDateAsDayAndNothingElse)
{
    CRdoMail item = FirstItem();
    EXPECT_EQ(COutlookStore::GetPropertyString(&item, Dasl("0x0037001F")), "it's ''quoted''");
    EXPECT_EQ(COutlookStore::GetPropertyString(&item, Dasl("0x0E060040")), "2024-03-01");
    EXPECT_EQ(COutlookStore::GetPropertyString(&item, Dasl("0x0E080003")), "") << "a number";
    EXPECT_EQ(COutlookStore::GetPropertyString(&item, Dasl("0x0C1A001F")), "") << "a missing property";
    server.Faults().FailProperty(rdo::ObjectKind::Item, "it's ''quoted''", tag::Subject);
    EXPECT_THROW(COutlookStore::GetPropertyString(&item, Dasl("0x0037001F")), CException);
}
