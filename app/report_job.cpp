// The report job: from the settings record to the report file, on the report's worker thread.
#include "app/report_app.h"

#include "platform/pst/ndb.h"
#include "platform/shell/shell.h"
#include "store/outlook_store.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace report_grid;

const wxString kProcessing = "Processing...";
const wxString kOpeningStore = "Opening Store...";
const wxString kOpeningStoreSuccess = "Opening Store Success...";
const wxString kProcessingFolder = "Processing folder...";
const wxString kDone = "Done";
// Why a folder is skipped; its row says "Skipped: " and why, rather than keeping a status that
// looks unfinished.
const wxString kLogonFailed = "logon failed";
const wxString kStoreNotOpened = "store could not be opened";
const wxString kNoFolderInPath = "no folder in path";
const wxString kFolderNotFound = "folder not found";

const wxString kGeneratingReport = "Generating report...";
const wxString kCompleted = "Process completed successfully";
// A report with lower figures than the store holds says so where the user looks first.
const char kCompletedNotWhole[] = "Process completed: %zu of %zu folder%s not read in full (see Status)";
const wxString kAborted = "Process aborted by user";
const wxString kNotWritten = "Report could not be written: ";

const RgbColour kDoneColour{0, 255, 0};
// Any other end of a row stands out from the "Done"s.
const RgbColour kNotDoneColour{192, 0, 0};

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
        return DescribeFailure(e);
    }
    return wxString();
}

// What a counted folder's walk could not read: items left out or counted in part, and what its
// item list could not vouch for. where gives the folder's file and path.
void AddWalkProblems(const COutlookStore::WalkGaps& gaps, const ReadProblem& where, ReadProblems& problems)
{
    auto add = [&](ReadProblem::Kind kind, const wxString& cause) {
        ReadProblem problem = where;
        problem.kind = kind;
        problem.cause = cause;
        problems.push_back(problem);
        return &problems.back();
    };
    if (gaps.unreadItems + gaps.itemsReadInPart != 0) {
        ReadProblem* items = add(ReadProblem::Kind::ItemsNotRead, gaps.reason);
        items->unopened = gaps.unreadItems;
        items->damaged = gaps.itemsReadInPart;
    }
    if (!gaps.listGaps.missing.empty())
        add(ReadProblem::Kind::ItemsMayBeMissing, gaps.listGaps.missing);
    if (!gaps.listGaps.damagedPart.empty())
        add(ReadProblem::Kind::ItemsThroughDamage, gaps.listGaps.damagedPart);
}

// What a report writes of a folder's lists: its senders' names and addresses, attachment types
// and item types. The reader charges a text that many mails share once, but the report writes it
// with every folder that lists it: each writing is charged here, against one allowance per store
// file and pass (each report opens its stores afresh), so that a small file cannot make a report
// of hundreds of MB. Folder paths are the reader's to meter.
class ListTextMeter {
public:
    // Charges the record's lists in the order the report writes them (item types in its summary
    // row, then senders, then attachment types) and cuts them where the allowance of the store's
    // file ends, which stays spent for the rest of the pass; how many entries were cut. A store
    // that names no file (a server without files) is not metered.
    long Charge(const wxString& storeFile, CFolderStats& record)
    {
        if (storeFile.empty())
            return 0;
        auto [it, added] = m_files.try_emplace(storeFile);
        Meter& meter = it->second;
        if (added) {
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(storeFile.utf8_string()), error);
            meter.left = Allowed(error ? 0 : size);
        }
        auto keep = [&](const auto* list, auto chars) {
            size_t kept = 0;
            for (const auto& entry : *list) {
                const std::uint64_t n = chars(*entry);
                if (meter.spent || n > meter.left) {
                    meter.spent = true;
                    break;
                }
                meter.left -= n;
                ++kept;
            }
            return kept;
        };
        const auto* types = record.GetItemTypeList();
        const auto* senders = record.GetSenderList();
        const auto* attachmentTypes = record.GetAttachmentTypeList();
        const size_t keptTypes = keep(types, [](const CItemTypeStats& t) { return t.GetTypeName().length(); });
        const size_t keptSenders = keep(senders, [](const CSenderStats& s) {
            return std::uint64_t{s.GetSenderName().length()} + s.GetSenderEmail().length();
        });
        const size_t keptAttachmentTypes =
            keep(attachmentTypes, [](const CAttachmentTypeStats& t) { return t.GetTypeName().length(); });
        const long cut = static_cast<long>(types->size() - keptTypes + senders->size() - keptSenders +
                                           attachmentTypes->size() - keptAttachmentTypes);
        if (cut != 0)
            record.KeepListHeads(keptTypes, keptSenders, keptAttachmentTypes);
        return cut;
    }

