/*
 * Checks the conversions that turn store properties into caller-facing values: DASL tag names into
 * tags, FILETIME stamps into local OLE dates, typed values into VARIANTs, and item or attachment
 * values derived from several properties. fake::Message and fake::Attachment hold properties set
 * by tag, and Fail makes the read of one tag throw, so each case chooses which properties exist or
 * break. ScopedTimeZone fixes the local zone for each conversion that depends on it.
 */
#include "platform/rdo/property_values.h"
#include "tests/rdo/fake_sources.h"
#include "tests/rdo/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace rdo;

namespace {
constexpr uint64_t kTicksPerSecond = 10'000'000;
// These are the seconds from OLE day 0 and from the FILETIME epoch to the Unix epoch. Their
// difference, 9,435,312,000 seconds, is exactly 109,205 days, the OLE day on which FILETIME 0
// falls.
constexpr int64_t kOleToUnix = 2'209'161'600;
constexpr int64_t kFileTimeToUnix = 11'644'473'600;

// The FILETIME of a UTC moment given as an OLE day number and seconds into that day.
uint64_t FileTimeAt(int64_t oleDay, int64_t secondsIntoDay)
{
    // Worked example: FileTimeAt(0, 0) = (−2,209,161,600 + 11,644,473,600) × 10,000,000 =
    // 94,353,120,000,000,000 ticks. The sum is taken in signed seconds before the cast, so day −1
    // still gives a positive FILETIME.
    return static_cast<uint64_t>(oleDay * 86'400 + secondsIntoDay - kOleToUnix + kFileTimeToUnix) * kTicksPerSecond;
}

const wxString kPrefix = "http://schemas.microsoft.com/mapi/proptag/";
} // namespace

// Only the tag form parses: exactly eight hex digits after "0x", with the prefix and "0x" matched
// in either case. A named-property path or another schema's name gives nullopt.
TEST(DaslName, AcceptsOnlyTheTagForm)
{
    const struct {
        wxString name;
        std::optional<uint32_t> tag;
    } cases[] = {
        {kPrefix + "0x0037001F", 0x0037001Fu},
        {kPrefix + "0x0037001f", 0x0037001Fu},
        {kPrefix.Upper() + "0X007D001E", 0x007D001Eu},
        {kPrefix + "0xFFFFFFFF", 0xFFFFFFFFu},
        {kPrefix + "0x0037001", std::nullopt},
        {kPrefix + "0x0037001F0", std::nullopt},
        {kPrefix + "0x0037001G", std::nullopt},
        {kPrefix + "0x 037001F", std::nullopt},
        {kPrefix + "0037001F", std::nullopt},
        {"http://schemas.microsoft.com/mapi/id/{00062008-0000-0000-C000-000000000046}/8530001F", std::nullopt},
        {"urn:schemas:httpmail:subject", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDaslName(c.name), c.tag) << c.name;
}

TEST(FileTimeToLocalOleDate, ConvertsToLocalWallClock)
{
    // Worked example: New York is five hours behind UTC in winter, so 03:00 UTC on day 45352
    // becomes 22:00 on day 45351. Day −1 at 18:00 is −1 − 0.75. The half-second case checks that
    // sub-second ticks survive, since 0.5/86400 ≈ 5.8e−6 is well above the 1e−7 tolerance.
    const struct {
        const char* zone;
        uint64_t filetime;
        double ole;
    } cases[] = {
        // 2024-03-01 09:30 UTC is 10:30 in Berlin in winter, 2024-07-01 12:00 UTC 14:00 in summer.
        {"Europe/Berlin", FileTimeAt(45352, 9 * 3600 + 30 * 60), 45352 + 10.5 / 24},
        {"Europe/Berlin", FileTimeAt(45474, 12 * 3600), 45474 + 14.0 / 24},
        {"America/New_York", FileTimeAt(45352, 3 * 3600), 45351 + 22.0 / 24},
        // Days before 1899-12-30 count backwards while the time of day counts forwards.
        {"UTC", FileTimeAt(-1, 18 * 3600), -1.75},
        {"UTC", 0, -109205},
        {"UTC", FileTimeAt(2958465, 23 * 3600), 2958465 + 23.0 / 24},
        {"UTC", FileTimeAt(45352, 0) + kTicksPerSecond / 2, 45352 + 0.5 / 86400},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        const auto ole = FileTimeToLocalOleDate(c.filetime);
        ASSERT_TRUE(ole.has_value()) << c.zone << " " << c.filetime;
        EXPECT_NEAR(*ole, c.ole, 1e-7) << c.zone << " " << c.filetime;
    }
}

TEST(FileTimeToLocalOleDate, FailsBeyondTheYear9999)
{
    ScopedTimeZone zone("UTC");
    // Day 2958466 is one past the last day that converts; both inputs give an empty optional
    // rather than an exception.
    EXPECT_FALSE(FileTimeToLocalOleDate(FileTimeAt(2958466, 0)).has_value());
    EXPECT_FALSE(FileTimeToLocalOleDate(UINT64_MAX).has_value());
}

TEST(ReturnProperty, GivesEachTypeItsVariant)
{
    ScopedTimeZone zone("UTC");
    VARIANT v;
    VariantInit(&v);

    // An absent property is not an error: the call returns S_OK with VT_EMPTY.
    ASSERT_EQ(ReturnProperty(&v, std::nullopt), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);

    ReturnProperty(&v, fake::Int(-7));
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, -7);

    // The value 5,000,000,000 does not fit VT_I4, and an Int64 property comes back as a VT_R8
    // double.
    ReturnProperty(&v, fake::Int(5'000'000'000, PropType::Int64));
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_EQ(v.dblVal, 5e9);

    ReturnProperty(&v, fake::Int(1, PropType::Bool));
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);

    ReturnProperty(&v, fake::Time(FileTimeAt(45352, 12 * 3600)));
    EXPECT_EQ(v.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(v.date, 45352.5);

    ReturnProperty(&v, fake::Text(L"Gr\u00FC\u00DFe 'x'"));
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(BstrToWString(v.bstrVal), L"Gr\u00FC\u00DFe 'x'");

    // Binary values come back as upper-case hex text in a BSTR, two digits per byte.
    ReturnProperty(&v, fake::Bytes({0x00, 0xAB, 0x10}));
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(BstrToWString(v.bstrVal), L"00AB10");

    // An out-of-range time throws BackendError here, whereas FileTimeToLocalOleDate only returns
    // an empty result for it.
    EXPECT_THROW(ReturnProperty(&v, fake::Time(UINT64_MAX)), BackendError);
    VariantClear(&v);
}

TEST(DerivedValues, ItemDateTakesTheFirstTimeThereIs)
{
    ScopedTimeZone zone("UTC");
    // The tags are listed in ItemDate's order of preference, and tag i is given OLE day i + 1, so
    // the day returned shows which tag won. For example, with delivery absent, day 2 means the
    // submit time was chosen.
    constexpr uint32_t delivery = 0x0E060040, submit = 0x00390040, creation = 0x30070040, modified = 0x30080040;
    const struct {
        std::vector<uint32_t> present;
        double expected; // the OLE day of the chosen time
    } cases[] = {
        {{delivery, submit, creation, modified}, 1},
        {{submit, creation, modified}, 2},
        {{creation, modified}, 3},
        {{modified}, 4},
    };
    for (const auto& c : cases) {
        fake::Message item;
        const uint32_t all[] = {delivery, submit, creation, modified};
        for (int i = 0; i < 4; ++i) {
            if (std::find(c.present.begin(), c.present.end(), all[i]) != c.present.end())
                item.props.Set(all[i], fake::Time(FileTimeAt(i + 1, 0)));
        }
        EXPECT_DOUBLE_EQ(ItemDate(item), c.expected);
    }

    fake::Message undated;
    undated.props.Set(0x0037001F, fake::Text("no date"));
    EXPECT_THROW(ItemDate(undated), BackendError);

    fake::Message unreadable;
    // A delivery time that is present but fails to read throws, instead of falling back to the
    // submit time that is set.
    unreadable.props.Set(submit, fake::Time(FileTimeAt(2, 0))).Fail(delivery);
    EXPECT_THROW(ItemDate(unreadable), BackendError);
}

TEST(DerivedValues, UnreadIsTheReadBitClearAndSizeDefaultsToZero)
{
    // Only bit 0x01 decides: 0x10 leaves the item unread, −1 has every bit set and so counts as
    // read, and a missing flags property counts as unread.
    const struct {
        std::optional<int64_t> flags;
        bool unread;
    } cases[] = {{std::nullopt, true}, {0, true}, {0x01, false}, {0x10, true}, {0x11, false}, {-1, false}};
    for (const auto& c : cases) {
        fake::Message item;
        if (c.flags)
            item.props.Set(0x0E070003, fake::Int(*c.flags));
        EXPECT_EQ(ItemUnread(item), c.unread) << c.flags.value_or(-99);
    }

    fake::Message item;
    // A missing size reads as 0, while a failing read throws, so absent and unreadable stay
    // distinct.
    EXPECT_EQ(ItemSize(item), 0);
    item.props.Set(0x0E080003, fake::Int(4096));
    EXPECT_EQ(ItemSize(item), 4096);
    item.props.Fail(0x0E080003);
    EXPECT_THROW(ItemSize(item), BackendError);
}

TEST(DerivedValues, SenderAddressTextPrefersTheSmtpAddress)
{
    // The SMTP address wins when it is non-empty; an empty one falls back to the other address.
    // With no address at all, the text is empty even when a name exists.
    const struct {
        const char* name;
        const char* smtp;
        const char* email;
        const char* text;
    } cases[] = {
        {"Ann", "ann@example.com", "/O=EX/CN=ANN", "Ann <ann@example.com>"},
        {"Ann", nullptr, "/O=EX/CN=ANN", "Ann </O=EX/CN=ANN>"},
        {"Ann", "", "ann@example.org", "Ann <ann@example.org>"},
        {nullptr, "ann@example.com", nullptr, "<ann@example.com>"},
        {"Ann", nullptr, nullptr, ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        fake::Message item;
        if (c.name)
            item.props.Set(0x0C1A001F, fake::Text(c.name));
        if (c.smtp)
            item.props.Set(0x5D01001F, fake::Text(c.smtp));
        if (c.email)
            item.props.Set(0x0C1F001F, fake::Text(c.email));
        EXPECT_EQ(ItemSenderAddressText(item), c.text);
        EXPECT_EQ(ItemSenderName(item), c.name ? c.name : "");
    }
}

TEST(DerivedValues, AttachmentTypeFollowsTheAttachMethod)
{
    // Methods 2, 3 and 4 all give type 4, while 1, 5 and 6 keep their value. A missing method, or
    // any value outside 1 to 6, gives 0.
    const struct {
        std::optional<int64_t> method;
        int32_t type;
    } cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 4}, {5, 5}, {6, 6}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        fake::Attachment a;
        if (c.method)
            a.props.Set(0x37050003, fake::Int(*c.method));
        EXPECT_EQ(AttachmentType(a), c.type) << c.method.value_or(-99);
    }
}

TEST(DerivedValues, FileNameIsTheLongNameElseTheShortOne)
{
    // An empty long name counts as missing, so the short name is used instead.
    const struct {
        const char* longName;
        const char* shortName;
        const char* expected;
    } cases[] = {
        {"Quarterly report.pdf", "QUARTE~1.PDF", "Quarterly report.pdf"},
        {nullptr, "QUARTE~1.PDF", "QUARTE~1.PDF"},
        {"", "QUARTE~1.PDF", "QUARTE~1.PDF"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        fake::Attachment a;
        if (c.longName)
            a.props.Set(0x3707001F, fake::Text(c.longName));
        if (c.shortName)
            a.props.Set(0x3704001F, fake::Text(c.shortName));
        EXPECT_EQ(AttachmentFileName(a), c.expected);
    }

    fake::Attachment sized;
    EXPECT_EQ(AttachmentSize(sized), 0);
    sized.props.Set(0x0E200003, fake::Int(1200));
    EXPECT_EQ(AttachmentSize(sized), 1200);
}

TEST(DerivedValues, DefaultItemClassByContainerClassPrefix)
{
    // The prefix is matched from the start of the text, ignoring case, so subclasses such as
    // ".Birthday" share their parent's item class. A journal folder gives "IPM.Activity", and
    // anything unmatched, including "IPF" alone and the empty class, gives "IPM.Note".
    const struct {
        const char* containerClass;
        const char* itemClass;
    } cases[] = {
        {"IPF.Appointment", "IPM.Appointment"},
        {"ipf.appointment.Birthday", "IPM.Appointment"},
        {"IPF.Contact", "IPM.Contact"},
        {"IPF.Task", "IPM.Task"},
        {"IPF.StickyNote", "IPM.StickyNote"},
        {"IPF.Journal", "IPM.Activity"},
        {"IPF.Note", "IPM.Note"},
        {"IPF.Imap", "IPM.Note"},
        {"IPF", "IPM.Note"},
        {"XIPF.Task", "IPM.Note"},
        {"", "IPM.Note"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultItemClass(c.containerClass), c.itemClass) << c.containerClass;
}
