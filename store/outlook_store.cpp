#include "outlook_store.h"

const wxString kUnreadableFolderText = "(folder name cannot be read)";
const wxString kUnreadableEntryIdPrefix = "unreadable:";

wxString DescribeFailure(const CException& e)
{
    if (const auto* own = dynamic_cast<const COleDispatchException*>(&e); own && !own->m_strDescription.empty())
        return own->m_strDescription;
    return wxString::FromUTF8(e.what());
}

COutlookStore::COutlookStore() : COutlookStore(nullptr, nullptr) {}

COutlookStore::COutlookStore(IProgressSink* progressBar, IStatusSink* statusWnd)
    : m_pProgressBar(progressBar), m_pStatusWnd(statusWnd), m_dtNow(wxDateTime::Now()),
      m_clock([] { return std::chrono::steady_clock::now(); })
{
}

COutlookStore::~COutlookStore()
{
    if (m_session.m_lpDispatch) {
        try {
            if (m_session.IsLoggedOn())
                m_session.LogoffSession();
        } catch (const CException&) {
            // Nothing to do about a session that will not log off.
        }
    }
}

bool COutlookStore::Logon()
{
    m_strFailure.clear();
    try {
        if (!m_session.CreateDispatch(L"Redemption.RDOSession"))
            return false;
    } catch (const CException& e) {
        m_strFailure = DescribeFailure(e);
        return false;
    }
    if (!m_session.m_lpDispatch)
        return false;
    try {
        m_session.LogonSession(DispArg(wxString()).Get(), DispArg(0).Get(), DispArg(0).Get(), DispArg(1).Get(),
                               DispArg(0).Get(), DispArg(0).Get());
    } catch (const CException& e) {
        m_strFailure = DescribeFailure(e);
        return false;
    }
    return true;
}

void COutlookStore::LeaveOutStore(long position, const wxString& name, const wxString& file, const wxString& reason)
{
    // The session's reasons for a store it cannot open name the file; a store that opened is
    // named by its display name and file.
    ReadProblem problem;
    problem.kind = ReadProblem::Kind::StoreLeftOut;
    problem.storeFile = file;
    problem.folderPath = name;
    problem.cause = reason.empty() ? wxString::Format("store %ld of the profile cannot be opened", position) : reason;
    m_leftOutStores.push_back(problem);
}

wxString COutlookStore::GetStoreFile()
{
    try {
        return m_store.m_lpDispatch ? m_store.GetFilePath() : wxString();
    } catch (const CException&) {
        return wxString(); // a server without files
    }
}

void COutlookStore::CheckTopFolderList(const wxString& storeName, ReadProblems& problems)
{
    ReadProblem where;
    where.storeFile = GetStoreFile();
    where.folderPath = storeName + "\\";
    where.topFolder = true;
    CRdoFolder root;
    try {
        root.AttachDispatch(m_store.GetRootFolder());
    } catch (const CException& e) {
        where.kind = ReadProblem::Kind::ListCut;
        where.cause = "the folder cannot be read: " + DescribeFailure(e);
        problems.push_back(where);
        return;
    }
    if (root.m_lpDispatch)
        CheckSubFolderList(root, where, problems);
}

