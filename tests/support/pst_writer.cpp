/*
 * Writes an in-memory model store to a temporary file in the node-and-block layout that
 * `NdbWriter` and the heap/table builders produce, then renames the file over the target path.
 * `StoreWriter` numbers every model folder first, then writes each folder depth first: its
 * messages (with recipient tables, attachments and embedded messages as subnodes), then its
 * property node and three tables. Next come the nodes every store needs (store properties,
 * named-property map, root and search folders, empty template tables), and finally
 * `NdbWriter::Finish` with the next free index for each node type. `WriteOptions` can flag named
 * folders, messages, attachments or tables so that their blocks come out with a wrong CRC or a
 * spoiled heap signature. All node identifiers and subnode counters live in the one `StoreWriter`,
 * so one instance writes exactly one store.
 */
#include "tests/support/pst_writer.h"

#include "tests/support/pst_ltp.h"
#include "tests/support/store_builder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace pst {

namespace {
using model::FolderModel;
using model::ItemModel;
using model::PropTag;
namespace tag = model::tag;

// Fixed node identifiers of nodes that exist once per store, next to the folder and message nodes
// whose identifiers are counted.
constexpr uint32_t kNidNameToIdMap = 0x61;
constexpr uint32_t kNidSearchManagementQueue = 0x1E1;
constexpr uint32_t kNidSearchActivityList = 0x201;
constexpr uint32_t kNidHierarchyTemplate = 0x60D;
constexpr uint32_t kNidContentsTemplate = 0x60E;
constexpr uint32_t kNidAssocContentsTemplate = 0x60F;
constexpr uint32_t kNidSearchContentsTemplate = 0x610;
constexpr uint32_t kNidAttachmentTable = 0x671;
constexpr uint32_t kNidRecipientTable = 0x692;

// Property tags this file needs beyond those in `model::tag`; each ends in its property type.
constexpr PropTag kContentCount = 0x36020003;
constexpr PropTag kContentUnread = 0x36030003;
constexpr PropTag kSubfolders = 0x360A000B;
constexpr PropTag kAssocContentCount = 0x36170003;
constexpr PropTag kMessageStatus = 0x0E170003;
constexpr PropTag kSearchKey = 0x300B0102;
constexpr PropTag kAttachDataObject = 0x3701000D;
constexpr PropTag kObjectType = 0x0FFE0003;
constexpr PropTag kDisplayType = 0x39000003;
constexpr PropTag kRecordKey = 0x0FF90102;

// Column sets of the tables the writer builds. The same vector supplies a table's columns and the
// order of the values in each of its rows, so the two always agree.
const std::vector<PropTag> kHierarchyColumns{tag::DisplayName, kContentCount, kContentUnread, kSubfolders,
                                             tag::ContainerClass};
const std::vector<PropTag> kContentsColumns{tag::Importance,        tag::MessageClass, tag::Subject,
                                            tag::ClientSubmitTime,  tag::SentRepresentingName,
                                            tag::DisplayCc,         tag::DisplayTo,    tag::DeliveryTime,
                                            tag::MessageFlags,      tag::MessageSize,  kMessageStatus,
                                            tag::LastModificationTime};
const std::vector<PropTag> kAssocColumns{tag::MessageClass, tag::Subject, tag::MessageFlags, kMessageStatus,
                                         tag::DisplayName, tag::LastModificationTime};
const std::vector<PropTag> kAttachmentColumns{tag::AttachSize, tag::AttachFileName, tag::AttachMethod,
                                              tag::RenderingPosition};
const std::vector<PropTag> kRecipientColumns{tag::RecipientType, kObjectType, tag::DisplayName, tag::AddrType,
                                             tag::EmailAddress, kDisplayType, tag::SmtpAddress};

// Packs an int32 property value into four bytes, as `Put32` writes them.
Bytes Int32Bytes(int32_t v)
{
    Bytes b;
    Put32(b, static_cast<uint32_t>(v));
    return b;
}

// The values of `props` for a table's columns (model tags; stored as `StoredTag` gives).
TableRow RowFor(uint32_t id, const model::PropertyBag& props, const std::vector<PropTag>& columns, bool ansi)
{
    // Yields one optional value per column, in column order; a column the bag lacks becomes
    // `nullopt`, so every row has as many values as the table has columns.
    TableRow row;
    row.id = id;
    row.values.reserve(columns.size());
    for (PropTag c : columns) {
        const model::PropValue* v = props.Find(c);
        row.values.push_back(v ? std::optional<Bytes>(EncodeValue(c, *v, ansi)) : std::nullopt);
    }
    return row;
}

std::vector<Cell> CellsOf(const model::PropertyBag& props, bool ansi)
{
    std::vector<Cell> cells;
    // Reserves a few spare slots for the cells callers append afterwards, such as message status,
    // search key or an attachment's data object.
    cells.reserve(props.Size() + 4);
    for (const auto& [t, v] : props.All())
        cells.push_back({StoredTag(t, ansi), EncodeValue(t, v, ansi)});
    return cells;
}

// Appends a default cell only when the bag has no value for `t`; the tag goes in as given, without
// `StoredTag`.
void AddIfMissing(std::vector<Cell>& cells, const model::PropertyBag& props, PropTag t, Bytes value)
{
    if (!props.Has(t))
        cells.push_back({t, std::move(value)});
}

// Sums the page sizes; taken before any spoiling, and stored as an embedded message's size.
size_t TotalSize(const std::vector<Bytes>& pages)
{
    size_t n = 0;
    for (const auto& p : pages)
        n += p.size();
    return n;
}

// What one message or attachment build returns: its data block, its subnode block (0 when there is
// none, as the special nodes pass it), and the byte count of its property context pages.
struct Built {
    uint64_t dataBid = 0;
    uint64_t subBid = 0;
    size_t dataSize = 0;
};

// Copies the options that matter at the node and block level; OST is carried as a flag.
NdbOptions NdbOptionsOf(const WriteOptions& o)
{
    NdbOptions n;
    n.format = o.format;
    n.encoding = o.encoding;
    n.compress = o.compress;
    n.shortEnd = o.shortEnd;
    n.ost = o.layout == Layout::Ost;
    n.nodeHook = o.nodeHook;
    return n;
}

// Writes one store through one `NdbWriter`. `m_folderNids` maps each model folder to its
// identifier before any folder is written, and the `m_next*` counters keep increasing across the
// whole store, so identifiers never repeat.
class StoreWriter {
public:
    StoreWriter(const model::StoreModel& store, std::FILE* file, const WriteOptions& options, const ItemSource& source)
        : m_store(store), m_options(options), m_source(source), m_ndb(file, NdbOptionsOf(options)),
          m_ansi(options.format == Format::Ansi)
    {
        // Both LTP settings are fixed once, before any heap is built, and shared by every property
        // and table context of the store.
        m_ltp.headerFirst = options.headerAllocationFirst;
        m_ltp.wideHeapIds = options.format == Format::Unicode4k;
    }

