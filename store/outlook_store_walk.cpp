// The folder walk: every item of a folder, through the date filter, into a statistics record.
#include "outlook_store.h"
#include "store/ole_date.h"

namespace dasl {
namespace {
const wxString Tag(const char* tag)
{
    return wxString("http://schemas.microsoft.com/mapi/proptag/") + tag;
}
} // namespace
const wxString Subject = Tag("0x0037001F");
const wxString MessageClass = Tag("0x001A001F");
const wxString AttachExtension = Tag("0x3703001F");
const wxString SenderName = Tag("0x0C1A001F");
const wxString SenderAddrType = Tag("0x0C1E001F");
const wxString SenderEmail = Tag("0x0C1F001F");
const wxString TransportHeaders = Tag("0x007D001E");
} // namespace dasl

namespace {
constexpr long kEmbeddedItem = 5;
constexpr long kByReference = 4;
const wxString kUnknown = kUnknownText;

// A size as stored, a signed 32-bit number: only a damaged store holds a negative one, which
// counts as 0 rather than lowering the totals it joins.
std::uint64_t SizeInBytes(std::int32_t stored)
{
    return stored < 0 ? 0 : static_cast<std::uint64_t>(stored);
}

// Takes over a VARIANT a call returned, so that it is cleared on every path.
COleVariant Own(const VARIANT& returned)
{
    COleVariant owned;
    static_cast<VARIANT&>(owned) = returned;
    return owned;
}

wxString TextOf(const VARIANT& value)
{
    return value.vt == VT_BSTR ? wxString(BstrToWString(value.bstrVal)) : wxString();
}

wxString ItemTypeName(const wxString& folderClass)
{
    // Wide literals: narrow ones would be converted through the locale on every item.
    static const struct {
        const wchar_t* folderClass;
        const wchar_t* typeName;
    } table[] = {
        {L"IPF.Journal", L"Journal"}, {L"IPF.StickyNote", L"StickyNote"},   {L"IPF.Contact", L"Contact"},
        {L"IPF.Appointment", L"Appointment"}, {L"IPF.Task", L"Task"},
    };
    for (const auto& row : table)
        if (folderClass.CmpNoCase(row.folderClass) == 0)
            return row.typeName;
    return L"Email";
}

// The properties the server takes an item's date from, in its order.
const wxString kDateProperties[] = {dasl::Tag("0x0E060040"), dasl::Tag("0x00390040"), dasl::Tag("0x30070040"),
                                     dasl::Tag("0x30080040")};

// Whether an item whose date could not be read holds a date at all: one that has none of its
// date properties is undated, which is no failure. A property that cannot be read may be one.
bool HoldsADate(CRdoMail& item)
{
    for (const wxString& property : kDateProperties) {
        try {
            if (Own(item.GetPropertyValue(DispArg(property).Get())).vt != VT_EMPTY)
                return true;
        } catch (const CException&) {
            return true;
        }
    }
    return false;
}

// The attachment type: the extension property, else the file name from its last dot (the whole
// name when it has none), else "Unknown...".
wxString AttachmentTypeName(CRdoAttachment& attachment, COutlookStore::ItemFailure& failure)
{
    wxString type;
    failure.Guard([&] { type = TextOf(Own(attachment.GetPropertyValue(DispArg(dasl::AttachExtension).Get()))); });
    if (type.empty()) {
        failure.Guard([&] {
            const wxString fileName = attachment.GetFileName();
            const int dot = fileName.Find('.', true);
            type = dot == wxNOT_FOUND ? fileName : fileName.Mid(dot);
        });
    }
    return type.empty() ? kUnknown : type;
}

// Counts attachment r into record and returns its size (0 when it cannot be read).
std::uint64_t CollectAttachment(CRdoAttachments& attachments, long r, CFolderStats* record,
                                COutlookStore::ItemFailure& failure)
{
    CRdoAttachment attachment;
    failure.Guard([&] { attachment.AttachDispatch(attachments.GetAttachmentAt(DispArg(r).Get())); });
    if (!attachment.m_lpDispatch) {
        failure.Note(wxString::Format("no attachment at position %ld", r));
        return 0;
    }

    std::uint64_t size = 0;
    failure.Guard([&] { size = SizeInBytes(static_cast<std::int32_t>(attachment.GetAttachmentSize())); });
    long type = 0;
    failure.Guard([&] { type = attachment.GetAttachmentType(); });
    if (type == kEmbeddedItem)
        record->AddEmbeddedCount(1);
    else if (type == kByReference)
        record->AddShortcutCount(1);

    CAttachmentTypeStats candidate;
    candidate.SetTypeName(AttachmentTypeName(attachment, failure));
    candidate.AddTotalSize(size);
    candidate.IncrementCount();
    record->AddAttachmentType(&candidate);
    return size;
}
} // namespace

