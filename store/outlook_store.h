// The store reader: the one object that talks to the store server. It owns a session, logs it
// on, lists every store with its folder tree, opens a store and a folder again by their IDs (or
// the folder by its path), holds the date filter and walks a folder's items into a statistics
// record. A reader and its wrappers belong to the thread that created them; only m_bStop is
// written from another thread.
#pragma once

#include "platform/rdo/limits.h"
#include "platform/ui/worker_sinks.h"
#include "store/folder_stats.h"
#include "store/read_problem.h"
#include "store/rdo_wrappers.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// The number of backslashes in a folder path; 0 when it has none or begins with one.
int CountPathSeparators(const wxString& path);
// Component k (from 0) of a folder path: the text up to the (k+1)th backslash after the kth,
// backslashes being searched from the second character on; "" when no backslash closes it.
wxString GetPathComponent(const wxString& path, int k);

// DASL names of the properties the walk reads.
namespace dasl {
extern const wxString Subject;            // PR_SUBJECT_W
extern const wxString MessageClass;       // PR_MESSAGE_CLASS_W
extern const wxString AttachExtension;    // PR_ATTACH_EXTENSION_W
extern const wxString SenderName;         // PR_SENDER_NAME_W
extern const wxString SenderAddrType;     // PR_SENDER_ADDRTYPE_W
extern const wxString SenderEmail;        // PR_SENDER_EMAIL_ADDRESS_W
extern const wxString TransportHeaders;   // PR_TRANSPORT_MESSAGE_HEADERS, 8-bit
} // namespace dasl

// What a failed call on a store object says went wrong: the object's own description when it
// gave one.
wxString DescribeFailure(const CException& e);

// What a walked list could not vouch for, by kind, each the cause alone; when the list cannot be
// asked, that entries may be missing and why.
struct ListGapCauses {
    wxString missing;
    wxString storeDamage;
    wxString damagedPart;
    wxString unread; // the folder could not be read: none of its subfolders is listed
};
template <class List>
ListGapCauses ReadGapCausesOf(List& list)
{
    ListGapCauses causes;
    try {
        causes.missing = list.GetReadGapPart(ReadGapKind::EntriesMissing);
        causes.storeDamage = list.GetReadGapPart(ReadGapKind::StoreDamage);
        causes.damagedPart = list.GetReadGapPart(ReadGapKind::DamagedPart);
        causes.unread = list.GetReadGapPart(ReadGapKind::FolderUnread);
    } catch (const CException& e) {
        causes.missing = DescribeFailure(e);
    }
    return causes;
}

// The problems of a folder's subfolder list read to its end: each kind with its cause, placed by
// where (its kind is set here).
void AddListGapProblems(CRdoFolders& subFolders, const ReadProblem& where, ReadProblems& problems);
// Reads a folder's subfolder list through to its end and adds where it was cut (where gives the
// folder's store file and path): a report names the folders it cannot reach, not how the ones
// it reached were listed.
void CheckSubFolderList(CRdoFolder& folder, const ReadProblem& where, ReadProblems& problems);

// The tree's text for a folder whose name cannot be read.
extern const wxString kUnreadableFolderText;
// The entry ID the tree fill records for a folder whose name and entry ID both cannot be read:
// this prefix and the reason. Its report row is skipped with that reason; no store has such an
// entry ID.
extern const wxString kUnreadableEntryIdPrefix;

// The address of the From header in a block of transport headers: the header must start a line,
// its continuation lines belong to it, and the address is the one in angle brackets or the bare
// one; lower-cased. "" when there is no such header or no address in it. Only the first
// kTransportHeaderScanLimit characters are looked at.
wxString AddressFromTransportHeaders(const wxString& headers);
// Real header blocks, long Received, DKIM and ARC chains included, stay well below 100 KB; the
// server hands out no more than this many characters, and a longer value is cut there.
inline constexpr size_t kTransportHeaderScanLimit = rdo::kTransportHeadersRead;

