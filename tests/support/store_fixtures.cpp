/*
 * Defines named store fixtures built with the store builders, each aimed at one kind of content:
 * empty folders, deep nesting, unusual names, attachment methods, large values, many subnodes,
 * every item class, bulk mail and the two sample stores. FixtureStore builds a fixture on its
 * first request and keeps it for the rest of the process behind a mutex, so all callers share one
 * instance. Every date comes from the fixed kBase through Day, which keeps the stores repeatable.
 * LongHeaps takes an item count, so it sits outside the table.
 */
#include "tests/support/store_fixtures.h"

#include "tests/support/sample_stores.h"
#include "tests/support/store_builder.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace model {

namespace {
const FileTime kBase = FileTime::Utc(2023, 6, 1, 8, 0);

// kBase plus n times 864,000,000,000 ticks.
FileTime Day(int n) { return FileTime{kBase.ticks + static_cast<uint64_t>(n) * 864000000000ULL}; }

ItemModel Letter(const std::string& subject, int day, bool read = true)
{
    // Size and date follow the day number: day 3 gives size 1027 and date Day(3); the sender is
    // always the same.
    return Mail(subject).From("Ann Archer", "SMTP", "ann@example.com").Read(read).Size(1024 + day).Dated(Day(day));
}

StoreModel EmptyFolders()
{
    StoreModel s = Store("Empty folders");
    // One folder for each of six container classes, then one with an empty class and a parent with
    // two empty children.
    for (const char* cls : {"IPF.Note", "IPF.Appointment", "IPF.Contact", "IPF.Task", "IPF.StickyNote", "IPF.Journal"})
        s.Add(Folder(std::string("Folder of ") + cls, cls));
    s.Add(Folder("No class", ""));
    s.Add(Folder("Deleted Items"));
    s.Add(Folder("Parent").Sub(Folder("Empty child")).Sub(Folder("Other empty child")));
    return s;
}

StoreModel DeepNesting()
{
    StoreModel s = Store("Deep nesting");
    FolderModel inner;
    // Built from the innermost level outward: each level takes the folder built so far as its
    // subfolder, so Level 1 ends up at the top and Level 12 twelve folders deep. Mails at even
    // levels are read, and levels 4, 8 and 12 each get a side branch holding one mail dated
    // Day(30).
    for (int level = 12; level >= 1; --level) {
        FolderModel f = Folder("Level " + std::to_string(level));
        f.Add(Letter("Mail at level " + std::to_string(level), level, level % 2 == 0));
        // Level 12 is the innermost, so it has no inner folder to take.
        if (level < 12)
            f.Sub(std::move(inner));
        if (level % 4 == 0)
            f.Sub(Folder("Side branch " + std::to_string(level)).Add(Letter("Side mail " + std::to_string(level), 30)));
        inner = std::move(f);
    }
    s.Add(std::move(inner));
    return s;
}

StoreModel UnicodeNames()
{
    // Names and subjects mix accents, CJK, Cyrillic, Greek and emoji with angle brackets,
    // ampersands and both kinds of quote.
    StoreModel s = Store("Ünïcödé <Store> & 'Co'");
    FolderModel f = Folder("Données d'été");
    f.Add(Mail("Grüße aus Köln").From("Jürgen Weiß", "SMTP", "juergen@example.de").Read(false).Size(900).Dated(Day(1)));
    f.Add(Mail("Ärger im Büro").From("Zoë O'Hara", "SMTP", "zoe@example.com").Size(901).Dated(Day(2)));
    f.Add(Mail("日本語の件名").From("山田太郎", "SMTP", "yamada@example.jp").Size(902).Dated(Day(3)));
    f.Add(Mail("Emoji 🎉 party 📬").From("Party Bot", "SMTP", "bot@example.com").Read(false).Size(903).Dated(Day(4)));
    s.Add(std::move(f));
    s.Add(Folder("<script>alert('x')</script>")
              .Add(Mail("<b>Bold</b> & <i>italic</i> \"quoted\"").From("<Evil> & Co", "SMTP", "evil@example.com").Dated(Day(5)))
              .Add(Mail("O'Brien's 'single' and \"double\" quotes").From("Seán O'Brien", "SMTP", "sean@example.ie").Dated(Day(6))));
    s.Add(Folder("日本語のフォルダ").Sub(Folder("Подпапка").Add(Mail("Привет").Read(false).Dated(Day(7)))));
    s.Add(Folder("Emoji 📬 box & <tags>").Add(Mail("Ελληνικά θέματα").Dated(Day(8))));
    return s;
}

StoreModel AttachmentMethods()
{
    StoreModel s = Store("Attachments");
    FolderModel f = Folder("Attachments");
    f.Add(Letter("No attachments", 1));
    f.Add(Letter("One by value", 2).Attach(attach::ByValue("report.pdf", 1200)));
    // Covers empty data, a name without a dot (README, which gets no extension) and an upper-case
    // extension.
    f.Add(Letter("Many by value", 3)
              .Attach(attach::ByValue("photo.jpg", 45000))
              .Attach(attach::ByValue("notes.txt", 12))
              .Attach(attach::ByValue("empty.dat", Binary{}))
              .Attach(attach::ByValue("README", 300))
              .Attach(attach::ByValue("sheet.XLSX", 8176)));
    f.Add(Letter("One by reference", 4).Attach(attach::ByReference("\\\\server\\share\\plan.docx", 5000)));
    f.Add(Letter("Many by reference", 5)
              .Attach(attach::ByReference("C:\\Docs\\a.doc", 100))
              .Attach(attach::ByReference("C:\\Docs\\b.ppt", 200))
              .Attach(attach::ByReference("C:\\Docs\\c", 300)));
    f.Add(Letter("By reference resolve", 6).Attach(attach::ByReferenceResolve("\\\\server\\share\\res.xls", 700)));
    f.Add(Letter("By reference only", 7)
              .Attach(attach::ByReferenceOnly("\\\\server\\share\\only.zip", 800))
              .Attach(attach::ByReferenceOnly("\\\\server\\share\\only2.zip", 900)));
    // Two levels of embedding: "Embedded message" holds "Inner message", which holds "Innermost
    // message" with its own attachment.
    ItemModel inner = Letter("Inner message", 8, false)
                          .Attach(attach::ByValue("inner.csv", 640))
                          .Attach(attach::Embedded(Letter("Innermost message", 9).Attach(attach::ByValue("deep.txt", 5))));
    f.Add(Letter("Embedded message", 10).Attach(attach::Embedded(inner)));
    f.Add(Letter("OLE object", 11).Attach(attach::Ole("Picture.bmp", PatternBytes(3000, 7))));
    // One attachment of each of the six methods on a single item.
    f.Add(Letter("Every method", 12, false)
              .Attach(attach::ByValue("value.bin", 10))
              .Attach(attach::ByReference("C:\\ref.txt", 20))
              .Attach(attach::ByReferenceResolve("C:\\resolve.txt", 30))
              .Attach(attach::ByReferenceOnly("C:\\only.txt", 40))
              .Attach(attach::Embedded(Letter("Embedded in every", 13)))
              .Attach(attach::Ole("object.ole", PatternBytes(50, 3))));
    s.Add(std::move(f));
    return s;
}

StoreModel LargeValues()
{
    StoreModel s = Store("Large values");
    FolderModel f = Folder("Large");
    std::string body;
    // Appends numbered lines until the string holds at least 20,000 bytes of UTF-8.
    for (int i = 0; body.size() < 20000; ++i)
        body += "Line " + std::to_string(i) + " of a long body, with ünïcödé.\r\n";
    f.Add(Letter("Long body", 1).Body(body));
    f.Add(Letter(std::string(1700, 'S'), 2)); // a subject that fills most of a heap item
    f.Add(Letter("Subject above the heap limit " + std::string(1900, 'x'), 3));
    f.Add(Letter("Binary property of 50 KB", 4).Set(0x10130102, PatternBytes(50000, 11)));
    f.Add(Letter("Headers of 9 KB", 5).Headers("Received: from a\r\n" + std::string(9000, 'h') + "\r\nFrom: A <a@example.com>\r\n"));
    // 8,400,000 bytes of pattern data held by value.
    f.Add(Letter("Attachment above 8 MB", 6).Attach(attach::ByValue("huge.iso", 8400000)));
    s.Add(std::move(f));
    return s;
}

// More subnodes than one subnode block holds (a two-level subnode tree), and attachment and
// recipient tables whose rows fill more than one block.
StoreModel ManySubnodes()
{
    StoreModel s = Store("Many subnodes");
    ItemModel many = Letter("Four hundred attachments", 1);
    // Attachment i holds i bytes, so part0.txt is empty and part399.txt holds 399 bytes.
    for (int i = 0; i < 400; ++i)
        many.Attach(attach::ByValue("part" + std::to_string(i) + ".txt", static_cast<size_t>(i)));
    ItemModel crowd = Letter("Three hundred recipients", 2);
    for (int i = 0; i < 300; ++i)
        crowd.To("Recipient " + std::to_string(i), "r" + std::to_string(i) + "@example.com",
                 i % 3 == 0 ? RecipientType::Cc : RecipientType::To);
    s.Add(Folder("Crowded").Add(std::move(many)).Add(std::move(crowd)));
    return s;
}

StoreModel EveryItemClass()
{
    StoreModel s = Store("Every item class");
    FolderModel inbox = Folder("Inbox");
    inbox.Add(Letter("Read mail", 1)).Add(Letter("Unread mail", 2, false));
    inbox.Add(Item("IPM.Note.SMIME", "Signed mail").Read(false).Size(4000).Dated(Day(3)));
    // Added through AddAssociated rather than Add, so it goes to the folder's associated items.
    inbox.AddAssociated(Item("IPM.Microsoft.FolderDesign.NamedView", "Hidden view").Dated(Day(3)));
    s.Add(std::move(inbox));
    s.Add(Folder("Calendar", "IPF.Appointment").Add(Appointment("Team meeting", Day(4), Day(4)).Size(700).Dated(Day(4))));
    s.Add(Folder("Contacts", "IPF.Contact").Add(Contact("Zoë Smith", "zoe@example.com").Size(800).Dated(Day(5))));
    s.Add(Folder("Tasks", "IPF.Task").Add(Task("File the report").Read(false).Size(300).Dated(Day(6))));
    s.Add(Folder("Notes", "IPF.StickyNote").Add(StickyNote("Buy milk").Size(200).Dated(Day(7))));
    s.Add(Folder("Journal", "IPF.Journal").Add(JournalEntry("Phone call with Bob").Size(250).Dated(Day(8))));
    return s;
}

FolderModel BulkFolder(int items)
{
    FolderModel f = Folder("Bulk");
    f.items.reserve(static_cast<size_t>(items));
    char subject[64];
    for (int i = 1; i <= items; ++i) {
        // The zero-padded counter gives subjects such as "Bulk message 00042", which sort in
        // number order.
        std::snprintf(subject, sizeof subject, "Bulk message %05d", i);
        // Item 1234, for example, comes from Sender 34, is read (1234 % 3 = 1), has size 2234 and
        // is dated Day(234); every third item is unread.
        std::string name = "Sender " + std::to_string(i % 40);
        f.Add(Mail(subject).From(name, "SMTP", "sender" + std::to_string(i % 40) + "@example.com").Read(i % 3 != 0)
                  .Size(2000 + i % 500).Dated(Day(i % 1000)));
    }
    return f;
}

StoreModel TenThousandItems()
{
    StoreModel s = Store("Ten thousand");
    s.Add(BulkFolder(10000));
    return s;
}

StoreModel Empty() { return Store("Empty store"); }
// The sample stores are built at kBase rather than the current time, so the fixtures stay
// repeatable.
StoreModel Mailbox() { return SampleMailbox(kBase); }
StoreModel Archive() { return SampleArchive(kBase); }

// StoreFixtureNames returns the names in this order, and FixtureStore finds a builder by scanning
// this table.
const std::pair<const char*, StoreModel (*)()> kFixtures[] = {
    {"EmptyStore", Empty},
    {"EmptyFolders", EmptyFolders},
    {"DeepNesting", DeepNesting},
    {"UnicodeNames", UnicodeNames},
    {"EveryItemClass", EveryItemClass},
    {"AttachmentMethods", AttachmentMethods},
    {"LargeValues", LargeValues},
    {"ManySubnodes", ManySubnodes},
    {"TenThousandItems", TenThousandItems},
    {"SampleMailbox", Mailbox},
    {"SampleArchive", Archive},
};
} // namespace

