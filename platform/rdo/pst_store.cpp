#include "platform/rdo/pst_store.h"

#include <wx/filename.h>

#include <algorithm>
#include <bit>
#include <utility>

namespace rdo {

namespace {
constexpr uint16_t kDisplayName = 0x3001;
constexpr uint16_t kRecordKey = 0x0FF9;
constexpr uint16_t kIpmSubtreeEntryId = 0x35E0;
constexpr uint16_t kSubject = 0x0037;
// Flag bytes before the record key, and the folder's NID after it.
constexpr size_t kFlagsSize = 4;
constexpr size_t kIdSize = 4;

uint32_t IdentifierAtEnd(const std::vector<uint8_t>& entryId)
{
    return pstfile::Le32(entryId.data() + entryId.size() - kIdSize);
}

// Subjects may start with the normalisation marker: "\x01" and the length of a prefix.
wxString WithoutSubjectPrefix(const wxString& subject)
{
    if (!subject.empty() && subject[0] == wxUniChar(1))
        return subject.Mid(2);
    return subject;
}
} // namespace

PstFile::PstFile(const wxString& p, int codePage)
    : path(p),
      text(codePage),
      ndb(p.utf8_string())
{
}

const std::vector<uint32_t>& PstFile::NodesUnder(uint32_t parent)
{
    if (!m_children) {
        auto children = std::make_unique<std::unordered_map<uint32_t, std::vector<uint32_t>>>();
        // Damaged pages are passed over and counted, never thrown.
        const uint64_t suspectBefore = ndb.SuspectReads();
        m_indexPagesLost = ndb.ForEachNode([&](const pstfile::NodeEntry& node) {
            const uint32_t type = pstfile::NidType(node.nid);
            // The root folder names itself as its parent.
            if (node.parent != node.nid &&
                (type == pstfile::kNidTypeNormalFolder || type == pstfile::kNidTypeSearchFolder ||
                 type == pstfile::kNidTypeNormalMessage))
                (*children)[node.parent].push_back(node.nid);
        });
        if (ndb.SuspectReads() != suspectBefore)
            m_indexSuspect = ndb.SuspectPage();
        // Pages of a damaged tree may be out of order.
        for (auto& [folder, nids] : *children) {
            std::sort(nids.begin(), nids.end());
            nids.erase(std::unique(nids.begin(), nids.end()), nids.end());
        }
        m_children = std::move(children);
    }
    static const std::vector<uint32_t> none;
    const auto it = m_children->find(parent);
    return it == m_children->end() ? none : it->second;
}

namespace {
struct ValueLimit {
    size_t bytes;
    bool prefix;
};

ValueLimit LimitOf(uint32_t tag)
{
    // Real names, addresses, classes and subjects stay under a few hundred characters, and file
    // names under the 255 of a Windows file name: a text the report shows that is longer than
    // 32 KiB (16,384 UTF-16 characters, 32,768 of an 8-bit code page) is damage, read no further.
    constexpr size_t kMaxShownText = 32 * 1024;
    // Other values: as large as the reader takes any.
    constexpr size_t kAny = 64u << 20;
    switch (PropId(tag)) {
    case kSubject:
    case 0x001A: // message class
    case 0x0042: // sent-representing name
    case 0x0C1A: // sender name
    case 0x0C1E: // sender address type
    case 0x0C1F: // sender address
    case 0x5D01: // sender SMTP address
    case kDisplayName:
    case 0x3613: // container class
    case 0x3703: // attachment extension
    case 0x3704: // attachment file name
    case 0x3707: // attachment long file name
        return {kMaxShownText, false};
    case 0x007D: // transport headers
        return {kTransportHeadersRead, true};
    default:
        return {kAny, false};
    }
}
} // namespace

std::optional<pstfile::RawValue> PstFile::Get(pstfile::PropertyContext& pc, uint32_t tag)
{
    const ValueLimit limit = LimitOf(tag);
    return pc.Get(PropId(tag), limit.bytes, limit.prefix);
}

std::optional<pstfile::RawValue> PstFile::Cell(pstfile::TableContext& table, size_t row, size_t column, uint32_t tag)
{
    const ValueLimit limit = LimitOf(tag);
    return table.Cell(row, column, limit.bytes, limit.prefix);
}

bool NidSet::Insert(uint32_t nid)
{
    if (!m_hashed) {
        if (m_rising.empty() || nid > m_rising.back()) {
            m_rising.push_back(nid);
            return true;
        }
        if (std::binary_search(m_rising.begin(), m_rising.end(), nid))
            return false;
        m_hashed = true;
        for (uint32_t v : std::exchange(m_rising, {}))
            HashInsert(v);
    }
    return HashInsert(nid);
}

bool NidSet::HashInsert(uint32_t nid)
{
    if (nid == 0)
        return !std::exchange(m_zero, true);
    if (2 * (m_size + 1) > m_slots.size()) {
        std::vector<uint32_t> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(64, old.size() * 2), 0);
        m_shift = 64 - static_cast<int>(std::countr_zero(m_slots.size()));
        m_size = 0;
        for (uint32_t v : old) {
            if (v != 0)
                HashInsert(v);
        }
    }
    // The high bits of a multiplicative hash: NIDs of one kind share their low five bits.
    const size_t mask = m_slots.size() - 1;
    for (size_t i = static_cast<size_t>((nid * 0x9E3779B97F4A7C15ull) >> m_shift);; i = (i + 1) & mask) {
        if (m_slots[i] == nid)
            return false;
        if (m_slots[i] == 0) {
            m_slots[i] = nid;
            ++m_size;
            return true;
        }
    }
}

