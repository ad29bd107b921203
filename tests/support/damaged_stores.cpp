/*
 * Builds damaged PST files from store models for tests. Four functions first check that the model
 * holds the named message or attachment, then pass WriteStore options that ask it to spoil a block
 * checksum for that part. NodeEntryNamesOthersData writes an undamaged file while a node hook
 * records each top-level message's node entry. It then patches the bytes on disk so one entry
 * points at another message's data, leaving the page's old checksum in place. ZeroNodeIndexPage
 * works on an existing file only, walking the node index from its root to a leaf page and blanking
 * that page. When the damage cannot be made, the checks throw WriteError.
 */
#include "tests/support/damaged_stores.h"

#include "tests/support/pst_writer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace pst::damaged {

namespace {
// Options that ask WriteStore to spoil a block checksum. Each caller adds which part to spoil.
WriteOptions BadCrc()
{
    WriteOptions options;
    options.damage = Damage::BlockCrc;
    return options;
}

// The writer spoils only what it finds: a name the model lacks would give an undamaged store.
void Require(bool found, const std::string& what)
{
    if (!found)
        throw WriteError("the store has no " + what + " to damage");
}

// Visits every item depth-first, a folder's own items before its subfolders, which is the order
// NodeEntryNamesOthersData relies on. Messages embedded in attachments are not visited.
template <class Visit> void EachItem(const model::FolderModel& folder, Visit visit)
{
    for (const model::ItemModel& item : folder.items)
        visit(item);
    for (const model::FolderModel& sub : folder.subfolders)
        EachItem(sub, visit);
}

bool HasMessage(const model::StoreModel& store, const std::string& subject)
{
    bool found = false;
    EachItem(store.root, [&](const model::ItemModel& item) { found = found || item.Subject() == subject; });
    return found;
}

// With embeddedSubject the match is on the embedded message's subject, otherwise on the
// attachment's file name. An empty name never matches, so an empty fileName is never found.
bool HasAttachment(const model::StoreModel& store, const std::string& fileName, bool embeddedSubject)
{
    bool found = false;
    EachItem(store.root, [&](const model::ItemModel& item) {
        for (const model::AttachmentModel& a : item.attachments) {
            const std::string name = embeddedSubject ? (a.embedded ? a.embedded->Subject() : "") : a.FileName();
            found = found || (!name.empty() && name == fileName);
        }
    });
    return found;
}

// One top-level message's node as the writer recorded it: its NID and the block IDs of its data
// and its subnode tree.
struct NodeRef {
    uint32_t nid;
    uint64_t dataBid, subBid;
};

// Bytes of a Unicode node index entry up to its parent: NID, data BID and subnode BID.
Bytes EntryKey(const NodeRef& node)
{
    Bytes b;
    Put64(b, node.nid);
    Put64(b, node.dataBid);
    Put64(b, node.subBid);
    return b;
}
} // namespace

void MessageProperties(const model::StoreModel& store, const std::string& path, const std::string& subject)
{
    Require(HasMessage(store, subject), "message '" + subject + "'");
    WriteOptions options = BadCrc();
    options.damagedMessages = {subject};
    WriteStore(store, path, options);
}

void AttachmentTable(const model::StoreModel& store, const std::string& path, const std::string& subject)
{
    Require(HasMessage(store, subject), "message '" + subject + "'");
    WriteOptions options = BadCrc();
    options.damagedAttachmentTables = {subject};
    WriteStore(store, path, options);
}

void AttachmentProperties(const model::StoreModel& store, const std::string& path, const std::string& fileName)
{
    Require(HasAttachment(store, fileName, false), "attachment '" + fileName + "'");
    WriteOptions options = BadCrc();
    options.damagedAttachments = {fileName};
    WriteStore(store, path, options);
}

void EmbeddedMessage(const model::StoreModel& store, const std::string& path, const std::string& subject)
{
    Require(HasAttachment(store, subject, true), "embedded message '" + subject + "'");
    WriteOptions options = BadCrc();
    options.damagedEmbeddedMessages = {subject};
    WriteStore(store, path, options);
}

