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

// The attachment type: the extension property, else the file name from its last dot (the whole
// name when it has none), else "Unknown...".
wxString AttachmentTypeName(CRdoAttachment& attachment)
{
    wxString type;
    try {
        type = TextOf(Own(attachment.GetPropertyValue(DispArg(dasl::AttachExtension).Get())));
    } catch (const CException&) {
    }
    if (type.empty()) {
        try {
            const wxString fileName = attachment.GetFileName();
            const int dot = fileName.Find('.', true);
            type = dot == wxNOT_FOUND ? fileName : fileName.Mid(dot);
        } catch (const CException&) {
        }
    }
    return type.empty() ? kUnknown : type;
}

// Counts attachment r into record and returns its size (0 when it cannot be read).
std::uint64_t CollectAttachment(CRdoAttachments& attachments, long r, CFolderStats* record)
{
    CRdoAttachment attachment;
    try {
        attachment.AttachDispatch(attachments.GetAttachmentAt(DispArg(r).Get()));
    } catch (const CException&) {
        return 0;
    }
    if (!attachment.m_lpDispatch)
        return 0;

    std::uint64_t size = 0;
    try {
        size = SizeInBytes(static_cast<std::int32_t>(attachment.GetAttachmentSize()));
    } catch (const CException&) {
    }
    long type = 0;
    try {
        type = attachment.GetAttachmentType();
    } catch (const CException&) {
    }
    if (type == kEmbeddedItem)
        record->AddEmbeddedCount(1);
    else if (type == kByReference)
        record->AddShortcutCount(1);

    CAttachmentTypeStats candidate;
    candidate.SetTypeName(AttachmentTypeName(attachment));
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
}

void COutlookStore::NoteUnreadItem(const wxString& reason)
{
    if (m_walkGaps.unreadItems++ == 0)
        m_walkGaps.reason = reason;
}

void COutlookStore::CollectItem(CRdoItems& items, long w, CFolderStats* record, StatusThrottle& status)
{
    CRdoMail item;
    try {
        item.AttachDispatch(items.GetItemAt(DispArg(w).Get()));
    } catch (const CException& e) {
        NoteUnreadItem(DescribeFailure(e));
        return;
    }
    if (!item.m_lpDispatch) {
        NoteUnreadItem(wxString::Format("no item at position %ld", w));
        return;
    }
    try {
        status.Show(GetPropertyString(&item, dasl::Subject));
    } catch (const CException&) {
    }

    wxDateTime date; // stays invalid when the date cannot be read
    try {
        date = OleDateToDateTime(item.GetItemDate());
    } catch (const CException&) {
    }
    if (!IsDateInFilter(date))
        return;

    wxString typeName = "Email";
    try {
        typeName = ItemTypeName(FolderClassFromMessageClass(GetPropertyString(&item, dasl::MessageClass)));
    } catch (const CException&) {
    }
    record->AddItemCount(1);
    CItemTypeStats itemType;
    itemType.SetTypeName(typeName);
    itemType.AddCount(1);
    record->AddItemType(&itemType);

    std::uint64_t size = 0;
    try {
        size = SizeInBytes(static_cast<std::int32_t>(item.GetItemSize()));
    } catch (const CException&) {
    }
    record->AddTotalSize(size);

    bool unread = false;
    try {
        unread = item.GetUnread();
    } catch (const CException&) {
    }
    if (unread)
        record->AddUnreadCount(1);
    else
        record->AddReadCount(1);

    CRdoAttachments attachments;
    try {
        attachments.AttachDispatch(item.GetAttachments());
    } catch (const CException&) {
    }
    if (!attachments.m_lpDispatch)
        return;
    long k = 0;
    try {
        k = attachments.GetAttachmentCount();
    } catch (const CException&) {
    }
    record->AddAttachmentCount(static_cast<int>(k));

    std::uint64_t attachmentTotal = 0;
    for (long r = 1; r <= k && !m_bStop; ++r)
        attachmentTotal += CollectAttachment(attachments, r, record);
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