// Sends the status text at most kInterval apart; a text held back is sent when the walk ends, so
// the line always finishes on the last item's subject.
class COutlookStore::StatusThrottle {
public:
    StatusThrottle(IStatusSink* sink, const Clock& clock) : m_sink(sink), m_clock(clock) {}
    StatusThrottle(const StatusThrottle&) = delete;
    StatusThrottle& operator=(const StatusThrottle&) = delete;
    ~StatusThrottle()
    {
        if (m_sink && m_pending)
            m_sink->SetText(m_text);
    }

    void Show(const wxString& text)
    {
        if (!m_sink)
            return;
        const auto now = m_clock();
        m_text = text;
        m_pending = m_sent && now - m_lastSent < kInterval;
        if (m_pending)
            return;
        m_sink->SetText(text);
        m_sent = true;
        m_lastSent = now;
    }

private:
    static constexpr std::chrono::steady_clock::duration kInterval =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / 30;
    IStatusSink* m_sink;
    const Clock& m_clock;
    bool m_sent = false;
    bool m_pending = false;
    std::chrono::steady_clock::time_point m_lastSent;
    wxString m_text;
};

void COutlookStore::CollectFolderStatistics(CRdoFolder& folder, CFolderStats* record)
{
    m_walkGaps = WalkGaps();
    if (m_bStop)
        return;
    // A folder whose items cannot be listed is not an empty one.
    CRdoItems items;
    long n = 0;
    try {
        items.AttachDispatch(folder.GetItems());
        if (!items.m_lpDispatch) {
            m_walkGaps.itemListUnread = true;
            m_walkGaps.reason = "the folder gives no item list";
            return;
        }
        n = items.GetItemCount();
    } catch (const CException& e) {
        m_walkGaps.itemListUnread = true;
        m_walkGaps.reason = DescribeFailure(e);
        return;
    }

    StatusThrottle status(m_pStatusWnd, m_clock);
    int lastPosition = -1;
    for (long w = 1; w <= n && !m_bStop; ++w) {
        // A stop requested through the flag meanwhile is kept whatever the callback answers.
        if (m_pfnStopCallback && m_pfnStopCallback(m_pStopContext, 0)) {
            m_bStop = 1;
            break;
        }
        // The bar moves for every item, skipped ones too; only a new position reaches it.
        const int position = static_cast<int>(static_cast<std::int64_t>(w) * 100 / n);
        if (m_pProgressBar && position != lastPosition)
            m_pProgressBar->SetPosition(position);
        lastPosition = position;
        CollectItem(items, w, record, status);
    }
    // A stopped walk is not reported, so what its list could not vouch for does not matter.
    if (!m_bStop)
        m_walkGaps.listGaps = ReadGapCausesOf(items);
}

// Items not fetched and items read in part share one reason: the first in walk order.
void COutlookStore::NoteItemGap(long& count, const wxString& reason)
{
    if (m_walkGaps.unreadItems + m_walkGaps.itemsReadInPart == 0)
        m_walkGaps.reason = reason;
    ++count;
}

