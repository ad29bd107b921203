#include "app/folder_selection.h"

#include <algorithm>
#include <unordered_map>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include "app/report_app.h"
#include "platform/ui/check_tree.h"
#include "platform/ui/kit_controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/tree_sink.h"
#include "res/artwork.h"

namespace {

wxImageList* MakeFolderImages()
{
    auto* images = new wxImageList(16, 16, true, res::kFolderImageCount);
    for (int index = 0; index < res::kFolderImageCount; ++index)
        images->Add(res::FolderImage(index));
    return images;
}

wxTreeItemId RowItem(const wxListCtrl& list, long row)
{
    return wxTreeItemId(reinterpret_cast<void*>(list.GetItemData(row)));
}

} // namespace

CFolderSelection::CFolderSelection(wxWindow* owner, ui::CheckTree* tree, wxListCtrl* list)
    : m_owner(owner), m_tree(tree), m_list(list)
{
    // Each control owns its own copy, so neither outlives the images it draws.
    m_tree->AssignImageList(MakeFolderImages());
    m_list->AssignImageList(MakeFolderImages(), wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, "Selected Store Folder Name", wxLIST_FORMAT_LEFT, 200);
    ui::SizeLastColumnToHeader(m_list);

    m_tree->Bind(ui::EVT_TREE_CLICK, [this](wxCommandEvent& event) {
        OnClickTree();
        event.Skip();
    });
    m_tree->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        OnTreeKeyUp(event.GetKeyCode());
        event.Skip();
    });
    m_owner->Bind(ui::WM_UPDATE_SELECTION, [this](wxCommandEvent&) { UpdateSelection(); });
}

void CFolderSelection::LoadTree(CReportApp& app)
{
    m_listTreeItems.clear();
    m_arrTreeStoreIds.clear();
    m_arrTreeEntryIds.clear();
    wxArrayString storeNames;
    ui::CheckTreeSink sink(*m_tree);
    app.LoadStoreTree(&sink, &storeNames, &m_arrTreeStoreIds, &m_arrTreeEntryIds, &m_listTreeItems);
    PostUpdate();
}

bool CFolderSelection::HasTree() const
{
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

    // A row stays while its folder is still ticked (its first row, with the folder's path); so
    // what still waits are the folders ticked since the last update.
    for (long row = 0; row < m_list->GetItemCount();) {
        const wxTreeItemId item = RowItem(*m_list, row);
        const auto found = waiting.find(item.GetID());
        if (found != waiting.end() && found->second && GetFolderPath(item) == m_list->GetItemText(row)) {
            found->second = false;
            ++row;
        } else {
            m_list->DeleteItem(row);
        }
    }
    for (const wxTreeItemId& item : checked) {
        if (!waiting[item.GetID()])
            continue;
        const long row = m_list->InsertItem(m_list->GetItemCount(), GetFolderPath(item), kRowImage);
        m_list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(item.GetID()));
    }
}

SelectedFolders CFolderSelection::GetSelectedFolders() const
{
    SelectedFolders selected;
    for (long row = 0; row < m_list->GetItemCount(); ++row) {
        wxString storeId, entryId;
        GetFolderIds(RowItem(*m_list, row), &storeId, &entryId);
        selected.paths.Add(m_list->GetItemText(row));
        selected.storeIds.Add(storeId);
        selected.entryIds.Add(entryId);
    }
    return selected;
}

wxString CFolderSelection::GetFolderPath(const wxTreeItemId& item) const
{
    // Built once from the top: prepending each level would copy the path at every level.
    std::vector<wxString> levels;
    size_t length = 0;
    for (wxTreeItemId level = item; level.IsOk(); level = m_tree->GetParentItem(level)) {
        levels.push_back(m_tree->GetItemText(level));
        length += levels.back().length() + 1;
    }
    wxString path;
    path.reserve(length);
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
    const auto found = std::find(m_listTreeItems.begin(), m_listTreeItems.end(), item.GetID());
    if (!item.IsOk() || found == m_listTreeItems.end()) {
        storeId->clear();
        entryId->clear();
        return false;
    }
    const size_t k = static_cast<size_t>(found - m_listTreeItems.begin());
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
    SetCheckRecursive(caret, m_tree->GetCheck(caret));
    PostUpdate();
}
