// Every wrapper operation against the memory backend, reached the way the store reader
// reaches it: by ProgID through the class registry.
#include "store/rdo_wrappers.h"
#include "tests/rdo/leak_checked_test.h"
#include "tests/rdo/scoped_time_zone.h"
#include "tests/rdo/wrapper_args.h"
#include "tests/support/memory_backend.h"
#include "tests/support/store_builder.h"

#include "platform/com/class_registry.h"

#include <gtest/gtest.h>

#include <functional>

using namespace model;
using rdo::ObjectKind;
namespace id = rdo::dispid;

namespace {

// Tests the wrapper classes the way the store reader reaches them, by creating the session through
// the class registry, where the fixture registers the session ProgID against a MemoryServer built
// from store models. Each test logs on, reaches stores by one-based position, folders by a path of
// names, and items and attachments by one-based position. It then checks the answers and the
// COleDispatchException raised for bad positions, unknown IDs and injected faults. The server's
// fault set is shared state read at call time, so tests set it before the calls it should affect.
// kOpenFlags is the flag value passed to every open-by-ID call.
const VARIANT kOpenFlags = I4(16);

// The Inbox order Hello, Bye, Undated fixes the item positions 1 to 3 used throughout. Hello has
// one attachment of each of four kinds; Bye has an EX sender and only a creation time; Undated has
// no date. The folder classes set up the default item classes tested below, and Plain has an empty
// class.
StoreModel Mailbox()
{
    return Store("Mailbox")
        .Add(Folder("Inbox")
                 .Add(Mail("Hello")
                          .From("Ann Lee", "SMTP", "ann@example.com")
                          .Read(false)
                          .Size(4096)
                          .Dated(FileTime::Utc(2024, 3, 1, 9, 30))
                          .Headers("Received: x\r\nFrom: Ann Lee <ann@example.com>\r\nSubject: Gr\xFC\xDF" "e\r\n")
                          .Attach(attach::ByValue("plan.pdf", 1200))
                          .Attach(attach::Embedded(Mail("Forwarded").Size(300)))
                          .Attach(attach::ByReferenceOnly("\\\\server\\share\\big.iso", 70000))
                          .Attach(attach::Ole("Picture", Binary{1, 2, 3})))
                 .Add(Mail("Bye").From("Bob", "EX", "/O=EXAMPLE/CN=BOB").Size(10).Created(FileTime::Utc(2023, 1, 2)))
                 .Add(Mail("Undated"))
                 .Sub(Folder("Projects").Sub(Folder("Alpha"))))
        .Add(Folder("Calendar", "IPF.Appointment"))
        .Add(Folder("Contacts", "IPF.Contact"))
        .Add(Folder("Notes", "IPF.StickyNote"))
        .Add(Folder("Journal", "IPF.Journal"))
        .Add(Folder("Tasks", "IPF.Task"))
        .Add(Folder("Plain", ""));
}

// A leak-checked fixture holding its own OLE scope, UTC time zone, memory server and registration,
// so every test starts from the same stores and no faults.
class RdoWrappers : public LeakCheckedTest {
public:
    // The stores default to the Mailbox and then an empty Archive, so positions 1 and 2 name those
    // two. The server takes the models by move.
    explicit RdoWrappers(std::vector<StoreModel> stores = {Mailbox(), Store("Archive")}) : server(std::move(stores)) {}

    // A failed creation is recorded only as an expectation and not as a stop. Any later call on
    // the empty wrapper then raises COleException.
    CRdoSession LoggedOn()
    {
        CRdoSession session;
        EXPECT_TRUE(session.CreateDispatch(L"Redemption.RDOSession"));
        session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0));
        return session;
    }

    // Positions start at 1; 0 and values past the count raise.
    CRdoStore StoreAt(CRdoSession& session, int position)
    {
        CRdoStores stores(session.GetStores());
        return CRdoStore(stores.GetStoreAt(I4(position)));
    }

    // The folder at a path of names below the root, walked first/next.
    static CRdoFolder FolderAt(CRdoStore store, std::initializer_list<const char*> path)
    {
        CRdoFolder folder(store.GetRootFolder());
        for (const char* name : path) {
            CRdoFolders subfolders(folder.GetSubFolders());
            CRdoFolder sub(subfolders.GetFirstFolder());
            // AttachDispatch swaps in the next folder. The null that GetNextFolder answers after
            // the last one ends the search.
            while (sub.m_lpDispatch && sub.GetName() != wxString::FromUTF8(name))
                sub.AttachDispatch(subfolders.GetNextFolder());
            if (!sub.m_lpDispatch)
                throw std::runtime_error(std::string("no folder ") + name);
            folder = sub;
        }
        return folder;
    }

    CRdoMail ItemAt(CRdoFolder& folder, int position)
    {
        CRdoItems items(folder.GetItems());
        return CRdoMail(items.GetItemAt(I4(position)));
    }

    CRdoAttachment AttachmentAt(CRdoMail item, int position)
    {
        CRdoAttachments attachments(item.GetAttachments());
        return CRdoAttachment(attachments.GetAttachmentAt(I4(position)));
    }

    // The VARIANT is taken by value and cleared here, so callers hand over their result without
    // freeing it. The length comes from SysStringLen, so embedded nulls are kept. A non-text value
    // yields "(not text)", which fails a text comparison with a readable message.
    static wxString Text(VARIANT value)
    {
        const wxString text = value.vt == VT_BSTR ? wxString(value.bstrVal, SysStringLen(value.bstrVal)) : "(not text)";
        VariantClear(&value);
        return text;
    }

    // Members are built in declaration order: OLE first, then the time zone, the server, and the
    // registration that refers to the server. Destruction runs the other way, so the registration
    // goes before the server.
    ScopedOleInit ole;
    ScopedTimeZone utc{"UTC"};
    MemoryServer server;
    ScopedAutomationClass registration{L"Redemption.RDOSession", server};
};

} // namespace

