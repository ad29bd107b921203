#include "folder_stats.h"

#include <algorithm>
#include <string>

namespace {
wxString NumberText(int n)
{
    return wxString::Format("%d", n);
}

// Addresses and extensions name the same thing in any letter case.
wxString Folded(const wxString& text)
{
    return text.Lower();
}

// The exact name, and the address in any letter case: an address reaches the walk in whatever
// case each source gives it, while many senders may share one address and stay apart by name.
std::pair<wxString, wxString> SenderKey(const CSenderStats& sender)
{
    const wxString email = sender.GetSenderEmail();
    const bool noAddress = email.empty() || email == kUnknownText;
    return {sender.GetSenderName(), noAddress ? wxString() : Folded(email)};
}
} // namespace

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
    auto paths = std::make_shared<FolderPathList>();
    paths->push_back(name);
    SetFolderPath(std::move(paths), 0);
}

void CFolderStats::SetFolderPath(std::shared_ptr<const FolderPathList> paths, std::size_t index)
{
    m_paths = std::move(paths);
    m_pathIndex = index;
}

wxString CFolderStats::GetFolderName() const
{
    return m_paths ? (*m_paths)[m_pathIndex] : wxString();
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
    CSenderStats& record = m_senders.FindOrAppend(SenderKey(*candidate), appended);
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
    CAttachmentTypeStats& record = m_attachmentTypes.FindOrAppend(Folded(candidate->GetTypeName()), appended);
    if (appended)
        record.SetTypeName(candidate->GetTypeName());
    record.IncrementCount();
    record.AddTotalSize(candidate->GetTotalSize());
}

void CFolderStats::AddItemType(const CItemTypeStats* candidate)
{
    bool appended = false;
    CItemTypeStats& record = m_itemTypes.FindOrAppend(candidate->GetTypeName(), appended);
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
