// The sample stores hold what the report needs to show on them, and large stores follow their
// parameters.
#include "tests/support/sample_stores.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>

using namespace model;

namespace {
// A fixed moment, so that each generated store is repeatable and the mailbox and archive date
// checks can be measured back from one point.
const FileTime kNow = FileTime::Utc(2025, 3, 15, 12, 0);

// Visits f before its subfolders, depth first, with the folder passed in at depth 0 and each level
// below it adding one.
void Walk(const FolderModel& f, int depth, const std::function<void(const FolderModel&, int)>& visit)
{
    visit(f, depth);
    for (const auto& sub : f.subfolders)
        Walk(sub, depth + 1, visit);
}

// Totals that Count gathers over one store; oldest and newest start at the ends of the int64_t
// range so the first delivery time replaces both, and they stay there when no item has one.
struct Census {
    int maxMailDepth = 0;
    std::set<std::string> classes, senders, exchangeOnlyWithHeaders, methods;
    int read = 0, unread = 0;
    int64_t oldest = INT64_MAX, newest = INT64_MIN;
    bool apostrophe = false, accent = false, cjk = false;
};

Census Count(const StoreModel& s)
{
    Census c;
    // For each folder, records its class if it has one; for each item, counts read or unread,
    // widens the delivery-time range, and records the attachment methods before any sender checks.
    Walk(s.root, 0, [&c](const FolderModel& f, int depth) {
        if (!f.containerClass.empty())
            c.classes.insert(f.containerClass);
        for (const ItemModel& item : f.items) {
            // Depth counts from the root at 0, so the mailbox test's bound of 3 needs some
            // IPM.Note at least three folders below the root.
            if (item.MessageClass() == "IPM.Note")
                c.maxMailDepth = std::max(c.maxMailDepth, depth);
            (item.IsRead() ? c.read : c.unread)++;
            if (auto t = item.props.Time(tag::DeliveryTime)) {
                c.oldest = std::min(c.oldest, t->ToUnix());
                c.newest = std::max(c.newest, t->ToUnix());
            }
            for (const auto& a : item.attachments)
                c.methods.insert(std::to_string(static_cast<int>(a.Method())));
            const auto name = item.props.String(tag::SenderName);
            if (!name || item.props.String(tag::SenderEmail).value_or("") == "me@example.com")
                continue;
            c.senders.insert(*name);
            c.apostrophe |= name->find('\'') != std::string::npos;
            c.accent |= name->find("é") != std::string::npos || name->find("ü") != std::string::npos;
            c.cjk |= name->find("山田") != std::string::npos;
            // An Exchange-only sender here has address type EX, no SMTP address, and 8-bit
            // transport headers.
            if (item.props.String(tag::SenderAddrType) == "EX" && !item.props.Has(tag::SenderSmtp) &&
                item.props.Has(tag::TransportHeaders8))
                c.exchangeOnlyWithHeaders.insert(*name);
        }
    });
    return c;
}
} // namespace

TEST(SampleStores, MailboxHasTheVarietyTheReportShows)
{
    const Census c = Count(SampleMailbox(kNow));
    EXPECT_GE(c.maxMailDepth, 3) << "mail folders nested three deep below the top";
    EXPECT_EQ(c.classes, (std::set<std::string>{"IPF.Note", "IPF.Appointment", "IPF.Contact", "IPF.Task",
                                                 "IPF.StickyNote", "IPF.Journal"}));
    EXPECT_EQ(c.senders.size(), 40u);
    EXPECT_TRUE(c.apostrophe && c.accent && c.cjk);
    EXPECT_GE(c.exchangeOnlyWithHeaders.size(), 3u);
    EXPECT_GT(c.read, 0);
    EXPECT_GT(c.unread, 0);
    EXPECT_EQ(c.methods, (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
    // Using 366-day years leaves room for a leap day: 3 * 366 * 86400 = 94,867,200 seconds before
    // kNow.
    EXPECT_GE(c.oldest, kNow.ToUnix() - 3 * 366 * 86400);
    EXPECT_LE(c.newest, kNow.ToUnix());
    // The span must exceed 63,072,000 seconds, two 365-day years.
    EXPECT_GT(c.newest - c.oldest, 2 * 365 * 86400) << "dates spread over the three years";
}

TEST(SampleStores, ArchiveIsOlderThanAYear)
{
    const Census c = Count(SampleArchive(kNow));
    EXPECT_LE(c.newest, kNow.ToUnix() - 365 * 86400);
    EXPECT_GE(c.oldest, kNow.ToUnix() - 3 * 366 * 86400);
    // Built twice from the same moment, the archives must compare equal.
    EXPECT_EQ(SampleArchive(kNow), SampleArchive(kNow)) << "one moment gives one store";
}

TEST(SampleStores, LargeStoreFollowsItsParameters)
{
    LargeStoreOptions o;
    o.items = 1000;
    o.folders = 7;
    o.senders = 13;
    o.attachmentsPerItem = 1.5;
    const StoreModel s = LargeStore(o, kNow);
    // The root holds only the Inbox, and the Inbox holds one subfolder per folder in the options.
    ASSERT_EQ(s.root.subfolders.size(), 1u);
    const FolderModel& inbox = s.root.subfolders[0];
    EXPECT_EQ(inbox.subfolders.size(), 7u);
    EXPECT_EQ(s.root.TotalItems(), 1000u);
    std::set<std::string> senders;
    size_t attachments = 0;
    for (const auto& f : inbox.subfolders) {
        // 1000 items over 7 folders is about 142.86, so each folder must hold 142 or 143.
        EXPECT_NEAR(static_cast<double>(f.items.size()), 1000.0 / 7, 1.0);
        for (const auto& item : f.items) {
            senders.insert(*item.props.String(tag::SenderName));
            attachments += item.attachments.size();
            // At 1.5 attachments per item, each item gets one or two, and the mean over all 1000
            // must land within 0.1 of 1.5.
            EXPECT_TRUE(item.attachments.size() == 1 || item.attachments.size() == 2);
        }
    }
    EXPECT_LE(senders.size(), 13u);
    // With 1000 mails drawn from 13 senders, at least 10 of the names must appear.
    EXPECT_GE(senders.size(), 10u);
    EXPECT_NEAR(static_cast<double>(attachments) / 1000, 1.5, 0.1);
}

// Built folder by folder (as make-sample-store writes a million mails), the store is the same.
TEST(SampleStores, LargeStoreInPartsIsTheSameStore)
{
    LargeStoreOptions o;
    o.items = 500;
    o.folders = 3;
    o.attachmentsPerItem = 0.7;
    // The folder tree comes without items, and each Inbox subfolder is filled in turn; at() throws
    // if the tree has fewer subfolders than the options say.
    StoreModel parts = LargeStoreFolders(o);
    for (uint32_t f = 0; f < o.folders; ++f)
        parts.root.subfolders.at(0).subfolders.at(f).items = LargeStoreItems(o, kNow, f);
    EXPECT_TRUE(parts == LargeStore(o, kNow));
}