    void Write()
    {
        // The order matters: folder ids must exist before `WriteSpecialNodes` looks up "Deleted
        // Items", and in an OST the mailbox root is numbered after every model folder.
        const bool ost = m_options.layout == Layout::Ost;
        m_ipmSubtree = ost ? kNidOstIpmSubtree : kNidIpmSubtree;
        AssignFolderIds(m_store.root, m_ipmSubtree);
        const uint32_t mailboxRoot = ost ? MakeNid(kNidNormalFolder, m_nextFolder++) : kNidRootFolder;
        const model::PropertyBag rootProps = WriteFolderTree(m_store.root, m_ipmSubtree, mailboxRoot);
        WriteSpecialNodes(mailboxRoot, rootProps);
        // One counter per node type, indexed by type, 32 in all; types the writer never uses keep
        // 0x400.
        std::vector<uint32_t> next(32, 0x400);
        // A folder and its three tables share one index, so the four types continue from the same
        // counter.
        next[kNidNormalFolder] = next[kNidHierarchyTable] = next[kNidContentsTable] =
            next[kNidAssocContentsTable] = m_nextFolder;
        next[kNidSearchFolder] = next[kNidSearchContentsTable] = 0x4000;
        next[kNidNormalMessage] = m_nextMessage;
        next[kNidAssocMessage] = m_nextAssoc;
        next[kNidAttachment] = next[kNidLtp] = m_nextSub;
        m_ndb.Finish(next);
    }

private:
    // Depth-first, parents before children, so that identifiers follow the tree.
    void AssignFolderIds(const FolderModel& folder, uint32_t nid)
    {
        // The root gets the caller's identifier (the IPM subtree); each subfolder gets the next
        // normal-folder index.
        m_folderNids[&folder] = nid;
        for (const FolderModel& sub : folder.subfolders)
            AssignFolderIds(sub, MakeNid(kNidNormalFolder, m_nextFolder++));
    }

