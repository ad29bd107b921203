/*
 * The last page of the wizard shows the task summary. The text control is fetched once when the
 * dialog initializes. Each activation offers Back and Finish and refills the control from the
 * shared task record.
 */
#include "tasks/dlg_wizard6_page.h"

#include <wx/textctrl.h>

#include "platform/ui/property_sheet.h"
#include "res/wizard_dialogs.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDlgWizard6Page, ui::PropertyPage);

CDlgWizard6Page::CDlgWizard6Page(CTaskInfo& task) : PropertyPage(res::kSummaryTemplate), m_task(task) {}

void CDlgWizard6Page::OnInitDialog()
{
    m_editSummary = Control<wxTextCtrl>(IDC_TASK_SUMMARY);
}

bool CDlgWizard6Page::OnSetActive()
{
    PostWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_FINISH);
    m_editSummary->SetValue(m_task.FormatSummary());
    return PropertyPage::OnSetActive();
}
