/*
 * Implements the store model's value rules and helpers. FileTime converts between Unix seconds,
 * system_clock time points and calendar dates through one epoch offset. PropertyBag stores a value
 * under its tag only after Matches finds that the value's kind suits the tag's low word, and every
 * typed getter reads through Find. Item and attachment accessors are thin reads over their bags,
 * with defaults of 0 or empty text. The fluent setters keep derived properties such as
 * MessageFlags and the display lists in step with recipients and attachments, and an attachment
 * copies its embedded message deeply so models stay plain values.
 */
#include "tests/support/store_model.h"

#include <stdexcept>

namespace model {

namespace {
// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta = 11644473600LL;
// FILETIME counts 100 ns ticks, so there are ten million per second.
constexpr int64_t kTicksPerSecond = 10000000LL;
} // namespace

FileTime FileTime::FromUnix(int64_t seconds)
{
    // Shifts to the 1601 epoch before scaling: FromUnix(0) gives 11644473600 * 10000000 =
    // 116444736000000000 ticks.
    return FileTime{static_cast<uint64_t>((seconds + kEpochDelta) * kTicksPerSecond)};
}

FileTime FileTime::FromTimePoint(std::chrono::system_clock::time_point t)
{
    using namespace std::chrono;
    // Converts the clock's own period straight to 100 ns ticks; duration_cast truncates any finer
    // part toward zero.
    const auto ticks = duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(t.time_since_epoch());
    return FileTime{static_cast<uint64_t>(ticks.count() + kEpochDelta * kTicksPerSecond)};
}

FileTime FileTime::Utc(int year, int month, int day, int hour, int minute, int second)
{
    using namespace std::chrono;
    // The year/month/day chain builds a civil date that sys_days counts from 1970, so Utc(1601, 1,
    // 1) gives -11644473600 seconds and therefore 0 ticks.
    const sys_days date = std::chrono::year{year} / month / day;
    const auto t = date + hours{hour} + minutes{minute} + seconds{second};
    return FromUnix(duration_cast<seconds>(t.time_since_epoch()).count());
}

int64_t FileTime::ToUnix() const
{
    // Integer division drops the sub-second ticks before the epoch shift, so a time half a second
    // after the Unix epoch gives 0.
    return static_cast<int64_t>(ticks / kTicksPerSecond) - kEpochDelta;
}

bool Matches(PropTag tag, const PropValue& value)
{
    // String8 and Unicode both accept std::string; only the tag records which text type it is.
    switch (TypeOf(tag)) {
    case PropType::Int32: return std::holds_alternative<int32_t>(value);
    case PropType::Int64: return std::holds_alternative<int64_t>(value);
    case PropType::Bool: return std::holds_alternative<bool>(value);
    case PropType::SysTime: return std::holds_alternative<FileTime>(value);
    case PropType::String8:
    case PropType::Unicode: return std::holds_alternative<std::string>(value);
    case PropType::Binary: return std::holds_alternative<Binary>(value);
    // Object never matches, so Set refuses any PT_OBJECT tag; embedded messages are held in
    // AttachmentModel::embedded instead.
    case PropType::Object: return false;
    }
    // Reached for low words outside PropType, so a tag of any other type is refused as well.
    return false;
}

PropertyBag& PropertyBag::Set(PropTag tag, PropValue value)
{
    // Checked before the map is touched, so a throwing call leaves the bag as it was.
    if (!Matches(tag, value))
        throw std::invalid_argument("property value does not suit the type of tag " + std::to_string(tag));
    // Replaces any earlier value of the same tag; the map keeps tags sorted, so All() yields them
    // in tag order.
    m_values[tag] = std::move(value);
    return *this;
}

const PropValue* PropertyBag::Find(PropTag tag) const
{
    auto it = m_values.find(tag);
    // The pointer refers into the map node and stays valid until that tag is erased or the bag is
    // destroyed.
    return it == m_values.end() ? nullptr : &it->second;
}

namespace {
template <typename T> std::optional<T> Get(const PropertyBag& bag, PropTag tag)
{
    const PropValue* v = bag.Find(tag);
    // A tag that holds a value of another kind reads as absent rather than throwing.
    if (v == nullptr || !std::holds_alternative<T>(*v))
        return std::nullopt;
    return std::get<T>(*v);
}
} // namespace

std::optional<int32_t> PropertyBag::Int32(PropTag tag) const { return Get<int32_t>(*this, tag); }
std::optional<int64_t> PropertyBag::Int64(PropTag tag) const { return Get<int64_t>(*this, tag); }
std::optional<bool> PropertyBag::Bool(PropTag tag) const { return Get<bool>(*this, tag); }
std::optional<FileTime> PropertyBag::Time(PropTag tag) const { return Get<FileTime>(*this, tag); }
std::optional<std::string> PropertyBag::String(PropTag tag) const { return Get<std::string>(*this, tag); }

const Binary* PropertyBag::Bytes(PropTag tag) const
{
    const PropValue* v = Find(tag);
    // Returns a pointer rather than a copy, so large attachment data is not duplicated on each
    // read.
    return v != nullptr ? std::get_if<Binary>(v) : nullptr;
}

std::optional<std::string> PropertyBag::AnyString(uint16_t id) const
{
    // When both text types are stored under the id, the Unicode value wins.
    if (auto s = String(MakeTag(id, PropType::Unicode)))
        return s;
    return String(MakeTag(id, PropType::String8));
}

AttachmentModel::AttachmentModel() = default;
AttachmentModel::AttachmentModel(AttachmentModel&&) noexcept = default;
AttachmentModel& AttachmentModel::operator=(AttachmentModel&&) noexcept = default;
AttachmentModel::~AttachmentModel() = default;

AttachmentModel::AttachmentModel(const AttachmentModel& other)
    : props(other.props), embedded(other.embedded ? std::make_unique<ItemModel>(*other.embedded) : nullptr)
{
}

AttachmentModel& AttachmentModel::operator=(const AttachmentModel& other)
{
    if (this != &other) {
        props = other.props;
        embedded = other.embedded ? std::make_unique<ItemModel>(*other.embedded) : nullptr;
    }
    return *this;
}

bool AttachmentModel::operator==(const AttachmentModel& other) const
{
    // Embedded messages compare by content, not by pointer; two attachments without one are equal
    // when their bags are.
    if (props != other.props || bool(embedded) != bool(other.embedded))
        return false;
    return !embedded || *embedded == *other.embedded;
}

AttachMethod AttachmentModel::Method() const
{
    // A missing AttachMethod reads as 0, which is AttachMethod::None; any other stored number is
    // cast as it is.
    return static_cast<AttachMethod>(props.Int32(tag::AttachMethod).value_or(0));
}

int32_t AttachmentModel::Size() const { return props.Int32(tag::AttachSize).value_or(0); }
std::string AttachmentModel::Extension() const { return props.String(tag::AttachExtension).value_or(""); }
std::string AttachmentModel::FileName() const { return props.String(tag::AttachFileName).value_or(""); }
std::string AttachmentModel::LongFileName() const { return props.String(tag::AttachLongFileName).value_or(""); }

std::string ItemModel::MessageClass() const { return props.String(tag::MessageClass).value_or(""); }
std::string ItemModel::Subject() const { return props.String(tag::Subject).value_or(""); }
int32_t ItemModel::Flags() const { return props.Int32(tag::MessageFlags).value_or(0); }
int32_t ItemModel::Size() const { return props.Int32(tag::MessageSize).value_or(0); }

ItemModel& ItemModel::From(const std::string& name, const std::string& addrType, const std::string& email,
                           std::string smtp)
{
    // Only an SMTP sender falls back to its e-mail address; for an "EX" sender with no smtp, the
    // SMTP tags end up absent.
    if (smtp.empty() && addrType == "SMTP")
        smtp = email;
    props.SetString(tag::SenderName, name)
        .SetString(tag::SenderAddrType, addrType)
        .SetString(tag::SenderEmail, email)
        .SetString(tag::SentRepresentingName, name)
        .SetString(tag::SentRepresentingAddrType, addrType)
        .SetString(tag::SentRepresentingEmail, email);
    if (!smtp.empty()) {
        props.SetString(tag::SenderSmtp, smtp).SetString(tag::SentRepresentingSmtp, smtp);
    } else {
        // Erasing rather than skipping drops SMTP addresses left by an earlier From call on the
        // same item.
        props.Erase(tag::SenderSmtp);
        props.Erase(tag::SentRepresentingSmtp);
    }
    return *this;
}

ItemModel& ItemModel::Read(bool read)
{
    const int32_t flags = Flags();
    // Only the Read bit changes: flags 0x10 with Read(true) become 0x11, and Read(false) turns
    // 0x11 back into 0x10.
    return Flags(read ? (flags | msgflag::Read) : (flags & ~msgflag::Read));
}

ItemModel& ItemModel::To(const std::string& name, const std::string& email, RecipientType type)
{
    RecipientModel r;
    // Every recipient made here gets the SMTP address type, with the same address as both e-mail
    // and SMTP address.
    r.props.SetString(tag::DisplayName, name)
        .SetString(tag::AddrType, "SMTP")
        .SetString(tag::EmailAddress, email)
        .SetString(tag::SmtpAddress, email)
        .SetInt32(tag::RecipientType, static_cast<int32_t>(type));
    recipients.push_back(std::move(r));
    const PropTag display = type == RecipientType::Cc ? tag::DisplayCc : tag::DisplayTo;
    // Bcc recipients go into the recipient table but into neither display list; the others are
    // joined with "; ", so To("Ann") then To("Bob") gives DisplayTo "Ann; Bob".
    if (type != RecipientType::Bcc) {
        std::string shown = props.String(display).value_or("");
        props.SetString(display, shown.empty() ? name : shown + "; " + name);
    }
    return *this;
}

ItemModel& ItemModel::Attach(AttachmentModel attachment)
{
    attachments.push_back(std::move(attachment));
    // Other flag bits are kept; the has-attachment bit is set again on each call.
    return Flags(Flags() | msgflag::HasAttach);
}

FolderModel* FolderModel::Find(const std::string& subfolderName)
{
    // Matches direct children only, by exact name, and the first of several equal names wins; the
    // returned pointer is invalidated when Sub grows the vector.
    for (auto& f : subfolders)
        if (f.name == subfolderName)
            return &f;
    return nullptr;
}

const FolderModel* FolderModel::Find(const std::string& subfolderName) const
{
    // The non-const search only reads, so casting away const here leads to no write.
    return const_cast<FolderModel*>(this)->Find(subfolderName);
}

size_t FolderModel::TotalItems() const
{
    // Counts this folder's own items, then recurses through the subfolders; associated items are
    // never included.
    size_t n = items.size();
    for (const auto& f : subfolders)
        n += f.TotalItems();
    return n;
}

} // namespace model