    // Writes the folder and everything below it; its properties, for its row in its parent's
    // hierarchy table.
    model::PropertyBag WriteFolderTree(const FolderModel& folder, uint32_t nid, uint32_t parent)
    {
        // With a source, its items follow the model's own items; otherwise the model's items are
        // used directly and nothing is copied.
        const std::vector<ItemModel>* items = &folder.items;
        std::vector<ItemModel> all;
        if (m_source) {
            all = m_source(folder);
            all.insert(all.begin(), folder.items.begin(), folder.items.end());
            items = &all;
        }
        // `m_nextMessage` and `m_nextAssoc` are passed by reference, so message indices keep
        // running from folder to folder.
        const std::vector<TableRow> contents =
            WriteMessages(*items, kNidNormalMessage, m_nextMessage, nid, kContentsColumns);
        const std::vector<TableRow> assoc =
            WriteMessages(folder.associated, kNidAssocMessage, m_nextAssoc, nid, kAssocColumns);
        // Counts and unread totals come from the same item list that was written, source items
        // included.
        const model::PropertyBag props = FolderProps(folder, *items);
        all = {}; // the items are written: a large store holds one folder's at a time
        std::vector<TableRow> hierarchy;
        // Children are written before this folder's own nodes, since the hierarchy table needs
        // each child's properties.
        for (const FolderModel& sub : folder.subfolders) {
            const uint32_t subNid = m_folderNids.at(&sub);
            hierarchy.push_back(RowFor(subNid, WriteFolderTree(sub, subNid, nid), kHierarchyColumns, m_ansi));
            // A folder named in `foldersListedTwice` gets a second, identical row in its parent's
            // hierarchy table.
            if (m_options.foldersListedTwice.count(sub.name) != 0)
                hierarchy.push_back(hierarchy.back());
        }
        WriteFolder(nid, parent, props, hierarchy, contents, assoc, m_options.damagedFolders.count(folder.name) != 0,
                    m_options.damagedHierarchyTables.count(folder.name) != 0,
                    m_options.damagedContentsTables.count(folder.name) != 0);
        return props;
    }

    // The messages of a folder as top-level nodes, and their rows for the folder's table.
    std::vector<TableRow> WriteMessages(const std::vector<ItemModel>& items, uint32_t type, uint32_t& nextIndex,
                                        uint32_t folderNid, const std::vector<PropTag>& columns)
    {
        // Each item becomes a top-level node under the folder, and its row carries the same
        // identifier.
        std::vector<TableRow> rows;
        rows.reserve(items.size());
        for (const ItemModel& item : items) {
            const uint32_t nid = MakeNid(type, nextIndex++);
            // Damage is keyed on the subject, so every message sharing a flagged subject is
            // spoiled.
            const bool damaged = !m_options.damagedMessages.empty() &&
                                 m_options.damagedMessages.count(item.Subject()) != 0;
            const Built b = BuildMessage(item, damaged);
            m_ndb.AddNode(nid, b.dataBid, b.subBid, folderNid);
            rows.push_back(RowFor(nid, item.props, columns, m_ansi));
        }
        return rows;
    }

    // The one-argument form counts only the model's own items; it serves folders that have no
    // source items.
    model::PropertyBag FolderProps(const FolderModel& folder) const { return FolderProps(folder, folder.items); }
    model::PropertyBag FolderProps(const FolderModel& folder, const std::vector<ItemModel>& items) const
    {
        // A message adds to the unread count when `IsRead()` is false; a folder with three items,
        // one of them read, gets count 3 and unread 2.
        int32_t unread = 0;
        for (const ItemModel& item : items)
            unread += item.IsRead() ? 0 : 1;
        model::PropertyBag p;
        // An OST names the folder that holds the model's folders "IPM_SUBTREE".
        const bool ostTop = &folder == &m_store.root && m_options.layout == Layout::Ost;
        p.SetString(tag::DisplayName, ostTop ? std::string("IPM_SUBTREE") : folder.name)
            .SetInt32(kContentCount, static_cast<int32_t>(items.size()))
            .SetInt32(kContentUnread, unread)
            .SetBool(kSubfolders, !folder.subfolders.empty())
            .SetInt32(kAssocContentCount, static_cast<int32_t>(folder.associated.size()));
        if (!folder.containerClass.empty())
            p.SetString(tag::ContainerClass, folder.containerClass);
        return p;
    }