class COutlookStore {
public:
    // Nonzero result: stop. Called by the walk before every item with the context and 0.
    using StopCallback = bool (*)(void* context, int);
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The tree loader's reader: no windows.
    COutlookStore();
    // The report job's reader; the walk reports to these sinks (either may be null).
    COutlookStore(IProgressSink* progressBar, IStatusSink* statusWnd);
    virtual ~COutlookStore();
    COutlookStore(const COutlookStore&) = delete;
    COutlookStore& operator=(const COutlookStore&) = delete;

    // Creates the session by its ProgID and logs it on; true when stores can now be listed and
    // opened. On false, GetFailureReason says why.
    bool Logon();
    // Why the last Logon or GetFolder failed, when the server said; "" otherwise.
    const wxString& GetFailureReason() const { return m_strFailure; }

    // Inserts every store (a top-level item, no image) and its folder tree below it, all checked,
    // and appends to the lists: one name per store; one store ID, entry ID and item handle per
    // folder item, in insertion order. False only when the stores cannot be listed at all.
    // A store that cannot be listed is left out with a line in GetLeftOutStores; a folder that
    // cannot be read keeps an item (kUnreadableFolderText when its name is what fails) with its
    // list entries, and its readable subfolders go below it. A subfolder list that cannot be read
    // is named in GetUnlistedFolders.
    bool FillStoreTree(ITreeSink* tree, wxArrayString* storeNames, wxArrayString* storeIds,
                       wxArrayString* entryIds, std::vector<TreeItemHandle>* items);
    // The stores the last tree fill left out: their file where the server names it, their name
    // (as the folder path, without a backslash) where it was read, and why.
    const ReadProblems& GetLeftOutStores() const { return m_leftOutStores; }
    // The folders below which the last tree fill could not list every folder, or listed them
    // through damage: the folder's store file, display path (the store's name and a backslash for
    // the top folder), the kind and why.
    const ReadProblems& GetUnlistedFolders() const { return m_unlistedFolders; }
    // The stores the last tree fill showed: each one's file ("" when the server names none),
    // whether it shows a folder, and which of GetUnlistedFolders are its own.
    struct ShownStore {
        wxString file;
        bool showsFolders = false;
        size_t firstProblem = 0, endProblem = 0;
    };
    const std::vector<ShownStore>& GetShownStores() const { return m_shownStores; }
    // The file of the store OpenStore opened; "" when the server names none.
    wxString GetStoreFile();
    // What the open store's top folder could not list, read in this pass (storeName: the display
    // path's store part).
    void CheckTopFolderList(const wxString& storeName, ReadProblems& problems);

    // The folder class ("IPF.") of a message class ("IPM."), by whole, case-blind comparison.
    static wxString FolderClassFromMessageClass(const wxString& messageClass);
    // The tree image of a folder class.
    static int FolderImageIndex(const wxString& folderClass);

    // Opens the store with that store ID into m_store; false when there is none.
    bool OpenStore(const wxString& storeId);
    // Finds a folder of the open store by entry ID, else by walking its path from the root,
    // creating every level that is missing (with the folder class of messageClass). A folder the
    // tree fill could not fetch (kUnreadableEntryIdPrefix) is not looked for: false, with its
    // reason in GetFailureReason.
    bool GetFolder(const wxString& folderPath, CRdoFolder* result, const wxString& messageClass,
                   const wxString& entryId);

    // The date filter. Both arrays hold "%Y-%m-%d" texts, one pair per range; note the order:
    // end dates first. Ranges add to those held by earlier calls.
    void SetDateFilter(bool usePredefined, int periodIndex, const wxArrayString* endDates,
                       const wxArrayString* startDates);
    // Whether an item of this date counts; an invalid date counts only where every item does.
    bool IsDateInFilter(wxDateTime itemDate) const;
    // Whole calendar days from date to the reader's reference moment; 0 for a later or invalid
    // date.
    int DaysBeforeNow(wxDateTime date) const;
    // The reference moment of the predefined periods: when the reader was constructed.
    wxDateTime GetReferenceTime() const { return m_dtNow; }

