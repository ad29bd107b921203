/*
 * Wraps one libpff folder item of a shared store file and answers its name, container class, entry
 * ID, subfolders and items. Each folder carries the file, the store's record key and the
 * identifiers of its ancestors, so that fetching a subfolder can refuse a tree that is too deep or
 * loops back. Children are built from the same file and record key, and adding a folder always
 * throws.
 */
#include "tests/support/pff_reference/pff_folder.h"

#include "tests/support/pff_reference/pff_message.h"
#include "platform/rdo/pff_text.h"

#include <algorithm>
#include <utility>

namespace rdo {

namespace {
constexpr uint32_t kDisplayName = 0x3001001F;
constexpr uint32_t kContainerClass = 0x3613001F;

// libpff builds the folder tree as a tree, but a damaged file must not be able to send the
// callers' recursion (the tree fill) into a loop or past its stack either way.
constexpr size_t kMaxFolderDepth = 512;

// Appends the item's own libpff identifier to its ancestors' path, so m_path.back() is this
// folder's identifier; throws BackendError if libpff cannot give one.
std::vector<uint32_t> WithSelf(std::vector<uint32_t> path, libpff_item_t* item, const PffFile& file)
{
    libpff_error_t* error = nullptr;
    uint32_t id = 0;
    if (libpff_item_get_identifier(item, &id, &error) != 1)
        ThrowPffError("cannot identify a folder of '" + file.Path() + "'", error);
    path.push_back(id);
    return path;
}
} // namespace

// m_path must be built before m_what, which formats m_path.back(), and before m_properties, which
// takes m_what.
PffFolder::PffFolder(std::shared_ptr<PffFile> file, PffItemPtr item, std::vector<uint8_t> recordKey,
                     std::vector<uint32_t> path)
    : m_file(std::move(file)),
      m_item(std::move(item)),
      m_recordKey(std::move(recordKey)),
      m_path(WithSelf(std::move(path), m_item.get(), *m_file)),
      m_what(wxString::Format("folder %u of '%s'", m_path.back(), m_file->Path())),
      m_properties(*m_file, m_item.get(), m_what)
{
}

wxString PffFolder::Name() { return m_properties.Text(kDisplayName); }

// Read from the property itself: libpff_folder_get_type misjudges folders in this libpff.
wxString PffFolder::ContainerClass() { return m_properties.Text(kContainerClass); }

wxString PffFolder::EntryId() { return MakeEntryId(m_recordKey, m_path.back()); }

// Four zero bytes, then the record key, then id in little-endian order: key {0xAA, 0xBB} and id
// 0x102 give the bytes 00 00 00 00 AA BB 02 01 00 00 before HexText.
wxString PffFolder::MakeEntryId(const std::vector<uint8_t>& recordKey, uint32_t id)
{
    std::vector<uint8_t> entryId(4, 0);
    entryId.insert(entryId.end(), recordKey.begin(), recordKey.end());
    for (int shift = 0; shift < 32; shift += 8)
        entryId.push_back(static_cast<uint8_t>(id >> shift));
    return HexText(entryId);
}

// A failed call or a negative count answers 0; a count larger than the file can hold throws.
int PffFolder::SubFolderCount()
{
    libpff_error_t* error = nullptr;
    int count = 0;
    int result = libpff_folder_get_number_of_sub_folders(m_item.get(), &count, &error);
    return m_file->Count(result, count, error, "subfolders", m_what);
}

std::shared_ptr<FolderSource> PffFolder::SubFolder(int index)
{
    const wxString what = wxString::Format("cannot read subfolder %d of ", index) + m_what;
    libpff_error_t* error = nullptr;
    libpff_item_t* raw = nullptr;
    if (libpff_folder_get_sub_folder(m_item.get(), index, &raw, &error) != 1)
        ThrowPffError(what, error);
    PffItemPtr item(raw);
    // A folder at depth 512 may not hand out children, which stops recursion over a damaged tree
    // before it reads the child's identifier.
    if (m_path.size() >= kMaxFolderDepth)
        throw BackendError((what + ": the folder tree is deeper than a store holds").utf8_string());
    uint32_t id = 0;
    if (libpff_item_get_identifier(item.get(), &id, &error) != 1)
        ThrowPffError(what, error);
    // The path includes this folder itself, so a child whose identifier equals its parent's is
    // also rejected.
    if (std::find(m_path.begin(), m_path.end(), id) != m_path.end())
        throw BackendError((what + ": the folder tree loops back to one of its ancestors").utf8_string());
    // The child takes a copy of this path; its constructor appends its own identifier.
    return std::make_shared<PffFolder>(m_file, std::move(item), m_recordKey, m_path);
}

int PffFolder::ItemCount()
{
    libpff_error_t* error = nullptr;
    int count = 0;
    int result = libpff_folder_get_number_of_sub_messages(m_item.get(), &count, &error);
    return m_file->Count(result, count, error, "items", m_what);
}

std::shared_ptr<MessageSource> PffFolder::Item(int index)
{
    const wxString what = wxString::Format("item %d of ", index) + m_what;
    libpff_error_t* error = nullptr;
    libpff_item_t* raw = nullptr;
    if (libpff_folder_get_sub_message(m_item.get(), index, &raw, &error) != 1)
        ThrowPffError("cannot read " + what, error);
    // The label "item N of folder ..." goes to the message for its own error texts.
    return std::make_shared<PffMessage>(m_file, PffItemPtr(raw), what);
}

std::shared_ptr<FolderSource> PffFolder::AddFolder(const wxString& name, const wxString&)
{
    throw BackendError(
        ("cannot add folder '" + name + "' to " + m_what + ": store files are opened read-only").utf8_string());
}

} // namespace rdo
