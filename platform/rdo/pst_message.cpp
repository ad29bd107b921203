#include "platform/rdo/pst_store.h"

namespace rdo {

namespace {
constexpr uint16_t kMessageFlags = 0x0E07;
constexpr uint32_t kHasAttachments = 0x10;
} // namespace

PstMessage::PstMessage(std::shared_ptr<PstFile> file, std::shared_ptr<pstfile::TableContext> contents, size_t row,
                       uint32_t nid, const std::optional<pstfile::NodeEntry>& node, std::shared_ptr<FolderContext> folder)
    : m_file(std::move(file)),
      m_contents(std::move(contents)),
      m_row(row),
      m_folder(std::move(folder)),
      m_message(node ? pstfile::Message(m_file->ndb, *node) : pstfile::Message(m_file->ndb, nid))
{
}

void PstMessage::CheckReadable()
{
    ReadingLazy([&] { return "cannot read " + What(); }, [&] { Watched([&] { m_message.Properties(); }); });
}

wxString PstMessage::What() const { return wxString::Format("item %zu of ", m_row) + m_folder->what; }

// Counted from its row alone when its own properties cannot be read.
pstfile::Message* PstMessage::Own()
{
    return Watched([&] { return m_message.TryProperties(); }) ? &m_message : nullptr;
}

std::optional<PropValue> PstMessage::Property(uint32_t tag)
{
    const uint16_t id = PropId(tag);
    auto what = [&] { return wxString::Format("cannot read property 0x%08X of ", tag) + What(); };
    // The message's own properties answer; rows written by other programs were seen to lag
    // behind them (sizes). When they cannot be read, the row answers what it holds.
    if (pstfile::Message* own = Own()) {
        const std::optional<pstfile::RawValue> raw =
            ReadingLazy(what, [&] { return Watched([&] { return PstFile::Get(own->Properties(), tag); }); });
        if (!raw)
            return std::nullopt;
        return m_file->Convert(tag, *raw);
    }
    // What the row does not hold is not known to be absent: the read fails with the reason.
    const std::optional<size_t> column = m_contents ? m_contents->Column(id) : std::nullopt;
    if (!column) {
        ReadingLazy(what, [&] { m_message.Properties(); }); // throws: the message cannot be read
        throw BackendError(what().utf8_string(), "the message's own properties cannot be read");
    }
    const std::optional<pstfile::RawValue> cell =
        ReadingLazy(what, [&] { return Watched([&] { return PstFile::Cell(*m_contents, m_row, *column, tag); }); });
    if (!cell)
        return std::nullopt;
    return m_file->Convert(tag, *cell);
}

int PstMessage::AttachmentCount()
{
    // Rows hold no attachments: a message whose own properties cannot be read fails here.
    pstfile::Message* own = Own();
    if (!own)
        CheckReadable();
    // The attachment table is read only for messages that say they have attachments.
    const auto flags = ReadingLazy([&] { return "cannot read " + What(); },
                                   [&] { return Watched([&] { return own->Properties().Get(kMessageFlags); }); });
    if (flags && flags->data.size() == 4 && (pstfile::Le32(flags->data.data()) & kHasAttachments) == 0)
        return 0;
    const size_t count = ReadingLazy([&] { return "cannot read the attachments of " + What(); },
                                     [&] { return Watched([&] { return own->AttachmentCount(); }); });
    return static_cast<int>(std::min<size_t>(count, 1u << 20));
}

std::shared_ptr<AttachmentSource> PstMessage::Attachment(int index)
{
    auto what = [&] { return wxString::Format("cannot read attachment %d of ", index) + What(); };
    pstfile::Message* own = Own();
    if (!own || index < 0)
        throw BackendError(what().utf8_string(), "the message cannot be read");
    auto properties = ReadingLazy(what, [&] { return Watched([&] { return own->Attachment(static_cast<size_t>(index)); }); });
    return std::make_shared<PstAttachment>(m_file, std::move(properties), m_folder, m_row, index);
}

PstAttachment::PstAttachment(std::shared_ptr<PstFile> file, std::unique_ptr<pstfile::PropertyContext> properties,
                             std::shared_ptr<FolderContext> folder, size_t row, int index)
    : m_file(std::move(file)), m_properties(std::move(properties)), m_folder(std::move(folder)), m_row(row),
      m_index(index)
{
}

std::optional<PropValue> PstAttachment::Property(uint32_t tag)
{
    auto what = [&] {
        return wxString::Format("cannot read property 0x%08X of attachment %d of item %zu of ", tag, m_index, m_row) +
               m_folder->what;
    };
    const std::optional<pstfile::RawValue> raw = ReadingLazy(what, [&] {
        return Watching(m_file->ndb, m_folder->suspect, [&] { return PstFile::Get(*m_properties, tag); });
    });
    if (!raw)
        return std::nullopt;
    return m_file->Convert(tag, *raw);
}

} // namespace rdo
