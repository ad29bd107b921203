// One plain description of a mail store, shared by every test that needs a store: the memory
// backend serves it directly and the PST writer turns it into a real file, so the same fixture
// can be read through both and the results compared.
//
// Texts are UTF-8 in std::string. A property's type is the low 16 bits of its tag; the value
// held for it must be of the matching kind (see PropValue). Values are plain data: a model can
// be copied, compared and changed freely.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace model {

using PropTag = uint32_t;
using Binary = std::vector<uint8_t>;

// MAPI property types as they appear in the low word of a tag.
enum class PropType : uint16_t {
    Int32 = 0x0003,   // PT_LONG
    Bool = 0x000B,    // PT_BOOLEAN
    Object = 0x000D,  // PT_OBJECT (embedded message; not held in a property bag)
    Int64 = 0x0014,   // PT_I8
    String8 = 0x001E, // 8-bit text, held as its raw bytes
    Unicode = 0x001F, // Unicode text, held as UTF-8
    SysTime = 0x0040, // FILETIME
    Binary = 0x0102,
};

constexpr PropType TypeOf(PropTag tag) { return static_cast<PropType>(tag & 0xFFFF); }
constexpr uint16_t IdOf(PropTag tag) { return static_cast<uint16_t>(tag >> 16); }
constexpr PropTag MakeTag(uint16_t id, PropType type) { return (PropTag(id) << 16) | PropTag(type); }

// A point in time as stored: 100-nanosecond intervals since 1601-01-01 UTC.
struct FileTime {
    uint64_t ticks = 0;

    static FileTime FromUnix(int64_t seconds);
    static FileTime FromTimePoint(std::chrono::system_clock::time_point t);
    // A calendar time in UTC; handy for fixtures.
    static FileTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    int64_t ToUnix() const; // whole seconds, rounded down
    auto operator<=>(const FileTime&) const = default;
};

// One value. std::string carries both Unicode (as UTF-8) and 8-bit texts; the tag says which.
using PropValue = std::variant<int32_t, int64_t, bool, FileTime, std::string, Binary>;

// Whether a value's kind suits the type of a tag.
bool Matches(PropTag tag, const PropValue& value);

// Properties of one object by tag, kept in tag order (the order the file formats want).
class PropertyBag {
public:
    // Throws std::invalid_argument when the value's kind does not suit the tag's type.
    PropertyBag& Set(PropTag tag, PropValue value);
    PropertyBag& SetInt32(PropTag tag, int32_t v) { return Set(tag, v); }
    PropertyBag& SetInt64(PropTag tag, int64_t v) { return Set(tag, v); }
    PropertyBag& SetBool(PropTag tag, bool v) { return Set(tag, v); }
    PropertyBag& SetTime(PropTag tag, FileTime v) { return Set(tag, v); }
    PropertyBag& SetString(PropTag tag, std::string v) { return Set(tag, std::move(v)); }
    PropertyBag& SetBinary(PropTag tag, Binary v) { return Set(tag, std::move(v)); }
    void Erase(PropTag tag) { m_values.erase(tag); }

    bool Has(PropTag tag) const { return m_values.count(tag) != 0; }
    const PropValue* Find(PropTag tag) const;
    std::optional<int32_t> Int32(PropTag tag) const;
    std::optional<int64_t> Int64(PropTag tag) const;
    std::optional<bool> Bool(PropTag tag) const;
    std::optional<FileTime> Time(PropTag tag) const;
    std::optional<std::string> String(PropTag tag) const; // Unicode (UTF-8) or 8-bit bytes
    const Binary* Bytes(PropTag tag) const;
    // A text property by id whichever text type it was stored with (Unicode first), as MAPI
    // converts between the two on request.
    std::optional<std::string> AnyString(uint16_t id) const;

    const std::map<PropTag, PropValue>& All() const { return m_values; }
    size_t Size() const { return m_values.size(); }
    bool operator==(const PropertyBag&) const = default;

private:
    std::map<PropTag, PropValue> m_values;
};

