/*
 * Serves a message and its attachments as property bags over libpff items. Each object keeps the
 * shared PffFile alive and owns its item. Property reads go to a PffProperties over that item, and
 * an attachment fetched by index names itself "attachment N of" the message in errors.
 */
#include "tests/support/pff_reference/pff_message.h"

#include <utility>

namespace rdo {

PffMessage::PffMessage(std::shared_ptr<PffFile> file, PffItemPtr item, wxString what)
    : m_file(std::move(file)), m_item(std::move(item)), m_what(std::move(what)), m_properties(*m_file, m_item.get(), m_what)
{
}

std::optional<PropValue> PffMessage::Property(uint32_t tag) { return m_properties.Get(tag); }

int PffMessage::AttachmentCount()
{
    libpff_error_t* error = nullptr;
    int count = 0;
    int result = libpff_message_get_number_of_attachments(m_item.get(), &count, &error);
    return m_file->Count(result, count, error, "attachments", m_what);
}

std::shared_ptr<AttachmentSource> PffMessage::Attachment(int index)
{
    // The attachment's name is built before the fetch, so one text serves both the error and the
    // new attachment's own errors.
    const wxString what = wxString::Format("attachment %d of ", index) + m_what;
    libpff_error_t* error = nullptr;
    libpff_item_t* raw = nullptr;
    if (libpff_message_get_attachment(m_item.get(), index, &raw, &error) != 1)
        ThrowPffError("cannot read " + what, error);
    return std::make_shared<PffAttachment>(m_file, PffItemPtr(raw), what);
}

PffAttachment::PffAttachment(std::shared_ptr<PffFile> file, PffItemPtr item, wxString what)
    : m_file(std::move(file)), m_item(std::move(item)), m_properties(*m_file, m_item.get(), std::move(what))
{
}

std::optional<PropValue> PffAttachment::Property(uint32_t tag) { return m_properties.Get(tag); }

} // namespace rdo
