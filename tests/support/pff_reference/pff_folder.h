// A folder of a store file: its name, class and entry ID, its subfolders and its messages.
#pragma once

#include "platform/rdo/backend.h"
#include "tests/support/pff_reference/pff_file.h"
#include "tests/support/pff_reference/pff_properties.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rdo {

class PffFolder : public FolderSource {
public:
    // item must be a folder of file. path holds the identifiers of the folders above it, from the
    // one first handed out (the root, or a folder opened by entry ID).
    PffFolder(std::shared_ptr<PffFile> file, PffItemPtr item, std::vector<uint8_t> recordKey,
              std::vector<uint32_t> path);

    wxString Name() override;
    wxString ContainerClass() override;
    wxString EntryId() override;
    int SubFolderCount() override;
    // Throws BackendError when the subfolder cannot be read, or when it would lead back into its
    // own ancestors or too deep for the callers' recursion (only a damaged file does either).
    std::shared_ptr<FolderSource> SubFolder(int index) override;
    int ItemCount() override;
    std::shared_ptr<MessageSource> Item(int index) override;
    // Always throws: store files are opened read-only.
    std::shared_ptr<FolderSource> AddFolder(const wxString& name, const wxString& containerClass) override;

    // The entry ID of the folder with identifier id in the store with recordKey.
    static wxString MakeEntryId(const std::vector<uint8_t>& recordKey, uint32_t id);

private:
    std::shared_ptr<PffFile> m_file;
    PffItemPtr m_item;
    std::vector<uint8_t> m_recordKey;
    std::vector<uint32_t> m_path; // ancestors, then this folder
    wxString m_what;              // names the folder in errors
    PffProperties m_properties;
};

} // namespace rdo
