// The store/folder tree with check boxes and the list of ticked folders that follows it: the
// part that the main report dialog and the task wizard's folder page share.
//
// The tree is filled once by CReportApp::LoadStoreTree, every item checked. Every click in the
// tree, the space bar on it, Select All and Unselect All post WM_UPDATE_SELECTION to the owner
// window; its handler here brings the list up to date: rows of folders still ticked keep their
// place (so an order the user made survives), rows of folders no longer ticked go, newly ticked
// folders are appended in tree order. Store items are never rows.
//
// Sibling folders may share a name and so a display path. A row therefore is its tree item and
// is matched and looked up by that item, never by its text: two such folders get two rows, each
// with its own store ID and entry ID. The list keeps no text: it asks for a row's path when it
// shows the row, and the path is built from the tree's levels then.
#pragma once

#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/treebase.h>

#include "platform/ui/worker_sinks.h"
#include "store/folder_path_list.h"

class CReportApp;
class CRowSourceList;
class wxWindow;
namespace ui {
class CheckTree;
}

// The ticked folders in row order, with their identifiers; the three arrays are parallel.
struct SelectedFolders {
    FolderPathList paths;   // folder display paths, each ending with a backslash
    wxArrayString storeIds; // "" for a folder whose identifiers could not be read
    wxArrayString entryIds;
};

class CFolderSelection {
public:
    // The list's rows show image 3 of the folder images.
    static constexpr int kRowImage = 3;

    // owner receives WM_UPDATE_SELECTION; tree and list are its controls, the list made with
    // wxLC_VIRTUAL. Gives both the folder images (the tree as its normal list, the list as its
    // small one), makes the list's one column and becomes its row source, and binds the tree's
    // clicks and keys and the owner's WM_UPDATE_SELECTION.
    CFolderSelection(wxWindow* owner, ui::CheckTree* tree, CRowSourceList* list);
    CFolderSelection(const CFolderSelection&) = delete;
    CFolderSelection& operator=(const CFolderSelection&) = delete;

    // Fills the tree through app's tree loader (which says so itself when the logon fails) and
    // posts WM_UPDATE_SELECTION, so the list is built once the tree stands.
    void LoadTree(CReportApp& app);
    bool HasTree() const;

    void SelectAll();
    void UnselectAll();
    // Posts WM_UPDATE_SELECTION to the owner.
    void PostUpdate();
    // WM_UPDATE_SELECTION: brings the list's rows up to date with the check boxes.
    void UpdateSelection();

    // Every row from the top, with the identifiers of its tree item.
    SelectedFolders GetSelectedFolders() const;
    // Swaps two rows, and moves the list's selection and focus from row to target.
    void MoveRow(long row, long target);

    // The store name and every folder level down to the item, each followed by a backslash.
    wxString GetFolderPath(const wxTreeItemId& item) const;
    // Gives every descendant of item the state; item itself is left as it is.
    void SetCheckRecursive(const wxTreeItemId& item, bool checked);
    // The identifiers the tree fill read for a folder item; false (and empty texts) for an item
    // that has none.
    bool GetFolderIds(const wxTreeItemId& item, wxString* storeId, wxString* entryId) const;

    // Every checked folder item below parent in tree order (a folder before its subfolders);
    // store items never qualify, a checked folder below an unchecked one does. Items only: a
    // path is built where a row needs it, as a path may take 32,767 characters.
    std::vector<wxTreeItemId> CollectCheckedFolders(const wxTreeItemId& parent) const;

private:
    void CollectCheckedFolders(const wxTreeItemId& parent, std::vector<wxTreeItemId>& folders) const;
    void OnClickTree();
    void OnTreeKeyUp(int keyCode);

    wxWindow* m_owner;
    ui::CheckTree* m_tree;
    CRowSourceList* m_list;
    // The list's rows, from the top.
    std::vector<wxTreeItemId> m_rows;
    // Filled by the tree fill only; element k of each describes one folder item.
    std::vector<TreeItemHandle> m_listTreeItems;
    wxArrayString m_arrTreeStoreIds;
    wxArrayString m_arrTreeEntryIds;
    // Folder item to its element in the three above.
    std::unordered_map<TreeItemHandle, size_t> m_treeItemIndex;
};