// Tags used by fixtures and readers. Text tags are the Unicode ones unless the name says 8-bit.
namespace tag {
// Message
inline constexpr PropTag MessageClass = 0x001A001F;
inline constexpr PropTag Subject = 0x0037001F;
inline constexpr PropTag ClientSubmitTime = 0x00390040;
inline constexpr PropTag SentRepresentingName = 0x0042001F;
inline constexpr PropTag SentRepresentingAddrType = 0x0064001F;
inline constexpr PropTag SentRepresentingEmail = 0x0065001F;
inline constexpr PropTag TransportHeaders8 = 0x007D001E; // the 8-bit tag that the reader asks for
inline constexpr PropTag TransportHeaders = 0x007D001F;
inline constexpr PropTag DisplayTo = 0x0E04001F;
inline constexpr PropTag DisplayCc = 0x0E03001F;
inline constexpr PropTag DeliveryTime = 0x0E060040;
inline constexpr PropTag MessageFlags = 0x0E070003;
inline constexpr PropTag MessageSize = 0x0E080003;
inline constexpr PropTag Importance = 0x00170003;
inline constexpr PropTag SenderName = 0x0C1A001F;
inline constexpr PropTag SenderAddrType = 0x0C1E001F;
inline constexpr PropTag SenderEmail = 0x0C1F001F;
inline constexpr PropTag SenderSmtp = 0x5D01001F;
inline constexpr PropTag SentRepresentingSmtp = 0x5D02001F;
inline constexpr PropTag Body = 0x1000001F;
inline constexpr PropTag CreationTime = 0x30070040;
inline constexpr PropTag LastModificationTime = 0x30080040;
inline constexpr PropTag DisplayName = 0x3001001F;
// Recipient
inline constexpr PropTag RecipientType = 0x0C150003; // 1 To, 2 Cc, 3 Bcc
inline constexpr PropTag AddrType = 0x3002001F;
inline constexpr PropTag EmailAddress = 0x3003001F;
inline constexpr PropTag SmtpAddress = 0x39FE001F;
// Attachment
inline constexpr PropTag AttachSize = 0x0E200003;
inline constexpr PropTag AttachDataBinary = 0x37010102;
inline constexpr PropTag AttachExtension = 0x3703001F;
inline constexpr PropTag AttachFileName = 0x3704001F;
inline constexpr PropTag AttachMethod = 0x37050003;
inline constexpr PropTag AttachLongFileName = 0x3707001F;
inline constexpr PropTag AttachPathName = 0x3708001F;
inline constexpr PropTag AttachTag = 0x370A0102;
inline constexpr PropTag AttachLongPathName = 0x370D001F;
inline constexpr PropTag AttachMimeTag = 0x370E001F;
inline constexpr PropTag AttachContentId = 0x3712001F;
inline constexpr PropTag RenderingPosition = 0x370B0003;
// Folder
inline constexpr PropTag ContainerClass = 0x3613001F;
} // namespace tag

// Bits of MessageFlags.
namespace msgflag {
inline constexpr int32_t Read = 0x01;
inline constexpr int32_t Unmodified = 0x02;
inline constexpr int32_t Submit = 0x04;
inline constexpr int32_t Unsent = 0x08;
inline constexpr int32_t HasAttach = 0x10;
inline constexpr int32_t FromMe = 0x20;
} // namespace msgflag

enum class AttachMethod : int32_t {
    None = 0,
    ByValue = 1,
    ByReference = 2,
    ByReferenceResolve = 3,
    ByReferenceOnly = 4,
    EmbeddedMessage = 5,
    Ole = 6,
};

enum class RecipientType : int32_t { To = 1, Cc = 2, Bcc = 3 };

struct ItemModel;

// One recipient: a row of the message's recipient table.
struct RecipientModel {
    PropertyBag props; // DisplayName, AddrType, EmailAddress, SmtpAddress, RecipientType...
    bool operator==(const RecipientModel&) const = default;
};

// One attachment. Its data (by value, OLE) is the AttachDataBinary property; an embedded
// message is `embedded`. The method is held in the AttachMethod property like every other
// value, so readers see exactly what a file holds.
struct AttachmentModel {
    PropertyBag props;
    std::unique_ptr<ItemModel> embedded; // method 5 only

    AttachmentModel();
    AttachmentModel(const AttachmentModel& other);
    AttachmentModel(AttachmentModel&&) noexcept;
    AttachmentModel& operator=(const AttachmentModel& other);
    AttachmentModel& operator=(AttachmentModel&&) noexcept;
    ~AttachmentModel();
    bool operator==(const AttachmentModel& other) const;

    AttachMethod Method() const;
    int32_t Size() const;             // AttachSize, 0 when absent
    const Binary* Data() const { return props.Bytes(tag::AttachDataBinary); }
    std::string Extension() const;    // AttachExtension, "" when absent
    std::string FileName() const;     // AttachFileName
    std::string LongFileName() const; // AttachLongFileName

