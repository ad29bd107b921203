#include "platform/pst/messaging.h"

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

TableContext* Message::Attachments()
{
    if (!m_tableRead) {
        PropertyContext& pc = Properties();
        m_tableRead = true;
        if (const std::optional<SubnodeEntry> sub = pc.Children().Find(kNidAttachmentTable))
            m_attachments = std::make_unique<TableContext>(m_ndb, sub->dataBid, sub->subBid);
    }
    return m_attachments.get();
}

size_t Message::AttachmentCount()
{
    TableContext* table = Attachments();
    return table ? table->RowCount() : 0;
}

std::unique_ptr<PropertyContext> Message::Attachment(size_t index)
{
    TableContext* table = Attachments();
    if (!table || index >= table->RowCount())
        throw FormatError("'" + m_ndb.Path() + "': a message has no attachment " + std::to_string(index));
    const uint32_t nid = table->RowId(index);
    const std::optional<SubnodeEntry> sub = Properties().Children().Find(nid);
    if (!sub)
        throw FormatError("'" + m_ndb.Path() + "': attachment " + std::to_string(nid) + " is missing");
    return std::make_unique<PropertyContext>(m_ndb, sub->dataBid, sub->subBid);
}

} // namespace pstfile