PropValue PstFile::Convert(uint32_t tag, const pstfile::RawValue& raw)
{
    auto fail = [&](const wxString& why) {
        throw BackendError(wxString::Format("property 0x%08X: ", tag).utf8_string() + why.utf8_string());
    };
    auto expectSize = [&](size_t low, size_t high) {
        if (raw.data.size() < low || raw.data.size() > high)
            fail(wxString::Format("%zu bytes do not make a value of type 0x%04X", raw.data.size(), raw.type));
    };
    auto little = [&] {
        uint64_t v = 0;
        for (size_t i = raw.data.size(); i-- > 0;)
            v = v << 8 | raw.data[i];
        return v;
    };
    PropValue value;
    switch (raw.type) {
    case pstfile::kTypeInt32:
        expectSize(4, 4);
        value.type = PropType::Int32;
        value.integer = static_cast<int32_t>(little());
        break;
    case pstfile::kTypeInt64:
        expectSize(8, 8);
        value.type = PropType::Int64;
        value.integer = static_cast<int64_t>(little());
        break;
    case pstfile::kTypeBool:
        expectSize(1, 8);
        value.type = PropType::Bool;
        value.integer = raw.data[0] != 0 ? 1 : 0;
        break;
    case pstfile::kTypeTime:
        expectSize(8, 8);
        value.type = PropType::Time;
        value.filetime = little();
        break;
    case pstfile::kTypeString8:
    case pstfile::kTypeUnicode:
        value.type = PropType::String;
        value.text = raw.type == pstfile::kTypeUnicode ? text.Unicode(raw.data.data(), raw.data.size())
                                                       : text.Ansi(raw.data.data(), raw.data.size());
        if (PropId(tag) == kSubject)
            value.text = WithoutSubjectPrefix(value.text);
        break;
    case pstfile::kTypeBinary:
        value.type = PropType::Binary;
        value.binary = raw.data;
        break;
    default: fail(wxString::Format("values of type 0x%04X are not carried", raw.type));
    }
    return value;
}

namespace {
const std::string kStoreDamage = "the store's own properties cannot be read, so its name is the file's: ";
} // namespace

PstStore::PstStore(const wxString& path, int codePage) : m_displayName(wxFileName(path).GetName())
{
    try {
        m_file = std::make_shared<PstFile>(path, codePage);
    } catch (const pstfile::FormatError& e) {
        // The reader's message names the file and the reason.
        throw BackendError(e.what());
    }
    // A damaged message store leaves the store without a name of its own and without a subtree
    // entry; RootFolder then looks for the subtree below the root.
    try {
        pstfile::LazyProperties store(m_file->ndb, pstfile::kNidMessageStore);
        pstfile::PropertyContext& pc = Watching(m_file->ndb, m_file->storeSuspect, [&]() -> pstfile::PropertyContext& { return store.Get(); });
        if (auto name = Watching(m_file->ndb, m_file->storeSuspect, [&] { return PstFile::Get(pc, 0x3001001F); })) {
            const PropValue v = m_file->Convert(0x3001001F, *name);
            if (!v.text.empty())
                m_displayName = v.text;
        }
        if (auto key = pc.Get(kRecordKey); key && key->type == pstfile::kTypeBinary)
            m_file->recordKey = key->data;
        if (auto subtree = pc.Get(kIpmSubtreeEntryId); subtree && subtree->type == pstfile::kTypeBinary &&
                                                        subtree->data.size() == kFlagsSize + m_file->recordKey.size() + kIdSize)
            m_subtree = IdentifierAtEnd(subtree->data);
        m_storeRead = true;
    } catch (const pstfile::FormatError& e) {
        m_file->storeDamage = kStoreDamage + e.Cause();
    } catch (const BackendError& e) {
        m_file->storeDamage = kStoreDamage + e.Cause();
    }
    m_file->storeNameChars = m_displayName.length();
}

wxString PstStore::DisplayName() { return m_displayName; }

wxString PstStore::StoreId() { return MakeStoreId(m_file->recordKey, m_file->path); }

wxString PstStore::MakeStoreId(const std::vector<uint8_t>& recordKey, const wxString& path)
{
    return HexText(recordKey) + path;
}