private:
    static std::uint64_t Allowed(std::uint64_t fileSize)
    {
        // The legal extreme (bench/crafted_store_bench, "legal"): 1,000 mails, each with a sender
        // name and address of 32,768 8-bit characters of its own (as long as the reader takes),
        // in compressed 4 KiB pages, 7,737,344 bytes, lists 65.5 million characters: 8.5 per byte
        // of file; the same mails in 1,000 folders of their own, 6.6. The factor leaves four
        // times that; a text that mails of many folders share, one block in the file, is charged
        // with every folder and runs into it.
        constexpr std::uint64_t kCharsPerByte = 32;
        // For files smaller than any a mail program writes (265 KB when empty).
        constexpr std::uint64_t kCharsBase = 64ull << 10;
        return kCharsBase + kCharsPerByte * fileSize;
    }

    struct Meter {
        std::uint64_t left = 0; // characters
        bool spent = false;
    };
    std::map<wxString, Meter> m_files;
};

} // namespace

// The subfolders the tree fill refused below a folder are in no report of it, whether or not this
// pass, which opened the folder by its entry ID, would refuse them too: named once.
void CReportApp::AddTreeRefusals(const ReadProblem& where, ReadProblems& problems) const
{
    const ReadProblems* hidden = HiddenBelow(where);
    if (!hidden)
        return;
    for (const ReadProblem& refusal : *hidden) {
        if (refusal.refused == 0)
            continue;
        const bool known = std::any_of(problems.begin(), problems.end(), [&](const ReadProblem& p) {
            return p.kind == ReadProblem::Kind::ListCut && p.refused != 0 && p.cause == refusal.cause;
        });
        if (!known)
            problems.push_back(refusal);
    }
}

