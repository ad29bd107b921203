/*
 * Builds repeatable sample stores for tests from one seeded xorshift generator. A Writer draws
 * senders, subjects, attachment kinds, sizes and dates from fixed tables, so each sample store
 * comes out the same for a given `now`. Every draw advances the one sequence, so changing the
 * order of Writer calls changes every later item. The large store uses a separate drawing loop
 * that makes every draw whether or not an item is kept. That lets LargeStore, which builds all
 * folders, and LargeStoreItems, which builds one folder, produce identical items.
 */
#include "tests/support/sample_stores.h"

#include "tests/support/store_builder.h"

#include <algorithm>
#include <cstdio>

namespace model {

namespace {
// FILETIME counts 100-nanosecond ticks: 86,400 seconds times 10,000,000 ticks per second.
constexpr uint64_t kTicksPerDay = 864000000000ULL;

// A small repeatable generator, so that one seed gives one store on every platform.
class Random {
public:
    // Seed 0 gives state 1, so xorshift does not start from a state that would only ever return
    // zeros.
    explicit Random(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    // Shifts 13, 7 and 17 make a 64-bit xorshift step; the high 32 bits are returned.
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<uint32_t>(m_state >> 32);
    }
    // Below(0) returns 0 without a draw, so it does not advance the sequence.
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : Next() % n; }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    // Divides by 2^32, so the result is in [0, 1).
    double Unit() { return Next() / 4294967296.0; }
    template <typename T, size_t N> const T& Pick(const T (&list)[N]) { return list[Below(N)]; }

private:
    uint64_t m_state;
};

struct Sender {
    const char* name;
    const char* addrType;
    const char* email;
    const char* smtp;    // "" for an Exchange-only sender
    const char* headers; // transport headers' From line, "" for none
};

// Forty senders: thirty by SMTP, ten known only by their Exchange address, seven of those with
// transport headers that carry their Internet address.
const Sender kSenders[] = {
    {"Ann Archer", "SMTP", "ann.archer@example.com", "", ""},
    {"Seán O'Brien", "SMTP", "sean.obrien@example.ie", "", ""},
    {"D'Arcy Moreau", "SMTP", "darcy.moreau@example.fr", "", ""},
    {"José Martínez", "SMTP", "jose.martinez@example.es", "", ""},
    {"Zoë Lefèvre", "SMTP", "zoe.lefevre@example.fr", "", ""},
    {"François Dubois", "SMTP", "francois.dubois@example.fr", "", ""},
    {"Jürgen Weiß", "SMTP", "juergen.weiss@example.de", "", ""},
    {"Søren Lund", "SMTP", "soren.lund@example.dk", "", ""},
    {"Łukasz Nowak", "SMTP", "lukasz.nowak@example.pl", "", ""},
    {"Chloé Brontë", "SMTP", "chloe.bronte@example.co.uk", "", ""},
    {"山田太郎", "SMTP", "yamada.taro@example.jp", "", ""},
    {"李伟", "SMTP", "li.wei@example.cn", "", ""},
    {"김민준", "SMTP", "minjun.kim@example.kr", "", ""},
    {"Nguyễn Văn An", "SMTP", "an.nguyen@example.vn", "", ""},
    {"Ørjan Ås", "SMTP", "orjan.as@example.no", "", ""},
    {"Renée O'Connor", "SMTP", "renee.oconnor@example.com", "", ""},
    {"Mary-Kate D'Souza", "SMTP", "mk.dsouza@example.in", "", ""},
    {"Priya Raman", "SMTP", "priya.raman@example.in", "", ""},
    {"Ahmed Al-Farsi", "SMTP", "ahmed.alfarsi@example.ae", "", ""},
    {"Ольга Иванова", "SMTP", "olga.ivanova@example.ru", "", ""},
    {"Guðrún Jónsdóttir", "SMTP", "gudrun@example.is", "", ""},
    {"Tomás Ó Súilleabháin", "SMTP", "tomas.osullivan@example.ie", "", ""},
    {"Élodie Marchand", "SMTP", "elodie.marchand@example.be", "", ""},
    {"Ümit Yılmaz", "SMTP", "umit.yilmaz@example.com.tr", "", ""},
    {"Newsletter Team", "SMTP", "news@example.org", "", ""},
    {"IT Helpdesk", "SMTP", "helpdesk@example.com", "", ""},
    {"Billing", "SMTP", "billing@example.net", "", ""},
    {"Conference Bot", "SMTP", "noreply@conf.example.com", "", ""},
    {"Ελένη Παπαδοπούλου", "SMTP", "eleni.p@example.gr", "", ""},
    {"Bob \"the Builder\" Smith", "SMTP", "bob.smith@example.com", "", ""},
    {"John Smith", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=JSMITH", "",
     "John Smith <john.smith@corp.example.com>"},
    {"Maria García", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=MGARCIA", "",
     "=?utf-8?Q?Mar=C3=ADa_Garc=C3=ADa?= <maria.garcia@corp.example.com>"},
    {"Patrick O'Neill", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=PONEILL", "",
     "\"O'Neill, Patrick\" <patrick.oneill@corp.example.com>"},
    {"佐藤花子", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=HSATO", "",
     "=?utf-8?B?5L2Q6Jek6Iqx5a2Q?= <hanako.sato@corp.example.com>"},
    {"Henrik Öberg", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=HOBERG", "",
     "Henrik Oberg <henrik.oberg@corp.example.com>"},
    {"Facilities", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=FACILITIES", "",
     "Facilities <facilities@corp.example.com>"},
    {"Payroll", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=PAYROLL", "",
     "payroll@corp.example.com"},
    {"Liam Walsh", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=LWALSH", "", ""},
    {"Aoife Ní Bhriain", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=ANIBHRIAIN", "",
     ""},
    {"Room 4.12", "EX", "/O=EXAMPLE/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=ROOM412", "", ""},
};

const char* const kSubjects[] = {
    "Quarterly report", "Re: Budget review", "Lunch on Friday?", "Invoice", "Meeting notes",
    "FW: Travel itinerary", "Design review", "Welcome aboard!", "Server maintenance tonight",
    "Ihre Bestellung wurde versandt", "Café meeting ☕", "会議の議事録", "Résumé attached", "Photos from the trip",
    "Contract draft", "Re: Re: Holiday plans", "Action required: password expiry", "Weekly status",
    "Q&A <session> recording", "Don't forget the 'kick-off'", "Proposal – final version", "Поздравляю!",
    "Urgent: sign-off needed", "Minutes of the board meeting",
};

// Attachment draws a byte size from minSize up to, but not including, maxSize.
struct AttachmentType {
    const char* name;
    const char* mime;
    uint32_t minSize, maxSize;
};
const AttachmentType kTypes[] = {
    {"report.pdf", "application/pdf", 20000, 250000},
    {"Minutes.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", 12000, 80000},
    {"budget.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", 9000, 60000},
    {"slides.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", 40000, 300000},
    {"IMG_2041.JPG", "image/jpeg", 30000, 400000},
    {"diagram.png", "image/png", 5000, 90000},
    {"logo.gif", "image/gif", 800, 6000},
    {"archive.zip", "application/zip", 10000, 200000},
    {"notes.txt", "text/plain", 50, 4000},
    {"export.csv", "text/csv", 300, 20000},
    {"invite.ics", "text/calendar", 600, 2500},
    {"contact.vcf", "text/vcard", 200, 900},
    {"page.html", "text/html", 1000, 15000},
    {"voicemail.mp3", "audio/mpeg", 40000, 200000},
    {"SCAN0001.PDF", "application/pdf", 50000, 150000},
    {"README", "text/plain", 100, 2000},
};

// A header text as mail carries it: ASCII as is, anything else as one RFC 2047 word.
std::string HeaderText(const std::string& text)
{
    // Text that is pure ASCII is returned unchanged.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text;
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "=?utf-8?B?";
    // Each group of three bytes gives four base64 digits, and a short last group is padded with
    // '='. Example: "é" is C3 A9, so v = 0xC3A900 gives "w6k=", and the word is
    // "=?utf-8?B?w6k=?=".
    for (size_t i = 0; i < text.size(); i += 3) {
        uint32_t v = static_cast<unsigned char>(text[i]) << 16;
        if (i + 1 < text.size())
            v |= static_cast<unsigned char>(text[i + 1]) << 8;
        if (i + 2 < text.size())
            v |= static_cast<unsigned char>(text[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < text.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < text.size() ? kDigits[v & 63] : '=';
    }
    return out + "?=";
}

// Fractional days become whole ticks, and the result lies that many ticks before now.
FileTime Ago(FileTime now, double days) { return FileTime{now.ticks - static_cast<uint64_t>(days * kTicksPerDay)}; }

class Writer {
public:
    Writer(FileTime now, uint32_t seed, double minDays, double maxDays)
        : m_now(now), m_rand(seed), m_minDays(minDays), m_maxDays(maxDays)
    {
    }

    // Dates are spread evenly between minDays and maxDays before now.
    FileTime When() { return Ago(m_now, m_minDays + m_rand.Unit() * (m_maxDays - m_minDays)); }

    AttachmentModel Attachment(int depth)
    {
        const AttachmentType& t = m_rand.Pick(kTypes);
        // For example, logo.gif gives 800 + Below(5200), a size from 800 to 5999 bytes.
        const uint32_t size = t.minSize + m_rand.Below(t.maxSize - t.minSize);
        // One roll of 0–99 picks the kind. Rolls 0–5 give an embedded mail, but only at top level.
        // Rolls up to 10 give a reference, 11–13 a resolving reference, 14–17 a reference only,
        // 18–20 an OLE object, and the rest (79) a copy by value.
        const uint32_t roll = m_rand.Below(100);
        // The embedded mail's own attachment is made at depth 1, so nesting stops at one embedded
        // message. At depth 1, rolls 0–5 fall through to a plain reference.
        if (roll < 6 && depth == 0) {
            // The type and size drawn above go unused here, but their draws still advance the
            // sequence.
            ItemModel inner = Mail(std::string("Forwarded: ") + m_rand.Pick(kSubjects));
            FromSomeone(inner);
            inner.Dated(When()).Read(true);
            if (m_rand.Chance(50))
                inner.Attach(Attachment(depth + 1));
            SizeOf(inner);
            return attach::Embedded(std::move(inner));
        }
        const std::string path = std::string("\\\\fileserver\\shared\\") + t.name;
        AttachmentModel a;
        if (roll < 11)
            a = attach::ByReference(path, static_cast<int32_t>(size));
        else if (roll < 14)
            a = attach::ByReferenceResolve(path, static_cast<int32_t>(size));
        else if (roll < 18)
            a = attach::ByReferenceOnly(path, static_cast<int32_t>(size));
        else if (roll < 21)
            a = attach::Ole("Embedded object", PatternBytes(size / 4, m_rand.Next()));
        else
            a = attach::ByValue(t.name, PatternBytes(size, m_rand.Next()));
        // The MIME tag is set on references and OLE objects too, not only on copies by value.
        a.MimeTag(t.mime);
        if (m_rand.Chance(15))
            a.NoExtension(); // the file name has to tell the type
        return a;
    }

    void FromSomeone(ItemModel& m)
    {
        const Sender& s = m_rand.Pick(kSenders);
        m.From(s.name, s.addrType, s.email, s.smtp);
        // An empty From line in the table means the sender gets no transport headers. Otherwise
        // the headers carry that line and the subject, encoded by HeaderText.
        if (*s.headers) {
            m.Headers(std::string("Received: from mail.corp.example.com by mx.example.com; ") +
                      "Mon, 3 Jun 2024 09:00:00 +0000\r\nFrom: " + s.headers +
                      "\r\nTo: Me <me@example.com>\r\nSubject: " + HeaderText(m.Subject()) + "\r\nMIME-Version: 1.0\r\n\r\n");
        }
    }

    // A plausible total: headers and body plus every attachment.
    static void SizeOf(ItemModel& m)
    {
        // Example: a 1000-character body and one 5000-byte attachment give 1800 + 2000 + 5350 =
        // 9150.
        int64_t size = 1800 + static_cast<int64_t>(m.props.String(tag::Body).value_or("").size() * 2);
        for (const auto& a : m.attachments)
            size += a.Size() + 350;
        m.Size(static_cast<int32_t>(size));
    }

    ItemModel Letter(uint32_t unreadPercent, uint32_t attachPercent)
    {
        ItemModel m = Mail(m_rand.Pick(kSubjects));
        FromSomeone(m);
        m.Dated(When()).Read(!m_rand.Chance(unreadPercent)).To("Me", "me@example.com");
        // The body is padded with 200 to 1699 dots.
        m.Body("Hello,\r\n\r\nplease see below.\r\n\r\n" + std::string(200 + m_rand.Below(1500), '.') + "\r\n");
        if (m_rand.Chance(attachPercent)) {
            // One letter in five that gets attachments has from 1 to 6 of them; the others have 1
            // or 2.
            const uint32_t n = 1 + m_rand.Below(m_rand.Chance(20) ? 6 : 2);
            for (uint32_t i = 0; i < n; ++i)
                m.Attach(Attachment(0));
        }
        SizeOf(m);
        return m;
    }

    FolderModel Mails(const std::string& name, int count, uint32_t unreadPercent, uint32_t attachPercent)
    {
        FolderModel f = Folder(name);
        for (int i = 0; i < count; ++i)
            f.Add(Letter(unreadPercent, attachPercent));
        return f;
    }

    FolderModel Sent(const std::string& name, int count)
    {
        FolderModel f = Folder(name);
        for (int i = 0; i < count; ++i) {
            ItemModel m = Mail(std::string("Re: ") + m_rand.Pick(kSubjects));
            const Sender& to = m_rand.Pick(kSenders);
            // The recipient address is the table's SMTP value when it is non-empty, and the sender
            // address otherwise.
            m.From("Me", "SMTP", "me@example.com").To(to.name, *to.smtp ? to.smtp : to.email);
            m.Dated(When()).Read(true).Flags(m.Flags() | msgflag::FromMe);
            if (m_rand.Chance(25))
                m.Attach(Attachment(0));
            SizeOf(m);
            f.Add(std::move(m));
        }
        return f;
    }

    FolderModel Calendar(const std::string& name, int count)
    {
        FolderModel f = Folder(name, "IPF.Appointment");
        const char* const what[] = {"Team meeting", "1:1 with Ann", "Dentist", "Sprint review", "Kundentermin",
                                    "Lunch with Zoë", "Board meeting", "打ち合わせ"};
        for (int i = 0; i < count; ++i) {
            const FileTime start = When();
            // 36,000,000,000 ticks is one hour, so every appointment lasts an hour.
            ItemModel m = Appointment(m_rand.Pick(what), start, FileTime{start.ticks + 36000000000ULL});
            m.Dated(start).Size(static_cast<int32_t>(900 + m_rand.Below(3000)));
            if (m_rand.Chance(10))
                m.Attach(Attachment(0));
            f.Add(std::move(m));
        }
        return f;
    }

    FolderModel Contacts(const std::string& name)
    {
        FolderModel f = Folder(name, "IPF.Contact");
        // There is one contact per sender, in table order, with each contact's date and size drawn
        // in turn.
        for (const Sender& s : kSenders)
            f.Add(Contact(s.name, *s.smtp ? s.smtp : s.email).Dated(When()).Size(static_cast<int32_t>(1500 + m_rand.Below(2000))));
        return f;
    }

    // `make` builds one item per text. Each item then gets a drawn date, a four-in-five chance of
    // being read, and a size from 400 to 1599.
    FolderModel Simple(const std::string& name, const std::string& cls, ItemModel (*make)(std::string),
                       std::initializer_list<const char*> texts)
    {
        FolderModel f = Folder(name, cls);
        for (const char* t : texts)
            f.Add(make(t).Dated(When()).Read(!m_rand.Chance(20)).Size(static_cast<int32_t>(400 + m_rand.Below(1200))));
        return f;
    }

private:
    FileTime m_now;
    Random m_rand;
    double m_minDays, m_maxDays;
};
} // namespace

StoreModel SampleMailbox(FileTime now)
{
    // Seed 2024; items are dated from now to three years back.
    Writer w(now, 2024, 0.0, 3 * 365.0);
    StoreModel s = Store("Mailbox");
    // The arguments are folder name, item count, percent unread and percent with attachments.
    FolderModel inbox = w.Mails("Inbox", 150, 30, 35);
    FolderModel projects = w.Mails("Projects", 20, 10, 40);
    FolderModel apollo = w.Mails("Apollo", 25, 20, 50);
    apollo.Sub(w.Mails("Design reviews", 15, 40, 70));
    projects.Sub(std::move(apollo)).Sub(w.Mails("Zephyr", 12, 0, 30));
    inbox.Sub(std::move(projects)).Sub(w.Mails("Newsletters", 40, 85, 5)).Sub(w.Mails("Receipts", 15, 0, 90));
    s.Add(std::move(inbox));
    s.Add(w.Sent("Sent Items", 60));
    s.Add(w.Mails("Drafts", 4, 0, 25));
    // As a top-level "Deleted Items", this folder becomes the store's wastebasket when written.
    s.Add(w.Mails("Deleted Items", 10, 20, 20));
    s.Add(w.Mails("Junk E-mail", 8, 90, 10));
    s.Add(w.Calendar("Calendar", 40));
    s.Add(w.Contacts("Contacts"));
    s.Add(w.Simple("Tasks", "IPF.Task", Task,
                   {"File the expense report", "Renew passport", "Review Q3 plan", "Call the plumber",
                    "Prepare slides for Tuesday", "Book flights to Lyon", "Update the wiki", "Pay invoice 4711"}));
    s.Add(w.Simple("Notes", "IPF.StickyNote", StickyNote,
                   {"Wi-Fi password is on the fridge", "Buy milk", "Idea: 'coffee' roulette", "Parking level -2",
                    "会議室 B"}));
    s.Add(w.Simple("Journal", "IPF.Journal", JournalEntry,
                   {"Phone call with John Smith", "Meeting with Maria García", "Conversation with support",
                    "Called the bank", "Interview with Priya"}));
    return s;
}

StoreModel SampleArchive(FileTime now)
{
    // A different seed, and items dated one to three years back.
    Writer w(now, 1999, 365.0, 3 * 365.0);
    StoreModel s = Store("Archive");
    FolderModel older = w.Mails("Archive 2022", 120, 5, 40);
    older.Sub(w.Mails("Projects", 30, 0, 50).Sub(w.Mails("Old project", 20, 0, 60)));
    s.Add(std::move(older));
    s.Add(w.Mails("Archive 2023", 100, 10, 35));
    s.Add(w.Sent("Sent 2022", 40));
    s.Add(w.Calendar("Calendar archive", 20));
    return s;
}

namespace {
// The large store's items in order, each drawn from one random sequence; `make(i)` says
// whether item i is built (the draws are made either way, so every part of the store comes
// out the same whether it is built whole or folder by folder).
template <typename Make, typename Take>
void DrawLargeItems(const LargeStoreOptions& o, FileTime now, Make make, Take take)
{
    Random rand(o.seed);
    char name[64];
    // Zero senders counts as one, so every item still has a sender number.
    const uint32_t senders = o.senders == 0 ? 1 : o.senders;
    for (uint32_t i = 0; i < o.items; ++i) {
        // The answer is taken before the draws, and every draw below is made either way. This
        // keeps item i identical whichever items are built.
        const bool built = make(i);
        const uint32_t sender = rand.Below(senders);
        ItemModel m;
        if (built) {
            std::snprintf(name, sizeof name, "Sender %05u", sender + 1);
            std::string email = "sender" + std::to_string(sender + 1) + "@example.com";
            m = Mail(kSubjects[i % (sizeof kSubjects / sizeof *kSubjects)]);
            // Every tenth sender number (10, 20, …) is Exchange-only; its headers give the SMTP
            // address.
            if (sender % 10 == 9)
                m.From(name, "EX", "/O=EXAMPLE/CN=RECIPIENTS/CN=SENDER" + std::to_string(sender + 1))
                    .Headers(std::string("From: ") + name + " <" + email + ">\r\n\r\n");
            else
                m.From(name, "SMTP", email);
        }
        const double ago = rand.Unit() * 3 * 365;
        const bool read = !rand.Chance(25);
        if (built)
            m.Dated(Ago(now, ago)).Read(read);
        // The whole part of attachmentsPerItem is always used, and the fraction is the chance of
        // one more. For example, 1.3 gives one attachment, or two with a 30% chance.
        const double whole = static_cast<double>(static_cast<uint32_t>(o.attachmentsPerItem));
        const uint32_t count = static_cast<uint32_t>(whole) + (rand.Unit() < o.attachmentsPerItem - whole ? 1 : 0);
        int64_t size = 1500;
        for (uint32_t k = 0; k < count; ++k) {
            const AttachmentType& t = kTypes[rand.Below(sizeof kTypes / sizeof *kTypes)];
            // Attachment sizes run from 256 to 4095 bytes.
            const uint32_t bytes = 256 + rand.Below(3840);
            const bool byReference = rand.Chance(5);
            // References draw no pattern seed. Built and skipped items take the same branch, so
            // the sequence stays aligned.
            const uint32_t seed = byReference ? 0 : rand.Next();
            if (built && byReference)
                m.Attach(attach::ByReference(std::string("\\\\fileserver\\shared\\") + t.name, static_cast<int32_t>(bytes)));
            else if (built)
                m.Attach(attach::ByValue(t.name, PatternBytes(bytes, seed)));
            // The running size is added up for skipped items too; it is only stored when the item
            // is built.
            size += bytes + 350;
        }
        if (built) {
            m.Size(static_cast<int32_t>(size));
            take(i, std::move(m));
        }
    }
}
} // namespace

StoreModel LargeStoreFolders(const LargeStoreOptions& o)
{
    StoreModel s = Store("Large store");
    FolderModel inbox = Folder("Inbox");
    const uint32_t folders = o.folders == 0 ? 1 : o.folders;
    // The subfolders are named "Folder 0001" onward, in order.
    inbox.subfolders.resize(folders);
    char name[64];
    for (uint32_t f = 0; f < folders; ++f) {
        std::snprintf(name, sizeof name, "Folder %04u", f + 1);
        inbox.subfolders[f] = Folder(name);
    }
    s.Add(std::move(inbox));
    return s;
}

std::vector<ItemModel> LargeStoreItems(const LargeStoreOptions& o, FileTime now, uint32_t folder)
{
    const uint32_t folders = o.folders == 0 ? 1 : o.folders;
    std::vector<ItemModel> items;
    items.reserve(o.items / folders + 1);
    // Item i belongs to folder i % folders. With 300 items and 4 folders, folder 1 gets items 1,
    // 5, 9, … — 75 in all.
    DrawLargeItems(o, now, [&](uint32_t i) { return i % folders == folder; },
                   [&](uint32_t, ItemModel&& m) { items.push_back(std::move(m)); });
    return items;
}

StoreModel LargeStore(const LargeStoreOptions& o, FileTime now)
{
    StoreModel s = LargeStoreFolders(o);
    // Inbox is the root's only subfolder, so its subfolders are the numbered folders.
    std::vector<FolderModel>& folders = s.root.subfolders.at(0).subfolders;
    for (FolderModel& f : folders)
        f.items.reserve(o.items / folders.size() + 1);
    // The same i % folders split as LargeStoreItems, so both routes give each folder the same
    // items in the same order.
    DrawLargeItems(o, now, [](uint32_t) { return true; },
                   [&](uint32_t i, ItemModel&& m) { folders[i % folders.size()].Add(std::move(m)); });
    return s;
}

} // namespace model