bool COutlookStore::FillStoreTree(ITreeSink* tree, wxArrayString* storeNames, wxArrayString* storeIds,
                                  wxArrayString* entryIds, std::vector<TreeItemHandle>* items)
{
    m_leftOutStores.clear();
    m_unlistedFolders.clear();
    m_shownStores.clear();
    CRdoStores stores;
    long count = 0;
    try {
        stores.AttachDispatch(m_session.GetStores());
        if (!stores.m_lpDispatch)
            return false;
        count = stores.GetStoreCount();
    } catch (const CException&) {
        return false;
    }

    for (long i = 1; i <= count; ++i) {
        wxString name;
        CRdoFolder root;
        m_storeFile.clear();
        try {
            m_store.AttachDispatch(stores.GetStoreAt(DispArg(i).Get()));
            if (!m_store.m_lpDispatch) {
                LeaveOutStore(i, wxString(), wxString(), wxString());
                continue;
            }
            name = m_store.GetDisplayName();
            m_storeFile = GetStoreFile();
            root.AttachDispatch(m_store.GetRootFolder());
        } catch (const CException& e) {
            m_store.ReleaseDispatch();
            const wxString reason = DescribeFailure(e);
            LeaveOutStore(i, name, m_storeFile, name.empty() ? reason : "the store's top folder cannot be read: " + reason);
            continue;
        }
        if (root.m_lpDispatch) {
            const TreeItemHandle storeItem = tree->InsertItem(name, ITreeSink::kNoImage, nullptr);
            m_topPath = name + "\\";
            tree->SetCheck(storeItem, true);
            storeNames->Add(name);
            const size_t before = items->size();
            const size_t problemsBefore = m_unlistedFolders.size();
            try {
                AddFolderBranch(root, name + "\\", wxString(), storeItem, tree, storeIds, entryIds, items);
            } catch (const CException&) {
                // The store's listing ends here; what it inserted stays, its lists in step. Every
                // list above the folder that failed is cut, the top folder's with them.
                if (!m_unlistedFolders.empty() && !m_unlistedFolders.back().topFolder) {
                    ReadProblem top = m_unlistedFolders.back();
                    top.folderPath = m_topPath;
                    top.topFolder = true;
                    top.cause = "the store's listing ended below it: " + top.cause;
                    m_unlistedFolders.push_back(top);
                }
            }
            m_shownStores.push_back({m_storeFile, items->size() != before, problemsBefore, m_unlistedFolders.size()});
        } else {
            LeaveOutStore(i, name, m_storeFile, "the store has no folders");
        }
        m_store.ReleaseDispatch();
    }
    return true;
}

void AddListGapProblems(CRdoFolders& subFolders, const ReadProblem& where, ReadProblems& problems)
{
    const ListGapCauses causes = ReadGapCausesOf(subFolders);
    auto add = [&](ReadProblem::Kind kind, const wxString& cause) -> ReadProblem* {
        if (cause.empty())
            return nullptr;
        ReadProblem problem = where;
        problem.kind = kind;
        problem.cause = cause;
        problems.push_back(problem);
        return &problems.back();
    };
    // A list read to its end may still know of folders it could not reach.
    add(ReadProblem::Kind::ListCut, causes.missing);
    add(ReadProblem::Kind::StoreDamaged, causes.storeDamage);
    add(ReadProblem::Kind::ListThroughDamage, causes.damagedPart);
    if (ReadProblem* unread = add(ReadProblem::Kind::ListCut, causes.unread))
        unread->folderUnread = true;
    // Subfolders refused with all below them are one entry, however many there are.
    wxString refusedCause;
    long refused = 0;
    try {
        refusedCause = subFolders.GetReadGapPart(ReadGapKind::SubtreesRefused);
        refused = subFolders.GetRefusedCount();
    } catch (const CException&) {
        // A server that keeps no count refuses nothing this way.
    }
    if (refused > 0) {
        if (ReadProblem* problem = add(ReadProblem::Kind::ListCut, refusedCause))
            problem->refused = refused;
    }
}

void CheckSubFolderList(CRdoFolder& folder, const ReadProblem& where, ReadProblems& problems)
{
    auto cut = [&](const CException& e) {
        ReadProblem problem = where;
        problem.kind = ReadProblem::Kind::ListCut;
        problem.cause = DescribeFailure(e);
        problems.push_back(problem);
    };
    CRdoFolders subFolders;
    try {
        subFolders.AttachDispatch(folder.GetSubFolders());
        if (!subFolders.m_lpDispatch)
            return; // no list: no subfolders
        CRdoFolder current;
        // Each subfolder is fetched as the tree fill fetches it: a list that breaks off is cut.
        for (current.AttachDispatch(subFolders.GetFirstFolder()); current.m_lpDispatch;
             current.AttachDispatch(subFolders.GetNextFolder())) {
        }
    } catch (const CException& e) {
        cut(e);
        return;
    }
    ReadProblems gaps;
    AddListGapProblems(subFolders, where, gaps);
    for (const ReadProblem& gap : gaps)
        if (gap.kind == ReadProblem::Kind::ListCut)
            problems.push_back(gap);
}

