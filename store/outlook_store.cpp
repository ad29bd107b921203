#include "outlook_store.h"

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
    try {
        if (!m_session.CreateDispatch(L"Redemption.RDOSession"))
            return false;
    } catch (const CException&) {
        return false;
    }
    if (!m_session.m_lpDispatch)
        return false;
    try {
        m_session.LogonSession(DispArg(wxString()).Get(), DispArg(0).Get(), DispArg(0).Get(), DispArg(1).Get(),
                               DispArg(0).Get(), DispArg(0).Get());
    } catch (const CException&) {
        return false;
    }
    return true;
}

bool COutlookStore::FillStoreTree(ITreeSink* tree, wxArrayString* storeNames, wxArrayString* storeIds,
                                  wxArrayString* entryIds, std::vector<TreeItemHandle>* items)
{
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
            if (!m_store.m_lpDispatch)
                continue;
            name = m_store.GetDisplayName();
            root.AttachDispatch(m_store.GetRootFolder());
        } catch (const CException&) {
            m_store.ReleaseDispatch();
            continue;
        }
        if (root.m_lpDispatch) {
            const TreeItemHandle storeItem = tree->InsertItem(name, ITreeSink::kNoImage, nullptr);
            tree->SetCheck(storeItem, true);
            storeNames->Add(name);
            try {
                AddFolderBranch(root, storeItem, tree, storeIds, entryIds, items);
            } catch (const CException&) {
                // The store's listing ends here; what it inserted stays, its lists in step.
            }
        }
        m_store.ReleaseDispatch();
    }
    return true;
}

// A failure to read a folder's IDs leaves this call: it ends the store's listing.
void COutlookStore::AddFolderBranch(CRdoFolder folder, TreeItemHandle parentItem, ITreeSink* tree,
                                    wxArrayString* storeIds, wxArrayString* entryIds,
                                    std::vector<TreeItemHandle>* items)
{
    CRdoFolders subFolders;
    try {
        subFolders.AttachDispatch(folder.GetSubFolders());
    } catch (const CException&) {
        return;
    }
    if (!subFolders.m_lpDispatch)
        return;

    CRdoFolder current;
    try {
        current.AttachDispatch(subFolders.GetFirstFolder());
    } catch (const CException&) {
        return;
    }
    while (current.m_lpDispatch) {
        wxString name, messageClass;
        bool readable = true;
        try {
            name = current.GetName();
            messageClass = current.GetDefaultItemClass();
        } catch (const CException&) {
            readable = false;
        }
        // The subfolders of a folder that cannot be read go under its parent's item, so that
        // every top-level item stays a store.
        TreeItemHandle branchItem = parentItem;
        if (readable) {
            const int image = FolderImageIndex(FolderClassFromMessageClass(messageClass));
            branchItem = tree->InsertItem(name, image, parentItem);
            const wxString entryId = current.GetEntryID();
            const wxString storeId = current.GetStoreID();
            storeIds->Add(storeId);
            entryIds->Add(entryId);
            items->push_back(branchItem);
            tree->SetCheck(branchItem, true);
        }
        AddFolderBranch(current, branchItem, tree, storeIds, entryIds, items);

        try {
            current.AttachDispatch(subFolders.GetNextFolder());
        } catch (const CException&) {
            return;
        }
    }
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
