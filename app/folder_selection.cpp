/*
 * Keeps the list of ticked folders in step with the check tree. LoadTree fills the tree and builds
 * an index from each folder item to its identifiers. Tree clicks, the space bar, Select All and
 * Unselect All push a state down to descendants and post WM_UPDATE_SELECTION. Its handler,
 * UpdateSelection, rebuilds m_rows and sets the list's row count. The list then fetches each row's
 * text through the row source given in the constructor, which builds the path from the tree at
 * that moment, so m_rows may hold only items of the current tree.
 */
#include "app/folder_selection.h"

#include <algorithm>
#include <unordered_set>

#include <wx/imaglist.h>
#include <wx/utils.h>

#include "app/report_app.h"
#include "app/row_source_list.h"
#include "platform/ui/check_tree.h"
#include "platform/ui/kit_controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/tree_sink.h"
#include "res/artwork.h"

namespace {

// Returns a new 16×16 masked image list holding every folder image in index order; the control it
// is assigned to takes ownership of it.
wxImageList* MakeFolderImages()
{
    auto* images = new wxImageList(16, 16, true, res::kFolderImageCount);
    for (int index = 0; index < res::kFolderImageCount; ++index)
        images->Add(res::FolderImage(index));
    return images;
}

} // namespace

CFolderSelection::CFolderSelection(wxWindow* owner, ui::CheckTree* tree, CRowSourceList* list)
    : m_owner(owner), m_tree(tree), m_list(list)
{
    wxASSERT(m_list->HasFlag(wxLC_VIRTUAL));
    m_list->SetRowSource(
        [this](long row) {
            // A row number outside m_rows yields an empty text instead of an out-of-range read.
            return row >= 0 && static_cast<size_t>(row) < m_rows.size() ? GetFolderPath(m_rows[row]) : wxString();
        },
        kRowImage);
    // Each control owns its own copy, so neither outlives the images it draws.
    m_tree->AssignImageList(MakeFolderImages());
    m_list->AssignImageList(MakeFolderImages(), wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, "Selected Store Folder Name", wxLIST_FORMAT_LEFT, 200);
    ui::SizeLastColumnToHeader(m_list);

    // The click arrives before the tree toggles the box; Skip lets the tree's own toggle still
    // run.
    m_tree->Bind(ui::EVT_TREE_CLICK, [this](wxCommandEvent& event) {
        OnClickTree();
        event.Skip();
    });
    m_tree->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        OnTreeKeyUp(event.GetKeyCode());
        event.Skip();
    });
    // Posting the update lets the tree finish its own toggle before the list is rebuilt.
    m_owner->Bind(ui::WM_UPDATE_SELECTION, [this](wxCommandEvent&) { UpdateSelection(); });
}

void CFolderSelection::LoadTree(CReportApp& app)
{
    // The fill makes the tree anew: no row may keep an item of the old one.
    m_rows.clear();
    m_list->SetItemCount(0);
    m_listTreeItems.clear();
    m_arrTreeStoreIds.clear();
    m_arrTreeEntryIds.clear();
    m_treeItemIndex.clear();
    wxArrayString storeNames;
    ui::CheckTreeSink sink(*m_tree);
    app.LoadStoreTree(&sink, &storeNames, &m_arrTreeStoreIds, &m_arrTreeEntryIds, &m_listTreeItems);
    // With this index GetFolderIds finds element k in one lookup; if a handle repeats, emplace
    // keeps its first element.
    for (size_t k = 0; k < m_listTreeItems.size(); ++k)
        m_treeItemIndex.emplace(m_listTreeItems[k], k);
    PostUpdate();
}

bool CFolderSelection::HasTree() const
{
    // Only direct children of the root are counted (non-recursive), so a single loaded store is
    // enough.
    return m_tree->GetChildrenCount(m_tree->GetRootItem(), false) > 0;
}

void CFolderSelection::SelectAll()
{
    SetCheckRecursive(m_tree->GetRootItem(), true);
    PostUpdate();
}

void CFolderSelection::UnselectAll()
{
    SetCheckRecursive(m_tree->GetRootItem(), false);
    PostUpdate();
}

void CFolderSelection::PostUpdate()
{
    ui::PostMessage(m_owner, ui::WM_UPDATE_SELECTION);
}

