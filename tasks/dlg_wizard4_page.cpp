/*
 * Duplicate-action page: six radio buttons choose the action, and two edits name the copy or move
 * folder. Each button's handler enables only the edit its action needs. Next reads and checks the
 * folder for copy or move, finds the checked button's code, and stores the action, folder and
 * sub-folder flag together in the task record.
 */
#include "tasks/dlg_wizard4_page.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "res/wizard_dialogs.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDlgWizard4Page, ui::PropertyPage);

namespace {

// The radio buttons in the order of their action codes 1-6.
constexpr int kActionButtons[] = {IDC_ACTION_DELETE,   IDC_ACTION_MARK_EXPIRE, IDC_ACTION_MOVE_TO_DELETED,
                                  IDC_ACTION_PUT_FLAG, IDC_ACTION_COPY,        IDC_ACTION_MOVE};

} // namespace

CDlgWizard4Page::CDlgWizard4Page(CTaskInfo& task) : PropertyPage(res::kActionTemplate), m_task(task) {}

void CDlgWizard4Page::OnInitDialog()
{
    Control<wxRadioButton>(IDC_ACTION_DELETE)->SetValue(true);
    // Delete starts checked, so both edits and the check box start disabled to match it.
    EnableFolderEdits(false, false);
    for (int id : kActionButtons) {
        // The id is captured by value, so each handler knows its own button.
        Control<wxRadioButton>(id)->Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) {
            if (id == IDC_ACTION_COPY)
                OnCopyToFolder();
            else if (id == IDC_ACTION_MOVE)
                OnMoveToFolder();
            else
                OnOtherAction();
        });
    }
}

void CDlgWizard4Page::EnableFolderEdits(bool copy, bool move)
{
    Control<wxTextCtrl>(IDC_COPY_FOLDER)->Enable(copy);
    Control<wxTextCtrl>(IDC_MOVE_FOLDER)->Enable(move);
    // Enabled with either edit, yet never shown.
    Control<wxCheckBox>(IDC_MAKE_SUB_FOLDER)->Enable(copy || move);
}

void CDlgWizard4Page::OnCopyToFolder()
{
    EnableFolderEdits(true, false);
}

void CDlgWizard4Page::OnMoveToFolder()
{
    EnableFolderEdits(false, true);
}

void CDlgWizard4Page::OnOtherAction()
{
    EnableFolderEdits(false, false);
}

bool CDlgWizard4Page::ReadTargetFolder(wxString* folder) const
{
    // Cleared first, so an action without a folder stores an empty one.
    folder->clear();
    int edit = 0;
    const char* missing = "";
    if (Control<wxRadioButton>(IDC_ACTION_COPY)->GetValue()) {
        edit = IDC_COPY_FOLDER;
        missing = "Please specify the folder name where you want to copy duplicate items.";
    } else if (Control<wxRadioButton>(IDC_ACTION_MOVE)->GetValue()) {
        edit = IDC_MOVE_FOLDER;
        missing = "Please specify the folder name where you want to move duplicate items.";
    } else {
        // The other four actions need no folder and always pass.
        return true;
    }
    *folder = Control<wxTextCtrl>(edit)->GetValue();
    if (folder->empty()) {
        ui::MessageBox(missing, wxOK, GetParentSheet());
        return false;
    }
    // A leading backslash is refused, as in "\Archive".
    if ((*folder)[0] == '\\') {
        ui::MessageBox("Please provide valid folder name. Folder name can not start with \"\\\".", wxOK,
                       GetParentSheet());
        return false;
    }
    // A trailing backslash is added once: "Archive\Old" becomes "Archive\Old\", and an input
    // already ending in one is kept as it is.
    if (folder->Last() != '\\')
        *folder += '\\';
    return true;
}

int CDlgWizard4Page::OnWizardNext()
{
    wxString folder;
    if (!ReadTargetFolder(&folder))
        return ui::kStayOnPage;
    int action = 0;
    // Codes follow kActionButtons, so code 3 reads kActionButtons[2]. The action stays 0 if no
    // button reads as checked.
    for (int code = 1; code <= 6; ++code)
        if (Control<wxRadioButton>(kActionButtons[code - 1])->GetValue())
            action = code;
    const bool makeSubFolder = Control<wxCheckBox>(IDC_MAKE_SUB_FOLDER)->GetValue();
    // The check box state goes in as 1 or 0.
    m_task.SetDuplicateAction(action, folder, makeSubFolder ? 1 : 0);
    return PropertyPage::OnWizardNext();
}