    // Fluent setters (see store_builder.h for the ways to start one).
    AttachmentModel& Set(PropTag tag, PropValue v) { props.Set(tag, std::move(v)); return *this; }
    AttachmentModel& Size(int32_t bytes) { return Set(tag::AttachSize, bytes); }
    AttachmentModel& Extension(std::string ext) { return Set(tag::AttachExtension, std::move(ext)); }
    AttachmentModel& NoExtension() { props.Erase(tag::AttachExtension); return *this; }
    AttachmentModel& FileName(std::string name) { return Set(tag::AttachFileName, std::move(name)); }
    AttachmentModel& LongFileName(std::string name) { return Set(tag::AttachLongFileName, std::move(name)); }
    AttachmentModel& MimeTag(std::string mime) { return Set(tag::AttachMimeTag, std::move(mime)); }
};

// One message of any class (mail, appointment, contact, task, note, journal entry...).
struct ItemModel {
    PropertyBag props;
    std::vector<RecipientModel> recipients;
    std::vector<AttachmentModel> attachments;
    bool operator==(const ItemModel&) const = default;

    std::string MessageClass() const; // "" when absent
    std::string Subject() const;      // "" when absent
    int32_t Flags() const;            // MessageFlags, 0 when absent
    bool IsRead() const { return (Flags() & msgflag::Read) != 0; }
    int32_t Size() const;             // MessageSize, 0 when absent

    // Fluent setters: `Mail("Hi").From("Ann", "SMTP", "ann@example.com").Read(false).Size(2048)`.
    ItemModel& Set(PropTag tag, PropValue v) { props.Set(tag, std::move(v)); return *this; }
    ItemModel& Class(std::string messageClass) { return Set(tag::MessageClass, std::move(messageClass)); }
    ItemModel& Subject(std::string subject) { return Set(tag::Subject, std::move(subject)); }
    // Sender and "sent representing" alike; an empty smtp leaves the SMTP address out, and
    // for an SMTP sender it defaults to the e-mail address.
    ItemModel& From(const std::string& name, const std::string& addrType, const std::string& email,
                    std::string smtp = {});
    ItemModel& Read(bool read = true);
    ItemModel& Flags(int32_t flags) { return Set(tag::MessageFlags, flags); }
    ItemModel& Size(int32_t bytes) { return Set(tag::MessageSize, bytes); }
    ItemModel& Delivered(FileTime t) { return Set(tag::DeliveryTime, t); }
    ItemModel& Submitted(FileTime t) { return Set(tag::ClientSubmitTime, t); }
    ItemModel& Created(FileTime t) { return Set(tag::CreationTime, t); }
    ItemModel& Modified(FileTime t) { return Set(tag::LastModificationTime, t); }
    // All four times at once, as a freshly delivered mail has them.
    ItemModel& Dated(FileTime t) { return Delivered(t).Submitted(t).Created(t).Modified(t); }
    // Transport headers as 8-bit text, the way the reader asks for them.
    ItemModel& Headers(std::string text) { return Set(tag::TransportHeaders8, std::move(text)); }
    ItemModel& Body(std::string text) { return Set(tag::Body, std::move(text)); }
    ItemModel& To(const std::string& name, const std::string& email, RecipientType type = RecipientType::To);
    // Adds an attachment and sets the has-attachment flag, as a mail program does.
    ItemModel& Attach(AttachmentModel attachment);
};

// A folder. `containerClass` empty means the folder has no container class property.
struct FolderModel {
    std::string name;
    std::string containerClass;
    std::vector<ItemModel> items;
    std::vector<ItemModel> associated; // hidden items (views, rules); never counted as items
    std::vector<FolderModel> subfolders;
    bool operator==(const FolderModel&) const = default;

    FolderModel& Add(ItemModel item) { items.push_back(std::move(item)); return *this; }
    FolderModel& AddAssociated(ItemModel item) { associated.push_back(std::move(item)); return *this; }
    FolderModel& Sub(FolderModel folder) { subfolders.push_back(std::move(folder)); return *this; }
    // The subfolder of that name, or null.
    FolderModel* Find(const std::string& subfolderName);
    const FolderModel* Find(const std::string& subfolderName) const;
    // Items of this folder and every folder below it.
    size_t TotalItems() const;
};

using RecordKey = std::array<uint8_t, 16>;

// A store. `root` is the top of the visible folder tree (the IPM subtree: its subfolders are
// Inbox, Sent Items and the rest); the writer adds the hidden folders a file needs around it.
struct StoreModel {
    std::string displayName;
    RecordKey recordKey{};
    FolderModel root{"Top of Personal Folders", {}, {}, {}, {}};
    bool operator==(const StoreModel&) const = default;

    StoreModel& Add(FolderModel folder) { root.Sub(std::move(folder)); return *this; }
};

} // namespace model
