// A message of a store file and its attachments, served as property bags.
#pragma once

#include "platform/rdo/backend.h"
#include "tests/support/pff_reference/pff_file.h"
#include "tests/support/pff_reference/pff_properties.h"

#include <memory>

namespace rdo {

// A message whose properties could not be fetched (libpff answers "unable to read item values",
// as for the rows of a damaged contents table) fails every property read and has no attachments.
class PffMessage : public MessageSource {
public:
    PffMessage(std::shared_ptr<PffFile> file, PffItemPtr item, wxString what);

    std::optional<PropValue> Property(uint32_t tag) override;
    int AttachmentCount() override;
    std::shared_ptr<AttachmentSource> Attachment(int index) override;

private:
    std::shared_ptr<PffFile> m_file;
    PffItemPtr m_item;
    wxString m_what;
    PffProperties m_properties;
};

class PffAttachment : public AttachmentSource {
public:
    PffAttachment(std::shared_ptr<PffFile> file, PffItemPtr item, wxString what);

    std::optional<PropValue> Property(uint32_t tag) override;

private:
    std::shared_ptr<PffFile> m_file;
    PffItemPtr m_item;
    PffProperties m_properties;
};

} // namespace rdo