    // Spoils a property context as WriteOptions::damage says; true when the CRC is to be wrong.
    bool Spoil(std::vector<Bytes>& pages) const
    {
        // With `Damage::BlockCrc` the pages stay intact and only the CRC is written wrong;
        // otherwise byte 2 of the first page is zeroed and the CRC stays correct. `at` throws if
        // that page or byte is missing.
        if (m_options.damage == Damage::BlockCrc)
            return true;
        pages.at(0).at(2) = 0x00; // the heap signature
        return false;
    }

    // A folder is four nodes: its properties and its hierarchy, contents and hidden contents tables.
    void WriteFolder(uint32_t nid, uint32_t parent, const model::PropertyBag& props,
                     const std::vector<TableRow>& hierarchy, const std::vector<TableRow>& contents,
                     const std::vector<TableRow>& assoc, bool damaged = false, bool damagedHierarchy = false,
                     bool damagedContents = false)
    {
        // The subnode list takes its identifiers from the store-wide `m_nextSub` counter.
        SubnodeList subnodes(m_ndb, m_nextSub);
        std::vector<Bytes> pages = BuildPropertyContext(CellsOf(props, m_ansi), subnodes, m_ltp);
        const bool badCrc = damaged && Spoil(pages);
        m_ndb.AddNode(nid, m_ndb.WriteBlocks(pages, badCrc), subnodes.Write(), parent);
        // The three tables reuse the folder's index under their own node types, which is how a
        // folder's tables are found from its identifier.
        const uint32_t index = NidIndex(nid);
        WriteTable(MakeNid(kNidHierarchyTable, index), kHierarchyColumns, hierarchy, damagedHierarchy);
        WriteTable(MakeNid(kNidContentsTable, index), kContentsColumns, contents, damagedContents);
        // The hidden contents table has no damage option.
        WriteTable(MakeNid(kNidAssocContentsTable, index), kAssocColumns, assoc);
    }

    // Column tags as they are written to disk, adjusted by `StoredTag` for the ANSI format.
    std::vector<PropTag> Stored(const std::vector<PropTag>& columns) const
    {
        std::vector<PropTag> out;
        for (PropTag c : columns)
            out.push_back(StoredTag(c, m_ansi));
        return out;
    }

    void WriteTable(uint32_t nid, const std::vector<PropTag>& columns, const std::vector<TableRow>& rows,
                    bool damaged = false)
    {
        // Tables are top-level nodes with parent 0.
        WriteNode(
            nid, 0, [&](SubnodeList& s) { return BuildTableContext(Stored(columns), rows, s, m_ltp); }, damaged);
    }

    // Writes one top-level node: builds its pages against a fresh subnode list, optionally spoils
    // them, writes the data blocks, then the subnode block, then the node entry.
    template <typename Build> void WriteNode(uint32_t nid, uint32_t parent, Build build, bool damaged = false)
    {
        SubnodeList subnodes(m_ndb, m_nextSub);
        std::vector<Bytes> pages = build(subnodes);
        const bool badCrc = damaged && Spoil(pages);
        const uint64_t data = m_ndb.WriteBlocks(pages, badCrc);
        m_ndb.AddNode(nid, data, subnodes.Write(), parent);
    }