wxString PstStore::MakeEntryId(const std::vector<uint8_t>& recordKey, uint32_t nid)
{
    std::vector<uint8_t> entryId(kFlagsSize, 0);
    entryId.insert(entryId.end(), recordKey.begin(), recordKey.end());
    for (int shift = 0; shift < 32; shift += 8)
        entryId.push_back(static_cast<uint8_t>(nid >> shift));
    return HexText(entryId);
}

std::shared_ptr<FolderSource> PstStore::RootFolder()
{
    // Reads of the store itself through pages failing their checksum are named with the top
    // folder's list of subfolders, the first thing shown of the store.
    std::shared_ptr<FolderSource> top = Watching(m_file->ndb, m_file->storeSuspect, [&] { return TopFolder(); });
    if (auto* folder = dynamic_cast<PstFolder*>(top.get())) {
        folder->NoteSuspect(FolderList::SubFolders, m_file->storeSuspect);
        folder->NoteDamage(m_file->storeDamage);
    }
    return top;
}

std::shared_ptr<FolderSource> PstStore::TopFolder()
{
    if (m_subtree) {
        if (std::shared_ptr<FolderSource> folder = FolderByNid(*m_subtree))
            return folder;
    }
    // A PST whose message store cannot be read: the folder the format makes for the top. A store
    // that names no subtree although it can be read is an OST, which keeps the top elsewhere.
    if (!m_storeRead) {
        if (std::shared_ptr<FolderSource> folder = FolderMadeForSubtree())
            return folder;
    }
    if (std::shared_ptr<FolderSource> folder = SubtreeBelowRoot())
        return folder;
    if (m_storeRead) {
        if (std::shared_ptr<FolderSource> folder = FolderMadeForSubtree())
            return folder;
    }
    // A store whose root can be read is never left out for want of a top folder.
    return FolderByNid(pstfile::kNidRootFolder);
}

std::shared_ptr<FolderSource> PstStore::FolderMadeForSubtree()
{
    std::optional<pstfile::NodeEntry> node;
    try {
        node = m_file->ndb.FindNode(pstfile::kNidIpmSubtree);
    } catch (const pstfile::FormatError&) {
        return nullptr; // the other ways may still find it
    }
    if (!node || node->parent != pstfile::kNidRootFolder)
        return nullptr;
    return FolderByNid(pstfile::kNidIpmSubtree);
}

// OST files name no subtree: it is the folder "IPM_SUBTREE" below the root, or below the root's
// "Root - Mailbox" in a cached mailbox. Folders that cannot be read are passed over here; the
// tree fill names them.
std::shared_ptr<FolderSource> PstStore::SubtreeBelowRoot()
{
    std::shared_ptr<FolderSource> root = FolderByNid(pstfile::kNidRootFolder);
    if (!root)
        return nullptr;
    auto child = [](FolderSource& parent, const wxString& name) -> std::shared_ptr<FolderSource> {
        try {
            const int count = parent.SubFolderCount();
            for (int i = 0; i < count; ++i) {
                try {
                    std::shared_ptr<FolderSource> folder = parent.SubFolder(i);
                    if (folder->Name() == name)
                        return folder;
                } catch (const BackendError&) {
                }
            }
        } catch (const BackendError&) {
        }
        return nullptr;
    };
    if (std::shared_ptr<FolderSource> subtree = child(*root, "IPM_SUBTREE"))
        return subtree;
    if (std::shared_ptr<FolderSource> mailbox = child(*root, "Root - Mailbox"))
        return child(*mailbox, "IPM_SUBTREE");
    return nullptr;
}

std::shared_ptr<FolderSource> PstStore::FolderByEntryId(const wxString& entryId)
{
    std::optional<std::vector<uint8_t>> bytes = ParseHex(entryId);
    const std::vector<uint8_t>& recordKey = m_file->recordKey;
    if (!bytes || bytes->size() != kFlagsSize + recordKey.size() + kIdSize)
        return nullptr;
    const auto key = bytes->begin() + kFlagsSize;
    if (std::any_of(bytes->begin(), key, [](uint8_t b) { return b != 0; }) ||
        !std::equal(recordKey.begin(), recordKey.end(), key))
        return nullptr;
    return FolderByNid(IdentifierAtEnd(*bytes));
}

std::shared_ptr<FolderSource> PstStore::FolderByNid(uint32_t nid)
{
    const uint32_t type = pstfile::NidType(nid);
    if (type != pstfile::kNidTypeNormalFolder && type != pstfile::kNidTypeSearchFolder)
        return nullptr;
    const auto node = Reading(wxString::Format("cannot read folder %u of '%s'", nid, m_file->path),
                              [&] { return m_file->ndb.FindNode(nid); });
    if (!node)
        return nullptr;
    return std::make_shared<PstFolder>(m_file, nid, std::vector<uint32_t>{}, PstFolder::RowValues{});
}

} // namespace rdo
