#include "app/report_app.h"

#include "platform/ui/app_message_box.h"
#include "store/outlook_store.h"

#include <algorithm>
#include <memory>

COutlookStore* g_pCurrentSession = nullptr;
std::mutex g_currentSessionLock;

namespace {

// Position of the backslash that ends the store part; npos when the path has no store part.
size_t StorePartEnd(const wxString& path)
{
    const size_t i = path.find('\\');
    return (i == wxString::npos || i == 0) ? wxString::npos : i;
}

} // namespace

wxString GetStorePart(const wxString& path)
{
    const size_t i = StorePartEnd(path);
    return i == wxString::npos ? wxString() : path.substr(0, i);
}

wxString GetFolderPart(const wxString& path)
{
    const size_t i = StorePartEnd(path);
    return i == wxString::npos ? wxString() : path.substr(i + 1);
}

bool IsStopRequested(void* context, int)
{
    return static_cast<const CReportApp*>(context)->m_bStop != 0;
}

namespace {

// A message box cannot be wider or taller than the screen can draw (a label of thousands of
// characters, or thousands of lines, leaves it blank): a folder path is shown by its start and
// its end, and a store's file by its first lines and how many more there are.
constexpr size_t kShownPathHead = 40;
constexpr size_t kShownPathTail = 80;
constexpr size_t kShownLinesPerFile = 25;

wxString ShownPath(const wxString& path)
{
    if (path.length() <= kShownPathHead + kShownPathTail + 1)
        return path;
    return path.Left(kShownPathHead) + wxString::FromUTF8("\u2026") + path.Right(kShownPathTail);
}

// Lines of one kind under their heading, grouped under each store's file (named once); a reason
// without a file (a profile line, a file the session could not open) names what it is about.
wxString ProblemGroup(const wxString& heading, const ReadProblems& problems)
{
    if (problems.empty())
        return wxString();
    wxString text = heading;
    std::vector<wxString> files;
    for (const ReadProblem& p : problems)
        if (std::find(files.begin(), files.end(), p.storeFile) == files.end())
            files.push_back(p.storeFile);
    for (const wxString& file : files) {
        const wxString indent = file.empty() ? "" : "    ";
        if (!file.empty())
            text += "\n" + file;
        size_t lines = 0;
        for (const ReadProblem& p : problems) {
            if (p.storeFile != file)
                continue;
            if (++lines > kShownLinesPerFile)
                continue;
            if (p.kind == ReadProblem::Kind::StoreLeftOut)
                text += "\n" + indent + (p.folderPath.empty() ? wxString() : ShownPath(p.folderPath) + ": ") + p.cause;
            else
                text += "\n" + indent + ShownPath(p.folderPath) + ": " + ProblemSentence(p);
        }
        if (lines > kShownLinesPerFile)
            text += wxString::Format("\n%sand %zu more", indent, lines - kShownLinesPerFile);
    }
    return text;
}

} // namespace

wxString StoreTreeMessage(const ReadProblems& leftOut, const ReadProblems& unlisted)
{
    const struct {
        ReadProblem::Kind kind;
        const char* heading;
    } kinds[] = {
        {ReadProblem::Kind::ListCut, "Not every folder could be listed:"},
        {ReadProblem::Kind::ListThroughDamage, "These folders were listed through a damaged part of the file that could not be "
                                               "checked:"},
        {ReadProblem::Kind::StoreDamaged, "These folders were listed but not read in full:"},
    };
    wxString message = ProblemGroup("These stores of the profile are left out:", leftOut);
    for (const auto& kind : kinds) {
        ReadProblems lines;
        for (const ReadProblem& p : unlisted)
            if (p.kind == kind.kind)
                lines.push_back(p);
        if (const wxString group = ProblemGroup(kind.heading, lines); !group.empty())
            message += (message.empty() ? "" : "\n\n") + group;
    }
    return message;
}