// Stores are refused before logon. A second logoff on a logged-off session does not raise.
TEST_F(RdoWrappers, SessionLogsOnAndOff)
{
    CRdoSession session;
    ASSERT_TRUE(session.CreateDispatch(L"Redemption.RDOSession"));
    EXPECT_FALSE(session.IsLoggedOn());
    EXPECT_THROW(session.GetStores(), COleDispatchException);
    session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0));
    EXPECT_TRUE(session.IsLoggedOn());
    session.LogoffSession();
    EXPECT_FALSE(session.IsLoggedOn());
    session.LogoffSession(); // its outcome is ignored by callers, and it fails nothing
}

// A Session fault with an empty name targets the logon call itself. After the raise the session
// stays logged off.
TEST_F(RdoWrappers, AnInjectedLogonFailureIsRaised)
{
    server.Faults().FailCall(ObjectKind::Session, "", id::SessionLogon);
    CRdoSession session;
    ASSERT_TRUE(session.CreateDispatch(L"Redemption.RDOSession"));
    EXPECT_THROW(session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0)),
                 COleDispatchException);
    EXPECT_FALSE(session.IsLoggedOn());
}

// With two stores, the valid positions are 1 and 2; 0 and 3 both raise.
TEST_F(RdoWrappers, StoresArePositionedFromOneToTheCount)
{
    CRdoSession session = LoggedOn();
    CRdoStores stores(session.GetStores());
    ASSERT_EQ(stores.GetStoreCount(), 2);
    EXPECT_EQ(CRdoStore(stores.GetStoreAt(I4(1))).GetDisplayName(), "Mailbox");
    EXPECT_EQ(CRdoStore(stores.GetStoreAt(I4(2))).GetDisplayName(), "Archive");
    EXPECT_THROW(stores.GetStoreAt(I4(0)), COleDispatchException);
    EXPECT_THROW(stores.GetStoreAt(I4(3)), COleDispatchException);
}

TEST_F(RdoWrappers, FoldersWalkFirstToNextThenNone)
{
    CRdoSession session = LoggedOn();
    CRdoStore store = StoreAt(session, 1);
    CRdoFolder root(store.GetRootFolder());
    CRdoFolders top(root.GetSubFolders());

    std::vector<wxString> names;
    // The walk ends on the null GetNextFolder answers after the last folder.
    for (CRdoFolder f(top.GetFirstFolder()); f.m_lpDispatch; f.AttachDispatch(top.GetNextFolder()))
        names.push_back(f.GetName());
    EXPECT_EQ(names, (std::vector<wxString>{"Inbox", "Calendar", "Contacts", "Notes", "Journal", "Tasks", "Plain"}));
    // Past the end, GetNextFolder keeps answering null rather than raising.
    EXPECT_EQ(top.GetNextFolder(), nullptr);
    // GetFirstFolder starts again.
    EXPECT_EQ(CRdoFolder(top.GetFirstFolder()).GetName(), "Inbox");

    // Alpha has no subfolders and no items, so GetFirstFolder answers null and the count is 0.
    CRdoFolder alpha = FolderAt(store, {"Inbox", "Projects", "Alpha"});
    CRdoFolders none(alpha.GetSubFolders());
    EXPECT_EQ(none.GetFirstFolder(), nullptr);
    EXPECT_EQ(CRdoItems(alpha.GetItems()).GetItemCount(), 0);
}

// It keeps its place as a folder whose every read fails with the reason; its store is known.
TEST_F(RdoWrappers, ASubfolderThatCannotBeFetchedKeepsItsPlaceAndSaysWhy)
{
    // Only the Calendar folder object fails. The Inbox's Folders list still hands out an object in
    // its place, between Inbox and Contacts.
    server.Faults().FailFetch(ObjectKind::Folder, "Calendar");
    CRdoSession session = LoggedOn();
    CRdoStore store = StoreAt(session, 1);
    CRdoFolder root(store.GetRootFolder());
    CRdoFolders top(root.GetSubFolders());
    EXPECT_EQ(CRdoFolder(top.GetFirstFolder()).GetName(), "Inbox");
    CRdoFolder broken(top.GetNextFolder());
    ASSERT_NE(broken.m_lpDispatch, nullptr);
    // Each read must raise with the fetch failure's own description; reaching ADD_FAILURE means
    // the read answered instead.
    for (const auto& read : std::vector<std::function<void()>>{[&] { broken.GetName(); },
                                                                [&] { broken.GetDefaultItemClass(); },
                                                                [&] { broken.GetEntryID(); },
                                                                [&] { CRdoItems(broken.GetItems()).GetItemCount(); }}) {
        try {
            read();
            ADD_FAILURE() << "the read succeeded";
        } catch (const COleDispatchException& e) {
            EXPECT_EQ(e.m_strDescription, "injected failure to fetch 'Calendar'");
        }
    }
    // The store ID still answers and the subfolder list is empty. The walk then carries on to
    // Contacts as the next sibling.
    EXPECT_EQ(broken.GetStoreID(), root.GetStoreID());
    EXPECT_EQ(CRdoFolders(broken.GetSubFolders()).GetFirstFolder(), nullptr);
    EXPECT_EQ(CRdoFolder(top.GetNextFolder()).GetName(), "Contacts");
}

