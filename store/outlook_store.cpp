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

void COutlookStore::LeaveOutStore(long position, const wxString& name, const wxString& reason)
{
    // The session's reasons name the file; a store that opened is named by its display name.
    if (!name.empty())
        m_leftOutStores.Add(name + ": " + reason);
    else if (!reason.empty())
        m_leftOutStores.Add(reason);
    else
        m_leftOutStores.Add(wxString::Format("store %ld of the profile cannot be opened", position));
}

bool COutlookStore::FillStoreTree(ITreeSink* tree, wxArrayString* storeNames, wxArrayString* storeIds,
                                  wxArrayString* entryIds, std::vector<TreeItemHandle>* items)
{
    m_leftOutStores.clear();
    m_unlistedFolders.clear();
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
        try {
            m_store.AttachDispatch(stores.GetStoreAt(DispArg(i).Get()));
            if (!m_store.m_lpDispatch) {
                LeaveOutStore(i, wxString(), wxString());
                continue;
            }
            name = m_store.GetDisplayName();
            root.AttachDispatch(m_store.GetRootFolder());
        } catch (const CException& e) {
            m_store.ReleaseDispatch();
            LeaveOutStore(i, name, DescribeFailure(e));
            continue;
        }
        if (root.m_lpDispatch) {
            const TreeItemHandle storeItem = tree->InsertItem(name, ITreeSink::kNoImage, nullptr);
            tree->SetCheck(storeItem, true);
            storeNames->Add(name);
            try {
                AddFolderBranch(root, name + "\\", storeItem, tree, storeIds, entryIds, items);
            } catch (const CException&) {
                // The store's listing ends here; what it inserted stays, its lists in step.
            }
        } else {
            LeaveOutStore(i, name, "the store has no folders");
        }
        m_store.ReleaseDispatch();
    }
    return true;
}

// A failure to read a folder's store ID leaves this call: it ends the store's listing.
void COutlookStore::AddFolderBranch(CRdoFolder folder, const wxString& path, TreeItemHandle parentItem,
                                    ITreeSink* tree, wxArrayString* storeIds, wxArrayString* entryIds,
                                    std::vector<TreeItemHandle>* items)
{
    // Folders that are not listed are named, or a damaged hierarchy would hide them unseen.
    auto unlisted = [&](const wxString& what, const CException& e) {
        m_unlistedFolders.Add(path + ": " + what + ": " + DescribeFailure(e));
    };
    CRdoFolders subFolders;
    CRdoFolder current;
    try {
        subFolders.AttachDispatch(folder.GetSubFolders());
        if (!subFolders.m_lpDispatch)
            return; // no list: no subfolders
        current.AttachDispatch(subFolders.GetFirstFolder());
    } catch (const CException& e) {
        unlisted("subfolders cannot be read", e);
        return;
    }
    while (current.m_lpDispatch) {
        // A folder that cannot be read keeps its place: a placeholder where its name fails, the
        // mail image where its class does, and list entries, so that its report row can say
        // what went wrong.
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
        try {
            entryId = current.GetEntryID();
        } catch (const CException& e) {
            // Without an entry ID a folder with a name is looked up by its path; one without
            // either cannot be found again, and its row gives the reason instead.
            if (!nameFailure.empty())
                entryId = kUnreadableEntryIdPrefix + DescribeFailure(e);
        }
        wxString storeId;
        try {
            storeId = current.GetStoreID();
        } catch (const CException& e) {
            m_unlistedFolders.Add(branchPath + ": store ID cannot be read; it and the folders after it are not listed: " +
                                  DescribeFailure(e));
            throw;
        }
        storeIds->Add(storeId);
        entryIds->Add(entryId);
        items->push_back(branchItem);
        tree->SetCheck(branchItem, true);
        AddFolderBranch(current, branchPath, branchItem, tree, storeIds, entryIds, items);

        try {
            current.AttachDispatch(subFolders.GetNextFolder());
        } catch (const CException& e) {
            unlisted("subfolders after " + name + " cannot be read", e);
            return;
        }
    }
    // A list read to its end may still know of folders it could not reach.
    if (const wxString gaps = ReadGapsOf(subFolders, "subfolders"); !gaps.empty())
        m_unlistedFolders.Add(path + ": " + gaps);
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