void CFolderSelection::UpdateSelection()
{
    const std::vector<wxTreeItemId> checked = CollectCheckedFolders(m_tree->GetRootItem());
    // Each ticked item, and whether it still waits for a row.
    std::unordered_map<void*, bool> waiting;
    for (const wxTreeItemId& item : checked)
        waiting.emplace(item.GetID(), true);

    // The list keeps its selection by row number: it follows the items across the update.
    std::unordered_set<void*> selected;
    // Selection and focus are recorded as tree items before m_rows is replaced.
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (static_cast<size_t>(row) < m_rows.size())
            selected.insert(m_rows[row].GetID());
    const long focusedRow = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    void* const focused =
        focusedRow >= 0 && static_cast<size_t>(focusedRow) < m_rows.size() ? m_rows[focusedRow].GetID() : nullptr;

    // A row stays while its folder is still ticked (its first row); so what still waits are the
    // folders ticked since the last update.
    std::vector<wxTreeItemId> rows;
    rows.reserve(checked.size());
    // For example, with rows [A,B,C] and ticked B,C,D: A is not waiting and is dropped; B and C
    // are kept and marked as claimed; removed becomes true (2 ≠ 3); D still waits and is appended,
    // giving [B,C,D].
    for (const wxTreeItemId& item : m_rows) {
        const auto found = waiting.find(item.GetID());
        if (found != waiting.end() && found->second) {
            found->second = false;
            rows.push_back(item);
        }
    }
    // Appended rows always come after the kept ones, so only a removal can shift a kept item to
    // another row number.
    const bool removed = rows.size() != m_rows.size();
    for (const wxTreeItemId& item : checked)
        if (waiting[item.GetID()])
            rows.push_back(item);
    m_rows = std::move(rows);

    m_list->SetItemCount(static_cast<long>(m_rows.size()));
    if (removed && (!selected.empty() || focused)) {
        // Row -1 clears the state of every row first, so old row numbers keep no stale selection
        // or focus.
        m_list->SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        for (size_t row = 0; row < m_rows.size(); ++row) {
            long state = 0;
            if (selected.count(m_rows[row].GetID()))
                state |= wxLIST_STATE_SELECTED;
            if (m_rows[row].GetID() == focused)
                state |= wxLIST_STATE_FOCUSED;
            if (state)
                m_list->SetItemState(static_cast<long>(row), state, state);
        }
    }
    m_list->Refresh();
}

SelectedFolders CFolderSelection::GetSelectedFolders() const
{
    SelectedFolders selected;
    // A row whose item has no identifiers is still listed, with empty IDs, so all three arrays
    // stay the same length.
    for (const wxTreeItemId& item : m_rows) {
        wxString storeId, entryId;
        GetFolderIds(item, &storeId, &entryId);
        selected.paths.Add(GetFolderPath(item));
        selected.storeIds.Add(storeId);
        selected.entryIds.Add(entryId);
    }
    return selected;
}

void CFolderSelection::MoveRow(long row, long target)
{
    const long count = static_cast<long>(m_rows.size());
    // A move past either end, for example row 0 to -1, does nothing.
    if (row < 0 || row >= count || target < 0 || target >= count || row == target)
        return;
    // Only the two items trade places: MoveRow(2, 1) on [A,B,C] gives [A,C,B].
    std::swap(m_rows[row], m_rows[target]);
    const long moved = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    m_list->SetItemState(row, 0, moved);
    m_list->SetItemState(target, moved, moved);
    m_list->RefreshItems(std::min(row, target), std::max(row, target));
    m_list->EnsureVisible(target);
}

wxString CFolderSelection::GetFolderPath(const wxTreeItemId& item) const
{
    // Built once from the top: prepending each level would copy the path at every level.
    std::vector<wxString> levels;
    size_t length = 0;
    // Walks from the item up through each parent until the id is invalid, so levels runs from the
    // item to the top.
    for (wxTreeItemId level = item; level.IsOk(); level = m_tree->GetParentItem(level)) {
        levels.push_back(m_tree->GetItemText(level));
        length += levels.back().length() + 1;
    }
    wxString path;
    path.reserve(length);
    // Reversed so the top comes first: levels [Inbox, Store] give "Store\Inbox\".
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        path << *level << '\\';
    return path;
}

void CFolderSelection::SetCheckRecursive(const wxTreeItemId& item, bool checked)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie)) {
        if (m_tree->ItemHasChildren(child))
            SetCheckRecursive(child, checked);
        m_tree->SetCheck(child, checked);
    }
}

bool CFolderSelection::GetFolderIds(const wxTreeItemId& item, wxString* storeId, wxString* entryId) const
{
    const auto found = m_treeItemIndex.find(item.GetID());
    // An invalid item, or one that is not in the index, gives two empty texts and false.
    if (!item.IsOk() || found == m_treeItemIndex.end()) {
        storeId->clear();
        entryId->clear();
        return false;
    }
    const size_t k = found->second;
    *storeId = m_arrTreeStoreIds[k];
    *entryId = m_arrTreeEntryIds[k];
    return true;
}

std::vector<wxTreeItemId> CFolderSelection::CollectCheckedFolders(const wxTreeItemId& parent) const
{
    std::vector<wxTreeItemId> folders;
    CollectCheckedFolders(parent, folders);
    return folders;
}

void CFolderSelection::CollectCheckedFolders(const wxTreeItemId& parent, std::vector<wxTreeItemId>& folders) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(parent, cookie); child.IsOk();
         child = m_tree->GetNextChild(parent, cookie)) {
        if (m_tree->GetCheck(child) && m_tree->GetParentItem(child).IsOk())
            folders.push_back(child);
        CollectCheckedFolders(child, folders);
    }
}

void CFolderSelection::OnClickTree()
{
    // The tree toggles the clicked box itself once this returns; its descendants follow the
    // state it is about to get.
    const wxTreeItemId item = m_tree->HitTestCheckBox(m_tree->ScreenToClient(wxGetMousePosition()));
    if (item.IsOk())
        SetCheckRecursive(item, !m_tree->GetCheck(item));
    m_tree->SetFocus();
    PostUpdate();
}

void CFolderSelection::OnTreeKeyUp(int keyCode)
{
    // The tree has toggled the caret item while the key was down.
    const wxTreeItemId caret = m_tree->GetFocusedItem();
    if (keyCode != WXK_SPACE || !caret.IsOk())
        return;
    // The toggle has already happened here, so the descendants copy the caret item's current
    // state.
    SetCheckRecursive(caret, m_tree->GetCheck(caret));
    PostUpdate();
}
