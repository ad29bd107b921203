// The messaging layer: the message store, folders with their hierarchy and contents tables,
// messages and their attachments, each read when first asked for.
#pragma once

#include "platform/pst/ltp.h"

namespace pstfile {

inline constexpr uint32_t kNidMessageStore = 0x21;
inline constexpr uint32_t kNidRootFolder = 0x122;
// The folder the format creates for the top of the folders a user sees.
inline constexpr uint32_t kNidIpmSubtree = 0x8022;
inline constexpr uint32_t kNidAttachmentTable = 0x671;

// A node's property context, opened on first use; a failure is kept and thrown again.
class LazyProperties {
public:
    LazyProperties(NodeDatabase& ndb, uint32_t nid) : m_ndb(ndb), m_nid(nid) {}
    // For a node already looked up.
    LazyProperties(NodeDatabase& ndb, const NodeEntry& node) : m_ndb(ndb), m_nid(node.nid), m_node(node) {}
    // For a subnode (an attachment), whose blocks its parent's subnode tree gives.
    LazyProperties(NodeDatabase& ndb, const SubnodeEntry& sub) : m_ndb(ndb), m_nid(sub.nid), m_sub(sub) {}
    PropertyContext& Get();
    // The same, or null when it cannot be read.
    PropertyContext* TryGet();
    uint32_t Nid() const { return m_nid; }

private:
    NodeDatabase& m_ndb;
    uint32_t m_nid;
    std::optional<SubnodeEntry> m_sub;
    std::optional<NodeEntry> m_node;
    std::unique_ptr<PropertyContext> m_pc;
    std::optional<FormatError> m_failure;
};

// A table context of a top-level node; none when the store has no such node.
std::unique_ptr<TableContext> OpenTable(NodeDatabase& ndb, uint32_t nid);

class Message {
public:
    Message(NodeDatabase& ndb, uint32_t nid) : m_ndb(ndb), m_properties(ndb, nid) {}
    Message(NodeDatabase& ndb, const NodeEntry& node) : m_ndb(ndb), m_properties(ndb, node) {}
    PropertyContext& Properties() { return m_properties.Get(); }
    // Null when the message's own properties cannot be read.
    PropertyContext* TryProperties() { return m_properties.TryGet(); }
    // The attachments the message's attachment table lists, each once; 0 without a table.
    size_t AttachmentCount();
    // The property context of attachment index.
    std::unique_ptr<PropertyContext> Attachment(size_t index);

private:
    // One row of the attachment table: the attachment's NID, or why its row could not be read.
    struct Row {
        uint32_t nid = 0;
        std::optional<FormatError> failure;
    };
    // The attachment rows, in table order, each attachment once.
    const std::vector<Row>& Attachments();
    static void KeepFirstOfEach(std::vector<Row>& rows);
    NodeDatabase& m_ndb;
    LazyProperties m_properties;
    bool m_tableRead = false;
    std::vector<Row> m_attachments;
};

} // namespace pstfile