// Folder classes map to item classes: IPF.Journal gives IPM.Activity, and the empty class of Plain
// gives IPM.Note.
TEST_F(RdoWrappers, FolderAnswersItsClassAndIds)
{
    CRdoSession session = LoggedOn();
    CRdoStore store = StoreAt(session, 1);
    const struct {
        const char* folder;
        const char* itemClass;
    } cases[] = {
        {"Inbox", "IPM.Note"},   {"Calendar", "IPM.Appointment"}, {"Contacts", "IPM.Contact"},
        {"Notes", "IPM.StickyNote"}, {"Journal", "IPM.Activity"}, {"Tasks", "IPM.Task"},
        {"Plain", "IPM.Note"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderAt(store, {c.folder}).GetDefaultItemClass(), c.itemClass) << c.folder;

    CRdoFolder inbox = FolderAt(store, {"Inbox"});
    CRdoFolder projects = FolderAt(store, {"Inbox", "Projects"});
    EXPECT_FALSE(inbox.GetEntryID().empty());
    EXPECT_NE(inbox.GetEntryID(), projects.GetEntryID());
    EXPECT_EQ(inbox.GetStoreID(), projects.GetStoreID());
    // FolderAt with an empty path returns the Archive's root, whose store ID must differ from the
    // Mailbox's.
    EXPECT_NE(inbox.GetStoreID(), FolderAt(StoreAt(session, 2), {}).GetStoreID());

    // Opening by a recorded entry ID finds the same folder by name. An unknown ID and an empty one
    // both raise.
    CRdoFolder byId(store.OpenFolderByEntryID(projects.GetEntryID(), kOpenFlags));
    EXPECT_EQ(byId.GetName(), "Projects");
    EXPECT_THROW(store.OpenFolderByEntryID("00000000DEADBEEF", kOpenFlags), COleDispatchException);
    EXPECT_THROW(store.OpenFolderByEntryID("", kOpenFlags), COleDispatchException);
}

TEST_F(RdoWrappers, ASecondSessionOpensByTheRecordedIds)
{
    wxString storeId, entryId;
    {
        // The first session is released at the end of this block, so only the recorded strings
        // carry over to the second session.
        CRdoSession first = LoggedOn();
        CRdoStore store = StoreAt(first, 1);
        CRdoFolder alpha = FolderAt(store, {"Inbox", "Projects", "Alpha"});
        storeId = alpha.GetStoreID();
        entryId = alpha.GetEntryID();
    }
    CRdoSession second = LoggedOn();
    CRdoStore store(second.OpenStoreByID(storeId, kOpenFlags));
    EXPECT_EQ(store.GetDisplayName(), "Mailbox");
    CRdoFolder alpha(store.OpenFolderByEntryID(entryId, kOpenFlags));
    EXPECT_EQ(alpha.GetName(), "Alpha");
    EXPECT_EQ(alpha.GetStoreID(), storeId);

    // An unknown store ID raises rather than answering no object.
    EXPECT_THROW(second.OpenStoreByID("NOSUCHSTORE", kOpenFlags), COleDispatchException);
    // A store ID opens that store only: the Archive does not find the Mailbox's folder.
    CRdoStore archive = StoreAt(second, 2);
    EXPECT_THROW(archive.OpenFolderByEntryID(entryId + "00", kOpenFlags), COleDispatchException);
}

TEST_F(RdoWrappers, AddFolderCreatesANamedFolderThatLaterSessionsSee)
{
    wxString entryId;
    {
        CRdoSession session = LoggedOn();
        CRdoStore store = StoreAt(session, 1);
        CRdoFolders projects(FolderAt(store, {"Inbox", "Projects"}).GetSubFolders());
        // The folder class is passed as a VARIANT, and the folder's default item class is derived
        // from it, so IPF.Task gives IPM.Task.
        CRdoFolder added(projects.AddFolder(L"Beta \u00E9t\u00E9", COleVariant("IPF.Task")));
        EXPECT_EQ(added.GetName(), L"Beta \u00E9t\u00E9");
        EXPECT_EQ(added.GetDefaultItemClass(), "IPM.Task");
        EXPECT_EQ(CRdoItems(added.GetItems()).GetItemCount(), 0);
        entryId = added.GetEntryID();

        // The store refuses a second folder of the same name in any letter case, and a nameless one.
        EXPECT_THROW(projects.AddFolder(L"BETA \u00E9t\u00E9", COleVariant("IPF.Note")), COleDispatchException);
        EXPECT_THROW(projects.AddFolder("", COleVariant("IPF.Note")), COleDispatchException);
        // A folder class that cannot be made text is refused before the store sees it.
        VARIANT object;
        VariantInit(&object);
        object.vt = VT_DISPATCH;
        object.pdispVal = nullptr;
        EXPECT_THROW(projects.AddFolder("Gamma", object), COleException);
        // Projects held Alpha and now Beta, two in all. This count shows that none of the refused
        // adds reached the model.
        EXPECT_EQ(server.Stores()[0].root.Find("Inbox")->Find("Projects")->subfolders.size(), 2u);
    }
    // After the session ends, the server's model holds the new folder under the UTF-8 spelling of
    // the name added above, with the class exactly as given.
    const FolderModel* beta = server.Stores()[0].root.Find("Inbox")->Find("Projects")->Find("Beta \xC3\xA9t\xC3\xA9");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->containerClass, "IPF.Task");

    CRdoSession later = LoggedOn();
    CRdoStore store = StoreAt(later, 1);
    // A later session finds the folder both by walking to it and by its entry ID, and both give
    // the same folder.
    EXPECT_EQ(FolderAt(store, {"Inbox", "Projects", "Beta \xC3\xA9t\xC3\xA9"}).GetEntryID(), entryId);
    EXPECT_EQ(CRdoFolder(store.OpenFolderByEntryID(entryId, kOpenFlags)).GetName(), L"Beta \u00E9t\u00E9");
}