namespace {

wxString Plural(size_t n, const char* one, const char* many)
{
    return wxString::Format("%zu %s", n, n == 1 ? one : many);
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
    // The top folder lists of the stores the report covers, each store once: read in this pass,
    // as the file may have changed since the tree fill.
    FoldersNotRead topLists;
    std::set<wxString> storesChecked;
    std::set<wxString> filesChecked;
    bool written = false;
    std::vector<std::string> unopened; // reports the desktop had no program for
    wxString refusal; // why the report was not written over the file at path
    ListTextMeter listTexts;
    try {
        CurrentReader reader;
        const CTimePeriod& period = m_taskInfo.m_timePeriod;
        // The records share the paths asked for: the tree's levels once, not a copy of each path.
        const auto askedPaths = std::make_shared<const FolderPathList>(m_taskInfo.m_arrFolderPaths);
        const size_t n = askedPaths->size();
        for (size_t i = 0; i < n; ++i) {
            if (m_bStop)
                break;
            // Problems and entries refer to the path in the shared list: one copy of it, not one each.
            const FolderPath asked(askedPaths, i);
            const wxString displayPath = asked.Text();
            const wxString storeId = At(m_taskInfo.m_arrStoreIds, i);
            const wxString entryId = At(m_taskInfo.m_arrEntryIds, i);

            const GridRowHandle row = grid->AddRow(grid->GetColumnCount());
            grid->SetItemText(row, FolderName, displayPath);
            grid->SetItemText(row, Status, kProcessing);
            const wxString storePart = GetStorePart(displayPath);
            const wxString folderPart = GetFolderPart(displayPath);
            ReadProblem where;
            where.folderPath = asked;
            where.folderEntryId = entryId;
            ReadProblems problems;
            // A folder not read in full says so in its row and in m_foldersNotRead.
            auto notRead = [&] {
                const wxString status = ProblemsSentence(problems);
                grid->SetItemText(row, Status, status);
                grid->SetItemTextColour(row, Status, kNotDoneColour);
                m_foldersNotRead.push_back({asked, problems});
            };
            auto skip = [&](const wxString& cause, ReadProblem::Kind kind = ReadProblem::Kind::FolderSkipped,
                            const ReadProblems& more = {}) {
                ReadProblem problem = where;
                problem.kind = kind;
                problem.cause = cause;
                problems.push_back(problem);
                problems.insert(problems.end(), more.begin(), more.end());
                notRead();
            };

            if (!reader.HasOpened(storePart, storeId)) {
                COutlookStore* store = reader.Replace(progressBar, statusWnd);
                if (!store->Logon()) {
                    const wxString reason = store->GetFailureReason();
                    reader.Close();
                    skip(reason.empty() ? kLogonFailed : kLogonFailed + ": " + reason);
                    continue;
                }
                grid->SetItemText(row, Status, kOpeningStore);
                if (!store->OpenStore(storeId)) {
                    reader.Close();
                    skip(kStoreNotOpened);
                    continue;
                }
                grid->SetItemText(row, Status, kOpeningStoreSuccess);
                store->m_pfnStopCallback = IsStopRequested;
                store->m_pStopContext = this;
                reader.SetOpened(storePart, storeId);
                if (storesChecked.insert(storeId).second) {
                    ReadProblem topFolder;
                    topFolder.storeFile = store->GetStoreFile();
                    topFolder.folderPath = storePart + "\\";
                    filesChecked.insert(topFolder.storeFile);
                    ReadProblems top;
                    store->CheckTopFolderList(storePart, top);
                    AddTreeRefusals(topFolder, top);
                    if (!top.empty())
                        topLists.push_back({storePart + "\\", top, false});
                }
            }
            where.storeFile = reader.Get()->GetStoreFile();

            if (folderPart.empty()) {
                skip(kNoFolderInPath);
            } else {
                COutlookStore* store = reader.Get();
                grid->SetItemText(row, Status, kProcessingFolder + folderPart);
                store->SetDateFilter(period.m_bUsePredefined != 0, period.m_nPeriod, &period.m_arrEndDates,
                                     &period.m_arrStartDates);
                CRdoFolder folder;
                const bool found = store->GetFolder(folderPart, &folder, wxString(), entryId);
                const wxString unreadable = found ? UnreadableReason(folder) : store->GetFailureReason();
                if (!unreadable.empty()) {
                    // A stand-in of the tree cannot be asked again what lies below it: the tree
                    // fill's answer stands.
                    const ReadProblems* hidden = entryId.StartsWith(kUnreadableEntryIdPrefix) ? HiddenBelow(where) : nullptr;
                    skip(unreadable, ReadProblem::Kind::FolderSkipped, hidden ? *hidden : ReadProblems());
                } else if (found) {
                    auto record = std::make_unique<CFolderStats>();
                    record->SetFolderPath(askedPaths, i);
                    store->CollectFolderStatistics(folder, record.get());
                    const COutlookStore::WalkGaps& gaps = store->GetWalkGaps();
                    if (gaps.itemListUnread) {
                        folder.ReleaseDispatch();
                        skip(gaps.reason, ReadProblem::Kind::ItemListUnread);
                    } else {
                        AddWalkProblems(gaps, where, problems);
                        if (const long cut = listTexts.Charge(where.storeFile, *record)) {
                            ReadProblem problem = where;
                            problem.kind = ReadProblem::Kind::EntriesNotListed;
                            problem.cause = pstfile::kOverBudget;
                            problem.refused = cut;
                            problems.push_back(problem);
                        }
                        // Folders below it that cannot be listed are left out of any report.
                        if (!m_bStop)
                            CheckSubFolderList(folder, where, problems);
                        AddTreeRefusals(where, problems);
                        folder.ReleaseDispatch();
                        records.push_back(std::move(record));
                        UpdateFolderRow(grid, row, records.back().get(), ProblemsSentence(problems));
                        if (!problems.empty()) {
                            m_foldersNotRead.push_back({asked, problems, true, records.back().get()});
                        }
                    }
                } else {
                    skip(kFolderNotFound);
                }
            }
            if (m_bStop)
                break;
        }
        reader.Close();
        // Below the folders: the lists above them, then, in a report that covers every store the
        // tree shows with a folder, the stores it shows none of.
        m_foldersNotRead.insert(m_foldersNotRead.end(), topLists.begin(), topLists.end());
        const std::set<wxString> storesAsked(m_taskInfo.m_arrStoreIds.begin(), m_taskInfo.m_arrStoreIds.end());
        const bool coversEveryStore = std::all_of(m_treeFacts.storeIds.begin(), m_treeFacts.storeIds.end(),
                                                  [&](const wxString& id) { return storesAsked.count(id) != 0; });
        if (coversEveryStore && !m_bStop) {
            for (const FolderNotRead& store : m_treeFacts.storesNotShown) {
                const wxString& file = store.problems.front().storeFile;
                if (file.empty() || filesChecked.count(file) == 0)
                    m_foldersNotRead.push_back(store);
            }
        }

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
    for (FolderNotRead& folder : m_foldersNotRead)
        folder.record = nullptr; // its record is gone
    m_reportWritten = written;

    if (dialog) {
        // Every folder asked for has its row once the report is written (a stop or a failure is
        // captioned as such).
        const size_t asked = m_taskInfo.m_arrFolderPaths.size();
        // Rows of the folders asked for, and stores (an entry each): left out, not listed in full,
        // or listed whole through damage.
        size_t rowsNotRead = 0, lists = 0, leftOut = 0, damaged = 0;
        for (const FolderNotRead& entry : m_foldersNotRead) {
            auto has = [&](ReadProblem::Kind kind) {
                return std::any_of(entry.problems.begin(), entry.problems.end(),
                                   [&](const ReadProblem& p) { return p.kind == kind; });
            };
            if (entry.asked)
                ++rowsNotRead;
            else if (has(ReadProblem::Kind::StoreLeftOut))
                ++leftOut;
            else if (has(ReadProblem::Kind::ListCut))
                ++lists;
            else
                ++damaged;
        }
        if (m_bStop) {
            dialog->SetCaption(kAborted);
        } else if (!written) {
            dialog->SetCaption(kNotWritten + path + (refusal.empty() ? wxString() : " (" + refusal + ")"));
        } else if (lists + leftOut + damaged != 0) {
            // Never "successfully" while folders of the stores covered may be missing from it.
            wxArrayString parts;
            if (rowsNotRead != 0)
                parts.Add(wxString::Format("%zu of %s not read in full", rowsNotRead, Plural(asked, "folder", "folders")));
            if (lists != 0)
                parts.Add(Plural(lists, "store", "stores") + " not listed in full");
            if (damaged != 0)
                parts.Add(Plural(damaged, "store", "stores") + " listed through damage");
            if (leftOut != 0)
                parts.Add(Plural(leftOut, "store", "stores") + " left out");
            wxString caption = "Process completed: ";
            for (size_t k = 0; k < parts.size(); ++k)
                caption += (k ? ", " : "") + parts[k];
            dialog->SetCaption(caption + " (see the report)");
        } else if (rowsNotRead != 0) {
            dialog->SetCaption(wxString::Format(kCompletedNotWhole, rowsNotRead, asked, asked == 1 ? "" : "s"));
        } else {
            dialog->SetCaption(kCompleted);
        }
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
        grid->SetItemTextColour(row, Status, kNotDoneColour);
        return;
    }
    grid->SetItemText(row, Status, kDone);
    grid->SetItemTextColour(row, Status, kDoneColour);
}
