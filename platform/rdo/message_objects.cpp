// An item, its attachments collection and an attachment.
#include "platform/rdo/dispids.h"
#include "platform/rdo/objects.h"
#include "platform/rdo/property_values.h"
#include "platform/rdo/server_object.h"

#include <algorithm>
#include <string>

namespace rdo {

namespace {
// Member table of an item. MailFields takes one string argument, the DASL name, and the other
// members take none. The trailing true appears only on the members whose Call answers through
// ReturnObject.
const std::vector<MemberDef> kItemMembers = {
    {dispid::MailFields, kGet, {VT_BSTR}},
    {dispid::MailItemDate, kGet, {}},
    {dispid::MailSenderAddressText, kGet, {}},
    {dispid::MailSenderName, kGet, {}},
    {dispid::MailSize, kGet, {}},
    {dispid::MailUnread, kGet, {}},
    {dispid::MailAttachments, kGet, {}, true},
};

// AttachmentsItem is the only method here and takes one 32-bit position; AttachmentsCount is read
// as a property.
const std::vector<MemberDef> kAttachmentsMembers = {
    {dispid::AttachmentsCount, kGet, {}},
    {dispid::AttachmentsItem, kMethod, {VT_I4}, true},
};

const std::vector<MemberDef> kAttachmentMembers = {
    {dispid::AttachmentFields, kGet, {VT_BSTR}},
    {dispid::AttachmentFileName, kGet, {}},
    {dispid::AttachmentType, kGet, {}},
    {dispid::AttachmentSize, kGet, {}},
};

// A property read by DASL name; any other name is an error the object reports.
template <class Source>
HRESULT ReturnNamedProperty(Source& source, const wxString& daslName, VARIANT* result)
{
    // The parsed tag goes to the source unchanged, so any property the source holds can be read
    // this way. ReturnProperty turns an absent one into an empty result, not an error.
    const auto tag = ParseDaslName(daslName);
    if (!tag)
        throw BackendError("not a property name the server knows: " + std::string(daslName.utf8_str()));
    return ReturnProperty(result, source.Property(*tag));
}

class ItemObject : public SourceObject<MessageSource> {
public:
    explicit ItemObject(std::shared_ptr<MessageSource> item)
        : SourceObject(ObjectKind::Item, kItemMembers, std::move(item))
    {
    }

protected:
    HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) override
    {
        // There is one case per member of kItemMembers; any id not listed falls through to
        // DISP_E_MEMBERNOTFOUND below.
        switch (id) {
        case dispid::MailFields: return ReturnNamedProperty(*m_source, args.Text(0), result);
        case dispid::MailItemDate: return ReturnDate(result, ItemDate(*m_source));
        case dispid::MailSenderAddressText: return ReturnString(result, ItemSenderAddressText(*m_source));
        case dispid::MailSenderName: return ReturnString(result, ItemSenderName(*m_source));
        case dispid::MailSize: return ReturnLong(result, ItemSize(*m_source));
        case dispid::MailUnread: return ReturnBool(result, ItemUnread(*m_source));
        // The collection gets the same shared source as this item, so it holds its own reference
        // and outlives the release of the item object.
        case dispid::MailAttachments: return ReturnObject(result, NewAttachmentsObject(m_source));
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

class AttachmentsObject : public SourceObject<MessageSource> {
public:
    explicit AttachmentsObject(std::shared_ptr<MessageSource> item)
        : SourceObject(ObjectKind::Attachments, kAttachmentsMembers, std::move(item))
    {
    }

protected:
    HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) override
    {
        switch (id) {
        // A negative count from the source is shown as 0.
        case dispid::AttachmentsCount: return ReturnLong(result, std::max(0, m_source->AttachmentCount()));
        case dispid::AttachmentsItem: {
            // CollectionIndex turns the 1-based position into a 0-based index and throws for
            // anything outside the range. With 3 attachments, position 1 gives index 0, while 0 or
            // 4 throw.
            const int index = CollectionIndex(args.Long(0), m_source->AttachmentCount(), "attachment");
            // If the source answers no attachment for the index, NewAttachmentObject returns null
            // and the caller receives no object.
            return ReturnObject(result, NewAttachmentObject(m_source->Attachment(index)));
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

class AttachmentObject : public SourceObject<AttachmentSource> {
public:
    explicit AttachmentObject(std::shared_ptr<AttachmentSource> attachment)
        : SourceObject(ObjectKind::Attachment, kAttachmentMembers, std::move(attachment))
    {
    }

protected:
    HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) override
    {
        switch (id) {
        case dispid::AttachmentFields: return ReturnNamedProperty(*m_source, args.Text(0), result);
        case dispid::AttachmentFileName: return ReturnString(result, AttachmentFileName(*m_source));
        case dispid::AttachmentType: return ReturnLong(result, AttachmentType(*m_source));
        case dispid::AttachmentSize: return ReturnLong(result, AttachmentSize(*m_source));
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};
} // namespace

// Each factory returns null for a null source instead of building an object around nothing, so a
// missing item reads as no object.
IDispatch* NewItemObject(std::shared_ptr<MessageSource> item)
{
    return item ? new ItemObject(std::move(item)) : nullptr;
}

IDispatch* NewAttachmentsObject(std::shared_ptr<MessageSource> item)
{
    return item ? new AttachmentsObject(std::move(item)) : nullptr;
}

IDispatch* NewAttachmentObject(std::shared_ptr<AttachmentSource> attachment)
{
    return attachment ? new AttachmentObject(std::move(attachment)) : nullptr;
}

} // namespace rdo