TEST_F(RdoWrappers, ItemsArePositionedFromOneToTheCount)
{
    CRdoSession session = LoggedOn();
    CRdoStore store = StoreAt(session, 1);
    CRdoItems items(FolderAt(store, {"Inbox"}).GetItems());
    ASSERT_EQ(items.GetItemCount(), 3);
    const char* subjects[] = {"Hello", "Bye", "Undated"};
    for (int w = 1; w <= 3; ++w) {
        CRdoMail item(items.GetItemAt(I4(w)));
        // Properties are asked for by the name Dasl builds from a tag; a bare integer tag is
        // refused later in MailAnswersEveryOperation.
        EXPECT_EQ(Text(item.GetPropertyValue(Dasl(tag::Subject))), subjects[w - 1]);
    }
    EXPECT_THROW(items.GetItemAt(I4(0)), COleDispatchException);
    EXPECT_THROW(items.GetItemAt(I4(4)), COleDispatchException);
}

// Each list answers what its folder's source says of that list, and nothing by default.
TEST_F(RdoWrappers, ListsAnswerTheirOwnReadGaps)
{
    // A gap text is set on one list of each of two folders. The other list of each, and both lists
    // of Calendar, must answer an empty string.
    server.Faults()
        .ListGaps("Inbox", rdo::FolderList::Items, "2 rows \xC3\xBC lost")
        .ListGaps("Projects", rdo::FolderList::SubFolders, "subfolders may be missing");
    CRdoSession session = LoggedOn();
    CRdoStore store = StoreAt(session, 1);
    const struct {
        std::initializer_list<const char*> path;
        const char* items;
        const char* subfolders;
    } cases[] = {
        {{"Inbox"}, "2 rows \xC3\xBC lost", ""},
        {{"Inbox", "Projects"}, "", "subfolders may be missing"},
        {{"Calendar"}, "", ""},
    };
    for (const auto& c : cases) {
        CRdoFolder folder = FolderAt(store, c.path);
        SCOPED_TRACE(folder.GetName().utf8_string());
        // The gap text is compared as UTF-8, so its non-ASCII byte pair must come back as the same
        // character.
        EXPECT_EQ(CRdoItems(folder.GetItems()).GetReadGapPart(ReadGapKind::EntriesMissing), wxString::FromUTF8(c.items));
        EXPECT_EQ(CRdoFolders(folder.GetSubFolders()).GetReadGapPart(ReadGapKind::EntriesMissing),
                  wxString::FromUTF8(c.subfolders));
    }
}

