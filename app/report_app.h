// The application object without its windows: the report settings, the stop request, the tree
// loader and the report job that runs from settings to report file. The windows (and the wx
// application class) reach the one object through GetReportApp and hand the job small sinks of
// platform/ui, so nothing here needs a display.
#pragma once

#include "app/task_info.h"
#include "platform/ui/worker_sinks.h"
#include "report/excel_report_writer.h"
#include "report/html_report_writer.h"
#include "store/folder_stats.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

class COutlookStore;

// The store reader that the report job uses at this moment, or null. Read and written only while
// g_currentSessionLock is held; the job withdraws a reader from it before deleting it, so a stop
// request never reaches a reader that is going away.
extern COutlookStore* g_pCurrentSession;
extern std::mutex g_currentSessionLock;

// The two parts of a folder display path, split at its first backslash: the store name before it
// and the folder levels after it. A path without a backslash, or beginning with one, has neither.
wxString GetStorePart(const wxString& path);
wxString GetFolderPart(const wxString& path);

// The stop callback of every store reader of a report; context is the CReportApp.
bool IsStopRequested(void* context, int);

// The tree fill's message: the stores left out, then the folders whose subfolders could not all
// be listed, or were listed through damage, each kind under its heading and, within it, under
// each store's file, named once. "" when there is nothing to say.
wxString StoreTreeMessage(const ReadProblems& leftOut, const ReadProblems& unlisted);

// The columns of the progress grid, in their order.
namespace report_grid {
enum Column { FolderName, ItemCount, TotalSize, ItemTypes, ReadCount, UnreadCount, AttachmentCount,
              EmbeddedCount, Status, ColumnCount };
} // namespace report_grid

class CReportApp : public CHtmlReportWriter, public CExcelReportWriter {
public:
    CReportApp() = default;
    ~CReportApp() override = default;
    CReportApp(const CReportApp&) = delete;
    CReportApp& operator=(const CReportApp&) = delete;

    // Lists every store with its folder tree into tree and the lists (see
    // COutlookStore::FillStoreTree), through a short-lived reader of its own. When the logon
    // fails the user is told and everything stays as it was.
    // Stores of the profile that the tree leaves out, and folders whose subfolders cannot all be
    // listed, are named with their reasons in one message after the fill; a failed logon's
    // message has the reason on a line of its own. With problems given, nothing is shown: the
    // reason and the lines go there instead.
    struct StoreTreeProblems {
        wxString logonFailure; // set when the logon failed ("" when the server gave no reason)
        ReadProblems leftOutStores;
        ReadProblems unlistedFolders;
    };
    bool LoadStoreTree(ITreeSink* tree, wxArrayString* storeNames, wxArrayString* storeIds,
                       wxArrayString* entryIds, std::vector<TreeItemHandle>* items,
                       StoreTreeProblems* problems = nullptr);

    // Whether a file is one of the stores the logon opens. The program and the runner install the
    // store server's answer; without one no file counts as a store.
    using StoreFileTest = std::function<bool(const wxString& path)>;
    void SetStoreFileTest(StoreFileTest test) { m_isStoreFile = std::move(test); }
    // Why no report may be written at path ("" when it may): the path, or a name the workbook
    // writer may give it, is a store of the profile.
    wxString ReportTargetProblem(const wxString& path, bool bHtml) const;

    // Start-up: runs the main report dialog modally as the program's one window and returns
    // false once it has closed, so that the process ends. Defined with the windows
    // (pel_app_windows); code without windows never calls it.
    bool InitInstance();

    // Sets the stop flag and passes it on to the reader the job uses at this moment. Called on the
    // UI thread: false when a progress dialog opens, true when the user confirms Stop.
    void SetStop(bool stop);

    // The report job, on the report's worker thread: one grid row per selected folder of
    // m_taskInfo, a folder walk per opened folder, then the chosen writer unless stopped, and the
    // outcome in the dialog's caption. A folder that is not counted ends its row with the reason,
    // one with items that could not be read (or read only in part) with how many and the first
    // reason, and one whose item list could not vouch for every item with the list's sentence,
    // never "Done"; the caption then says how many folders were not read in full;
    // a writer that fails ends the job with a caption naming path. dialog may be null (no caption,
    // no controls to change).
    void GenerateReport(IGridSink* grid, IProgressSink* progressBar, IStatusSink* statusWnd,
                        IReportDialogSink* dialog, wxString path, bool bHtml);
    // Shows a folder record's figures in its grid row and "Done" in green, or, when the folder
    // was not read in full, notReadInFull.
    void UpdateFolderRow(IGridSink* grid, GridRowHandle row, const CFolderStats* record,
                         const wxString& notReadInFull = wxString());
    // One line per folder of the last report that was not read in full: a damaged folder skipped,
    // one with items that could not be read, one not found, one whose subfolders could not all be
    // listed, or one whose store could not be logged on to or opened: its display path and its
    // row's status. The lists above the folders and the stores left out are not among them.
    wxArrayString GetFoldersNotRead() const;
    // The same lines one at a time, each built when it is handed over: a line names a whole path.
    void ForEachFolderNotRead(const std::function<void(const wxString& line)>& take) const;
    // Whether the last report's file was written (not stopped, not refused, no writer failure).
    bool WasReportWritten() const { return m_reportWritten; }

    // The settings of the next report: written by the main dialog on the UI thread while no report
    // runs, only read by the job.
    CTaskInfo m_taskInfo;
    // Nonzero: the user asked to stop the report that runs. Keeps its value between reports.
    std::atomic<std::int32_t> m_bStop{0};

protected:
    // The job's last step; a check of the records a report is written from takes them here.
    virtual bool WriteReport(const wxString& path, bool bHtml, const FolderStatsList& records);

private:

    // What the last tree fill knew that a report cannot read again, kept as values for every report
    // until the next fill: the front ends hand nothing over themselves.
    struct TreeFacts {
        // Stores of the tree with a folder, by the store ID their folders carry.
        std::set<wxString> storeIds;
        // What a report that covers every store with a folder names besides them: each store
        // left out, and each store shown without a folder with its top folder's problems.
        FoldersNotRead storesNotShown;
        // What lies below a folder that the tree does not show, by store file, entry ID and
        // display path (folders of one path are told apart by their entry ID):
        // subfolders refused for a reason of the pass (a report opens a folder by its entry ID,
        // without the depth and path the tree fill reached it by, so cannot ask again), and the
        // subfolders of stand-ins, which a report cannot open at all.
        using FolderKey = std::tuple<wxString, wxString, wxString>;
        std::map<FolderKey, ReadProblems> hiddenBelow;
    };
    // Fills m_treeFacts, cleared by the tree loader before the fill, from the fill's lists.
    void KeepTreeFacts(const wxArrayString& storeIds, const COutlookStore& reader);
    void AddTreeRefusals(const ReadProblem& where, ReadProblems& problems) const;
    const ReadProblems* HiddenBelow(const ReadProblem& where) const;

    StoreFileTest m_isStoreFile;
    FoldersNotRead m_foldersNotRead;
    TreeFacts m_treeFacts;
    bool m_reportWritten = false;
};

// The one application object of the process, made on first use.
CReportApp& GetReportApp();
