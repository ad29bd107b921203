// A PST or OST file as a store: its name and ID, the IPM subtree as its root, folders by entry ID.
#pragma once

#include "platform/rdo/backend.h"
#include "tests/support/pff_reference/pff_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rdo {

class PffStore : public StoreSource {
public:
    // Opens the file read-only; throws BackendError when it is missing, unreadable or not a store.
    PffStore(const wxString& path, int codePage);

    // The message store's display name; the file name without extension when it has none (OST).
    wxString DisplayName() override;
    // Upper-case hex of the record key, then the file's path: copies of one template file share
    // record keys, so the key alone would not tell two stores apart.
    wxString StoreId() override;
    // The top of the IPM subtree (Inbox, Sent Items... directly below it); null when the file has
    // no usable folder tree.
    std::shared_ptr<FolderSource> RootFolder() override;
    std::shared_ptr<FolderSource> FolderByEntryId(const wxString& entryId) override;

    // The store ID that a store file with this record key and path has.
    static wxString MakeStoreId(const std::vector<uint8_t>& recordKey, const wxString& path);

private:
    std::shared_ptr<FolderSource> FolderByIdentifier(uint32_t id);
    std::shared_ptr<FolderSource> SubtreeBelowRoot();

    std::shared_ptr<PffFile> m_file;
    wxString m_displayName;
    std::vector<uint8_t> m_recordKey;
    std::optional<uint32_t> m_subtree; // identifier named by the message store
};

} // namespace rdo
