// Writes a store model as a PST (or OST) file that independent readers accept.
//
// Layout (WriteOptions::layout == Pst, the default): the root folder holds the IPM subtree (the
// model's root, "Top of Personal Folders" unless renamed) and a "Search Root"; the model's
// folders lie below the IPM subtree. Folder node identifiers are given in depth-first order of
// the model, starting at 0x8062; the IPM subtree is 0x8022 and the search root 0x8042. The
// message store's IPM subtree entry points at the IPM subtree, its wastebasket entry at a
// top-level folder named "Deleted Items" when the model has one.
//
// Layout Ost, as an offline store of a cached mailbox: the message store has no IPM subtree
// entry; the root folder holds "Root - Mailbox", "Root - Public" and the "Search Root".
// "Root - Mailbox" holds "IPM_SUBTREE" (the model's root under that name, its folders below it)
// with identifier 0x2142, where readers of offline stores look for it; "Root - Public" holds an
// empty "IPM_SUBTREE". The three other folders take the identifiers after the model's folders,
// which start at 0x8062 as in a PST. The header says "SO" (an OST).
//
// ANSI files hold every Unicode (0x001F) model value as an 8-bit (0x001E) one in Windows-1252;
// characters that code page lacks become '?'. 8-bit model values are written as their bytes.
#pragma once

#include "tests/support/pst_ndb.h"
#include "tests/support/store_model.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pst {

inline constexpr uint32_t kNidMessageStore = 0x21;
inline constexpr uint32_t kNidRootFolder = 0x122;
inline constexpr uint32_t kNidIpmSubtree = 0x8022;
inline constexpr uint32_t kNidOstIpmSubtree = 0x2142;
inline constexpr uint32_t kNidSearchRoot = 0x8042;
inline constexpr uint32_t kNidFirstModelFolder = 0x8062;

enum class Layout { Pst, Ost };

// Damage for tests of readers: the node named stays in the tables that list it (its folder's
// contents table, its parent's hierarchy table, with every column intact) and in the node index;
// only its own data (a property context or a table) is spoilt.
enum class Damage {
    // The first heap page of the property context has a wrong heap signature (0x00 for 0xEC);
    // its block's trailer and CRC are right (they match the spoilt bytes).
    HeapSignature,
    // The bytes are right but the first block's trailer CRC is wrong (inverted).
    BlockCrc,
};

struct WriteOptions {
    Format format = Format::Unicode;
    Encoding encoding = Encoding::None; // of data blocks; internal blocks are never encoded
    bool compress = false;              // Unicode4k only: see NdbOptions::compress
    bool shortEnd = false;              // see NdbOptions::shortEnd
    Layout layout = Layout::Pst;
    bool headerAllocationFirst = true;  // see LtpOptions::headerFirst

    Damage damage = Damage::HeapSignature;
    // Top-level messages (normal and hidden, any folder) by subject whose property context is
    // damaged. Attachments and embedded messages only as the three sets below say.
    std::set<std::string> damagedMessages;
    // Messages by subject whose attachment table is damaged (its first block); the attachments
    // it lists are whole.
    std::set<std::string> damagedAttachmentTables;
    // Attachments by file name (AttachFileName) whose property context is damaged; an embedded
    // message inside one is whole.
    std::set<std::string> damagedAttachments;
    // Embedded messages by subject whose property context is damaged; the attachment that holds
    // one is whole.
    std::set<std::string> damagedEmbeddedMessages;
    // Folders of the model (the root included) by name whose property context is damaged.
    std::set<std::string> damagedFolders;
    // Folders of the model (the root included) by name whose hierarchy or contents table is
    // damaged (its first block, as above); the nodes it lists are whole.
    std::set<std::string> damagedHierarchyTables;
    std::set<std::string> damagedContentsTables;
    // The message store's property context is damaged: no display name, record key or subtree.
    bool damagedMessageStore = false;
    // Folders of the model by name whose row their parent's hierarchy table holds twice.
    std::set<std::string> foldersListedTwice;
    // See NdbOptions::nodeHook.
    decltype(NdbOptions::nodeHook) nodeHook;
};

// Writes the store to `path`. The file is written beside it under a temporary name and renamed
// into place, so `path` holds either its old content or the whole new store; nothing else is
// created or left behind. Throws WriteError (with the reason) on failure, and for options that
// do not go together (compress with a 512-byte-page format).
void WriteStore(const model::StoreModel& store, const std::string& path, const WriteOptions& options);
void WriteStore(const model::StoreModel& store, const std::string& path);

// More items for a folder, asked for once per folder of the model as the writer reaches it
// (parents before children); they follow the folder's own items. For stores too large to hold
// whole: the writer keeps one folder's items at a time.
using ItemSource = std::function<std::vector<model::ItemModel>(const model::FolderModel& folder)>;
void WriteStore(const model::StoreModel& store, const std::string& path, const WriteOptions& options,
                const ItemSource& items);

// A store "Mailbox" whose Inbox holds one mail of this subject, in the given form, ending after
// its last page (a 4 KiB-page file is 17 MB otherwise): for tests that change one byte of a file.
void WriteOneMail(const std::string& path, Format format, const std::string& subject);
// The offset of the node B-tree's root page, as the header of a file of that form gives it.
size_t NodeTreeRoot(const std::string& bytes, Format format);

} // namespace pst