    // Walks every item of the folder into record. Reads that fail skip what they guard, never the
    // walk; a stop ends it before the next item or attachment. What could not be read is in
    // GetWalkGaps afterwards.
    void CollectFolderStatistics(CRdoFolder& folder, CFolderStats* record);
    // What the last walk could not read: the folder's item list (then nothing was counted); items
    // that could not be fetched, and items counted with defaults where some read of them failed,
    // with the first reason of either; and what the item list itself could not vouch for.
    struct WalkGaps {
        bool itemListUnread = false;
        long unreadItems = 0;
        long itemsReadInPart = 0;
        wxString reason;
        // What the item list could not vouch for, by kind ("" when nothing), or why it could not be asked.
        ListGapCauses listGaps;
    };
    const WalkGaps& GetWalkGaps() const { return m_walkGaps; }
    // The item's sender name and address; an output is written only when something is found.
    // A read that fails marks the item being walked as read in part.
    void GetSender(CRdoMail& item, wxString& senderName, wxString& senderAddress);
    // The first read of the item being walked that failed: such an item is counted with defaults
    // for what failed, and is one of the walk's gaps.
    class ItemFailure {
    public:
        void Clear() { m_failed = false, m_reason.clear(); }
        // Only the first reason is kept.
        void Note(const wxString& reason);
        void Note(const CException& e) { Note(DescribeFailure(e)); }
        bool Failed() const { return m_failed; }
        const wxString& Reason() const { return m_reason; }

        // Runs read; a CException it raises is noted and leaves what read would have set.
        template <class Read>
        void Guard(Read&& read)
        {
            try {
                read();
            } catch (const CException& e) {
                Note(e);
            }
        }

    private:
        bool m_failed = false;
        wxString m_reason;
    };
    // A text property by DASL name, as the store holds it; a date as "%Y-%m-%d"; "" for any other
    // value. A failed read raises.
    static wxString GetPropertyString(CRdoMail* item, const wxString& daslName);

    // The status text reaches its sink at most about 30 times a second; tests put a clock here.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Set from the UI thread to stop the walk; also written by the walk from the stop callback.
    std::atomic<std::uint8_t> m_bStop{0};
    // Installed by the report job once the store is open.
    StopCallback m_pfnStopCallback = nullptr;
    void* m_pStopContext = nullptr;

private:
    void LeaveOutStore(long position, const wxString& name, const wxString& file, const wxString& reason);
    // path and entryId: the folder's display path, which names it when its subfolders cannot be
    // listed, and the entry ID the tree keeps for it ("" for the top folder).
    void AddFolderBranch(CRdoFolder folder, const wxString& path, const wxString& entryId, TreeItemHandle parentItem, ITreeSink* tree,
                         wxArrayString* storeIds, wxArrayString* entryIds, std::vector<TreeItemHandle>* items);

    void OpenFolderPath(const wxString& folderPath, CRdoFolders folders, const wxString& messageClass);
    bool FolderExists(const wxString& name, CRdoFolders& folders);
    CRdoFolders GetSubFolder(const wxString& name, CRdoFolders& folders);
    CRdoFolders CreateSubFolder(const wxString& name, CRdoFolders& folders, const VARIANT& folderClass);

    class StatusThrottle;
    void CollectItem(CRdoItems& items, long w, CFolderStats* record, StatusThrottle& status);
    void NoteItemGap(long& count, const wxString& reason);
    void CountItem(CRdoMail& item, CFolderStats* record);
    bool TakesEveryItem() const;

    CRdoSession m_session;
    CRdoStore m_store;
    CRdoFolder m_folder;
    IProgressSink* m_pProgressBar = nullptr;
    IStatusSink* m_pStatusWnd = nullptr;
    bool m_bUsePredefinedPeriod = false;
    int m_nPeriodIndex = 0;
    std::vector<wxDateTime> m_lstStartDates;
    // The first moment after each range: an end date covers its whole day.
    std::vector<wxDateTime> m_lstEndDates;
    wxDateTime m_dtNow;
    Clock m_clock;
    wxString m_strFailure;
    ReadProblems m_leftOutStores;
    ReadProblems m_unlistedFolders;
    std::vector<ShownStore> m_shownStores;
    wxString m_storeFile; // of the store being listed
    wxString m_topPath;   // its top folder's display path
    WalkGaps m_walkGaps;
    ItemFailure m_itemFailure;
};
