/*
 * Reads the MAPI properties of one libpff item by tag and turns their raw bytes into PropValue.
 * The item's first record set is fetched on the first read and kept until destruction. A missing
 * set is remembered as empty, and a failed fetch is remembered by its message, so later reads
 * answer alike without asking libpff again. Get finds an entry by property identifier whatever its
 * stored type, checks its size against the file, copies the bytes and hands them to Decode. Text
 * and Binary add a type check on top of Get.
 */
#include "tests/support/pff_reference/pff_properties.h"

#include <cstring>
#include <utility>
#include <vector>

namespace rdo {

namespace {
constexpr uint16_t kSubject = 0x0037;

enum : uint32_t {
    kTypeInt32 = 0x0003,
    kTypeBool = 0x000B,
    kTypeInt64 = 0x0014,
    kTypeString8 = 0x001E,
    kTypeUnicode = 0x001F,
    kTypeTime = 0x0040,
    kTypeBinary = 0x0102,
};

struct EntryFree {
    void operator()(libpff_record_entry_t* entry) const { libpff_record_entry_free(&entry, nullptr); }
};

// Bytes are read from the last to the first, so the first byte is least significant: {0x34, 0x12}
// gives 0x1234.
uint64_t LittleEndian(const std::vector<uint8_t>& data)
{
    uint64_t value = 0;
    for (size_t i = data.size(); i-- > 0;)
        value = value << 8 | data[i];
    return value;
}

// libpff hands subjects over with the normalisation marker in front: "\x01" and a length.
wxString WithoutSubjectPrefix(const wxString& subject)
{
    // Only a leading character 1 marks the prefix; Mid(2) drops it together with the length
    // character after it, and any other subject passes unchanged.
    if (!subject.empty() && subject[0] == wxUniChar(1))
        return subject.Mid(2);
    return subject;
}
} // namespace

PffProperties::PffProperties(PffFile& file, libpff_item_t* item, wxString what)
    : m_file(file), m_item(item), m_what(std::move(what))
{
}

PffProperties::~PffProperties()
{
    if (m_set != nullptr)
        libpff_record_set_free(&m_set, nullptr);
}

libpff_record_set_t* PffProperties::RecordSet()
{
    // A cached set, or a known absence, answers at once, so an item without sets is not asked
    // again.
    if (m_set != nullptr || m_empty)
        return m_set;
    if (!m_failure.empty())
        throw BackendError(m_failure);
    try {
        const wxString what = "cannot read the properties of " + m_what;
        libpff_error_t* error = nullptr;
        int sets = 0;
        if (libpff_item_get_number_of_record_sets(m_item, &sets, &error) != 1)
            ThrowPffError(what, error);
        // Having no record set at all is not an error: the item simply has no properties, and Get
        // answers nullopt for every tag.
        if (sets < 1) {
            m_empty = true;
            return nullptr;
        }
        if (libpff_item_get_record_set_by_index(m_item, 0, &m_set, &error) != 1)
            ThrowPffError(what, error);
        return m_set;
    } catch (const BackendError& e) {
        m_failure = e.what();
        throw;
    }
}

std::optional<PropValue> PffProperties::Get(uint32_t tag)
{
    libpff_record_set_t* set = RecordSet();
    if (set == nullptr)
        return std::nullopt;
    // Built only for a failure: reads are the hot path of a walk.
    auto what = [&] { return wxString::Format("cannot read property 0x%08X of ", tag) + m_what; };
    libpff_error_t* error = nullptr;
    libpff_record_entry_t* rawEntry = nullptr;
    // Named properties keep the identifiers stored in the file, as MAPI tags name them.
    int found = libpff_record_set_get_entry_by_type(
        set, PropId(tag), 0, &rawEntry,
        LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE | LIBPFF_ENTRY_VALUE_FLAG_IGNORE_NAME_TO_ID_MAP, &error);
    // -1 is a library error and 0 means no such entry; matching any value type lets an 8-bit and a
    // Unicode string with one identifier both be found.
    if (found == -1)
        ThrowPffError(what(), error);
    if (found == 0 || rawEntry == nullptr)
        return std::nullopt;
    std::unique_ptr<libpff_record_entry_t, EntryFree> entry(rawEntry);

    uint32_t valueType = 0;
    size_t size = 0;
    if (libpff_record_entry_get_value_type(entry.get(), &valueType, &error) != 1 ||
        libpff_record_entry_get_data_size(entry.get(), &size, &error) != 1)
        ThrowPffError(what(), error);
    // The size is checked before the vector is allocated, so a size the file cannot hold throws
    // instead of being allocated.
    if (!m_file.Holds(size))
        throw BackendError((what() + wxString::Format(": %zu bytes cannot fit a store file of %llu bytes", size,
                                                      static_cast<unsigned long long>(m_file.Size())))
                               .utf8_string());
    std::vector<uint8_t> data(size);
    // A zero-size value skips the copy and decodes from an empty vector.
    if (size > 0 && libpff_record_entry_get_data(entry.get(), data.data(), size, &error) != 1)
        ThrowPffError(what(), error);
    return Decode(tag, valueType, std::move(data), what);
}

template <class What>
PropValue PffProperties::Decode(uint32_t tag, uint32_t valueType, std::vector<uint8_t> data, const What& what)
{
    // Each fixed-size type rejects any other length, naming the size and the stored type in the
    // message.
    auto expectSize = [&](size_t low, size_t high) {
        if (data.size() < low || data.size() > high)
            throw BackendError(
                (what() + wxString::Format(": %zu bytes do not make a value of type 0x%04X", data.size(), valueType))
                    .utf8_string());
    };
    PropValue value;
    switch (valueType) {
    case kTypeInt32:
        expectSize(4, 4);
        value.type = PropType::Int32;
        // The cast keeps the sign: bytes FF FF FF FF give -1.
        value.integer = static_cast<int32_t>(LittleEndian(data));
        break;
    case kTypeInt64:
        expectSize(8, 8);
        value.type = PropType::Int64;
        value.integer = static_cast<int64_t>(LittleEndian(data));
        break;
    case kTypeBool:
        // One to eight bytes are accepted, and any non-zero byte makes the value true.
        expectSize(1, 8);
        value.type = PropType::Bool;
        value.integer = LittleEndian(data) != 0 ? 1 : 0;
        break;
    case kTypeTime:
        expectSize(8, 8);
        value.type = PropType::Time;
        value.filetime = LittleEndian(data);
        break;
    case kTypeString8:
    case kTypeUnicode:
        value.type = PropType::String;
        // The stored value type, not the type in the requested tag, picks Unicode or 8-bit
        // decoding through the file's text decoder.
        value.text = valueType == kTypeUnicode ? m_file.Text().Unicode(data.data(), data.size())
                                               : m_file.Text().Ansi(data.data(), data.size());
        if (PropId(tag) == kSubject)
            value.text = WithoutSubjectPrefix(value.text);
        break;
    case kTypeBinary:
        value.type = PropType::Binary;
        value.binary = std::move(data);
        break;
    default:
        throw BackendError((what() + wxString::Format(": values of type 0x%04X are not carried", valueType)).utf8_string());
    }
    return value;
}

wxString PffProperties::Text(uint32_t tag)
{
    std::optional<PropValue> value = Get(tag);
    // An absent property gives an empty string, so a caller cannot tell absent from empty; a
    // non-text value throws rather than being converted.
    if (!value)
        return wxString();
    if (value->type != PropType::String)
        throw BackendError(wxString::Format("property 0x%08X of %s is not text", tag, m_what).utf8_string());
    return value->text;
}

std::vector<uint8_t> PffProperties::Binary(uint32_t tag)
{
    std::optional<PropValue> value = Get(tag);
    if (!value)
        return {};
    if (value->type != PropType::Binary)
        throw BackendError(wxString::Format("property 0x%08X of %s is not binary", tag, m_what).utf8_string());
    return std::move(value->binary);
}

} // namespace rdo
