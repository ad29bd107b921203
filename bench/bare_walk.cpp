#include "bench/bare_walk.h"

#include <libpff.h>

#include <memory>
#include <vector>

namespace bench {
namespace {

// Tags by identifier and type, as the job asks for them.
constexpr uint32_t kSubject = 0x0037, kMessageClass = 0x001A, kDeliveryTime = 0x0E06, kSubmitTime = 0x0039,
                   kMessageSize = 0x0E08, kMessageFlags = 0x0E07, kSenderName = 0x0C1A, kSenderAddrType = 0x0C1E,
                   kSenderEmail = 0x0C1F, kTransportHeaders = 0x007D, kAttachSize = 0x0E20,
                   kAttachMethod = 0x3705, kAttachExtension = 0x3703, kAttachLongFileName = 0x3707;
constexpr uint32_t kTypeInt32 = 0x0003, kTypeUnicode = 0x001F, kTypeTime = 0x0040;
constexpr uint8_t kAnyType = LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE;

struct ItemFree {
    void operator()(libpff_item_t* item) const { libpff_item_free(&item, nullptr); }
};
using Item = std::unique_ptr<libpff_item_t, ItemFree>;

struct SetFree {
    void operator()(libpff_record_set_t* set) const { libpff_record_set_free(&set, nullptr); }
};
using RecordSet = std::unique_ptr<libpff_record_set_t, SetFree>;

struct EntryFree {
    void operator()(libpff_record_entry_t* entry) const { libpff_record_entry_free(&entry, nullptr); }
};
using Entry = std::unique_ptr<libpff_record_entry_t, EntryFree>;

void Ignore(libpff_error_t*& error)
{
    if (error)
        libpff_error_free(&error);
}

// The properties of one item; empty when it has none.
class Properties {
public:
    explicit Properties(libpff_item_t* item)
    {
        libpff_error_t* error = nullptr;
        int sets = 0;
        libpff_record_set_t* raw = nullptr;
        if (libpff_item_get_number_of_record_sets(item, &sets, &error) == 1 && sets > 0 &&
            libpff_item_get_record_set_by_index(item, 0, &raw, &error) == 1)
            m_set.reset(raw);
        Ignore(error);
    }

    Entry Find(uint32_t id, uint32_t type) const
    {
        if (!m_set)
            return nullptr;
        libpff_error_t* error = nullptr;
        libpff_record_entry_t* raw = nullptr;
        const int found = libpff_record_set_get_entry_by_type(m_set.get(), id, type, &raw, kAnyType, &error);
        Ignore(error);
        return Entry(found == 1 ? raw : nullptr);
    }

    std::int64_t Int(uint32_t id) const
    {
        return static_cast<int32_t>(Read<uint32_t>(id, kTypeInt32, libpff_record_entry_get_data_as_32bit_integer));
    }

    std::uint64_t Time(uint32_t id) const
    {
        return Read<uint64_t>(id, kTypeTime, libpff_record_entry_get_data_as_filetime);
    }

    std::string Text(uint32_t id) const
    {
        Entry entry = Find(id, kTypeUnicode);
        if (!entry)
            return {};
        libpff_error_t* error = nullptr;
        size_t size = 0;
        std::string text;
        if (libpff_record_entry_get_data_as_utf8_string_size(entry.get(), &size, &error) == 1 && size > 0) {
            std::vector<uint8_t> buffer(size);
            if (libpff_record_entry_get_data_as_utf8_string(entry.get(), buffer.data(), size, &error) == 1)
                text.assign(reinterpret_cast<const char*>(buffer.data()), size - 1);
        }
        Ignore(error);
        return text;
    }

private:
    // A fixed-size value; 0 when it is missing or cannot be read.
    template <class T, class Getter>
    T Read(uint32_t id, uint32_t type, Getter get) const
    {
        Entry entry = Find(id, type);
        T value = 0;
        libpff_error_t* error = nullptr;
        if (entry && get(entry.get(), &value, &error) != 1)
            value = 0;
        Ignore(error);
        return value;
    }

    RecordSet m_set;
};

class Walker {
public:
    void Folder(libpff_item_t* folder)
    {
        ++totals.folders;
        libpff_error_t* error = nullptr;
        int messages = 0;
        if (libpff_folder_get_number_of_sub_messages(folder, &messages, &error) != 1)
            messages = 0;
        for (int i = 0; i < messages; ++i) {
            libpff_item_t* raw = nullptr;
            if (libpff_folder_get_sub_message(folder, i, &raw, &error) == 1)
                Message(Item(raw).get());
            Ignore(error);
        }
        int subfolders = 0;
        if (libpff_folder_get_number_of_sub_folders(folder, &subfolders, &error) != 1)
            subfolders = 0;
        for (int i = 0; i < subfolders; ++i) {
            libpff_item_t* raw = nullptr;
            if (libpff_folder_get_sub_folder(folder, i, &raw, &error) == 1)
                Folder(Item(raw).get());
            Ignore(error);
        }
        Ignore(error);
    }

    BareTotals totals;

private:
    void Count(const std::string& text) { totals.textBytes += text.size(); }

    void Message(libpff_item_t* message)
    {
        const Properties props(message);
        Count(props.Text(kSubject));
        Count(props.Text(kMessageClass));
        if (props.Time(kDeliveryTime) == 0)
            totals.textBytes += props.Time(kSubmitTime) & 1;
        ++totals.items;
        totals.itemBytes += static_cast<uint64_t>(props.Int(kMessageSize));
        if (!(props.Int(kMessageFlags) & 1))
            ++totals.unread;

        libpff_error_t* error = nullptr;
        int count = 0;
        if (libpff_message_get_number_of_attachments(message, &count, &error) != 1)
            count = 0;
        for (int i = 0; i < count; ++i) {
            libpff_item_t* raw = nullptr;
            if (libpff_message_get_attachment(message, i, &raw, &error) == 1) {
                const Item attachment(raw);
                const Properties a(attachment.get());
                ++totals.attachments;
                totals.attachmentBytes += static_cast<uint64_t>(a.Int(kAttachSize));
                totals.textBytes += static_cast<uint64_t>(a.Int(kAttachMethod) == 5);
                const std::string extension = a.Text(kAttachExtension);
                Count(extension.empty() ? a.Text(kAttachLongFileName) : extension);
            }
            Ignore(error);
        }
        Ignore(error);

        Count(props.Text(kSenderName));
        if (props.Text(kSenderAddrType) == "SMTP")
            Count(props.Text(kSenderEmail));
        else
            Count(props.Text(kTransportHeaders));
    }
};

} // namespace

BareTotals BareLibpffWalk(const std::string& path)
{
    libpff_file_t* file = nullptr;
    libpff_error_t* error = nullptr;
    if (libpff_file_initialize(&file, &error) != 1 ||
        libpff_file_open(file, path.c_str(), LIBPFF_OPEN_READ, &error) != 1) {
        Ignore(error);
        libpff_file_free(&file, nullptr);
        throw std::runtime_error("cannot open " + path);
    }
    libpff_item_t* root = nullptr;
    Walker walker;
    const bool haveRoot = libpff_file_get_root_folder(file, &root, &error) == 1;
    Ignore(error);
    if (haveRoot)
        walker.Folder(Item(root).get());
    libpff_file_close(file, nullptr);
    libpff_file_free(&file, nullptr);
    if (!haveRoot)
        throw std::runtime_error("no root folder in " + path);
    return walker.totals;
}

} // namespace bench