TEST_F(RdoWrappers, MailAnswersEveryOperation)
{
    CRdoSession session = LoggedOn();
    CRdoStore store = StoreAt(session, 1);
    CRdoFolder inbox = FolderAt(store, {"Inbox"});
    CRdoMail hello = ItemAt(inbox, 1);

    // The item date is an OLE date: whole days plus the time of day as a fraction, so 09:30 adds
    // 9.5/24. The fixture's UTC zone keeps that fraction equal to the time the builder set.
    EXPECT_DOUBLE_EQ(hello.GetItemDate(), 45352 + 9.5 / 24);
    EXPECT_EQ(hello.GetSenderName(), "Ann Lee");
    EXPECT_EQ(hello.GetSenderAddressText(), "Ann Lee <ann@example.com>");
    EXPECT_EQ(hello.GetItemSize(), 4096);
    // The mail was built with Read(false), so GetUnread answers true.
    EXPECT_TRUE(hello.GetUnread());
    EXPECT_EQ(Text(hello.GetPropertyValue(Dasl(tag::MessageClass))), "IPM.Note");
    EXPECT_EQ(Text(hello.GetPropertyValue(Dasl(tag::SenderAddrType))), "SMTP");
    // The 8-bit headers come decoded from the store's code page.
    EXPECT_EQ(Text(hello.GetPropertyValue(Dasl(tag::TransportHeaders8))),
              L"Received: x\r\nFrom: Ann Lee <ann@example.com>\r\nSubject: Gr\u00FC\u00DFe\r\n");
    VARIANT delivered = hello.GetPropertyValue(Dasl(tag::DeliveryTime));
    EXPECT_EQ(delivered.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(delivered.date, 45352 + 9.5 / 24);
    VARIANT flags = hello.GetPropertyValue(Dasl(tag::MessageFlags));
    EXPECT_EQ(flags.vt, VT_I4);
    // Hello has four attachments, and its flags carry the has-attachment bit.
    EXPECT_EQ(flags.lVal & msgflag::HasAttach, msgflag::HasAttach);
    // A property the item lacks answers VT_EMPTY rather than raising.
    VARIANT missing = hello.GetPropertyValue(Dasl(tag::Body));
    EXPECT_EQ(missing.vt, VT_EMPTY);
    // Only property names in the form Dasl builds are accepted. A name from another namespace and
    // a bare integer tag both raise.
    EXPECT_THROW(hello.GetPropertyValue(COleVariant("urn:schemas:httpmail:subject")), COleDispatchException);
    EXPECT_THROW(hello.GetPropertyValue(I4(0x0037001F)), COleDispatchException);

    CRdoMail bye = ItemAt(inbox, 2);
    EXPECT_FALSE(bye.GetUnread());
    EXPECT_EQ(bye.GetItemSize(), 10);
    // The address text wraps an EX address in angle brackets the same way it wraps an SMTP
    // address.
    EXPECT_EQ(bye.GetSenderAddressText(), "Bob </O=EXAMPLE/CN=BOB>");
    EXPECT_DOUBLE_EQ(bye.GetItemDate(), 44928); // creation time, the only one it has
    EXPECT_EQ(CRdoAttachments(bye.GetAttachments()).GetAttachmentCount(), 0);

    CRdoMail undated = ItemAt(inbox, 3);
    // With no date at all the item date raises. A missing sender gives empty strings, and a
    // missing size gives 0.
    EXPECT_THROW(undated.GetItemDate(), COleDispatchException);
    EXPECT_EQ(undated.GetSenderName(), "");
    EXPECT_EQ(undated.GetSenderAddressText(), "");
    EXPECT_EQ(undated.GetItemSize(), 0);
}

TEST_F(RdoWrappers, AttachmentsAnswerTypeSizeNameAndProperties)
{
    CRdoSession session = LoggedOn();
    CRdoStore store = StoreAt(session, 1);
    CRdoFolder inbox = FolderAt(store, {"Inbox"});
    CRdoMail hello = ItemAt(inbox, 1);
    CRdoAttachments attachments(hello.GetAttachments());
    ASSERT_EQ(attachments.GetAttachmentCount(), 4);
    EXPECT_THROW(attachments.GetAttachmentAt(I4(0)), COleDispatchException);
    EXPECT_THROW(attachments.GetAttachmentAt(I4(5)), COleDispatchException);

    const struct {
        const char* fileName;
        long type;
        long size;
        const char* extension; // nullptr: no extension property
    } expected[] = {
        {"plan.pdf", 1, 1200, ".pdf"},
        {"", 5, 300, nullptr},
        {"big.iso", 4, 70000, ".iso"},
        {"Picture", 6, 3, nullptr},
    };
    // The types follow the kinds built in Mailbox: by value 1, embedded 5, by reference 4, OLE 6.
    // The OLE size 3 is the length of its three data bytes, and the embedded size 300 is the
    // embedded mail's size.
    for (int r = 1; r <= 4; ++r) {
        const auto& e = expected[r - 1];
        CRdoAttachment a(attachments.GetAttachmentAt(I4(r)));
        SCOPED_TRACE(r);
        EXPECT_EQ(a.GetAttachmentType(), e.type);
        EXPECT_EQ(a.GetAttachmentSize(), e.size);
        VARIANT extension = a.GetPropertyValue(Dasl(tag::AttachExtension));
        if (e.extension) {
            EXPECT_EQ(Text(extension), e.extension);
        } else {
            EXPECT_EQ(extension.vt, VT_EMPTY);
        }
        // The embedded message has no file name at all.
        if (*e.fileName) {
            EXPECT_EQ(a.GetFileName(), e.fileName);
        }
    }
}

// Each default-constructed wrapper holds no dispatch. Every one of these operations must raise
// COleException without reaching the server.
TEST_F(RdoWrappers, EmptyWrappersRaiseWithoutACall)
{
    const VARIANT one = I4(1);
    const COleVariant name = Dasl(tag::Subject);
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"IsLoggedOn", [] { CRdoSession().IsLoggedOn(); }},
        {"LogonSession", [&] { CRdoSession().LogonSession(one, one, one, one, one, one); }},
        {"GetStores", [] { CRdoSession().GetStores(); }},
        {"OpenStoreByID", [] { CRdoSession().OpenStoreByID("x", kOpenFlags); }},
        {"LogoffSession", [] { CRdoSession().LogoffSession(); }},
        {"GetStoreCount", [] { CRdoStores().GetStoreCount(); }},
        {"GetStoreAt", [&] { CRdoStores().GetStoreAt(one); }},
        {"GetDisplayName", [] { CRdoStore().GetDisplayName(); }},
        {"GetRootFolder", [] { CRdoStore().GetRootFolder(); }},
        {"OpenFolderByEntryID", [] { CRdoStore().OpenFolderByEntryID("x", kOpenFlags); }},
        {"GetFirstFolder", [] { CRdoFolders().GetFirstFolder(); }},
        {"GetNextFolder", [] { CRdoFolders().GetNextFolder(); }},
        {"AddFolder", [] { CRdoFolders().AddFolder("x", COleVariant("IPF.Note")); }},
        {"Folders GetReadGapPart", [] { CRdoFolders().GetReadGapPart(ReadGapKind::EntriesMissing); }},
        {"GetRefusedCount", [] { CRdoFolders().GetRefusedCount(); }},
        {"GetRefusal", [] { CRdoFolder().GetRefusal(); }},
        {"GetName", [] { CRdoFolder().GetName(); }},
        {"GetDefaultItemClass", [] { CRdoFolder().GetDefaultItemClass(); }},
        {"GetEntryID", [] { CRdoFolder().GetEntryID(); }},
        {"GetStoreID", [] { CRdoFolder().GetStoreID(); }},
        {"GetItems", [] { CRdoFolder().GetItems(); }},
        {"GetSubFolders", [] { CRdoFolder().GetSubFolders(); }},
        {"GetItemCount", [] { CRdoItems().GetItemCount(); }},
        {"GetItemAt", [&] { CRdoItems().GetItemAt(one); }},
        {"Items GetReadGapPart", [] { CRdoItems().GetReadGapPart(ReadGapKind::EntriesMissing); }},
        {"Mail GetPropertyValue", [&] { CRdoMail().GetPropertyValue(name); }},
        {"GetItemDate", [] { CRdoMail().GetItemDate(); }},
        {"GetSenderAddressText", [] { CRdoMail().GetSenderAddressText(); }},
        {"GetSenderName", [] { CRdoMail().GetSenderName(); }},
        {"GetItemSize", [] { CRdoMail().GetItemSize(); }},
        {"GetUnread", [] { CRdoMail().GetUnread(); }},
        {"GetAttachments", [] { CRdoMail().GetAttachments(); }},
        {"GetAttachmentCount", [] { CRdoAttachments().GetAttachmentCount(); }},
        {"GetAttachmentAt", [&] { CRdoAttachments().GetAttachmentAt(one); }},
        {"Attachment GetPropertyValue", [&] { CRdoAttachment().GetPropertyValue(name); }},
        {"GetFileName", [] { CRdoAttachment().GetFileName(); }},
        {"GetAttachmentType", [] { CRdoAttachment().GetAttachmentType(); }},
        {"GetAttachmentSize", [] { CRdoAttachment().GetAttachmentSize(); }},
    };
    for (const auto& [what, call] : calls)
        EXPECT_THROW(call(), COleException) << what;
}

