// The report job: from the settings record to the report file, on the report's worker thread.
#include "app/report_app.h"

#include "app/reason_text.h"
#include "platform/shell/shell.h"
#include "store/outlook_store.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace report_grid;

const wxString kProcessing = "Processing...";
const wxString kOpeningStore = "Opening Store...";
const wxString kOpeningStoreSuccess = "Opening Store Success...";
const wxString kProcessingFolder = "Processing folder...";
const wxString kDone = "Done";
// A skipped folder's row says so and why, rather than keeping a status that looks unfinished.
const wxString kSkippedLogon = "Skipped: logon failed";
const wxString kSkippedStore = "Skipped: store could not be opened";
const wxString kSkippedNoFolder = "Skipped: no folder in path";
const wxString kSkippedFolderNotFound = "Skipped: folder not found";
const wxString kSkipped = "Skipped: ";
const wxString kSkippedItemList = "Skipped: item list could not be read: ";

const wxString kGeneratingReport = "Generating report...";
const wxString kCompleted = "Process completed successfully";
// A report with lower figures than the store holds says so where the user looks first.
const char kCompletedNotWhole[] = "Process completed: %zu of %zu folder%s not read in full (see Status)";
const wxString kAborted = "Process aborted by user";
const wxString kNotWritten = "Report could not be written: ";

const RgbColour kDoneColour{0, 255, 0};

void Publish(COutlookStore* reader)
{
    std::lock_guard guard(g_currentSessionLock);
    g_pCurrentSession = reader;
}

// The job's current reader and the store it has opened. While there is one, it is published in
// g_pCurrentSession; it is withdrawn from there before it is deleted.
class CurrentReader {
public:
    CurrentReader() { Publish(nullptr); }
    ~CurrentReader() { Close(); }
    CurrentReader(const CurrentReader&) = delete;
    CurrentReader& operator=(const CurrentReader&) = delete;

    COutlookStore* Get() const { return m_reader.get(); }

    // Letter case counts in both comparisons.
    bool HasOpened(const wxString& storeName, const wxString& storeId) const
    {
        return m_reader && storeName == m_storeName && storeId == m_storeId;
    }

    COutlookStore* Replace(IProgressSink* progressBar, IStatusSink* statusWnd)
    {
        Close();
        m_reader = std::make_unique<COutlookStore>(progressBar, statusWnd);
        Publish(m_reader.get());
        return m_reader.get();
    }

    void SetOpened(const wxString& storeName, const wxString& storeId)
    {
        m_storeName = storeName;
        m_storeId = storeId;
    }

    void Close()
    {
        if (!m_reader)
            return;
        Publish(nullptr);
        m_reader.reset(); // logs the session off
        m_storeName.clear();
        m_storeId.clear();
    }

private:
    std::unique_ptr<COutlookStore> m_reader;
    wxString m_storeName;
    wxString m_storeId;
};

// Why a folder that was found cannot be counted: its name, the first thing a damaged folder
// fails to give, cannot be read. "" when it can.
wxString UnreadableReason(CRdoFolder& folder)
{
    try {
        folder.GetName();
    } catch (const CException& e) {
        return ShortReason(DescribeFailure(e));
    }
    return wxString();
}

// The status of a counted folder some of whose items could not be read, or read only in part,
// and whose item list may not have held them all; "" for a folder read in full.
wxString NotReadInFullText(const COutlookStore::WalkGaps& gaps)
{
    wxString text;
    if (const long items = gaps.unreadItems + gaps.itemsReadInPart; items != 0)
        text = wxString::Format("%ld item%s could not be read: ", items, items == 1 ? "" : "s") + ShortReason(gaps.reason);
    if (!gaps.listGaps.empty())
        text += (text.empty() ? "" : "; ") + ShortReason(gaps.listGaps);
    return text;
}

// Element i of one of the parallel arrays; a shorter array (a hand-edited task file) gives "".
wxString At(const wxArrayString& list, size_t i)
{
    return i < list.size() ? list[i] : wxString();
}

} // namespace

