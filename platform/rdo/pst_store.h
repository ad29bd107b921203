// The file backend: PST and OST files read through our own reader, served as property bags.
#pragma once

#include "platform/pst/messaging.h"
#include "platform/rdo/backend.h"
#include "platform/rdo/limits.h"
#include "platform/rdo/pff_text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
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
    // Messages whose node names no folder of the store as parent, and the normal folder that
    // counts each: the first whose table lists it (tables of several folders may list it).
    std::unordered_map<uint32_t, uint32_t> countedIn;
    // Whether parent's own table lists nid (or is missing or damaged, when the node index, which
    // stands in for it, does): the rows of each parent asked about, read once.
    bool ParentLists(uint32_t parent, uint32_t nid);
    struct ParentRows {
        bool all = false;
        std::unordered_set<uint32_t> nids;
    };
    std::unordered_map<uint32_t, ParentRows> hierarchyRows;
    // Characters of the store's display name, the first part of every folder's path.
    size_t storeNameChars = 0;
    // The first read of the store's own parts (message store, top folder lookup) that went through
    // a B-tree page failing its checksum.
    std::string storeSuspect;
    // Why the message store could not be read ("" when it could).
    std::string storeDamage;

    // Our value of a stored one; throws BackendError for a type we do not carry.
    PropValue Convert(uint32_t tag, const pstfile::RawValue& raw);
    // A property as the report reads it: the texts it shows have a length limit past which the
    // value is damaged, transport headers are read in part, others as they are.
    static std::optional<pstfile::RawValue> Get(pstfile::PropertyContext& pc, uint32_t tag);
    static std::optional<pstfile::RawValue> Cell(pstfile::TableContext& table, size_t row, size_t column, uint32_t tag);

    // The folders and messages whose node names parent as theirs, in NID order: what a folder
    // holds when its own tables cannot be read. The node index is read once, when first asked.
    const std::vector<uint32_t>& NodesUnder(uint32_t parent);
    // Pages of the node index that NodesUnder had to pass over (damaged).
    size_t IndexPagesLost() const { return m_indexPagesLost; }

    // Whether the walk of the node index went through B-tree pages failing their checksum.
    const std::string& IndexSuspect() const { return m_indexSuspect; }

private:
    std::unique_ptr<std::unordered_map<uint32_t, std::vector<uint32_t>>> m_children;
    size_t m_indexPagesLost = 0;
    std::string m_indexSuspect;
};

// What names a folder in errors, and the first read of its items that went through a B-tree page
// failing its checksum: shared by the folder and the items and attachments it hands out.
struct FolderContext {
    wxString what;
    std::string suspect;
};

// Runs read; when it went through a B-tree page failing its checksum, notes that page in note
// (the first one only). The value is kept: the caller names the list it belongs to.
template <class Read>
auto Watching(pstfile::NodeDatabase& ndb, std::string& note, Read read) -> decltype(read())
{
    const uint64_t before = ndb.SuspectReads();
    auto noteIfSuspect = [&] {
        if (ndb.SuspectReads() != before && note.empty())
            note = ndb.SuspectPage();
    };
    if constexpr (std::is_void_v<decltype(read())>) {
        read();
        noteIfSuspect();
    } else {
        decltype(auto) result = read(); // a reference stays one
        noteIfSuspect();
        return result;
    }
}

// A set of 32-bit identifiers: a folder's table of a million rows keeps its NIDs in a few MB.
// While they come in rising order (as written stores list them) they are only appended.
class NidSet {
public:
    // Whether nid was added (false: it was there).
    bool Insert(uint32_t nid);

private:
    bool HashInsert(uint32_t nid);
    std::vector<uint32_t> m_rising;
    bool m_hashed = false;
    std::vector<uint32_t> m_slots; // 0 is empty; nid 0 is kept apart
    size_t m_size = 0;
    int m_shift = 64;
    bool m_zero = false;
};