namespace {
// Short ways to the Mailbox's objects for the table of faults; results are released at once.
CRdoFolder In(CRdoStore& st, std::initializer_list<const char*> path) { return RdoWrappers::FolderAt(st, path); }

// Position 1 to 3 in the Inbox. The folder and list wrappers used on the way are released when
// this returns, and only the item is kept.
CRdoMail Item(CRdoStore& st, int position)
{
    CRdoItems items(In(st, {"Inbox"}).GetItems());
    return CRdoMail(items.GetItemAt(I4(position)));
}

// Attachments are always taken from Hello, item 1, the only Mailbox item that has them.
CRdoAttachment Attachment(CRdoStore& st, int position)
{
    CRdoAttachments attachments(Item(st, 1).GetAttachments());
    return CRdoAttachment(attachments.GetAttachmentAt(I4(position)));
}

// Releases the reference a wrapper call returned; null answers are skipped.
void Drop(IDispatch* object)
{
    if (object)
        object->Release();
}

// Takes the VARIANT by value and clears it, so the caller's result is handed over and freed.
void Drop(VARIANT value) { VariantClear(&value); }
} // namespace

// Each injected fault fails exactly its own operation of its own object: the same or a
// neighbouring operation of a sibling still answers.
TEST_F(RdoWrappers, InjectedFaultsFailTheirOperationOnly)
{
    using Op = std::function<void(CRdoStore&)>;
    const COleVariant subject = Dasl(tag::Subject);
    const COleVariant noteClass("IPF.Note");
    // Turns an operation into one that ignores the Mailbox store it is given and runs against the
    // Archive in a fresh session. It serves as the sibling for faults aimed at the Mailbox.
    auto archive = [this](std::function<void(CRdoStore&)> op) {
        return [this, op](CRdoStore&) {
            CRdoSession s = LoggedOn();
            CRdoStore st = StoreAt(s, 2);
            op(st);
        };
    };
    // For each case, inject sets one fault, failing must then raise COleDispatchException, and
    // sibling must still answer. Many operations go through FolderAt, which reads every sibling's
    // name and each path folder's subfolder list. So a name, fetch or subfolder fault on one
    // folder makes the walk to it raise, while a walk that stops before it still passes.
    const struct {
        const char* what;
        std::function<void(MemoryFaults&)> inject;
        Op failing;
        Op sibling;
    } cases[] = {
        {"stores", [](MemoryFaults& f) { f.FailCall(ObjectKind::Session, "", id::SessionStores); },
         [this](CRdoStore&) { CRdoSession s = LoggedOn(); Drop(s.GetStores()); },
         [this](CRdoStore&) { CRdoSession s = LoggedOn(); s.IsLoggedOn(); }},
        {"store by ID", [](MemoryFaults& f) { f.FailCall(ObjectKind::Session, "", id::SessionOpenStoreByID); },
         [this](CRdoStore& st) { CRdoSession s = LoggedOn(); Drop(s.OpenStoreByID(In(st, {}).GetStoreID(), kOpenFlags)); },
         [this](CRdoStore&) { CRdoSession s = LoggedOn(); Drop(s.GetStores()); }},
        {"stores count", [](MemoryFaults& f) { f.FailCall(ObjectKind::Stores, "", id::StoresCount); },
         [this](CRdoStore&) { CRdoSession s = LoggedOn(); CRdoStores(s.GetStores()).GetStoreCount(); },
         archive([](CRdoStore&) {})},
        {"store fetch", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Store, "Mailbox"); },
         [this](CRdoStore&) { CRdoSession s = LoggedOn(); StoreAt(s, 1); }, archive([](CRdoStore&) {})},
        {"store name", [](MemoryFaults& f) { f.FailCall(ObjectKind::Store, "Mailbox", id::StoreDisplayName); },
         [](CRdoStore& st) { st.GetDisplayName(); }, archive([](CRdoStore& st) { st.GetDisplayName(); })},
        {"root folder", [](MemoryFaults& f) { f.FailCall(ObjectKind::Store, "Mailbox", id::StoreRootFolder); },
         [](CRdoStore& st) { Drop(st.GetRootFolder()); }, archive([](CRdoStore& st) { Drop(st.GetRootFolder()); })},
        {"folder by entry ID", [](MemoryFaults& f) { f.FailCall(ObjectKind::Store, "Mailbox", id::StoreOpenFolderByEntryID); },
         [](CRdoStore& st) { Drop(st.OpenFolderByEntryID(In(st, {"Inbox"}).GetEntryID(), kOpenFlags)); },
         [](CRdoStore& st) { In(st, {"Inbox"}); }},
        {"subfolder fetch", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Folder, "Calendar"); },
         [](CRdoStore& st) { In(st, {"Calendar"}); }, [](CRdoStore& st) { In(st, {"Inbox"}); }},
        {"folder name", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Contacts", id::FolderName); },
         [](CRdoStore& st) { In(st, {"Contacts"}); }, [](CRdoStore& st) { In(st, {"Calendar"}); }},
        {"default class", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Projects", id::FolderDefaultItemClass); },
         [](CRdoStore& st) { In(st, {"Inbox", "Projects"}).GetDefaultItemClass(); },
         [](CRdoStore& st) { In(st, {"Inbox"}).GetDefaultItemClass(); }},
        {"entry ID", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Projects", id::FolderEntryID); },
         [](CRdoStore& st) { In(st, {"Inbox", "Projects"}).GetEntryID(); },
         [](CRdoStore& st) { In(st, {"Inbox", "Projects", "Alpha"}).GetEntryID(); }},
        {"store ID", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Projects", id::FolderStoreID); },
         [](CRdoStore& st) { In(st, {"Inbox", "Projects"}).GetStoreID(); },
         [](CRdoStore& st) { In(st, {"Inbox"}).GetStoreID(); }},
        {"subfolders", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Projects", id::FolderFolders); },
         [](CRdoStore& st) { In(st, {"Inbox", "Projects", "Alpha"}); }, [](CRdoStore& st) { In(st, {"Inbox", "Projects"}); }},
        {"first subfolder", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folders, "Inbox", id::FoldersGetFirst); },
         [](CRdoStore& st) { Drop(CRdoFolders(In(st, {"Inbox"}).GetSubFolders()).GetFirstFolder()); },
         [](CRdoStore& st) { Drop(CRdoFolders(In(st, {"Inbox"}).GetSubFolders()).GetNextFolder()); }},
        {"next subfolder", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folders, "Inbox", id::FoldersGetNext); },
         [](CRdoStore& st) { Drop(CRdoFolders(In(st, {"Inbox"}).GetSubFolders()).GetNextFolder()); },
         [](CRdoStore& st) { Drop(CRdoFolders(In(st, {"Inbox"}).GetSubFolders()).GetFirstFolder()); }},
        {"add folder", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folders, "Inbox", id::FoldersAdd); },
         [&](CRdoStore& st) { Drop(CRdoFolders(In(st, {"Inbox"}).GetSubFolders()).AddFolder("New", noteClass)); },
         [&](CRdoStore& st) { Drop(CRdoFolders(In(st, {"Plain"}).GetSubFolders()).AddFolder("New", noteClass)); }},
        {"items", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Inbox", id::FolderItems); },
         [](CRdoStore& st) { Drop(In(st, {"Inbox"}).GetItems()); }, [](CRdoStore& st) { Drop(In(st, {"Calendar"}).GetItems()); }},
        {"item count", [](MemoryFaults& f) { f.FailCall(ObjectKind::Items, "Inbox", id::ItemsCount); },
         [](CRdoStore& st) { CRdoItems(In(st, {"Inbox"}).GetItems()).GetItemCount(); }, [](CRdoStore& st) { Item(st, 1); }},
        {"subfolder list gaps", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folders, "Inbox", id::FoldersReadGapPart); },
         [](CRdoStore& st) { CRdoFolders(In(st, {"Inbox"}).GetSubFolders()).GetReadGapPart(ReadGapKind::EntriesMissing); },
         [](CRdoStore& st) { CRdoItems(In(st, {"Inbox"}).GetItems()).GetReadGapPart(ReadGapKind::EntriesMissing); }},
        {"item list gaps", [](MemoryFaults& f) { f.FailCall(ObjectKind::Items, "Inbox", id::ItemsReadGapPart); },
         [](CRdoStore& st) { CRdoItems(In(st, {"Inbox"}).GetItems()).GetReadGapPart(ReadGapKind::EntriesMissing); },
         [](CRdoStore& st) { CRdoFolders(In(st, {"Inbox"}).GetSubFolders()).GetReadGapPart(ReadGapKind::EntriesMissing); }},
        {"item fetch", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Item, "Bye"); },
         [](CRdoStore& st) { Item(st, 2); }, [](CRdoStore& st) { Item(st, 3); }},
        {"subject", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "Hello", tag::Subject); },
         [&](CRdoStore& st) { Drop(Item(st, 1).GetPropertyValue(subject)); },
         [&](CRdoStore& st) { Drop(Item(st, 2).GetPropertyValue(subject)); }},
        {"item size", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "Hello", tag::MessageSize); },
         [](CRdoStore& st) { Item(st, 1).GetItemSize(); }, [](CRdoStore& st) { Item(st, 1).GetUnread(); }},
        {"unread", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "Hello", tag::MessageFlags); },
         [](CRdoStore& st) { Item(st, 1).GetUnread(); }, [](CRdoStore& st) { Item(st, 2).GetUnread(); }},
        {"item date", [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "Hello", id::MailItemDate); },
         [](CRdoStore& st) { Item(st, 1).GetItemDate(); }, [](CRdoStore& st) { Item(st, 2).GetItemDate(); }},
        {"sender name", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Item, "Hello", tag::SenderName); },
         [](CRdoStore& st) { Item(st, 1).GetSenderName(); }, [](CRdoStore& st) { Item(st, 2).GetSenderName(); }},
        {"sender text", [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "Hello", id::MailSenderAddressText); },
         [](CRdoStore& st) { Item(st, 1).GetSenderAddressText(); }, [](CRdoStore& st) { Item(st, 1).GetSenderName(); }},
        {"attachments", [](MemoryFaults& f) { f.FailCall(ObjectKind::Item, "Hello", id::MailAttachments); },
         [](CRdoStore& st) { Drop(Item(st, 1).GetAttachments()); }, [](CRdoStore& st) { Drop(Item(st, 2).GetAttachments()); }},
        {"attachment count", [](MemoryFaults& f) { f.FailCall(ObjectKind::Attachments, "Hello", id::AttachmentsCount); },
         [](CRdoStore& st) { CRdoAttachments(Item(st, 1).GetAttachments()).GetAttachmentCount(); },
         [](CRdoStore& st) { Attachment(st, 1); }},
        {"attachment fetch", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Attachment, "plan.pdf"); },
         [](CRdoStore& st) { Attachment(st, 1); }, [](CRdoStore& st) { Attachment(st, 2); }},
        {"attachment size", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Attachment, "plan.pdf", tag::AttachSize); },
         [](CRdoStore& st) { Attachment(st, 1).GetAttachmentSize(); }, [](CRdoStore& st) { Attachment(st, 1).GetAttachmentType(); }},
        {"attachment type", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Attachment, "plan.pdf", tag::AttachMethod); },
         [](CRdoStore& st) { Attachment(st, 1).GetAttachmentType(); }, [](CRdoStore& st) { Attachment(st, 3).GetAttachmentType(); }},
        {"extension", [](MemoryFaults& f) { f.FailProperty(ObjectKind::Attachment, "plan.pdf", tag::AttachExtension); },
         [](CRdoStore& st) { Drop(Attachment(st, 1).GetPropertyValue(Dasl(tag::AttachExtension))); },
         [](CRdoStore& st) { Attachment(st, 1).GetFileName(); }},
        {"file name", [](MemoryFaults& f) { f.FailCall(ObjectKind::Attachment, "plan.pdf", id::AttachmentFileName); },
         [](CRdoStore& st) { Attachment(st, 1).GetFileName(); }, [](CRdoStore& st) { Attachment(st, 3).GetFileName(); }},
    };
    // The fault set is reset for each case. Each failing operation is first run without the fault
    // to show it answers, so its raise after inject comes from that fault alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.Faults() = MemoryFaults();
        // A new session and store are taken before the fault is injected, so fetch faults on the
        // Mailbox act on later fetches only.
        CRdoSession session = LoggedOn();
        CRdoStore store = StoreAt(session, 1);
        EXPECT_NO_THROW(c.failing(store));
        c.inject(server.Faults());
        EXPECT_THROW(c.failing(store), COleDispatchException);
        EXPECT_NO_THROW(c.sibling(store));
    }
}

