#include "app/report_app.h"

#include "platform/ui/app_message_box.h"
#include "store/outlook_store.h"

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

const char* ListingProblemLabel(const wxString& line)
{
    // The store server's sentences for a list that stopped or lost entries; what remains is
    // a list read whole, through a part of the file that could not be checked, or a store
    // whose own properties are lost.
    static const char* const notListed[] = {": subfolders cannot be read: ", ": subfolders after ",
                                            ": store ID cannot be read; ", "subfolders may be missing: "};
    for (const char* sentence : notListed)
        if (line.Contains(sentence))
            return "folders not listed";
    if (line.Contains(": subfolders were read through a damaged part"))
        return "read through a damaged part";
    return "folders not read in full";
}

bool CReportApp::LoadStoreTree(ITreeSink* tree, wxArrayString* storeNames, wxArrayString* storeIds,
                               wxArrayString* entryIds, std::vector<TreeItemHandle>* items,
                               StoreTreeProblems* problems)
{
    bool filled = false;
    wxArrayString leftOut;
    wxArrayString unlisted;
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
    wxString message;
    if (!leftOut.empty())
        message = "These stores of the profile are left out:\n" + wxJoin(leftOut, '\n', '\0');
    // Lines of one kind under one heading: a list read whole through a damaged part is listed.
    const struct {
        const char* label;
        const char* heading;
    } kinds[] = {
        {"folders not listed", "Not every folder could be listed:\n"},
        {"read through a damaged part", "These folders were listed through a damaged part of the file that could not be "
                                        "checked:\n"},
        {"folders not read in full", "These folders were listed but not read in full:\n"},
    };
    for (const auto& kind : kinds) {
        wxArrayString lines;
        for (const wxString& line : unlisted) {
            if (std::string(ListingProblemLabel(line)) == kind.label)
                lines.Add(line);
        }
        if (!lines.empty())
            message += (message.empty() ? "" : "\n\n") + wxString(kind.heading) + wxJoin(lines, '\n', '\0');
    }
    if (!message.empty())
        ui::AppMessageBox(message, wxOK);
    return filled;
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
    for (const FolderNotRead& folder : m_foldersNotRead)
        lines.Add(folder.folder + ": " + folder.reason);
    return lines;
}

CReportApp& GetReportApp()
{
    static CReportApp app;
    return app;
}
