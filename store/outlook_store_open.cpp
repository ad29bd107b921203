// Opening a store by its store ID and a folder by its entry ID or its path.
#include "outlook_store.h"

namespace {
constexpr int kOpenFlags = 16;

// Positions of the backslashes from the second character on.
std::vector<size_t> Separators(const wxString& path)
{
    std::vector<size_t> positions;
    // Scanning starts at index 1, so a leading backslash never counts; "Inbox\Sub\" gives 5 and 9.
    for (size_t i = 1; i < path.length(); ++i)
        if (path[i] == '\\')
            positions.push_back(i);
    return positions;
}
} // namespace

int CountPathSeparators(const wxString& path)
{
    // An empty path or one with a leading backslash has no components, so the folder walk opens
    // nothing.
    if (path.empty() || path[0] == '\\')
        return 0;
    return static_cast<int>(Separators(path).size());
}

// Component k is the text that ends at separator k, so text after the last backslash is never a
// component: "Inbox\Sub" yields only "Inbox", while "Inbox\Sub\" yields "Inbox" (0 to 5) and "Sub"
// (6 to 9).
wxString GetPathComponent(const wxString& path, int k)
{
    const std::vector<size_t> positions = Separators(path);
    if (k < 0 || static_cast<size_t>(k) >= positions.size())
        return wxString();
    const size_t start = k == 0 ? 0 : positions[k - 1] + 1;
    return path.substr(start, positions[k] - start);
}

bool COutlookStore::OpenStore(const wxString& storeId)
{
    // The previous store is released first, so an empty ID or a failed open leaves no store and
    // returns false.
    m_store.ReleaseDispatch();
    if (!storeId.empty()) {
        try {
            m_store.AttachDispatch(m_session.OpenStoreByID(storeId, DispArg(kOpenFlags).Get()));
        } catch (const CException&) {
            m_store.ReleaseDispatch();
        }
    }
    return m_store.m_lpDispatch != nullptr;
}

bool COutlookStore::GetFolder(const wxString& folderPath, CRdoFolder* result, const wxString& messageClass,
                              const wxString& entryId)
{
    m_strFailure.clear();
    if (!m_store.m_lpDispatch)
        return false;
    // StartsWith puts the text after the prefix into m_strFailure, and no open is tried.
    if (entryId.StartsWith(kUnreadableEntryIdPrefix, &m_strFailure))
        return false;
    if (!entryId.empty()) {
        try {
            result->AttachDispatch(m_store.OpenFolderByEntryID(entryId, DispArg(kOpenFlags).Get()));
            // A call that returns no folder also falls through to the path lookup.
            if (result->m_lpDispatch)
                return true;
        } catch (const CException&) {
            // Moved or deleted since the tree was filled: look it up by its path.
        }
    }
    if (folderPath.empty())
        return false;
    // The walk starts at the root's subfolders. OpenFolderPath leaves the last folder it found or
    // created in m_folder, which is what result receives.
    try {
        CRdoFolder root;
        root.AttachDispatch(m_store.GetRootFolder());
        CRdoFolders topLevel;
        topLevel.AttachDispatch(root.GetSubFolders());
        OpenFolderPath(folderPath, topLevel, messageClass);
    } catch (const CException&) {
        m_folder.ReleaseDispatch();
    }
    if (!m_folder.m_lpDispatch)
        return false;
    *result = m_folder;
    return true;
}

void COutlookStore::OpenFolderPath(const wxString& folderPath, CRdoFolders folders, const wxString& messageClass)
{
    // Released first, so a path with no components leaves m_folder empty and GetFolder returns
    // false.
    m_folder.ReleaseDispatch();
    const int n = CountPathSeparators(folderPath);
    const DispArg folderClass(FolderClassFromMessageClass(messageClass));
    for (int k = 0; k < n; ++k) {
        const wxString name = GetPathComponent(folderPath, k);
        // A missing component is created with the folder class taken from messageClass. An
        // existing one is searched for twice, once by FolderExists and once by GetSubFolder.
        folders = FolderExists(name, folders) ? GetSubFolder(name, folders)
                                              : CreateSubFolder(name, folders, folderClass.Get());
        // An empty collection means a lookup or creation failed. The folder walked so far is
        // dropped, so a partial path is never returned.
        if (!folders.m_lpDispatch) {
            m_folder.ReleaseDispatch();
            return;
        }
    }
}

namespace {
// The first folder of the collection whose name equals name without regard to case; empty when
// there is none. Failures raise.
CRdoFolder FindFolder(const wxString& name, CRdoFolders& folders)
{
    const wxString wanted = name.Upper();
    CRdoFolder folder;
    folder.AttachDispatch(folders.GetFirstFolder());
    // Stops at the first case-insensitive match, or when GetNextFolder gives no folder.
    while (folder.m_lpDispatch && folder.GetName().Upper() != wanted)
        folder.AttachDispatch(folders.GetNextFolder());
    return folder;
}
} // namespace

bool COutlookStore::FolderExists(const wxString& name, CRdoFolders& folders)
{
    try {
        return FindFolder(name, folders).m_lpDispatch != nullptr;
    } catch (const CException&) {
        return false;
    }
}

CRdoFolders COutlookStore::GetSubFolder(const wxString& name, CRdoFolders& folders)
{
    CRdoFolders subFolders;
    try {
        // m_folder takes the found folder, so after the last component it holds the folder the
        // walk ends on.
        m_folder = FindFolder(name, folders);
        if (m_folder.m_lpDispatch)
            subFolders.AttachDispatch(m_folder.GetSubFolders());
    } catch (const CException&) {
        m_folder.ReleaseDispatch();
    }
    return subFolders;
}

CRdoFolders COutlookStore::CreateSubFolder(const wxString& name, CRdoFolders& folders, const VARIANT& folderClass)
{
    CRdoFolders subFolders;
    try {
        // m_folder is not released on failure here. The empty collection returned makes
        // OpenFolderPath release it.
        m_folder.AttachDispatch(folders.AddFolder(name, folderClass));
        if (m_folder.m_lpDispatch)
            subFolders.AttachDispatch(m_folder.GetSubFolders());
    } catch (const CException&) {
        // The walk ends on the empty collection.
    }
    return subFolders;
}
