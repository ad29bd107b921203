/*
 * Turns the raw properties of items and attachments into the values the automation objects hand
 * out. Properties are looked up by tag: ParseDaslName turns a DASL name into one, and the named
 * constants serve the fixed members. IntegerProperty and TextProperty report a tag as absent
 * unless it holds the expected type. ReturnProperty converts any PropValue into a VARIANT, using
 * FileTimeToLocalOleDate for times, as ItemDate also does. DefaultItemClass maps an IPF folder
 * class to the IPM class of its items.
 */
#include "platform/rdo/property_values.h"

#include "platform/com/dispatch_object.h"

#include <ctime>
#include <string>

namespace rdo {

namespace {
constexpr uint32_t kMessageFlags = 0x0E070003;
constexpr uint32_t kMessageSize = 0x0E080003;
constexpr uint32_t kDeliveryTime = 0x0E060040;
constexpr uint32_t kSubmitTime = 0x00390040;
constexpr uint32_t kCreationTime = 0x30070040;
constexpr uint32_t kModificationTime = 0x30080040;
constexpr uint32_t kSenderName = 0x0C1A001F;
constexpr uint32_t kSenderSmtp = 0x5D01001F;
constexpr uint32_t kSenderEmail = 0x0C1F001F;
constexpr uint32_t kAttachSize = 0x0E200003;
constexpr uint32_t kAttachMethod = 0x37050003;
constexpr uint32_t kAttachLongFileName = 0x3707001F;
constexpr uint32_t kAttachFileName = 0x3704001F;

constexpr int kReadFlag = 0x01;

template <class Source>
std::optional<int64_t> IntegerProperty(Source& source, uint32_t tag)
{
    // Int32, Int64 and Bool all count as integers; any other type, or no value, gives nullopt,
    // which callers turn into their defaults.
    const auto value = source.Property(tag);
    if (!value || (value->type != PropType::Int32 && value->type != PropType::Int64 && value->type != PropType::Bool))
        return std::nullopt;
    return value->integer;
}

template <class Source>
wxString TextProperty(Source& source, uint32_t tag)
{
    const auto value = source.Property(tag);
    return value && value->type == PropType::String ? value->text : wxString();
}

int HexDigit(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Division here rounds toward minus infinity: FloorDiv(-64800, 86400) is -1, where C++ division
// gives 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

wxString HexText(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    wxString text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}
} // namespace

std::optional<uint32_t> ParseDaslName(const wxString& name)
{
    // Every property read of a walk comes through here: compare in place, build no strings.
    static const std::string prefix = std::string(kDaslPrefix) + "0x";
    // Only the prefix followed by exactly 8 hex digits is accepted. The prefix is compared one
    // character at a time, ignoring the case of ASCII letters.
    if (name.length() != prefix.length() + 8)
        return std::nullopt;
    auto lower = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const wxString::const_iterator begin = name.begin();
    for (size_t i = 0; i < prefix.length(); ++i) {
        if (lower(static_cast<uint32_t>((*(begin + i)).GetValue())) != lower(static_cast<unsigned char>(prefix[i])))
            return std::nullopt;
    }
    uint32_t tag = 0;
    // Digits accumulate high first: a suffix of "0E080003" gives 0x0E080003, the tag of
    // kMessageSize.
    for (size_t i = prefix.length(); i < name.length(); ++i) {
        const int digit = HexDigit(name[i]);
        if (digit < 0)
            return std::nullopt;
        tag = (tag << 4) | static_cast<uint32_t>(digit);
    }
    return tag;
}

std::optional<DATE> FileTimeToLocalOleDate(uint64_t filetime)
{
    constexpr uint64_t kTicksPerSecond = 10'000'000;
    constexpr int64_t kFileTimeToUnix = 11'644'473'600;   // seconds from 1601-01-01 to 1970-01-01
    constexpr int64_t kOleToUnix = 2'209'161'600;         // seconds from 1899-12-30 to 1970-01-01
    constexpr int64_t kSecondsPerDay = 86'400;

    // Sub-second ticks are split off here and added back into the fraction of the day below.
    const time_t unixSeconds = static_cast<time_t>(filetime / kTicksPerSecond) - kFileTimeToUnix;
    std::tm local{};
    // localtime_r gives the wall-clock time in the process's zone; a year past 9999 is refused as
    // out of range.
    if (!localtime_r(&unixSeconds, &local) || local.tm_year + 1900 > 9999)
        return std::nullopt;
    // The local wall-clock time, counted as if it were UTC.
    const int64_t wallSeconds = static_cast<int64_t>(timegm(&local)) + kOleToUnix;
    // With TZ at UTC, a filetime of 11,644,473,600 × 10^7 ticks is Unix second 0. That gives
    // wallSeconds 2,209,161,600, days 25,569 and fraction 0, so the result is 25569.0.
    const int64_t days = FloorDiv(wallSeconds, kSecondsPerDay);
    // For 06:00 on 1899-12-29, wallSeconds is -64800 and days is -1. The fraction is 21600/86400 =
    // 0.25, so the result is -1.25.
    const double dayFraction =
        (static_cast<double>(wallSeconds - days * kSecondsPerDay) +
         static_cast<double>(filetime % kTicksPerSecond) / kTicksPerSecond) / kSecondsPerDay;
    // Before 1899-12-30 an OLE date counts days back but the time of day still forward.
    return days >= 0 ? static_cast<double>(days) + dayFraction : static_cast<double>(days) - dayFraction;
}

HRESULT ReturnProperty(VARIANT* result, const std::optional<PropValue>& value)
{
    // An absent property returns S_OK with the result cleared to empty, so callers see no value
    // instead of an error.
    if (!value) {
        if (result)
            VariantClear(result);
        return S_OK;
    }
    switch (value->type) {
    case PropType::Int32: return ReturnLong(result, static_cast<int32_t>(value->integer));
    // Int64 goes out as a double and Binary as upper-case hex text; a time outside the date range
    // throws instead of returning.
    case PropType::Int64: return ReturnDouble(result, static_cast<double>(value->integer));
    case PropType::Bool: return ReturnBool(result, value->integer != 0);
    case PropType::String: return ReturnString(result, value->text);
    case PropType::Binary: return ReturnString(result, HexText(value->binary));
    case PropType::Time: {
        const auto date = FileTimeToLocalOleDate(value->filetime);
        if (!date)
            throw BackendError("the time lies beyond the range of dates");
        return ReturnDate(result, *date);
    }
    }
    throw BackendError("the property has a type the server cannot hand out");
}

int32_t ItemSize(MessageSource& item)
{
    // A missing size reads as 0.
    return static_cast<int32_t>(IntegerProperty(item, kMessageSize).value_or(0));
}

bool ItemUnread(MessageSource& item)
{
    // An item is unread when the read bit of its message flags is clear; with no flags it counts
    // as unread.
    return (IntegerProperty(item, kMessageFlags).value_or(0) & kReadFlag) == 0;
}

DATE ItemDate(MessageSource& item)
{
    // The first of delivery, submit, creation and modification time stored as a time wins. An
    // out-of-range date throws rather than trying the next one.
    for (uint32_t tag : {kDeliveryTime, kSubmitTime, kCreationTime, kModificationTime}) {
        const auto value = item.Property(tag);
        if (!value || value->type != PropType::Time)
            continue;
        const auto date = FileTimeToLocalOleDate(value->filetime);
        if (!date)
            throw BackendError("the item's date lies beyond the range of dates");
        return *date;
    }
    throw BackendError("the item has no date");
}

wxString ItemSenderName(MessageSource& item) { return TextProperty(item, kSenderName); }

wxString ItemSenderAddressText(MessageSource& item)
{
    // The SMTP address is preferred to the plain one. With a name the text reads "Name <address>",
    // without one "<address>", and with no address it is empty even if a name exists.
    wxString address = TextProperty(item, kSenderSmtp);
    if (address.empty())
        address = TextProperty(item, kSenderEmail);
    if (address.empty())
        return wxString();
    const wxString name = ItemSenderName(item);
    return name.empty() ? "<" + address + ">" : name + " <" + address + ">";
}

int32_t AttachmentType(AttachmentSource& attachment)
{
    // An unknown or missing method gives 0.
    switch (IntegerProperty(attachment, kAttachMethod).value_or(0)) {
    case 1: return 1; // by value
    case 2:
    case 3:
    case 4: return 4; // every kind of link to a file outside the store
    case 5: return 5; // embedded message
    case 6: return 6; // OLE object
    default: return 0;
    }
}

int32_t AttachmentSize(AttachmentSource& attachment)
{
    return static_cast<int32_t>(IntegerProperty(attachment, kAttachSize).value_or(0));
}

wxString AttachmentFileName(AttachmentSource& attachment)
{
    // The long file name is preferred; the short one serves when the long one is empty or absent.
    const wxString longName = TextProperty(attachment, kAttachLongFileName);
    return longName.empty() ? TextProperty(attachment, kAttachFileName) : longName;
}

wxString DefaultItemClass(const wxString& containerClass)
{
    static const struct {
        const char* folderClass;
        const char* itemClass;
    } kClasses[] = {
        {"IPF.Appointment", "IPM.Appointment"}, {"IPF.Contact", "IPM.Contact"},
        {"IPF.Task", "IPM.Task"},               {"IPF.StickyNote", "IPM.StickyNote"},
        {"IPF.Journal", "IPM.Activity"},
    };
    // Matching ignores case and works by prefix: "ipf.contact.sub" gives "IPM.Contact". Any
    // unlisted class, including an empty one, gives "IPM.Note".
    const wxString upper = containerClass.Upper();
    for (const auto& c : kClasses) {
        if (upper.StartsWith(wxString(c.folderClass).Upper()))
            return c.itemClass;
    }
    return "IPM.Note";
}

} // namespace rdo
