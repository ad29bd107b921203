/*
 * Checks the store model and its builder: a property bag refuses values of the wrong kind,
 * FileTime conversions agree at known points, the fluent setters keep flags, sender and attachment
 * properties consistent, copies of embedded messages are independent, and folder trees count and
 * find their items.
 */
#include "tests/support/store_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace model;

TEST(StoreModel, RefusesValueOfTheWrongKind)
{
    PropertyBag bag;
    EXPECT_THROW(bag.Set(tag::Subject, int32_t{3}), std::invalid_argument);
    EXPECT_THROW(bag.Set(tag::MessageFlags, std::string("1")), std::invalid_argument);
    EXPECT_THROW(bag.Set(tag::DeliveryTime, int64_t{1}), std::invalid_argument);
    // Only the 8-bit headers tag is set; AnyString still finds it by id, while the Unicode tag
    // stays absent because nothing copies values between text types.
    bag.Set(tag::TransportHeaders8, std::string("From: a"));
    EXPECT_EQ(bag.AnyString(0x007D), "From: a");
    EXPECT_FALSE(bag.Has(tag::TransportHeaders));
}

TEST(StoreModel, FileTimeConversions)
{
    EXPECT_EQ(FileTime::FromUnix(0).ticks, 116444736000000000ULL);
    // A leap-day time one second before midnight, checked both as Unix seconds and against a
    // system_clock time point built from the same seconds.
    const FileTime t = FileTime::Utc(2024, 2, 29, 23, 59, 58);
    EXPECT_EQ(t.ToUnix(), 1709251198);
    EXPECT_EQ(FileTime::FromTimePoint(std::chrono::system_clock::from_time_t(1709251198)), t);
    EXPECT_EQ(FileTime::Utc(1601, 1, 1).ticks, 0u);
}

TEST(StoreModel, BuilderSetsFlagsSenderAndAttachments)
{
    ItemModel m = Mail("Hi").From("Ann", "SMTP", "ann@example.com").Read(false).Size(100);
    EXPECT_FALSE(m.IsRead());
    EXPECT_EQ(m.props.String(tag::SenderSmtp), "ann@example.com");
    m.Attach(attach::ByValue("report.final.PDF", 10)).Read(true);
    EXPECT_TRUE(m.IsRead());
    // Read(true) after Attach keeps the HasAttach bit that Attach set, so both bits remain.
    EXPECT_EQ(m.Flags(), msgflag::Read | msgflag::HasAttach);
    const AttachmentModel& a = m.attachments.at(0);
    EXPECT_EQ(a.Method(), AttachMethod::ByValue);
    // The test expects the text from the last dot of the file name, with its case kept.
    EXPECT_EQ(a.Extension(), ".PDF");
    EXPECT_EQ(a.Size(), 10);
    ASSERT_NE(a.Data(), nullptr);
    EXPECT_EQ(a.Data()->size(), 10u);
    EXPECT_EQ(attach::ByReferenceOnly("\\\\srv\\share\\README", 7).LongFileName(), "README");
    EXPECT_FALSE(attach::ByReferenceOnly("\\\\srv\\share\\README").props.Has(tag::AttachExtension));

    ItemModel exchange = Mail("x").From("Bob", "EX", "/o=Org/cn=bob");
    EXPECT_FALSE(exchange.props.Has(tag::SenderSmtp));
}

TEST(StoreModel, EmbeddedMessageIsCopiedDeeply)
{
    // Changing the copy's embedded subject must leave the original untouched; the two then compare
    // unequal because equality follows embedded content.
    ItemModel outer = Mail("outer").Attach(attach::Embedded(Mail("inner").Size(55)));
    ItemModel copy = outer;
    copy.attachments[0].embedded->Subject("changed");
    EXPECT_EQ(outer.attachments[0].embedded->Subject(), "inner");
    EXPECT_EQ(outer.attachments[0].Size(), 55);
    EXPECT_NE(copy, outer);
}

TEST(StoreModel, FolderTreeCounts)
{
    StoreModel s = Store("Box").Add(Folder("Inbox").Add(Mail("a")).Sub(Folder("Deep").Add(Mail("b")).Add(Mail("c"))));
    EXPECT_EQ(s.root.TotalItems(), 3u);
    ASSERT_NE(s.root.Find("Inbox"), nullptr);
    EXPECT_EQ(s.root.Find("Inbox")->Find("Deep")->items.size(), 2u);
    // Record keys are expected to follow from the store name: different names give different keys,
    // and the same name gives the same key.
    EXPECT_NE(Store("Box").recordKey, Store("Box2").recordKey);
    EXPECT_EQ(Store("Box").recordKey, s.recordKey);
}
