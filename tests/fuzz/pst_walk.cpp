#include "tests/fuzz/pst_walk.h"

#include "platform/pst/messaging.h"
#include "platform/rdo/pst_store.h"

#include <filesystem>
#include <set>

namespace pstfuzz {

namespace {
constexpr uint16_t kIpmSubtreeEntryId = 0x35E0;
constexpr uint32_t kNidTypeAssocContentsTable = 0x0F;
// Deeper than any real store nests; a damaged hierarchy may nest without end.
constexpr int kMaxDepth = 64;

// How far one read may carry a meter past the pass's budget before the next read is refused: a
// block inflates to 64 KiB at most, one list (a table's rows, a subnode tree) holds at most an
// object per 64 bytes of the file, one text handed out is at most a path of 32,767 characters.
constexpr uint64_t kOneReadBytes = 64 * 1024;
constexpr uint64_t kBytesPerListed = 64;
constexpr uint64_t kOneReadText = 32767;

// Throws Finding once the reader's work passes its budget for the pass (NodeDatabase::PassBudget)
// by more than one read's worth: the reader refuses every read past it, so a walk that goes on
// spending has a read that does not pass the budget. Checked after every part of a walk, so that
// a costly input stops early rather than running into the fuzzer's time limit.
class WorkBound {
public:
    WorkBound(const pstfile::NodeDatabase& ndb, const char* walk) : m_ndb(ndb), m_walk(walk) {}
    void Check() const
    {
        const pstfile::Budget& work = m_ndb.WorkDone();
        const pstfile::Budget& budget = m_ndb.PassBudget();
        const uint64_t bytes = budget.bytes + kOneReadBytes;
        const uint64_t objects = budget.objects + m_ndb.FileSize() / kBytesPerListed + 1;
        const uint64_t names = budget.names + kOneReadText;
        const uint64_t paths = budget.paths + kOneReadText;
        if (work.bytes > bytes || work.objects > objects || work.names > names || work.paths > paths)
            throw Finding(std::string(m_walk) + " spent " + std::to_string(work.bytes) + " block bytes, " +
                          std::to_string(work.objects) + " objects, " + std::to_string(work.names) +
                          " name and " + std::to_string(work.paths) + " path characters (a pass may spend " +
                          std::to_string(budget.bytes) + ", " + std::to_string(budget.objects) + ", " +
                          std::to_string(budget.names) + " and " + std::to_string(budget.paths) +
                          ") for a file of " + std::to_string(m_ndb.FileSize()) + " bytes");
    }
    void Record(uint64_t& bytes, uint64_t& entries) const
    {
        bytes = m_ndb.WorkDone().bytes;
        entries = m_ndb.WorkDone().objects;
    }

private:
    const pstfile::NodeDatabase& m_ndb;
    const char* m_walk;
};

class Walker {
public:
    explicit Walker(pstfile::NodeDatabase& ndb) : m_ndb(ndb), m_work(ndb, "the reader's walk") {}

    // Runs one part; a FormatError ends only that part.
    template <class Part> void Guarded(Part part)
    {
        try {
            part();
        } catch (const pstfile::FormatError&) {
            ++m_counts.formatErrors;
        }
        m_work.Check();
    }

    void AllValues(pstfile::PropertyContext& pc)
    {
        for (uint32_t tag : pc.Tags()) {
            Guarded([&] {
                if (pc.Get(static_cast<uint16_t>(tag >> 16)))
                    ++m_counts.values;
            });
        }
    }

    // Every cell of every row; calls row(rowId) for each row whose cells could be read.
    template <class Row> void AllRows(pstfile::TableContext& table, Row row)
    {
        const size_t columns = table.ColumnCount();
        for (size_t r = 0; r < table.RowCount(); ++r) {
            Guarded([&] {
                for (size_t c = 0; c < columns; ++c) {
                    Guarded([&] {
                        if (table.Cell(r, c))
                            ++m_counts.values;
                    });
                }
                ++m_counts.tableRows;
                row(table.RowId(r));
            });
        }
    }

