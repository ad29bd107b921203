#include "platform/pst/messaging.h"

#include <algorithm>
#include <unordered_set>

namespace pstfile {

PropertyContext& LazyProperties::Get()
{
    if (m_pc)
        return *m_pc;
    if (!m_failure.empty())
        throw FormatError(m_failure);
    try {
        if (m_sub) {
            m_pc = std::make_unique<PropertyContext>(m_ndb, m_sub->dataBid, m_sub->subBid);
        } else if (m_node) {
            m_pc = std::make_unique<PropertyContext>(m_ndb, m_node->dataBid, m_node->subBid);
        } else {
            const std::optional<NodeEntry> node = m_ndb.FindNode(m_nid);
            if (!node)
                throw FormatError("'" + m_ndb.Path() + "': node " + std::to_string(m_nid) + " is missing");
            m_pc = std::make_unique<PropertyContext>(m_ndb, node->dataBid, node->subBid);
        }
    } catch (const FormatError& e) {
        m_failure = e.what();
        throw;
    }
    return *m_pc;
}

PropertyContext* LazyProperties::TryGet()
{
    if (!m_pc && m_failure.empty()) {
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

const std::vector<uint32_t>& Message::Attachments()
{
    if (!m_tableRead) {
        PropertyContext& pc = Properties();
        if (const std::optional<SubnodeEntry> sub = pc.Children().Find(kNidAttachmentTable)) {
            TableContext table(m_ndb, sub->dataBid, sub->subBid);
            // Kept only once the whole table was read: a failed read fails again when asked again.
            std::vector<uint32_t> nids;
            for (size_t row = 0; row < table.RowCount(); ++row)
                nids.push_back(table.RowId(row));
            // A table naming one attachment in several rows would count it as often: each once,
            // where it is first named.
            if (nids.size() > 1) {
                std::vector<uint32_t> sorted = nids;
                std::sort(sorted.begin(), sorted.end());
                if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
                    std::unordered_set<uint32_t> seen;
                    std::erase_if(nids, [&](uint32_t nid) { return !seen.insert(nid).second; });
                }
            }
            m_attachments = std::move(nids);
        }
        m_tableRead = true;
    }
    return m_attachments;
}

size_t Message::AttachmentCount() { return Attachments().size(); }

std::unique_ptr<PropertyContext> Message::Attachment(size_t index)
{
    const std::vector<uint32_t>& attachments = Attachments();
    if (index >= attachments.size())
        throw FormatError("'" + m_ndb.Path() + "': a message has no attachment " + std::to_string(index));
    const uint32_t nid = attachments[index];
    const std::optional<SubnodeEntry> sub = Properties().Children().Find(nid);
    if (!sub)
        throw FormatError("'" + m_ndb.Path() + "': attachment " + std::to_string(nid) + " is missing");
    return std::make_unique<PropertyContext>(m_ndb, sub->dataBid, sub->subBid);
}

} // namespace pstfile
