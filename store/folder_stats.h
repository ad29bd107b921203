// What one walk over a folder's items counts: the folder's own figures and, owned by it, one record
// per sender, per attachment type and per item type, in the order their keys first appeared.
#pragma once

#include "store/folder_path_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/string.h>

// The one rule by which sizes are shown: 1 to 1024 bytes as "<n> byte", zero and anything larger
// as kilobytes rounded half up, "<k> Kb".
wxString FormatSizeText(std::uint64_t bytes);

// Byte totals are unsigned 64-bit and add modulo 2^64. The adders take a 64-bit amount; an int
// argument widens with its sign, so a negative one lowers the total (the folder walk never passes one).

// What the walk records for a sender name, a sender address or an attachment type it cannot find.
inline constexpr char kUnknownText[] = "Unknown...";

class CAttachmentTypeStats {
public:
    CAttachmentTypeStats() = default;
    virtual ~CAttachmentTypeStats() = default;

    void SetTypeName(wxString name) { m_strTypeName = std::move(name); }
    void IncrementCount() { ++m_nCount; }
    void AddTotalSize(std::uint64_t amount) { m_nTotalSize += amount; }

    const wxString& GetTypeName() const { return m_strTypeName; }
    int GetCount() const { return m_nCount; }
    wxString GetCountText() const;
    std::uint64_t GetTotalSize() const { return m_nTotalSize; }
    wxString GetTotalSizeText() const { return FormatSizeText(m_nTotalSize); }

private:
    wxString m_strTypeName; // the extension with its dot as first seen, or "Unknown..."
    int m_nCount = 0;
    std::uint64_t m_nTotalSize = 0;
};

class CSenderStats {
public:
    CSenderStats() = default;
    virtual ~CSenderStats() = default;

    void SetSenderName(wxString name) { m_strSenderName = std::move(name); }
    void SetSenderEmail(wxString email) { m_strSenderEmail = std::move(email); }
    void IncrementMailCount() { ++m_nMailCount; }
    void AddMailSize(std::uint64_t amount) { m_nMailSize += amount; }
    void AddAttachmentCount(int n) { m_nAttachmentCount += n; }
    void AddAttachmentSize(std::uint64_t amount) { m_nAttachmentSize += amount; }

    const wxString& GetSenderName() const { return m_strSenderName; }
    const wxString& GetSenderEmail() const { return m_strSenderEmail; }
    int GetMailCount() const { return m_nMailCount; }
    wxString GetMailCountText() const;
    std::uint64_t GetMailSize() const { return m_nMailSize; }
    wxString GetMailSizeText() const { return FormatSizeText(m_nMailSize); }
    int GetAttachmentCount() const { return m_nAttachmentCount; }
    wxString GetAttachmentCountText() const;
    std::uint64_t GetAttachmentSize() const { return m_nAttachmentSize; }
    wxString GetAttachmentSizeText() const { return FormatSizeText(m_nAttachmentSize); }

private:
    wxString m_strSenderName;
    wxString m_strSenderEmail;
    int m_nMailCount = 0;
    std::uint64_t m_nMailSize = 0;
    int m_nAttachmentCount = 0;
    std::uint64_t m_nAttachmentSize = 0;
};

class CItemTypeStats {
public:
    CItemTypeStats() = default;
    virtual ~CItemTypeStats() = default;

    void SetTypeName(wxString name) { m_strTypeName = std::move(name); }
    void AddCount(int n) { m_nCount += n; }
    void IncrementCount() { ++m_nCount; }

    const wxString& GetTypeName() const { return m_strTypeName; }
    wxString GetCountText() const;

private:
    wxString m_strTypeName; // "Email", "Appointment", "Contact", "Task", "StickyNote" or "Journal"
    int m_nCount = 0;
};

namespace stats_detail {

// Owned records in first-seen order with a hash index, so that a merge costs the same whether the
// list holds ten records or a hundred thousand. The index holds each record's hash, not its key:
// a key's texts may be tens of thousands of characters, and the record keeps them already. Keys
// says how a record hashes (Hash) and whether two records have one key (Same).
template <class Record, class Keys>
class OrderedRecords {
public:
    using List = std::vector<std::unique_ptr<Record>>;

    // The record with the candidate's key; a new one, zeroed, is appended at the tail when the key
    // is new, and the caller gives it its texts before the next merge.
    Record& FindOrAppend(const Record& candidate, bool& appended)
    {
        const std::size_t hash = Keys::Hash(candidate);
        for (auto [it, end] = m_index.equal_range(hash); it != end; ++it) {
            if (Keys::Same(*it->second, candidate)) {
                appended = false;
                return *it->second;
            }
        }
        appended = true;
        m_records.push_back(std::make_unique<Record>());
        m_index.emplace(hash, m_records.back().get());
        return *m_records.back();
    }

    const List* Records() const { return &m_records; }

    // Keeps the first n records; the others leave the list and the index.
    void KeepFirst(std::size_t n)
    {
        if (n >= m_records.size())
            return;
        std::unordered_set<const Record*> dropped;
        for (std::size_t i = n; i < m_records.size(); ++i)
            dropped.insert(m_records[i].get());
        std::erase_if(m_index, [&](const auto& entry) { return dropped.count(entry.second) != 0; });
        m_records.resize(n);
    }

private:
    // The hashes are mixed already: the identity hash of size_t spreads them well.
    List m_records;
    std::unordered_multimap<std::size_t, Record*> m_index;
};

// A text's hash as it is, or as Lower() would give it, without building the lowered copy.
std::size_t ExactHash(const wxString& text);
std::size_t FoldedHash(const wxString& text);
// Whether a.Lower() == b.Lower(), character by character with the same mapping.
bool SameFolded(const wxString& a, const wxString& b);

struct SenderKeys {
    static std::size_t Hash(const CSenderStats& sender);
    static bool Same(const CSenderStats& a, const CSenderStats& b);
};
struct AttachmentTypeKeys {
    static std::size_t Hash(const CAttachmentTypeStats& t) { return FoldedHash(t.GetTypeName()); }
    static bool Same(const CAttachmentTypeStats& a, const CAttachmentTypeStats& b)
    {
        return SameFolded(a.GetTypeName(), b.GetTypeName());
    }
};
struct ItemTypeKeys {
    static std::size_t Hash(const CItemTypeStats& t) { return ExactHash(t.GetTypeName()); }
    static bool Same(const CItemTypeStats& a, const CItemTypeStats& b) { return a.GetTypeName() == b.GetTypeName(); }
};

} // namespace stats_detail

