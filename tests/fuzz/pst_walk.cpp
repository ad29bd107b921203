#include "tests/fuzz/pst_walk.h"

#include "platform/pst/messaging.h"

#include <set>

namespace pstfuzz {

namespace {
constexpr uint16_t kIpmSubtreeEntryId = 0x35E0;
constexpr uint32_t kNidTypeAssocContentsTable = 0x0F;
// Deeper than any real store nests; a damaged hierarchy may nest without end.
constexpr int kMaxDepth = 64;

class Walker {
public:
    explicit Walker(pstfile::NodeDatabase& ndb) : m_ndb(ndb) {}

    // Runs one part; a FormatError ends only that part.
    template <class Part> void Guarded(Part part)
    {
        try {
            part();
        } catch (const pstfile::FormatError&) {
            ++m_counts.formatErrors;
        }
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

    WalkCounts Counts() const { return m_counts; }

private:
    pstfile::NodeDatabase& m_ndb;
    WalkCounts m_counts;
    std::set<uint32_t> m_folders, m_messages;
};
} // namespace

WalkCounts WalkStore(const std::string& path)
{
    std::unique_ptr<pstfile::NodeDatabase> ndb;
    try {
        ndb = std::make_unique<pstfile::NodeDatabase>(path);
    } catch (const pstfile::FormatError&) {
        WalkCounts counts;
        counts.formatErrors = 1;
        return counts;
    }
    Walker walker(*ndb);
    std::optional<uint32_t> subtree;
    walker.StoreProperties(subtree);
    walker.Folder(pstfile::kNidRootFolder, 0);
    if (subtree)
        walker.Folder(*subtree, 0);
    return walker.Counts();
}

} // namespace pstfuzz
