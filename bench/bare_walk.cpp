/*
 * Times a plain libpff walk of a PFF file. BareWalk opens the file and finds the root folder
 * through IpmSubtree. BareFolder then visits the messages and their attachments depth first, and
 * ReadProperties reads the tags listed in kItemTags and kAttachmentTags. One Walked record, passed
 * down by reference, collects the counts. A libpff failure is never reported: its error is freed
 * and the walk goes on with the next index.
 */
#include "bench/bare_walk.h"

#include <libpff.h>

#include <iterator>
#include <vector>

namespace bench {
namespace {

// Frees a libpff error only when one was set, so each loop can keep reusing one error variable.
void Free(libpff_error_t*& error)
{
    if (error)
        libpff_error_free(&error);
}

// A count of libpff; a missing table (-1) counts as none.
int Count(int (*get)(libpff_item_t*, int*, libpff_error_t**), libpff_item_t* item)
{
    libpff_error_t* error = nullptr;
    int count = 0;
    if (get(item, &count, &error) != 1)
        count = 0;
    Free(error);
    return count;
}

void ReadProperties(libpff_item_t* item, const uint32_t* tags, size_t count, Walked& walked)
{
    libpff_error_t* error = nullptr;
    libpff_record_set_t* set = nullptr;
    // Only the first record set is read; an item without one adds no values.
    if (libpff_item_get_record_set_by_index(item, 0, &set, &error) != 1) {
        Free(error);
        return;
    }
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < count; ++i) {
        libpff_record_entry_t* entry = nullptr;
        // The upper 16 bits of a tag give the entry type, and any value type matches, so a tag
        // 0x12340003 looks up entry type 0x1234 whatever type its value is stored as.
        if (libpff_record_set_get_entry_by_type(set, tags[i] >> 16, 0, &entry,
                                                LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE |
                                                    LIBPFF_ENTRY_VALUE_FLAG_IGNORE_NAME_TO_ID_MAP,
                                                &error) != 1) {
            Free(error);
            continue;
        }
        uint32_t type = 0;
        size_t size = 0;
        // A failed type query leaves type at 0, which is then read as non-text data.
        libpff_record_entry_get_value_type(entry, &type, &error);
        bool text = type == 0x001E || type == 0x001F;
        int got = text ? libpff_record_entry_get_data_as_utf8_string_size(entry, &size, &error)
                       : libpff_record_entry_get_data_size(entry, &size, &error);
        // A zero-size value counts as read without fetching any data; the one buffer is resized
        // for each value that has data.
        if (got == 1 && size > 0) {
            buffer.resize(size);
            got = text ? libpff_record_entry_get_data_as_utf8_string(entry, buffer.data(), size, &error)
                       : libpff_record_entry_get_data(entry, buffer.data(), size, &error);
        }
        if (got == 1)
            ++walked.values;
        Free(error);
        libpff_record_entry_free(&entry, nullptr);
    }
    libpff_record_set_free(&set, nullptr);
}

void BareFolder(libpff_item_t* folder, Walked& walked)
{
    libpff_error_t* error = nullptr;
    // Messages come first, each with its attachments, and the subfolders follow, walked
    // recursively.
    const int items = Count(libpff_folder_get_number_of_sub_messages, folder);
    for (int i = 0; i < items; ++i) {
        libpff_item_t* item = nullptr;
        if (libpff_folder_get_sub_message(folder, i, &item, &error) != 1) {
            Free(error);
            continue;
        }
        // Counted once the item opens, whether or not any of its properties can be read.
        ++walked.items;
        ReadProperties(item, kItemTags, std::size(kItemTags), walked);
        const int attachments = Count(libpff_message_get_number_of_attachments, item);
        for (int a = 0; a < attachments; ++a) {
            libpff_item_t* attachment = nullptr;
            if (libpff_message_get_attachment(item, a, &attachment, &error) != 1) {
                Free(error);
                continue;
            }
            ++walked.attachments;
            ReadProperties(attachment, kAttachmentTags, std::size(kAttachmentTags), walked);
            libpff_item_free(&attachment, nullptr);
        }
        libpff_item_free(&item, nullptr);
    }
    const int folders = Count(libpff_folder_get_number_of_sub_folders, folder);
    for (int i = 0; i < folders; ++i) {
        libpff_item_t* sub = nullptr;
        // A subfolder that fails to open is skipped; the error is freed either way.
        if (libpff_folder_get_sub_folder(folder, i, &sub, &error) == 1) {
            BareFolder(sub, walked);
            libpff_item_free(&sub, nullptr);
        }
        Free(error);
    }
}

// The folder that the message store's IPM subtree entry ID names, as the backend's root.
libpff_item_t* IpmSubtree(libpff_file_t* file)
{
    libpff_error_t* error = nullptr;
    libpff_item_t* store = nullptr;
    libpff_item_t* subtree = nullptr;
    libpff_record_set_t* set = nullptr;
    libpff_record_entry_t* entry = nullptr;
    uint8_t entryId[24];
    // Each step runs only if the previous one succeeded; a failure anywhere returns null, and the
    // caller frees a non-null result.
    if (libpff_file_get_message_store(file, &store, &error) == 1 &&
        libpff_item_get_record_set_by_index(store, 0, &set, &error) == 1 &&
        libpff_record_set_get_entry_by_type(set, 0x35E0, 0x0102, &entry, 0, &error) == 1 &&
        libpff_record_entry_get_data(entry, entryId, sizeof entryId, &error) == 1) {
        // Bytes 20-23 of the entry ID, read little-endian, give the folder item's identifier:
        // bytes 0x01 0x02 0x00 0x00 give 0x0201.
        uint32_t id = entryId[20] | entryId[21] << 8 | entryId[22] << 16 | uint32_t(entryId[23]) << 24;
        libpff_file_get_item_by_identifier(file, id, &subtree, &error);
    }
    Free(error);
    libpff_record_entry_free(&entry, nullptr);
    libpff_record_set_free(&set, nullptr);
    libpff_item_free(&store, nullptr);
    return subtree;
}

} // namespace

Walked BareWalk(const std::string& path)
{
    Walked walked;
    Stopwatch clock;
    libpff_error_t* error = nullptr;
    libpff_file_t* file = nullptr;
    libpff_file_initialize(&file, &error);
    // When the file will not open or has no root folder, the record comes back with only its
    // initial values.
    if (libpff_file_open(file, path.c_str(), LIBPFF_OPEN_READ, &error) == 1) {
        if (libpff_item_t* subtree = IpmSubtree(file)) {
            walked.openSeconds = clock.Lap();
            BareFolder(subtree, walked);
            walked.walkSeconds = clock.Lap();
            libpff_item_free(&subtree, nullptr);
        }
        libpff_file_close(file, nullptr);
    }
    Free(error);
    libpff_file_free(&file, nullptr);
    return walked;
}

} // namespace bench
