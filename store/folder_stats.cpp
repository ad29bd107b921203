#include "folder_stats.h"

#include <string>
#include <string_view>

#include <wx/wxcrt.h>

namespace {
wxString NumberText(int n)
{
    return wxString::Format("%d", n);
}

bool NoAddress(const wxString& email)
{
    return email.empty() || (email.length() == sizeof(kUnknownText) - 1 && email == kUnknownText);
}
} // namespace

namespace stats_detail {

// Addresses and extensions name the same thing in any letter case: they are compared as Lower()
// gives them, one character at a time, so no lowered copy of a long text is made.
namespace {
wxChar FoldedChar(wxChar c)
{
    return static_cast<wxChar>(wxTolower(c));
}
} // namespace

std::size_t ExactHash(const wxString& text)
{
    return std::hash<std::wstring_view>()(std::wstring_view(text.wc_str(), text.length()));
}

std::size_t FoldedHash(const wxString& text)
{
    // FNV-1a over the folded characters, then mixed so that the index's identity hash spreads it.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const wchar_t* chars = text.wc_str();
    for (std::size_t i = 0, n = text.length(); i < n; ++i) {
        h ^= static_cast<std::uint32_t>(FoldedChar(chars[i]));
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

bool SameFolded(const wxString& a, const wxString& b)
{
    const std::size_t n = a.length();
    if (b.length() != n)
        return false;
    const wchar_t* x = a.wc_str();
    const wchar_t* y = b.wc_str();
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] != y[i] && FoldedChar(x[i]) != FoldedChar(y[i]))
            return false;
    }
    return true;
}

// The exact name, and the address in any letter case: an address reaches the walk in whatever
// case each source gives it, while many senders may share one address and stay apart by name. A
// sender without an address (empty or unknown) is keyed by its name alone.
std::size_t SenderKeys::Hash(const CSenderStats& sender)
{
    const std::size_t h = ExactHash(sender.GetSenderName());
    const wxString& email = sender.GetSenderEmail();
    const std::size_t address = NoAddress(email) ? 0 : FoldedHash(email);
    return h ^ (address + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

bool SenderKeys::Same(const CSenderStats& a, const CSenderStats& b)
{
    if (a.GetSenderName() != b.GetSenderName())
        return false;
    const bool noAddress = NoAddress(a.GetSenderEmail());
    if (noAddress != NoAddress(b.GetSenderEmail()))
        return false;
    return noAddress || SameFolded(a.GetSenderEmail(), b.GetSenderEmail());
}

} // namespace stats_detail

wxString FormatSizeText(std::uint64_t bytes)
{
    if (bytes >= 1 && bytes <= 1024)
        return wxString(std::to_string(bytes)) + " byte";
    std::uint64_t kb = bytes >> 10;
    if ((bytes & 1023) >= 512)
        ++kb;
    return wxString(std::to_string(kb)) + " Kb";
}

void CFolderStats::SetFolderName(const wxString& name)
{
    m_path = FolderPath(name);
}

void CFolderStats::SetFolderPath(std::shared_ptr<const FolderPathList> paths, std::size_t index)
{
    m_path = FolderPath(std::move(paths), index);
}

wxString CFolderStats::GetFolderName() const
{
    return m_path.Text();
}

wxString CAttachmentTypeStats::GetCountText() const { return NumberText(m_nCount); }

wxString CSenderStats::GetMailCountText() const { return NumberText(m_nMailCount); }
wxString CSenderStats::GetAttachmentCountText() const { return NumberText(m_nAttachmentCount); }

wxString CItemTypeStats::GetCountText() const { return NumberText(m_nCount); }

wxString CFolderStats::GetItemCountText() const { return NumberText(m_nItemCount); }
wxString CFolderStats::GetReadCountText() const { return NumberText(m_nReadCount); }
wxString CFolderStats::GetUnreadCountText() const { return NumberText(m_nUnreadCount); }
wxString CFolderStats::GetAttachmentCountText() const { return NumberText(m_nAttachmentCount); }
wxString CFolderStats::GetEmbeddedCountText() const { return NumberText(m_nEmbeddedCount); }
wxString CFolderStats::GetShortcutCountText() const { return NumberText(m_nShortcutCount); }

void CFolderStats::AddSender(const CSenderStats* candidate)
{
    bool appended = false;
    CSenderStats& record = m_senders.FindOrAppend(*candidate, appended);
    if (appended) {
        record.SetSenderName(candidate->GetSenderName());
        record.SetSenderEmail(candidate->GetSenderEmail());
    }
    // Every merge is one mail, whatever the candidate counted; sizes are added in full 64 bits.
    record.IncrementMailCount();
    record.AddMailSize(candidate->GetMailSize());
    record.AddAttachmentCount(candidate->GetAttachmentCount());
    record.AddAttachmentSize(candidate->GetAttachmentSize());
}

void CFolderStats::AddAttachmentType(const CAttachmentTypeStats* candidate)
{
    bool appended = false;
    CAttachmentTypeStats& record = m_attachmentTypes.FindOrAppend(*candidate, appended);
    if (appended)
        record.SetTypeName(candidate->GetTypeName());
    record.IncrementCount();
    record.AddTotalSize(candidate->GetTotalSize());
}

void CFolderStats::AddItemType(const CItemTypeStats* candidate)
{
    bool appended = false;
    CItemTypeStats& record = m_itemTypes.FindOrAppend(*candidate, appended);
    if (appended)
        record.SetTypeName(candidate->GetTypeName());
    record.IncrementCount();
}

wxString FormatItemTypeText(const CFolderStats& folder)
{
    wxString text;
    for (const auto& type : *folder.GetItemTypeList()) {
        if (!type)
            continue;
        if (!text.empty())
            text += " , ";
        text += type->GetTypeName() + " (" + type->GetCountText() + ")";
    }
    return text;
}