void CReportApp::GenerateReport(IGridSink* grid, IProgressSink* progressBar, IStatusSink* statusWnd,
                                IReportDialogSink* dialog, wxString path, bool bHtml)
{
    FolderStatsList records;
    m_foldersNotRead.clear();
    bool written = false;
    std::vector<std::string> unopened; // reports the desktop had no program for
    wxString refusal; // why the report was not written over the file at path
    try {
        CurrentReader reader;
        const CTimePeriod& period = m_taskInfo.m_timePeriod;
        const size_t n = m_taskInfo.m_arrFolderPaths.size();
        for (size_t i = 0; i < n; ++i) {
            if (m_bStop)
                break;
            const wxString displayPath = m_taskInfo.m_arrFolderPaths[i];
            const wxString storeId = At(m_taskInfo.m_arrStoreIds, i);
            const wxString entryId = At(m_taskInfo.m_arrEntryIds, i);

            const GridRowHandle row = grid->AddRow(grid->GetColumnCount());
            grid->SetItemText(row, FolderName, displayPath);
            grid->SetItemText(row, Status, kProcessing);
            const wxString storePart = GetStorePart(displayPath);
            const wxString folderPart = GetFolderPart(displayPath);
            // A folder not read in full says so in its row and in m_foldersNotRead.
            auto notRead = [&](const wxString& status) { m_foldersNotRead.push_back({displayPath, status}); };
            auto skip = [&](const wxString& status) {
                grid->SetItemText(row, Status, status);
                notRead(status);
            };

            if (!reader.HasOpened(storePart, storeId)) {
                COutlookStore* store = reader.Replace(progressBar, statusWnd);
                if (!store->Logon()) {
                    const wxString reason = ShortReason(store->GetFailureReason());
                    reader.Close();
                    skip(reason.empty() ? kSkippedLogon : kSkippedLogon + ": " + reason);
                    continue;
                }
                grid->SetItemText(row, Status, kOpeningStore);
                if (!store->OpenStore(storeId)) {
                    reader.Close();
                    skip(kSkippedStore);
                    continue;
                }
                grid->SetItemText(row, Status, kOpeningStoreSuccess);
                store->m_pfnStopCallback = IsStopRequested;
                store->m_pStopContext = this;
                reader.SetOpened(storePart, storeId);
            }

            if (folderPart.empty()) {
                skip(kSkippedNoFolder);
            } else {
                COutlookStore* store = reader.Get();
                grid->SetItemText(row, Status, kProcessingFolder + folderPart);
                store->SetDateFilter(period.m_bUsePredefined != 0, period.m_nPeriod, &period.m_arrEndDates,
                                     &period.m_arrStartDates);
                CRdoFolder folder;
                const bool found = store->GetFolder(folderPart, &folder, wxString(), entryId);
                const wxString unreadable = found ? UnreadableReason(folder) : ShortReason(store->GetFailureReason());
                if (!unreadable.empty()) {
                    skip(kSkipped + unreadable);
                } else if (found) {
                    auto record = std::make_unique<CFolderStats>();
                    record->SetFolderName(displayPath);
                    store->CollectFolderStatistics(folder, record.get());
                    folder.ReleaseDispatch();
                    const COutlookStore::WalkGaps& gaps = store->GetWalkGaps();
                    if (gaps.itemListUnread) {
                        skip(kSkippedItemList + ShortReason(gaps.reason));
                    } else {
                        records.push_back(std::move(record));
                        const wxString notReadInFull = NotReadInFullText(gaps);
                        UpdateFolderRow(grid, row, records.back().get(), notReadInFull);
                        if (!notReadInFull.empty())
                            notRead(notReadInFull);
                    }
                } else {
                    skip(kSkippedFolderNotFound);
                }
            }
            if (m_bStop)
                break;
        }
        reader.Close();

        if (dialog) {
            dialog->PostReportDone();
            dialog->SetCaption(kGeneratingReport);
            dialog->EnableClose(false);
            dialog->EnableStop(false);
        }
        if (!m_bStop) {
            refusal = ReportTargetProblem(path, bHtml);
            if (refusal.empty()) {
                shell::TakeUnopenedFiles();
                written = WriteReport(path, bHtml, records);
                unopened = shell::TakeUnopenedFiles();
            }
        }
    } catch (const std::exception&) {
        // Out of memory for a row or a record: the report is abandoned, never the process.
        written = false;
    }
    records.clear();
    m_reportWritten = written;

    if (dialog) {
        // Every folder asked for has its row once the report is written (a stop or a failure is
        // captioned as such).
        const size_t asked = m_taskInfo.m_arrFolderPaths.size();
        if (m_bStop)
            dialog->SetCaption(kAborted);
        else if (!written)
            dialog->SetCaption(kNotWritten + path + (refusal.empty() ? wxString() : " (" + refusal + ")"));
        else if (!m_foldersNotRead.empty())
            dialog->SetCaption(wxString::Format(kCompletedNotWhole, m_foldersNotRead.size(), asked, asked == 1 ? "" : "s"));
        else
            dialog->SetCaption(kCompleted);
        dialog->EnableClose(true);
        dialog->EnableStop(true);
        for (const std::string& file : unopened)
            dialog->ReportNotOpened(wxString::FromUTF8(file));
    }
}

bool CReportApp::WriteReport(const wxString& path, bool bHtml, const FolderStatsList& records)
{
    return bHtml ? WriteHtmlReport(path, &records, &m_foldersNotRead) : WriteExcelReport(path, &records, &m_foldersNotRead);
}

void CReportApp::UpdateFolderRow(IGridSink* grid, GridRowHandle row, const CFolderStats* record,
                                 const wxString& notReadInFull)
{
    grid->SetItemText(row, ItemCount, record->GetItemCountText());
    grid->SetItemText(row, TotalSize, record->GetTotalSizeText());
    grid->SetItemText(row, ItemTypes, FormatItemTypeText(*record));
    grid->SetItemText(row, ReadCount, record->GetReadCountText());
    grid->SetItemText(row, UnreadCount, record->GetUnreadCountText());
    grid->SetItemText(row, AttachmentCount, record->GetAttachmentCountText());
    grid->SetItemValue(row, EmbeddedCount, record->GetEmbeddedCount());
    if (!notReadInFull.empty()) {
        grid->SetItemText(row, Status, notReadInFull);
        return;
    }
    grid->SetItemText(row, Status, kDone);
    grid->SetItemTextColour(row, Status, kDoneColour);
}