void COutlookStore::ItemFailure::Note(const wxString& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    m_reason = reason;
}

void COutlookStore::CollectItem(CRdoItems& items, long w, CFolderStats* record, StatusThrottle& status)
{
    CRdoMail item;
    try {
        item.AttachDispatch(items.GetItemAt(DispArg(w).Get()));
    } catch (const CException& e) {
        NoteItemGap(m_walkGaps.unreadItems, DescribeFailure(e));
        return;
    }
    if (!item.m_lpDispatch) {
        NoteItemGap(m_walkGaps.unreadItems, wxString::Format("no item at position %ld", w));
        return;
    }
    // The subject only feeds the status line: no figure depends on it.
    try {
        status.Show(GetPropertyString(&item, dasl::Subject));
    } catch (const CException&) {
    }

    m_itemFailure.Clear();
    CountItem(item, record);
    if (m_itemFailure.Failed())
        NoteItemGap(m_walkGaps.itemsReadInPart, m_itemFailure.Reason());
}

// Every read that fails is noted in m_itemFailure and leaves its default in the figures.
void COutlookStore::CountItem(CRdoMail& item, CFolderStats* record)
{
    ItemFailure& failure = m_itemFailure;
    wxDateTime date; // stays invalid when the item has no date or it cannot be read
    try {
        date = OleDateToDateTime(item.GetItemDate());
    } catch (const CException& e) {
        if (HoldsADate(item))
            failure.Note(e);
    }
    if (!IsDateInFilter(date))
        return;

    wxString typeName = "Email";
    failure.Guard([&] { typeName = ItemTypeName(FolderClassFromMessageClass(GetPropertyString(&item, dasl::MessageClass))); });
    record->AddItemCount(1);
    CItemTypeStats itemType;
    itemType.SetTypeName(typeName);
    itemType.AddCount(1);
    record->AddItemType(&itemType);

    std::uint64_t size = 0;
    failure.Guard([&] { size = SizeInBytes(static_cast<std::int32_t>(item.GetItemSize())); });
    record->AddTotalSize(size);

    bool unread = false;
    failure.Guard([&] { unread = item.GetUnread(); });
    if (unread)
        record->AddUnreadCount(1);
    else
        record->AddReadCount(1);

    CRdoAttachments attachments;
    failure.Guard([&] { attachments.AttachDispatch(item.GetAttachments()); });
    if (!attachments.m_lpDispatch) {
        failure.Note("the item gives no attachment list");
        return;
    }
    long k = 0;
    failure.Guard([&] { k = attachments.GetAttachmentCount(); });
    record->AddAttachmentCount(static_cast<int>(k));

    std::uint64_t attachmentTotal = 0;
    for (long r = 1; r <= k && !m_bStop; ++r)
        attachmentTotal += CollectAttachment(attachments, r, record, failure);
    record->AddAttachmentSize(attachmentTotal);

    wxString name, address;
    GetSender(item, name, address);
    CSenderStats sender;
    sender.SetSenderName(name.empty() ? kUnknown : name);
    sender.SetSenderEmail(address.empty() ? kUnknown : address);
    sender.IncrementMailCount();
    sender.AddAttachmentCount(static_cast<int>(k));
    sender.AddMailSize(size);
    sender.AddAttachmentSize(attachmentTotal);
    record->AddSender(&sender);
}

wxString COutlookStore::GetPropertyString(CRdoMail* item, const wxString& daslName)
{
    const COleVariant value = Own(item->GetPropertyValue(DispArg(daslName).Get()));
    if (value.vt == VT_BSTR)
        return TextOf(value);
    if (value.vt == VT_DATE) {
        const wxDateTime date = OleDateToDateTime(value.date);
        return date.IsValid() ? date.Format("%Y-%m-%d") : wxString();
    }
    return wxString();
}