TEST_F(RdoWrappers, InjectedNoObjectAnswersNone)
{
    // NoObject makes a call answer a null object instead of raising.
    server.Faults()
        .NoObject(ObjectKind::Store, "Archive", id::StoreRootFolder)
        .NoObject(ObjectKind::Item, "Bye", id::MailAttachments)
        .NoObject(ObjectKind::Items, "Inbox", id::ItemsItem);
    CRdoSession session = LoggedOn();
    EXPECT_EQ(StoreAt(session, 2).GetRootFolder(), nullptr);
    CRdoStore mailbox = StoreAt(session, 1);
    CRdoFolder inbox = FolderAt(mailbox, {"Inbox"});
    EXPECT_EQ(CRdoItems(inbox.GetItems()).GetItemAt(I4(1)), nullptr);
    // The fault set is replaced here because the Inbox items fault would otherwise make ItemAt's
    // fetch of Bye answer null too.
    server.Faults() = MemoryFaults().NoObject(ObjectKind::Item, "Bye", id::MailAttachments);
    EXPECT_EQ(ItemAt(inbox, 2).GetAttachments(), nullptr);
    // Hello's attachments are unaffected, so the fault applies to Bye alone.
    CRdoAttachments some(ItemAt(inbox, 1).GetAttachments());
    EXPECT_EQ(some.GetAttachmentCount(), 4);
}