    // A message: its property context, and as subnodes its recipient table, its attachment
    // table and attachments, and any value too long for its heap.
    Built BuildMessage(const ItemModel& item, bool damaged = false)
    {
        // The property cells are taken before any default is added, so a value the item sets
        // always wins over the defaults.
        SubnodeList subs(m_ndb, m_nextSub);
        std::vector<Cell> cells = CellsOf(item.props, m_ansi);
        AddIfMissing(cells, item.props, kMessageStatus, Int32Bytes(0));
        AddIfMissing(cells, item.props, kSearchKey, Bytes(16, 0x5A));

        // The first message without recipients writes the empty table's blocks; every later one
        // adds a reference to the same block id. A 0 in `m_emptyRecipients` means none has been
        // written yet.
        if (item.recipients.empty()) {
            // Messages without recipients share one empty table, as Outlook's files do.
            if (m_emptyRecipients == 0)
                m_emptyRecipients = m_ndb.WriteBlocks(BuildTableContext(Stored(kRecipientColumns), {}, subs, m_ltp));
            else
                m_ndb.AddReference(m_emptyRecipients);
            subs.Add({kNidRecipientTable, m_emptyRecipients, 0});
        }
        std::vector<TableRow> recipients;
        // Recipient rows are numbered 0, 1, 2… by their position in the message.
        for (size_t i = 0; i < item.recipients.size(); ++i) {
            model::PropertyBag p = item.recipients[i].props;
            // Defaults are set on a copy, so the model's recipient is left unchanged.
            if (!p.Has(kObjectType))
                p.SetInt32(kObjectType, 6); // a mail user
            if (!p.Has(kDisplayType))
                p.SetInt32(kDisplayType, 0);
            recipients.push_back(RowFor(static_cast<uint32_t>(i), p, kRecipientColumns, m_ansi));
        }
        if (!recipients.empty())
            AddTableSubnode(subs, kNidRecipientTable, kRecipientColumns, recipients);

        // An attachment's node id and its row id are the same subnode id, so the table row points
        // at the attachment.
        if (!item.attachments.empty()) {
            std::vector<TableRow> rows;
            for (const model::AttachmentModel& a : item.attachments) {
                const uint32_t nid = subs.NewNid(kNidAttachment);
                // Attachments are built before the attachment table, since their node ids go into
                // its rows.
                const Built b = BuildAttachment(a);
                subs.Add({nid, b.dataBid, b.subBid});
                rows.push_back(RowFor(nid, a.props, kAttachmentColumns, m_ansi));
            }
            AddTableSubnode(subs, kNidAttachmentTable, kAttachmentColumns, rows,
                            m_options.damagedAttachmentTables.count(item.Subject()) != 0);
        }
        // The cells are moved in last: attachments and their embedded messages write their blocks
        // first.
        std::vector<Bytes> pages = BuildPropertyContext(std::move(cells), subs, m_ltp);
        // The size is measured before spoiling, for use as an embedded message's object size.
        const size_t size = TotalSize(pages);
        const bool badCrc = damaged && Spoil(pages);
        return {m_ndb.WriteBlocks(pages, badCrc), subs.Write(), size};
    }

    Built BuildAttachment(const model::AttachmentModel& a)
    {
        SubnodeList subs(m_ndb, m_nextSub);
        std::vector<Cell> cells = CellsOf(a.props, m_ansi);
        // An embedded message is built in full, with its own subnodes, and stored as a
        // normal-message subnode of the attachment.
        if (a.embedded) {
            const Built inner =
                BuildMessage(*a.embedded, m_options.damagedEmbeddedMessages.count(a.embedded->Subject()) != 0);
            const uint32_t nid = subs.NewNid(kNidNormalMessage);
            subs.Add({nid, inner.dataBid, inner.subBid});
            // The data object value is eight bytes: the subnode id, then the inner message's
            // property context size.
            Bytes object;
            Put32(object, nid);
            Put32(object, static_cast<uint32_t>(inner.dataSize));
            cells.push_back({kAttachDataObject, std::move(object)});
        }
        std::vector<Bytes> pages = BuildPropertyContext(std::move(cells), subs, m_ltp);
        const size_t size = TotalSize(pages);
        // Attachment damage is keyed on the file name rather than on a separate flag.
        const bool badCrc = m_options.damagedAttachments.count(a.FileName()) != 0 && Spoil(pages);
        return {m_ndb.WriteBlocks(pages, badCrc), subs.Write(), size};
    }

    // A table stored as a subnode of `owner`; its own overflow values go into a nested subnode
    // list.
    void AddTableSubnode(SubnodeList& owner, uint32_t nid, const std::vector<PropTag>& columns,
                         const std::vector<TableRow>& rows, bool damaged = false)
    {
        SubnodeList inner(m_ndb, m_nextSub);
        std::vector<Bytes> pages = BuildTableContext(Stored(columns), rows, inner, m_ltp);
        const bool badCrc = damaged && Spoil(pages);
        owner.Add({nid, m_ndb.WriteBlocks(pages, badCrc), inner.Write()});
    }

