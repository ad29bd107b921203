/*
 * Folder page whose tree, check boxes and ordered list are run by a CFolderSelection. OnInitDialog
 * builds that selection, and the button handlers and Next use it afterwards. The list control is
 * created here as a virtual list. Activation fills the tree only while it has none. Next copies
 * the selection's paths, store IDs and entry IDs into the task record.
 */
#include "tasks/dlg_wizard2_page.h"

#include <wx/button.h>

#include "app/folder_selection.h"
#include "app/row_source_list.h"
#include "platform/ui/check_tree.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "res/wizard_dialogs.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDlgWizard2Page, ui::PropertyPage);

namespace {

constexpr int kTaskNamePage = 0;

} // namespace

CDlgWizard2Page::CDlgWizard2Page(CReportApp& app) : PropertyPage(res::kFoldersTemplate), m_app(app) {}

CDlgWizard2Page::~CDlgWizard2Page() = default;

wxWindow* CDlgWizard2Page::CreateControl(wxWindow* parent, const ui::ControlDef& def)
{
    // Every other control is built the default way. wxLC_VIRTUAL means the list holds no rows of
    // its own and asks for them by index.
    if (def.id != IDC_FOLDER_LIST)
        return PropertyPage::CreateControl(parent, def);
    return new CRowSourceList(parent, def.id, wxDefaultPosition, wxDefaultSize, ui::WxStyleFor(def) | wxLC_VIRTUAL);
}

void CDlgWizard2Page::OnInitDialog()
{
    m_listFolders = Control<CRowSourceList>(IDC_FOLDER_LIST);
    // The list pointer is fetched first because the selection is built with it; the page also
    // keeps it for row moves and the empty check.
    m_folders = std::make_unique<CFolderSelection>(GetWindow(), Control<ui::CheckTree>(IDC_FOLDER_TREE), m_listFolders);
    wxWindow* page = GetWindow();
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_folders->SelectAll(); }, IDC_SELECT_ALL);
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_folders->UnselectAll(); }, IDC_UNSELECT_ALL);
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveUp(); }, IDC_MOVE_UP);
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveDown(); }, IDC_MOVE_DOWN);
}

bool CDlgWizard2Page::OnSetActive()
{
    PostWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
    if (!m_folders->HasTree())
        m_folders->LoadTree(m_app);
    return PropertyPage::OnSetActive();
}

void CDlgWizard2Page::OnMoveUp()
{
    MoveSelectedRow(-1);
}

void CDlgWizard2Page::OnMoveDown()
{
    MoveSelectedRow(+1);
}

void CDlgWizard2Page::MoveSelectedRow(int step)
{
    // GetNextItem starting from -1 finds the first selected row, or returns -1 when none is
    // selected.
    const long row = m_listFolders->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) {
        ui::MessageBox("Please select item to move", wxOK, GetParentSheet());
        return;
    }
    const long target = row + step;
    // Moves off either end do nothing: row 0 with step -1 gives target -1, and the last row with
    // +1 gives the item count.
    if (target < 0 || target >= m_listFolders->GetItemCount())
        return;
    m_folders->MoveRow(row, target);
}

int CDlgWizard2Page::OnWizardNext()
{
    if (m_listFolders->GetItemCount() == 0) {
        ui::MessageBox("Please select the folder(s) to search duplicates and then click Next button.", wxOK,
                       GetParentSheet());
        return ui::kStayOnPage;
    }
    const SelectedFolders selected = m_folders->GetSelectedFolders();
    CTaskInfo& task = m_app.m_taskInfo;
    // The three arrays come from one GetSelectedFolders result and are assigned as whole
    // replacements.
    task.m_arrFolderPaths = selected.paths;
    task.m_arrStoreIds = selected.storeIds;
    task.m_arrEntryIds = selected.entryIds;
    return PropertyPage::OnWizardNext();
}

int CDlgWizard2Page::OnWizardBack()
{
    // Activating page 0 and then returning kStayOnPage stops the sheet from moving one more page
    // back from there.
    GetParentSheet()->SetActivePage(kTaskNamePage);
    return ui::kStayOnPage;
}
