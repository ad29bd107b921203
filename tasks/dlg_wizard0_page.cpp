/*
 * Page that picks the task's search mode: the standard radio button is checked when the page
 * starts, and on Next its state goes into the task record before the sheet's default move.
 */
#include "tasks/dlg_wizard0_page.h"

#include <wx/radiobut.h>

#include "platform/ui/property_sheet.h"
#include "res/wizard_dialogs.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDlgWizard0Page, ui::PropertyPage);

CDlgWizard0Page::CDlgWizard0Page(CTaskInfo& task) : PropertyPage(res::kSearchModeTemplate), m_task(task) {}

void CDlgWizard0Page::OnInitDialog()
{
    Control<wxRadioButton>(IDC_STANDARD_MODE)->SetValue(true);
}

bool CDlgWizard0Page::OnSetActive()
{
    PostWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
    return PropertyPage::OnSetActive();
}

int CDlgWizard0Page::OnWizardNext()
{
    m_task.m_nSearchMode = Control<wxRadioButton>(IDC_STANDARD_MODE)->GetValue() ? 1 : 0;
    return PropertyPage::OnWizardNext();
}