    void StoreProperties(std::optional<uint32_t>& subtree)
    {
        Guarded([&] {
            pstfile::LazyProperties store(m_ndb, pstfile::kNidMessageStore);
            pstfile::PropertyContext& pc = store.Get();
            AllValues(pc);
            if (auto id = pc.Get(kIpmSubtreeEntryId); id && id->data.size() >= 4)
                subtree = pstfile::Le32(id->data.data() + id->data.size() - 4);
        });
    }

    void Folder(uint32_t nid, int depth)
    {
        const uint32_t type = pstfile::NidType(nid);
        if (depth > kMaxDepth || (type != pstfile::kNidTypeNormalFolder && type != pstfile::kNidTypeSearchFolder) ||
            !m_folders.insert(nid).second)
            return;
        ++m_counts.folders;
        Guarded([&] {
            pstfile::LazyProperties properties(m_ndb, nid);
            AllValues(properties.Get());
        });
        Guarded([&] {
            if (auto table = pstfile::OpenTable(m_ndb, pstfile::NidWithType(nid, pstfile::kNidTypeHierarchyTable)))
                AllRows(*table, [&](uint32_t child) { Folder(child, depth + 1); });
        });
        for (uint32_t contents : {static_cast<uint32_t>(pstfile::kNidTypeContentsTable), kNidTypeAssocContentsTable}) {
            Guarded([&] {
                if (auto table = pstfile::OpenTable(m_ndb, pstfile::NidWithType(nid, contents)))
                    AllRows(*table, [&](uint32_t item) { Message(item); });
            });
        }
    }

    void Message(uint32_t nid)
    {
        if (!m_messages.insert(nid).second)
            return;
        ++m_counts.messages;
        pstfile::Message message(m_ndb, nid);
        Guarded([&] { AllValues(message.Properties()); });
        Guarded([&] {
            const size_t count = message.AttachmentCount();
            for (size_t i = 0; i < count; ++i) {
                Guarded([&] {
                    std::unique_ptr<pstfile::PropertyContext> attachment = message.Attachment(i);
                    ++m_counts.attachments;
                    AllValues(*attachment);
                });
            }
        });
    }

    WalkCounts Counts() const
    {
        WalkCounts counts = m_counts;
        m_work.Record(counts.readerBytes, counts.readerEntries);
        return counts;
    }

private:
    pstfile::NodeDatabase& m_ndb;
    const WorkBound m_work;
    WalkCounts m_counts;
    std::set<uint32_t> m_folders, m_messages;
};

// What a report reads of an item and of an attachment.
const uint32_t kItemTags[] = {
    0x0037001F, 0x001A001F,                         // subject, message class
    0x0E070003, 0x0E080003,                         // flags, size
    0x0E060040, 0x00390040, 0x30070040, 0x30080040, // delivery, submit, creation, modification
    0x0C1A001F, 0x5D01001F, 0x0C1F001F,             // sender name, SMTP address, address
};
const uint32_t kAttachmentTags[] = {0x37050003, 0x0E200003, 0x3707001F, 0x3704001F, 0x3703001F};

// Each folder, item or attachment of a store takes a node or subnode entry and a table row:
// more than 16 bytes of the file in every form.
constexpr uint64_t kLeastBytesPerObject = 16;

class BackendWalker {
public:
    // What a walk may ask for: what the pass's budget lets the backend hand out (parts the file
    // shares count at each use), and the children of the lists being walked when it ran out, which
    // are asked for and refused: no more than the file holds.
    BackendWalker(rdo::PstStore& store, uint64_t fileSize, WalkCounts& counts)
        : m_store(store),
          m_budget(store.Database().PassBudget().objects + fileSize / kLeastBytesPerObject + 64),
          m_counts(counts),
          m_work(store.Database(), "the file backend's walk")
    {
    }

    // Runs one call; the errors the backend documents end only that call.
    template <class Call> void Guarded(Call call)
    {
        try {
            call();
        } catch (const rdo::BackendError&) {
            ++m_counts.backendErrors;
        } catch (const pstfile::FormatError&) {
            ++m_counts.backendErrors;
        }
        m_work.Check();
        m_work.Record(m_counts.backendBytes, m_counts.backendEntries);
    }