// A failure to read a folder's store ID leaves this call: it ends the store's listing.
void COutlookStore::AddFolderBranch(CRdoFolder folder, const wxString& path, const wxString& entryId, TreeItemHandle parentItem,
                                    ITreeSink* tree, wxArrayString* storeIds, wxArrayString* entryIds,
                                    std::vector<TreeItemHandle>* items)
{
    // Folders that are not listed are named, or a damaged hierarchy would hide them unseen.
    ReadProblem where;
    where.storeFile = m_storeFile;
    where.folderPath = path;
    where.folderEntryId = entryId;
    where.topFolder = path == m_topPath;
    auto unlisted = [&](const CException& e, const wxString& what = wxString()) {
        ReadProblem problem = where;
        problem.kind = ReadProblem::Kind::ListCut;
        problem.cause = what + DescribeFailure(e);
        m_unlistedFolders.push_back(problem);
    };
    CRdoFolders subFolders;
    CRdoFolder current;
    try {
        subFolders.AttachDispatch(folder.GetSubFolders());
        if (!subFolders.m_lpDispatch)
            return; // no list: no subfolders
        current.AttachDispatch(subFolders.GetFirstFolder());
    } catch (const CException& e) {
        unlisted(e);
        return;
    }
    while (current.m_lpDispatch) {
        // A folder that cannot be read keeps its place: a placeholder where its name fails, the
        // mail image where its class does, and list entries, so that its report row can say
        // what went wrong. A stand-in says why it stands in, which its row gives.
        wxString refusal;
        try {
            refusal = current.GetRefusal();
        } catch (const CException&) {
            // A server without stand-ins of its own.
        }
        wxString name;
        wxString nameFailure;
        try {
            name = current.GetName();
        } catch (const CException& e) {
            name = kUnreadableFolderText;
            nameFailure = DescribeFailure(e);
        }
        wxString messageClass;
        try {
            messageClass = current.GetDefaultItemClass();
        } catch (const CException&) {
        }
        const int image = FolderImageIndex(FolderClassFromMessageClass(messageClass));
        const TreeItemHandle branchItem = tree->InsertItem(name, image, parentItem);
        const wxString branchPath = path + name + "\\";
        wxString entryId;
        if (!refusal.empty()) {
            // Its name, where it was read, may be another folder's: it is never looked up.
            entryId = kUnreadableEntryIdPrefix + refusal;
        } else {
            try {
                entryId = current.GetEntryID();
            } catch (const CException& e) {
                // Without an entry ID a folder with a name is looked up by its path; one without
                // either cannot be found again, and its row gives the reason instead.
                if (!nameFailure.empty())
                    entryId = kUnreadableEntryIdPrefix + DescribeFailure(e);
            }
        }
        wxString storeId;
        try {
            storeId = current.GetStoreID();
        } catch (const CException& e) {
            unlisted(e, "the store ID of " + name + " cannot be read; it and the folders after it are not listed: ");
            throw;
        }
        storeIds->Add(storeId);
        entryIds->Add(entryId);
        items->push_back(branchItem);
        tree->SetCheck(branchItem, true);
        AddFolderBranch(current, branchPath, entryId, branchItem, tree, storeIds, entryIds, items);

        try {
            current.AttachDispatch(subFolders.GetNextFolder());
        } catch (const CException& e) {
            unlisted(e, "the subfolders after " + name + " cannot be read: ");
            return;
        }
    }
    AddListGapProblems(subFolders, where, m_unlistedFolders);
}

wxString COutlookStore::FolderClassFromMessageClass(const wxString& messageClass)
{
    // Wide literals: narrow ones would be converted through the locale on every item.
    static const struct {
        const wchar_t* messageClass;
        const wchar_t* folderClass;
    } table[] = {
        {L"IPM.ACTIVITY", L"IPF.Journal"}, {L"IPM.STICKYNOTE", L"IPF.StickyNote"},
        {L"IPM.CONTACT", L"IPF.Contact"},  {L"IPM.APPOINTMENT", L"IPF.Appointment"},
        {L"IPM.TASK", L"IPF.Task"},        {L"IPM.JOURNAL", L"IPF.Journal"},
    };
    const wxString upper = messageClass.Upper();
    for (const auto& row : table)
        if (upper == row.messageClass)
            return row.folderClass;
    return L"IPF.Note";
}

int COutlookStore::FolderImageIndex(const wxString& folderClass)
{
    static const struct {
        const char* part;
        int image;
    } table[] = {
        {"IPF.NOTE", 10}, {"IPF.TASK", 8},   {"IPF.CONTACT", 11},
        {"IPF.APPOINT", 1}, {"IPF.STICKY", 5}, {"IPF.JOURNA", 4},
    };
    const wxString upper = folderClass.Upper();
    for (const auto& row : table)
        if (upper.Contains(row.part))
            return row.image;
    return 10;
}