// Runs read, turning the reader's FormatError into BackendError with what() in front; what is
// called only on failure (reads on the hot path).
template <class What, class Read>
auto ReadingLazy(const What& what, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const pstfile::FormatError& e) {
        throw BackendError(wxString(what()).utf8_string(), e.Cause());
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
    wxString FilePath() override { return m_file->path; }
    wxString StoreId() override;
    // The top of the IPM subtree; null when the file has no usable folder tree.
    std::shared_ptr<FolderSource> RootFolder() override;
    std::shared_ptr<FolderSource> FolderByEntryId(const wxString& entryId) override;

    // The file's node database: what this pass has cost (WorkDone) and may cost (PassBudget).
    // A store is one pass: every logon (a tree fill, a report) opens its stores afresh.
    const pstfile::NodeDatabase& Database() const { return m_file->ndb; }
    pstfile::NodeDatabase& Database() { return m_file->ndb; }

    static wxString MakeStoreId(const std::vector<uint8_t>& recordKey, const wxString& path);
    static wxString MakeEntryId(const std::vector<uint8_t>& recordKey, uint32_t nid);

private:
    std::shared_ptr<FolderSource> TopFolder();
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
    // Entries the node index may have held on pages that were lost, and reads through B-tree pages
    // failing their checksum.
    Gaps ReadGapParts(FolderList list) override;
    // Notes a read made for the list elsewhere that went through a page failing its checksum.
    void NoteSuspect(FolderList list, const std::string& suspect);
    // Notes damage of the store itself, named with this folder's subfolders.
    void NoteDamage(const std::string& damage) { m_storeDamage = damage; }
    int SubFolderCount() override;
    // Throws ListedElsewhere when the row names a folder shown elsewhere (or none), SubtreeRefused
    // when the subfolder lies past the depth read or the path limit or the pass's budget, and
    // BackendError when it cannot be read.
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
        // Why the list cannot be handed out at all (the pass's budget would be passed).
        std::string failure;
        std::string failureCause; // the same without the folder and the file
        std::shared_ptr<pstfile::TableContext> table;
        std::vector<uint32_t> recovered;
        // Set when the node index is damaged as well: what its lost pages held may be missing.
        std::string lostCause;
        // The first read of the list that went through a B-tree page failing its checksum.
        std::string suspect;
        // Rows handed out and rows refused as repeats, by row; the NIDs rows named.
        std::vector<bool> asked, refused;
        NidSet named;
        size_t Count() const { return table ? table->RowCount() : recovered.size(); }
    };
    struct Lookup {
        bool done; // false: the node index could not be searched there
        std::optional<pstfile::NodeEntry> node;
    };
    Lookup LookUp(uint32_t nid, std::string& suspect);
    // Whose an object this folder lists is by its node: this folder's, another folder's of the
    // store (which the node names), or no folder's.
    enum class Owner { This, Other, None };
    Owner OwnerOf(const pstfile::NodeEntry& node, std::string& suspect);
    // Refuses (BackendError) a row naming an object an earlier row of the list named.
    void RefuseRepeat(Listing& listing, size_t row, uint32_t nid, const std::function<wxString()>& what, const char* kind);
    wxString Text(uint16_t id, const std::optional<wxString>& fallback);
    // The list, read when first asked for; List throws BackendError when it cannot be handed out.
    Listing& Read(uint32_t tableType);
    Listing& List(uint32_t tableType);

    std::shared_ptr<PstFile> m_file;
    uint32_t m_nid;
    std::vector<uint32_t> m_path; // ancestors, then this folder
    size_t m_pathChars;           // of the display path, the store's name first
    std::optional<size_t> m_nameChars; // of the name its path was charged with, when listed
    RowValues m_row;
    std::shared_ptr<FolderContext> m_context;
    const wxString& m_what;
    pstfile::LazyProperties m_properties;
    Listing m_hierarchy, m_contents;
    std::string m_storeDamage;
};

// A message: its own properties answer, read when first needed. When those cannot be read, its
// contents-table row answers what it holds; a message found through the node index has no row.
class PstMessage : public MessageSource {
public:
    // folder names the folder in errors and keeps what the item's reads went through; the item's
    // own description is made only for an error. contents is null for a message found through the
    // node index. node: the message's node when it was looked up.
    PstMessage(std::shared_ptr<PstFile> file, std::shared_ptr<pstfile::TableContext> contents, size_t row,
               uint32_t nid, const std::optional<pstfile::NodeEntry>& node, std::shared_ptr<FolderContext> folder);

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
    template <class Read>
    auto Watched(Read read) -> decltype(read())
    {
        return Watching(m_file->ndb, m_folder->suspect, read);
    }

    std::shared_ptr<pstfile::TableContext> m_contents;
    size_t m_row;
    std::shared_ptr<FolderContext> m_folder;
    pstfile::Message m_message;
};

class PstAttachment : public AttachmentSource {
public:
    // folder, row and index name the attachment in errors.
    PstAttachment(std::shared_ptr<PstFile> file, std::unique_ptr<pstfile::PropertyContext> properties,
                  std::shared_ptr<FolderContext> folder, size_t row, int index);
    std::optional<PropValue> Property(uint32_t tag) override;

private:
    std::shared_ptr<PstFile> m_file;
    std::unique_ptr<pstfile::PropertyContext> m_properties;
    std::shared_ptr<FolderContext> m_folder;
    size_t m_row;
    int m_index;
};

} // namespace rdo
