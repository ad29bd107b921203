/*
 * Task-name page: two edits whose texts are checked, then stored into the task record together.
 * Next and Apply each run their own check list. The first failure is shown through Passes and
 * keeps the sheet in place; otherwise the pair is stored. Next also activates the search-mode page
 * before the base move, so the wizard lands past that page.
 */
#include "tasks/dlg_wizard1_page.h"

#include <wx/textctrl.h>

#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "res/wizard_dialogs.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDlgWizard1Page, ui::PropertyPage);

namespace {

// Limits in characters as wxString::length counts them; only the Next checks use them.
constexpr size_t kMaxNameLength = 20;
constexpr size_t kMaxDescriptionLength = 100;
// The page that the wizard passes over on the way to the folders.
constexpr int kSearchModePage = 1;

const char* const kNoName = "Please enter task name and then click Next button.";
const char* const kNoDescription = "Please enter task description and then click Next button.";
const char* const kNameUsed = "Please provide different task name , as task name already exist";

} // namespace

CDlgWizard1Page::CDlgWizard1Page(CTaskInfo& task) : PropertyPage(res::kTaskNameTemplate), m_task(task) {}

void CDlgWizard1Page::OnInitDialog()
{
    for (int id : {IDC_TASK_NAME, IDC_TASK_DESCRIPTION})
        Control<wxTextCtrl>(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            SetModified(true);
            // Skip lets the edit's own text handling run after the page is marked modified.
            event.Skip();
        });
}

bool CDlgWizard1Page::OnSetActive()
{
    PostWizardButtons(ui::PSWIZB_NEXT);
    return PropertyPage::OnSetActive();
}

wxString CDlgWizard1Page::Name() const
{
    return Control<wxTextCtrl>(IDC_TASK_NAME)->GetValue();
}

wxString CDlgWizard1Page::Description() const
{
    return Control<wxTextCtrl>(IDC_TASK_DESCRIPTION)->GetValue();
}

wxString CDlgWizard1Page::CheckForNext(const wxString& name, const wxString& description) const
{
    // Checks run in this order and the first failure wins. A 25-character name that is already
    // taken reports kNameUsed, not the length message.
    if (name.empty())
        return kNoName;
    // Only a leading space is refused; a leading tab or a trailing space passes.
    if (name[0] == ' ')
        return "The task name should not have space at the beginning";
    if (description.empty())
        return kNoDescription;
    if (m_task.IsTaskNameUsed(name))
        return kNameUsed;
    if (name.length() > kMaxNameLength)
        return "Please provide different task name, as task name cannot be more then 20 characters.";
    if (description.length() > kMaxDescriptionLength)
        return "Task Description cannot be more then 100 characters";
    return wxString();
}

wxString CDlgWizard1Page::CheckForApply(const wxString& name, const wxString& description) const
{
    if (name.empty())
        return kNoName;
    if (description.empty())
        return kNoDescription;
    if (m_task.IsTaskNameUsed(name))
        return kNameUsed;
    return wxString();
}

bool CDlgWizard1Page::Passes(const wxString& failure) const
{
    if (failure.empty())
        return true;
    ui::MessageBox(failure, wxOK, GetParentSheet());
    return false;
}

int CDlgWizard1Page::OnWizardNext()
{
    const wxString name = Name();
    const wxString description = Description();
    // kStayOnPage keeps the sheet on this page, and nothing is stored.
    if (!Passes(CheckForNext(name, description)))
        return ui::kStayOnPage;
    m_task.SetNameAndDescription(name, description);
    // The sheet moves on from the page active when this returns: past the search-mode page.
    GetParentSheet()->SetActivePage(kSearchModePage);
    return PropertyPage::OnWizardNext();
}

bool CDlgWizard1Page::OnApply()
{
    const wxString name = Name();
    const wxString description = Description();
    // A false return keeps the sheet from applying; the record keeps its old name and description.
    if (!Passes(CheckForApply(name, description)))
        return false;
    m_task.SetNameAndDescription(name, description);
    return PropertyPage::OnApply();
}