bool CReportApp::LoadStoreTree(ITreeSink* tree, wxArrayString* storeNames, wxArrayString* storeIds,
                               wxArrayString* entryIds, std::vector<TreeItemHandle>* items,
                               StoreTreeProblems* problems)
{
    bool filled = false;
    ReadProblems leftOut;
    ReadProblems unlisted;
    m_treeFacts = TreeFacts();
    {
        auto reader = std::make_unique<COutlookStore>();
        if (!reader->Logon()) {
            const wxString reason = reader->GetFailureReason();
            if (problems) {
                problems->logonFailure = reason.empty() ? wxString("the logon failed") : reason;
                return false;
            }
            ui::AppMessageBox("Please make sure outlook is installed and configured properly" +
                                  (reason.empty() ? wxString() : "\n" + reason),
                              wxOK);
            return false;
        }
        filled = reader->FillStoreTree(tree, storeNames, storeIds, entryIds, items);
        leftOut = reader->GetLeftOutStores();
        unlisted = reader->GetUnlistedFolders();
        KeepTreeFacts(*storeIds, *reader);
    } // the reader logs its session off here
    {
        std::lock_guard guard(g_currentSessionLock);
        g_pCurrentSession = nullptr;
    }
    if (problems) {
        problems->leftOutStores = leftOut;
        problems->unlistedFolders = unlisted;
        return filled;
    }
    const wxString message = StoreTreeMessage(leftOut, unlisted);
    if (!message.empty())
        ui::AppMessageBox(message, wxOK);
    return filled;
}

void CReportApp::KeepTreeFacts(const wxArrayString& storeIds, const COutlookStore& reader)
{
    m_treeFacts.storeIds.insert(storeIds.begin(), storeIds.end());
    m_treeFacts.storeIds.erase(wxString()); // folders whose store ID could not be read
    // One entry per store: a store left out (one problem each), or shown without a folder (its
    // top folder's problems).
    for (const ReadProblem& p : reader.GetLeftOutStores())
        m_treeFacts.storesNotShown.push_back({p.folderPath, {p}, false});
    const ReadProblems& unlisted = reader.GetUnlistedFolders();
    for (const COutlookStore::ShownStore& shown : reader.GetShownStores()) {
        if (shown.showsFolders)
            continue;
        ReadProblems top;
        for (size_t k = shown.firstProblem; k < shown.endProblem; ++k)
            if (unlisted[k].topFolder)
                top.push_back(unlisted[k]);
        if (!top.empty())
            m_treeFacts.storesNotShown.push_back({top.front().folderPath, top, false});
    }
    for (const ReadProblem& p : unlisted)
        if (p.kind == ReadProblem::Kind::ListCut && (p.folderUnread || p.refused != 0))
            m_treeFacts.hiddenBelow[{p.storeFile, p.folderEntryId, p.folderPath}].push_back(p);
}

const ReadProblems* CReportApp::HiddenBelow(const ReadProblem& where) const
{
    if (m_treeFacts.hiddenBelow.empty())
        return nullptr; // the usual case: no key, whose path would be built for each folder
    const auto hidden = m_treeFacts.hiddenBelow.find({where.storeFile, where.folderEntryId, where.folderPath});
    return hidden == m_treeFacts.hiddenBelow.end() ? nullptr : &hidden->second;
}

wxString CReportApp::ReportTargetProblem(const wxString& path, bool bHtml) const
{
    if (!m_isStoreFile)
        return wxString();
    // The workbook writer settles the extension by the spreadsheet's version: either may be given.
    const wxString candidates[] = {path, bHtml ? path : ExcelReportPath(path, "16.0"),
                                   bHtml ? path : ExcelReportPath(path, "11.0")};
    for (const wxString& candidate : candidates)
        if (m_isStoreFile(candidate))
            return "'" + candidate + "' is a store of the profile";
    return wxString();
}

void CReportApp::SetStop(bool stop)
{
    m_bStop = stop ? 1 : 0;
    std::lock_guard guard(g_currentSessionLock);
    if (g_pCurrentSession)
        g_pCurrentSession->m_bStop = stop ? 1 : 0;
}

wxArrayString CReportApp::GetFoldersNotRead() const
{
    wxArrayString lines;
    ForEachFolderNotRead([&](const wxString& line) { lines.Add(line); });
    return lines;
}

void CReportApp::ForEachFolderNotRead(const std::function<void(const wxString& line)>& take) const
{
    for (const FolderNotRead& folder : m_foldersNotRead)
        if (folder.asked)
            take(NotReadFolderText(folder) + ": " + NotReadReasonText(folder));
}

CReportApp& GetReportApp()
{
    static CReportApp app;
    return app;
}
