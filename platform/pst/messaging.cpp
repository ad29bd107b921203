#include "platform/pst/messaging.h"

#include <algorithm>
#include <unordered_set>

namespace pstfile {

PropertyContext& LazyProperties::Get()
{
    if (m_pc)
        return *m_pc;
    if (m_failure)
        throw *m_failure;
    try {
        if (m_sub) {
            m_pc = std::make_unique<PropertyContext>(m_ndb, m_sub->dataBid, m_sub->subBid);
        } else if (m_node) {
            m_pc = std::make_unique<PropertyContext>(m_ndb, m_node->dataBid, m_node->subBid);
        } else {
            const std::optional<NodeEntry> node = m_ndb.FindNode(m_nid);
            if (!node)
                throw FormatError(m_ndb.Path(), "node " + std::to_string(m_nid) + " is missing");
            m_pc = std::make_unique<PropertyContext>(m_ndb, node->dataBid, node->subBid);
        }
    } catch (const FormatError& e) {
        m_failure = e;
        throw;
    }
    return *m_pc;
}

PropertyContext* LazyProperties::TryGet()
{
    if (!m_pc && !m_failure) {
        try {
            Get();
        } catch (const FormatError&) {
            // Kept in m_failure.
        }
    }
    return m_pc.get();
}

std::unique_ptr<TableContext> OpenTable(NodeDatabase& ndb, uint32_t nid)
{
    const std::optional<NodeEntry> node = ndb.FindNode(nid);
    if (!node)
        return nullptr;
    return std::make_unique<TableContext>(ndb, node->dataBid, node->subBid);
}

// A table naming one attachment in several rows would count it as often: each is kept where it is
// first named. Small tables, the most of them, are checked in place.
void Message::KeepFirstOfEach(std::vector<Row>& rows)
{
    auto same = [](const Row& a, const Row& b) { return !a.failure && !b.failure && a.nid == b.nid; };
    bool repeats = false;
    if (rows.size() <= 16) {
        for (size_t i = 1; i < rows.size() && !repeats; ++i)
            repeats = std::any_of(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i),
                                  [&](const Row& r) { return same(r, rows[i]); });
    } else {
        std::vector<uint32_t> sorted;
        sorted.reserve(rows.size());
        for (const Row& r : rows) {
            if (!r.failure)
                sorted.push_back(r.nid);
        }
        std::sort(sorted.begin(), sorted.end());
        repeats = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
    }
    if (repeats) {
        std::unordered_set<uint32_t> seen;
        std::erase_if(rows, [&](const Row& r) { return !r.failure && !seen.insert(r.nid).second; });
    }
}

const std::vector<Message::Row>& Message::Attachments()
{
    if (!m_tableRead) {
        PropertyContext& pc = Properties();
        if (const std::optional<SubnodeEntry> sub = pc.Children().Find(kNidAttachmentTable)) {
            // Kept only once the table could be opened: a failed open fails again when asked again.
            // Its rows are paid for whole when it opens: messages sharing one large table fail
            // there once the budget is spent, not row by row.
            TableContext table(m_ndb, sub->dataBid, sub->subBid);
            std::vector<Row> rows(table.RowCount());
            // A row block that cannot be read fails the attachments it holds, not the others.
            for (size_t row = 0; row < rows.size(); ++row) {
                try {
                    rows[row].nid = table.RowId(row);
                } catch (const FormatError& e) {
                    m_ndb.CheckBudget(); // a spent budget fails the whole list
                    rows[row].failure = e;
                }
            }
            KeepFirstOfEach(rows);
            m_attachments = std::move(rows);
        }
        m_tableRead = true;
    }
    return m_attachments;
}

size_t Message::AttachmentCount() { return Attachments().size(); }

std::unique_ptr<PropertyContext> Message::Attachment(size_t index)
{
    const std::vector<Row>& attachments = Attachments();
    if (index >= attachments.size())
        throw FormatError(m_ndb.Path(), "a message has no attachment " + std::to_string(index));
    if (attachments[index].failure)
        throw *attachments[index].failure;
    const uint32_t nid = attachments[index].nid;
    const std::optional<SubnodeEntry> sub = Properties().Children().Find(nid);
    if (!sub)
        throw FormatError(m_ndb.Path(), "attachment " + std::to_string(nid) + " is missing");
    return std::make_unique<PropertyContext>(m_ndb, sub->dataBid, sub->subBid);
}

} // namespace pstfile