void NodeEntryNamesOthersData(const model::StoreModel& store, const std::string& path, const std::string& subject,
                              const std::string& donor)
{
    // Top-level messages reach the node index in the model's order: a folder's items, then its
    // subfolders.
    std::vector<std::string> subjects;
    EachItem(store.root, [&](const model::ItemModel& item) { subjects.push_back(item.Subject()); });
    std::vector<NodeRef> messages;
    WriteOptions options;
    options.nodeHook = [&](NdbWriter&, uint32_t nid, uint64_t& dataBid, uint64_t& subBid) {
        // The low five bits of a NID hold its type, so only normal messages are kept, in the order
        // the writer reaches them.
        if ((nid & 0x1F) == kNidNormalMessage)
            messages.push_back({nid, dataBid, subBid});
    };
    WriteStore(store, path, options);
    // Pairing subjects with nodes by position works only when each visited item produced exactly
    // one message node.
    if (messages.size() != subjects.size())
        throw WriteError("the messages written are not the model's");
    std::map<std::string, NodeRef> bySubject;
    // emplace keeps the first entry, so with duplicate subjects the name maps to the earliest
    // message.
    for (size_t i = 0; i < subjects.size(); ++i)
        bySubject.emplace(subjects[i], messages[i]);
    Require(bySubject.count(subject) != 0, "message '" + subject + "'");
    Require(bySubject.count(donor) != 0 && donor != subject, "other message '" + donor + "'");

    Bytes file;
    {
        std::ifstream in(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const NodeRef target = bySubject.at(subject);
    const Bytes key = EntryKey(target);
    const auto found = std::search(file.begin(), file.end(), key.begin(), key.end());
    // The 24-byte key must occur exactly once; otherwise the patch could land on the wrong bytes.
    if (found == file.end() || std::search(found + 1, file.end(), key.begin(), key.end()) != file.end())
        throw WriteError("the node entry of '" + subject + "' is not found once");
    const size_t at = static_cast<size_t>(found - file.begin());
    Bytes dataBid;
    Put64(dataBid, bySubject.at(donor).dataBid);
    // Offset 8 in the entry is its data BID. Only that field changes, so the NID still finds the
    // entry.
    std::copy(dataBid.begin(), dataBid.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8));

    // A 512-byte page: entries, then at 496 its type, signature, CRC (at 500) and BID.
    const size_t page = at - at % 512;
    // The stored CRC is read little-endian from bytes 500 to 503. For example, an entry at offset
    // 1300 lies in the page at 1024, whose CRC is at 1524.
    uint32_t stored = 0;
    for (int i = 3; i >= 0; --i)
        stored = stored << 8 | file.at(page + 500 + static_cast<size_t>(i));
    // The CRC covers the first 496 bytes. If the donor's data BID equals the target's, nothing
    // changed and the page still passes, so this throws.
    if (Crc(file.data() + page, 496) == stored)
        throw WriteError("the changed page still passes its checksum");
    // The whole file is rewritten with the patch, and the page's CRC is left as it was written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out.flush())
        throw WriteError("cannot write " + path);
}

size_t ZeroNodeIndexPage(const std::string& path, uint64_t nid)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto le64 = [&](size_t at) {
        uint64_t v = 0;
        for (size_t i = 8; i-- > 0;)
            v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
        return v;
    };
    // A page's entries come first; its count, entry size and level sit in its trailer.
    size_t page = NodeTreeRoot(bytes, Format::Unicode);
    // A nonzero level byte marks an intermediate page, so the walk stops at the leaf, whose level
    // is zero.
    while (bytes.at(page + 491) != 0) {
        const size_t entries = static_cast<uint8_t>(bytes.at(page + 488));
        const size_t size = static_cast<uint8_t>(bytes.at(page + 490));
        size_t k = 0;
        // Picks the last entry whose key is at most nid, or the first entry when nid is below all
        // keys. For example, keys 0x21, 0x100 and 0x400 with nid 0x200 give k = 1.
        while (k + 1 < entries && le64(page + (k + 1) * size) <= nid)
            ++k;
        page = le64(page + k * size + 16); // the child's offset, after its key and block ID
    }
    // Reading to the end set the stream's eof and fail bits; without clearing them, seekp and
    // write would do nothing.
    file.clear();
    file.seekp(static_cast<std::streamoff>(page));
    file.write(std::string(512, '\0').data(), 512);
    if (!file.flush())
        throw WriteError("cannot zero the node index page of " + path);
    return page;
}

} // namespace pst::damaged