StoreModel LongHeaps(int items)
{
    StoreModel s = Store("Long heaps");
    FolderModel f = BulkFolder(items);
    // Four texts just small enough to stay on the heap (3,400 bytes as UTF-16).
    for (size_t i = 0; i < f.items.size(); i += 100) {
        for (PropTag t : {tag::Body, tag::TransportHeaders, tag::DisplayTo, tag::DisplayCc})
            f.items[i].Set(t, std::string(1700, static_cast<char>('a' + t % 26)));
    }
    s.Add(std::move(f));
    return s;
}

std::vector<std::string> StoreFixtureNames()
{
    std::vector<std::string> names;
    for (const auto& f : kFixtures)
        names.push_back(f.first);
    return names;
}

const StoreModel& FixtureStore(const std::string& name)
{
    // The lock is held for the whole build, so a concurrent caller waits and then gets the same
    // instance.
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<StoreModel>> built;
    const std::lock_guard<std::mutex> hold(lock);
    // operator[] leaves an empty slot for an unknown name, so each later request for that name
    // scans the table again and throws again.
    auto& slot = built[name];
    if (!slot) {
        for (const auto& f : kFixtures)
            if (name == f.first)
                slot = std::make_unique<StoreModel>(f.second());
        if (!slot)
            throw std::out_of_range("no store fixture named " + name);
    }
    // The map owns each store through unique_ptr and never erases entries, so the returned
    // reference stays valid for the life of the process.
    return *slot;
}

} // namespace model