using SenderStatsList = std::vector<std::unique_ptr<CSenderStats>>;
using AttachmentTypeStatsList = std::vector<std::unique_ptr<CAttachmentTypeStats>>;
using ItemTypeStatsList = std::vector<std::unique_ptr<CItemTypeStats>>;

class CFolderStats {
public:
    CFolderStats() = default;
    virtual ~CFolderStats() = default;
    CFolderStats(const CFolderStats&) = delete;
    CFolderStats& operator=(const CFolderStats&) = delete;

    void SetFolderName(const wxString& name);
    // The path is entry index of paths, built when it is asked for.
    void SetFolderPath(std::shared_ptr<const FolderPathList> paths, std::size_t index);
    void AddItemCount(int n) { m_nItemCount += n; }
    void AddTotalSize(std::uint64_t amount) { m_nTotalSize += amount; }
    void AddReadCount(int n) { m_nReadCount += n; }
    void AddUnreadCount(int n) { m_nUnreadCount += n; }
    void AddAttachmentCount(int n) { m_nAttachmentCount += n; }
    void AddEmbeddedCount(int n) { m_nEmbeddedCount += n; }
    void AddShortcutCount(int n) { m_nShortcutCount += n; }
    void AddAttachmentSize(std::uint64_t amount) { m_nAttachmentSize += amount; }

    // Merges: the record with the candidate's key counts one more and takes the candidate's sizes;
    // a new key gets a record at the tail, with the candidate's texts. A sender's key is its exact
    // name with its e-mail address in any letter case, or its name alone when the address is empty
    // or unknown; an attachment type's is its name in any letter case; an item type's is its exact
    // name. The candidate stays the caller's and its own count is never read.
    void AddSender(const CSenderStats* candidate);
    void AddAttachmentType(const CAttachmentTypeStats* candidate);
    void AddItemType(const CItemTypeStats* candidate);

    wxString GetFolderName() const;
    int GetItemCount() const { return m_nItemCount; }
    std::uint64_t GetTotalSize() const { return m_nTotalSize; }
    int GetReadCount() const { return m_nReadCount; }
    int GetUnreadCount() const { return m_nUnreadCount; }
    int GetAttachmentCount() const { return m_nAttachmentCount; }
    int GetEmbeddedCount() const { return m_nEmbeddedCount; }
    int GetShortcutCount() const { return m_nShortcutCount; }
    std::uint64_t GetAttachmentSize() const { return m_nAttachmentSize; }

    wxString GetItemCountText() const;
    wxString GetReadCountText() const;
    wxString GetUnreadCountText() const;
    wxString GetAttachmentCountText() const;
    wxString GetEmbeddedCountText() const;
    wxString GetShortcutCountText() const;
    wxString GetTotalSizeText() const { return FormatSizeText(m_nTotalSize); }
    wxString GetAttachmentSizeText() const { return FormatSizeText(m_nAttachmentSize); }

    // Keeps the first records of each list, as far as a report may write them; the figures stay.
    void KeepListHeads(std::size_t itemTypes, std::size_t senders, std::size_t attachmentTypes)
    {
        m_itemTypes.KeepFirst(itemTypes);
        m_senders.KeepFirst(senders);
        m_attachmentTypes.KeepFirst(attachmentTypes);
    }

    // The owned lists, never null, in first-seen order.
    const SenderStatsList* GetSenderList() const { return m_senders.Records(); }
    const AttachmentTypeStatsList* GetAttachmentTypeList() const { return m_attachmentTypes.Records(); }
    const ItemTypeStatsList* GetItemTypeList() const { return m_itemTypes.Records(); }

private:
    // The folder display path, trailing backslash included: an entry of a list of paths, or a text
    // of its own. A path may reach 32,767 characters and every folder of a report has one: the
    // report's records share the list of the folders asked for, so they keep their levels once,
    // not a copy of each path.
    FolderPath m_path;
    int m_nItemCount = 0;
    std::uint64_t m_nTotalSize = 0;
    int m_nReadCount = 0;
    int m_nUnreadCount = 0;
    int m_nAttachmentCount = 0;
    int m_nEmbeddedCount = 0; // attachments that are embedded items
    int m_nShortcutCount = 0; // attachments by reference
    std::uint64_t m_nAttachmentSize = 0;
    stats_detail::OrderedRecords<CSenderStats, stats_detail::SenderKeys> m_senders;
    stats_detail::OrderedRecords<CAttachmentTypeStats, stats_detail::AttachmentTypeKeys> m_attachmentTypes;
    stats_detail::OrderedRecords<CItemTypeStats, stats_detail::ItemTypeKeys> m_itemTypes;
};

// A folder's item types as one text in list order, "Email (3) , Task (1)"; empty when it has none.
wxString FormatItemTypeText(const CFolderStats& folder);

// The report job's list of folder records, in the order of the selected folders.
using FolderStatsList = std::vector<std::unique_ptr<CFolderStats>>;
