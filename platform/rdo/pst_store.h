// The file backend: PST and OST files read through our own reader, served as property bags.
#pragma once

#include "platform/pst/messaging.h"
#include "platform/rdo/backend.h"
#include "platform/rdo/pff_text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rdo {

// One opened store file and the decoder of its texts, shared by every source made from it.
// Belongs to one session and one thread.
struct PstFile {
    PstFile(const wxString& path, int codePage);
    wxString path;
    PffTextDecoder text;
    pstfile::NodeDatabase ndb;
    std::vector<uint8_t> recordKey;
    // Where each folder was first listed (its parent and the row there): a folder a damaged
    // hierarchy lists twice, under one parent or two, would make the tree grow without bound.
    struct Listed {
        uint32_t parent;
        size_t row;
    };
    std::unordered_map<uint32_t, Listed> listed;
    // The folder table (by NID) whose rows each block holds: tables that share rows would count
    // one folder's subfolders or items again in every folder naming them.
    std::unordered_map<uint64_t, uint32_t> rowBlocks;

    // Our value of a stored one; throws BackendError for a type we do not carry.
    PropValue Convert(uint32_t tag, const pstfile::RawValue& raw);

    // The folders and messages whose node names parent as theirs, in NID order: what a folder
    // holds when its own tables cannot be read. The node index is read once, when first asked.
    const std::vector<uint32_t>& NodesUnder(uint32_t parent);
    // Pages of the node index that NodesUnder had to pass over (damaged).
    size_t IndexPagesLost() const { return m_indexPagesLost; }

private:
    std::unique_ptr<std::unordered_map<uint32_t, std::vector<uint32_t>>> m_children;
    size_t m_indexPagesLost = 0;
};

// Runs read, turning the reader's FormatError into BackendError with what() in front; what is
// called only on failure (reads on the hot path).
template <class What, class Read>
auto ReadingLazy(const What& what, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const pstfile::FormatError& e) {
        throw BackendError((what() + ": " + wxString::FromUTF8(e.what())).utf8_string());
    }
}

template <class Read>
auto Reading(const wxString& what, Read read) -> decltype(read())
{
    return ReadingLazy([&] { return what; }, read);
}

class PstStore : public StoreSource {
public:
    // Opens the file read-only; throws BackendError when it is missing, not a regular file,
    // unreadable, not a PST/OST file, or its header is damaged.
    PstStore(const wxString& path, int codePage);

    // The message store's display name; the file name without extension when it has none.
    wxString DisplayName() override;
    // Upper-case hex of the record key, then the file's path: copies of one template file share
    // record keys, so the key alone would not tell two stores apart.
    wxString StoreId() override;
    // The top of the IPM subtree; null when the file has no usable folder tree.
    std::shared_ptr<FolderSource> RootFolder() override;
    std::shared_ptr<FolderSource> FolderByEntryId(const wxString& entryId) override;

    // The file's node database: what reading the store has cost (WorkDone), for the fuzz harness.
    const pstfile::NodeDatabase& Database() const { return m_file->ndb; }

    static wxString MakeStoreId(const std::vector<uint8_t>& recordKey, const wxString& path);
    static wxString MakeEntryId(const std::vector<uint8_t>& recordKey, uint32_t nid);

private:
    std::shared_ptr<FolderSource> FolderByNid(uint32_t nid);
    std::shared_ptr<FolderSource> FolderMadeForSubtree();
    std::shared_ptr<FolderSource> SubtreeBelowRoot();

    std::shared_ptr<PstFile> m_file;
    wxString m_displayName;
    bool m_storeRead = false;          // the message store's properties could be read
    std::optional<uint32_t> m_subtree; // named by the message store
};

// A folder. Folders reached through a hierarchy table keep that row's name and class, which
// stand in when the folder's own properties cannot be read.
class PstFolder : public FolderSource {
public:
    struct RowValues {
        std::optional<wxString> name, containerClass;
    };
    PstFolder(std::shared_ptr<PstFile> file, uint32_t nid, std::vector<uint32_t> ancestors, RowValues row);

    wxString Name() override;
    wxString ContainerClass() override;
    wxString EntryId() override;
    int SubFolderCount() override;
    // Throws BackendError when the subfolder would lead back into its own ancestors or too deep.
    std::shared_ptr<FolderSource> SubFolder(int index) override;
    int ItemCount() override;
    std::shared_ptr<MessageSource> Item(int index) override;
    // Always throws: store files are opened read-only.
    std::shared_ptr<FolderSource> AddFolder(const wxString& name, const wxString& containerClass) override;

private:
    // The subfolders or the items: rows of the folder's table, or, when that cannot be read,
    // the nodes the node index puts below the folder.
    struct Listing {
        bool read = false;
        std::shared_ptr<pstfile::TableContext> table;
        std::vector<uint32_t> recovered;
        // Set when the node index is damaged as well: one more entry, which cannot be read, says
        // that what the lost part held is missing.
        std::string lost;
        size_t Count() const { return table ? table->RowCount() : recovered.size() + (lost.empty() ? 0 : 1); }
        // The NID at index of a listing from the node index; throws BackendError for the lost entry.
        uint32_t Recovered(size_t index, const wxString& what) const;
    };
    wxString Text(uint16_t id, const std::optional<wxString>& fallback);
    Listing& List(uint32_t tableType);

    std::shared_ptr<PstFile> m_file;
    uint32_t m_nid;
    std::vector<uint32_t> m_path; // ancestors, then this folder
    RowValues m_row;
    std::shared_ptr<const wxString> m_what;
    pstfile::LazyProperties m_properties;
    Listing m_hierarchy, m_contents;
};

// A message: its own properties answer, read when first needed. When those cannot be read, its
// contents-table row answers what it holds; a message found through the node index has no row.
class PstMessage : public MessageSource {
public:
    // folder names the folder in errors; the item's own description is made only for an error.
    // contents is null for a message found through the node index.
    PstMessage(std::shared_ptr<PstFile> file, std::shared_ptr<pstfile::TableContext> contents, size_t row,
               uint32_t nid, std::shared_ptr<const wxString> folder);

    std::optional<PropValue> Property(uint32_t tag) override;
    int AttachmentCount() override;
    std::shared_ptr<AttachmentSource> Attachment(int index) override;
    // Throws BackendError with the reason when the message's own properties cannot be read.
    void CheckReadable();

private:
    // The message's own properties; null when they cannot be read (m_failure says why).
    pstfile::Message* Own();
    wxString What() const;

    std::shared_ptr<PstFile> m_file;
    std::shared_ptr<pstfile::TableContext> m_contents;
    size_t m_row;
    std::shared_ptr<const wxString> m_folder;
    pstfile::Message m_message;
};

class PstAttachment : public AttachmentSource {
public:
    // folder, row and index name the attachment in errors.
    PstAttachment(std::shared_ptr<PstFile> file, std::unique_ptr<pstfile::PropertyContext> properties,
                  std::shared_ptr<const wxString> folder, size_t row, int index);
    std::optional<PropValue> Property(uint32_t tag) override;

private:
    std::shared_ptr<PstFile> m_file;
    std::unique_ptr<pstfile::PropertyContext> m_properties;
    std::shared_ptr<const wxString> m_folder;
    size_t m_row;
    int m_index;
};

} // namespace rdo