    void Store()
    {
        Guarded([&] { m_store.DisplayName(); });
        Guarded([&] { m_store.StoreId(); });
        std::shared_ptr<rdo::FolderSource> root;
        Guarded([&] { root = m_store.RootFolder(); });
        if (root)
            Folder(*root);
    }

private:
    // One more folder, item or attachment asked for.
    void Spend()
    {
        if (++m_spent > m_budget)
            throw Finding("the backend was asked for more than " + std::to_string(m_budget) +
                          " folders, items and attachments: more than its budget lets it hand out");
    }

    // Asks for count() children one at a time as a report does, and visits each handed out.
    template <class Count, class Get, class Visit> void Each(Count count, Get get, Visit visit)
    {
        int n = 0;
        Guarded([&] { n = count(); });
        for (int i = 0; i < n; ++i) {
            Spend();
            decltype(get(i)) child;
            Guarded([&] { child = get(i); });
            if (child)
                visit(*child);
        }
    }

    void Folder(rdo::FolderSource& folder)
    {
        ++m_counts.backendFolders;
        const wxString entryId = folder.EntryId();
        if (!m_tree.insert(entryId.utf8_string()).second)
            throw Finding("the backend handed out folder " + entryId.utf8_string() + " twice: a report counts it twice");
        Guarded([&] { folder.Name(); });
        Guarded([&] { folder.ContainerClass(); });
        // A report lists the tree first and opens each folder again by its entry ID to count it.
        std::shared_ptr<rdo::FolderSource> reopened;
        Guarded([&] { reopened = m_store.FolderByEntryId(entryId); });
        rdo::FolderSource& counted = reopened ? *reopened : folder;
        Each([&] { return counted.ItemCount(); }, [&](int i) { return counted.Item(i); },
             [&](rdo::MessageSource& item) { Item(item); });
        Each([&] { return folder.SubFolderCount(); }, [&](int i) { return folder.SubFolder(i); },
             [&](rdo::FolderSource& sub) { Folder(sub); });
    }

    void Item(rdo::MessageSource& item)
    {
        ++m_counts.backendItems;
        for (uint32_t tag : kItemTags)
            Guarded([&] { item.Property(tag); });
        Each([&] { return item.AttachmentCount(); }, [&](int a) { return item.Attachment(a); },
             [&](rdo::AttachmentSource& attachment) {
                 ++m_counts.backendAttachments;
                 for (uint32_t tag : kAttachmentTags)
                     Guarded([&] { attachment.Property(tag); });
             });
    }

    rdo::PstStore& m_store;
    const uint64_t m_budget;
    uint64_t m_spent = 0;
    WalkCounts& m_counts;
    const WorkBound m_work;
    std::set<std::string> m_tree; // entry IDs of the folders handed out
};

void WalkReader(const std::string& path, WalkCounts& counts)
{
    std::unique_ptr<pstfile::NodeDatabase> ndb;
    try {
        ndb = std::make_unique<pstfile::NodeDatabase>(path);
    } catch (const pstfile::FormatError&) {
        counts.formatErrors = 1;
        return;
    }
    Walker walker(*ndb);
    std::optional<uint32_t> subtree;
    walker.StoreProperties(subtree);
    walker.Folder(pstfile::kNidRootFolder, 0);
    if (subtree)
        walker.Folder(*subtree, 0);
    counts = walker.Counts();
}

void WalkBackend(const std::string& path, WalkCounts& counts)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    std::unique_ptr<rdo::PstStore> store;
    try {
        store = std::make_unique<rdo::PstStore>(wxString::FromUTF8(path), 1252);
    } catch (const rdo::BackendError&) {
        ++counts.backendErrors;
        return;
    }
    BackendWalker(*store, ec ? 0 : size, counts).Store();
}
} // namespace

WalkCounts WalkStore(const std::string& path)
{
    WalkCounts counts;
    WalkReader(path, counts);
    WalkBackend(path, counts);
    return counts;
}

} // namespace pstfuzz
