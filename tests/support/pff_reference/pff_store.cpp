/*
 * Opens a store file through a shared PffFile and locates its folders. The constructor reads the
 * message store's name, its record key and the identifier that its subtree entry ID names.
 * RootFolder opens that identifier and, when there is none or it yields no folder, searches the
 * root for a subfolder named IPM_SUBTREE. Entry IDs are four zero flag bytes, the record key and a
 * little-endian identifier, and FolderByEntryId accepts only that shape with this store's key.
 * Folders opened here start with an empty ancestor path.
 */
#include "tests/support/pff_reference/pff_store.h"

#include "tests/support/pff_reference/pff_folder.h"
#include "tests/support/pff_reference/pff_properties.h"
#include "platform/rdo/pff_text.h"

#include <wx/filename.h>

#include <algorithm>

namespace rdo {

namespace {
constexpr uint32_t kDisplayName = 0x3001001F;
constexpr uint32_t kRecordKey = 0x0FF90102;
constexpr uint32_t kIpmSubtreeEntryId = 0x35E00102;
// Flag bytes before the record key, and the folder's identifier after it.
constexpr size_t kFlagsSize = 4;
constexpr size_t kIdSize = 4;

// Reads the last four bytes little-endian; both callers check the whole length first, so the
// vector holds at least eight bytes here.
uint32_t IdentifierAtEnd(const std::vector<uint8_t>& entryId)
{
    uint32_t id = 0;
    for (size_t i = 0; i < kIdSize; ++i)
        id |= static_cast<uint32_t>(entryId[entryId.size() - kIdSize + i]) << (8 * i);
    return id;
}
} // namespace

PffStore::PffStore(const wxString& path, int codePage)
    : m_file(std::make_shared<PffFile>(path, codePage)), m_displayName(wxFileName(path).GetName())
{
    libpff_error_t* error = nullptr;
    libpff_item_t* raw = nullptr;
    const int found = libpff_file_get_message_store(m_file->Handle(), &raw, &error);
    if (found == -1)
        ThrowPffError("cannot read the message store of '" + path + "'", error);
    // A damaged file can open without one: the store then has no name of its own and no subtree
    // entry, and RootFolder looks for the subtree below the root instead.
    if (found == 0)
        return;
    PffItemPtr messageStore(raw);
    PffProperties properties(*m_file, messageStore.get(), "the message store of '" + path + "'");
    wxString name = properties.Text(kDisplayName);
    // An empty or absent display name keeps the file name set in the initialiser.
    if (!name.empty())
        m_displayName = name;
    m_recordKey = properties.Binary(kRecordKey);
    std::vector<uint8_t> subtree = properties.Binary(kIpmSubtreeEntryId);
    // The identifier is taken only from an entry ID of exactly flags, key and identifier: with a
    // 16-byte key that is 24 bytes, and the identifier sits in bytes 20 to 23.
    if (subtree.size() == kFlagsSize + m_recordKey.size() + kIdSize)
        m_subtree = IdentifierAtEnd(subtree);
}

wxString PffStore::DisplayName() { return m_displayName; }

wxString PffStore::StoreId() { return MakeStoreId(m_recordKey, m_file->Path()); }

wxString PffStore::MakeStoreId(const std::vector<uint8_t>& recordKey, const wxString& path)
{
    return HexText(recordKey) + path;
}

std::shared_ptr<FolderSource> PffStore::RootFolder()
{
    // A subtree identifier that names no folder falls through to the search below the root rather
    // than failing.
    if (m_subtree) {
        if (std::shared_ptr<FolderSource> folder = FolderByIdentifier(*m_subtree))
            return folder;
    }
    return SubtreeBelowRoot();
}

// OST files (and PST files whose message store is damaged) are reached through the folder
// named "IPM_SUBTREE" below the root.
std::shared_ptr<FolderSource> PffStore::SubtreeBelowRoot()
{
    libpff_error_t* error = nullptr;
    libpff_item_t* raw = nullptr;
    int found = libpff_file_get_root_folder(m_file->Handle(), &raw, &error);
    if (found == -1)
        ThrowPffError("cannot read the root folder of '" + m_file->Path() + "'", error);
    if (found == 0)
        return nullptr;
    // The root gets an empty path, so its subfolders count their depth from it; SubFolder can
    // throw for a damaged child, which ends the search.
    PffFolder root(m_file, PffItemPtr(raw), m_recordKey, {});
    const int count = root.SubFolderCount();
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<FolderSource> folder = root.SubFolder(i);
        // The first subfolder with exactly this name wins.
        if (folder->Name() == "IPM_SUBTREE")
            return folder;
    }
    return nullptr;
}

std::shared_ptr<FolderSource> PffStore::FolderByEntryId(const wxString& entryId)
{
    std::optional<std::vector<uint8_t>> bytes = ParseHex(entryId);
    if (!bytes || bytes->size() != kFlagsSize + m_recordKey.size() + kIdSize)
        return nullptr;
    const auto key = bytes->begin() + kFlagsSize;
    // Every flag byte must be zero and the key must equal this store's record key; an entry ID of
    // another store gives null, not an error.
    if (std::any_of(bytes->begin(), key, [](uint8_t b) { return b != 0; }) ||
        !std::equal(m_recordKey.begin(), m_recordKey.end(), key))
        return nullptr;
    return FolderByIdentifier(IdentifierAtEnd(*bytes));
}

std::shared_ptr<FolderSource> PffStore::FolderByIdentifier(uint32_t id)
{
    const wxString what = wxString::Format("cannot read folder %u of '%s'", id, m_file->Path());
    libpff_error_t* error = nullptr;
    libpff_item_t* raw = nullptr;
    int found = libpff_file_get_item_by_identifier(m_file->Handle(), id, &raw, &error);
    if (found == -1)
        ThrowPffError(what, error);
    if (found == 0)
        return nullptr;
    PffItemPtr item(raw);
    uint8_t type = 0;
    if (libpff_item_get_type(item.get(), &type, &error) != 1)
        ThrowPffError(what, error);
    // An identifier of a message or any other non-folder item gives null, so an entry ID can only
    // ever open a folder.
    if (type != LIBPFF_ITEM_TYPE_FOLDER)
        return nullptr;
    return std::make_shared<PffFolder>(m_file, std::move(item), m_recordKey, std::vector<uint32_t>{});
}

} // namespace rdo