    // Layout: four zero bytes, the store's record key, then the node id; with a 16-byte key the id
    // is 24 bytes.
    Bytes EntryId(uint32_t nid) const
    {
        Bytes b(4, 0);
        b.insert(b.end(), m_store.recordKey.begin(), m_store.recordKey.end());
        Put32(b, nid);
        return b;
    }

    // The nodes every store has besides its folder tree. `mailboxRoot` is the parent of the
    // model's root: the root folder, or in an OST "Root - Mailbox".
    void WriteSpecialNodes(uint32_t mailboxRoot, const model::PropertyBag& rootProps)
    {
        // Builds the message store node's properties; `validFolders` is a bitmask grown as each
        // folder entry id is added.
        const bool ost = m_options.layout == Layout::Ost;
        model::PropertyBag store;
        int32_t validFolders = 0x80; // search root
        store.SetBinary(kRecordKey, model::Binary(m_store.recordKey.begin(), m_store.recordKey.end()))
            .SetString(tag::DisplayName, m_store.displayName)
            .SetBinary(0x35E70102, EntryId(kNidSearchRoot))
            .SetInt32(0x67FF0003, 0); // no password
        // Only a PST stores the IPM subtree entry id here; an OST's subtree sits under "Root -
        // Mailbox".
        if (!ost) {
            store.SetBinary(0x35E00102, EntryId(kNidIpmSubtree));
            validFolders |= 0x01;
        }
        // Only a model folder named exactly "Deleted Items" that `Find` locates gets an entry id
        // and its bit.
        if (const FolderModel* bin = m_store.root.Find("Deleted Items")) {
            store.SetBinary(0x35E30102, EntryId(m_folderNids.at(bin)));
            validFolders |= 0x08;
        }
        store.SetInt32(0x35DF0003, validFolders);
        WriteNode(
            kNidMessageStore, 0, [&](SubnodeList& s) { return BuildPropertyContext(CellsOf(store, m_ansi), s, m_ltp); },
            m_options.damagedMessageStore);

        // The named property map. Readers insist on at least one entry, and some on a string
        // stream that is not empty; it holds two common properties that the model never uses:
        // reminder set (numeric, in the common property set) and "Keywords" (by name, in the
        // public strings).
        constexpr int32_t kBuckets = 251;
        // The hash below is `(id ^ (guidIndex << 1 | named)) % 251`; for reminder set, 0x8503 ^ 6
        // = 0x8505 = 34053, and 34053 % 251 = 168, so its bucket tag is 0x1000 + 168 = 0x10A8.
        constexpr uint32_t kReminderSet = 0x8503;
        constexpr uint16_t kFirstStreamGuid = 3, kPublicStrings = 2;
        model::Binary guid{0x08, 0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
        const Bytes keywords = Utf16("Keywords");
        // The string stream holds a 4-byte length followed by the UTF-16 name, so "Keywords"
        // starts at offset 0, which is why its entry below has id 0.
        model::Binary strings;
        Put32(strings, static_cast<uint32_t>(keywords.size()));
        PutBytes(strings, keywords);
        // An entry: the number or the name's offset (in the entry stream) or CRC (in a bucket),
        // the GUID index shifted left with the low bit set for a name, and the property's index.
        auto nameId = [](uint32_t id, uint16_t guidIndex, bool named, uint16_t index) {
            model::Binary e;
            Put32(e, id);
            Put16(e, static_cast<uint16_t>(guidIndex << 1 | (named ? 1 : 0)));
            Put16(e, index);
            return e;
        };
        // The entry stream lists both properties in index order 0 and 1; the buckets repeat them,
        // but with the name's CRC in place of its offset.
        model::Binary entries = nameId(kReminderSet, kFirstStreamGuid, false, 0);
        PutBytes(entries, nameId(0, kPublicStrings, true, 1));
        const uint32_t nameCrc = Crc(keywords.data(), keywords.size());
        // A map keeps buckets in ascending order; two entries that hash alike are concatenated
        // into one bucket value, and empty buckets get no property.
        std::map<uint32_t, model::Binary> buckets;
        PutBytes(buckets[(kReminderSet ^ (kFirstStreamGuid << 1)) % kBuckets], nameId(kReminderSet, kFirstStreamGuid, false, 0));
        PutBytes(buckets[(nameCrc ^ (kPublicStrings << 1 | 1)) % kBuckets], nameId(nameCrc, kPublicStrings, true, 1));
        model::PropertyBag names;
        names.SetInt32(0x00010003, kBuckets)
            .SetBinary(0x00020102, guid)
            .SetBinary(0x00030102, entries)
            .SetBinary(0x00040102, strings);
        for (const auto& [bucket, content] : buckets)
            names.SetBinary(model::MakeTag(static_cast<uint16_t>(0x1000 + bucket), model::PropType::Binary), content);
        WriteNode(kNidNameToIdMap, 0,
                  [&](SubnodeList& s) { return BuildPropertyContext(CellsOf(names, m_ansi), s, m_ltp); });

        FolderModel searchRoot;
        searchRoot.name = "Search Root";
        FolderModel parentOfTwo;
        // Two empty subfolders make `kSubfolders` true while all content counts stay 0.
        parentOfTwo.subfolders.resize(2); // for the subfolder flag only
        // The search root row and the IPM subtree row are shared by both layouts; `rootProps` is
        // what the model's root folder returned.
        const TableRow searchRow = RowFor(kNidSearchRoot, FolderProps(searchRoot), kHierarchyColumns, m_ansi);
        const TableRow ipmRow = RowFor(m_ipmSubtree, rootProps, kHierarchyColumns, m_ansi);
        if (!ost) {
            // In a PST the root folder is its own parent and lists the IPM subtree and the search
            // root.
            WriteFolder(kNidRootFolder, kNidRootFolder, FolderProps(parentOfTwo), {ipmRow, searchRow}, {}, {});
        } else {
            // Root - Mailbox over the model; Root - Public over an empty IPM_SUBTREE.
            const uint32_t publicRoot = MakeNid(kNidNormalFolder, m_nextFolder++);
            const uint32_t publicIpm = MakeNid(kNidNormalFolder, m_nextFolder++);
            FolderModel mailbox, pub, emptyIpm;
            mailbox.name = "Root - Mailbox";
            mailbox.subfolders.resize(1);
            pub.name = "Root - Public";
            pub.subfolders.resize(1);
            emptyIpm.name = "IPM_SUBTREE";
            parentOfTwo.subfolders.resize(3);
            // The OST root lists three children: the mailbox root, the public root and the search
            // root.
            WriteFolder(kNidRootFolder, kNidRootFolder, FolderProps(parentOfTwo),
                        {RowFor(mailboxRoot, FolderProps(mailbox), kHierarchyColumns, m_ansi),
                         RowFor(publicRoot, FolderProps(pub), kHierarchyColumns, m_ansi), searchRow},
                        {}, {});
            WriteFolder(mailboxRoot, kNidRootFolder, FolderProps(mailbox), {ipmRow}, {}, {});
            WriteFolder(publicRoot, kNidRootFolder, FolderProps(pub),
                        {RowFor(publicIpm, FolderProps(emptyIpm), kHierarchyColumns, m_ansi)}, {}, {});
            // The empty public IPM subtree is the one folder here whose parent is not the root
            // folder.
            WriteFolder(publicIpm, publicRoot, FolderProps(emptyIpm), {}, {}, {});
        }
        WriteFolder(kNidSearchRoot, kNidRootFolder, FolderProps(searchRoot), {}, {}, {});

        // Empty tables with the standard column sets, at fixed identifiers, with no rows and no
        // damage.
        WriteTable(kNidHierarchyTemplate, kHierarchyColumns, {});
        WriteTable(kNidContentsTemplate, kContentsColumns, {});
        WriteTable(kNidAssocContentsTemplate, kAssocColumns, {});
        WriteTable(kNidSearchContentsTemplate, kContentsColumns, {});
        WriteTable(kNidAttachmentTable, kAttachmentColumns, {});
        WriteTable(kNidRecipientTable, kRecipientColumns, {});
        // These two nodes have no data block and no subnodes.
        m_ndb.AddNode(kNidSearchManagementQueue, 0, 0, 0);
        m_ndb.AddNode(kNidSearchActivityList, 0, 0, 0);
    }

    // The store, options and source are held by reference, so they must outlive the writer.
    const model::StoreModel& m_store;
    const WriteOptions& m_options;
    const ItemSource& m_source;
    NdbWriter m_ndb;
    const bool m_ansi;
    LtpOptions m_ltp;
    std::map<const FolderModel*, uint32_t> m_folderNids;
    uint32_t m_ipmSubtree = kNidIpmSubtree;
    // Model folders are numbered from the index of `kNidFirstModelFolder`; the other counters
    // start at separate values so each node type has its own range.
    uint32_t m_nextFolder = NidIndex(kNidFirstModelFolder);
    uint32_t m_nextMessage = 0x10000;
    uint32_t m_nextAssoc = 0x8000;
    uint32_t m_nextSub = 0x400;
    // Block id of the shared empty recipient table, 0 until the first message without recipients
    // writes it.
    uint64_t m_emptyRecipients = 0;
};

// Removes a temporary file unless `path` is cleared first; closes it first when `file` is still
// open, so an exception during writing leaves no file behind.
struct TempFile {
    std::string path;
    std::FILE* file = nullptr;
    ~TempFile()
    {
        if (file)
            std::fclose(file);
        if (!path.empty())
            ::unlink(path.c_str());
    }
};
} // namespace

void WriteStore(const model::StoreModel& store, const std::string& path) { WriteStore(store, path, WriteOptions{}); }

void WriteStore(const model::StoreModel& store, const std::string& path, const WriteOptions& options)
{
    WriteStore(store, path, options, ItemSource{});
}

void WriteStore(const model::StoreModel& store, const std::string& path, const WriteOptions& options,
                const ItemSource& items)
{
    // Checked before any file is made, so a bad option never leaves a temporary file.
    if (options.compress && options.format != Format::Unicode4k)
        throw WriteError("only 4 KiB-page stores have compressed blocks");
    if (path.empty())
        throw WriteError("no path given for the store");
    TempFile tmp;
    // The temporary file sits beside the target so that `rename` can replace the target within the
    // same directory.
    std::string pattern = path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw WriteError("cannot create a file beside " + path + ": " + std::strerror(errno));
    tmp.path = pattern;
    // If `fdopen` fails, the descriptor is closed here, since no `FILE` owns it yet; the
    // destructor then unlinks the file by its path.
    tmp.file = ::fdopen(fd, "w+b");
    if (tmp.file == nullptr) {
        ::close(fd);
        throw WriteError("cannot open " + tmp.path + ": " + std::strerror(errno));
    }
    // A 1 MiB full buffer for the many small block writes.
    std::setvbuf(tmp.file, nullptr, _IOFBF, 1 << 20);
    StoreWriter(store, tmp.file, options, items).Write();
    // Write errors still in the buffer only show at `fclose`, so its result decides success;
    // `file` is cleared first so the destructor does not close it again.
    const bool closed = std::fclose(tmp.file) == 0;
    tmp.file = nullptr;
    if (!closed)
        throw WriteError("cannot write " + path + ": " + std::strerror(errno));
    // mkstemp makes the file private; a store is as readable as any other new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(tmp.path.c_str(), 0666 & ~mask);
    // The target is replaced only after a complete, closed file exists; on failure the temporary
    // file is removed.
    if (std::rename(tmp.path.c_str(), path.c_str()) != 0)
        throw WriteError("cannot replace " + path + ": " + std::strerror(errno));
    // Clearing the path keeps the destructor from unlinking the renamed store.
    tmp.path.clear();
}

// A store named "Mailbox" with one "Inbox" holding one mail with the given subject, in the given
// format and with `shortEnd` set.
void WriteOneMail(const std::string& path, Format format, const std::string& subject)
{
    WriteOptions options;
    options.format = format;
    options.shortEnd = true;
    WriteStore(model::Store("Mailbox").Add(model::Folder("Inbox").Add(model::Mail(subject))), path, options);
}

// Reads the little-endian integer at byte 188 (4 bytes, ANSI) or byte 224 (8 bytes, otherwise) of
// a file image; `at` throws if the image is too short.
size_t NodeTreeRoot(const std::string& bytes, Format format)
{
    const bool ansi = format == Format::Ansi;
    const size_t at = ansi ? 188 : 224;
    size_t root = 0;
    // Bytes are read from the highest down, each shifted in below the previous, so bytes 10 00 00
    // 00 at 188 give 0x10.
    for (size_t i = ansi ? 4 : 8; i-- > 0;)
        root = root << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return root;
}

} // namespace pst
