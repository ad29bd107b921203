/*
 * The criteria page of the wizard. It builds its controls from the criteria template and swaps in
 * a CCheckBoxButton for the attachments control. When the dialog initializes, it checks the text,
 * subject and sender e-mail boxes. On Next, it writes each box's state as 0 or 1 into the criteria
 * of the task record it was given, where the later pages find it. OnInitDialog must run before
 * OnWizardNext, because the attachments pointer stays null until then.
 */
#include "tasks/dlg_wizard5_page.h"

#include "platform/ui/property_sheet.h"
#include "res/wizard_dialogs.h"
#include "tasks/check_box_button.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDlgWizard5Page, ui::PropertyPage);

CDlgWizard5Page::CDlgWizard5Page(CTaskInfo& task) : PropertyPage(res::kCriteriaTemplate), m_task(task) {}

wxWindow* CDlgWizard5Page::CreateControl(wxWindow* parent, const ui::ControlDef& def)
{
    // Only the attachments id gets the custom class; the base page builds every other control from
    // its definition.
    if (def.id != IDC_COMPARE_ATTACHMENTS)
        return PropertyPage::CreateControl(parent, def);
    return new CCheckBoxButton(parent, def.id, wxString::FromUTF8(def.text), wxDefaultPosition, wxDefaultSize,
                               ui::WxStyleFor(def));
}

void CDlgWizard5Page::OnInitDialog()
{
    // The pointer is cached because OnWizardNext reads this control through its own class, not
    // through Control<wxCheckBox>.
    m_btnAttachments = Control<CCheckBoxButton>(IDC_COMPARE_ATTACHMENTS);
    for (int id : {IDC_COMPARE_TEXT, IDC_COMPARE_SUBJECT, IDC_COMPARE_SENDER_EMAIL})
        Control<wxCheckBox>(id)->SetValue(true);
}

bool CDlgWizard5Page::OnSetActive()
{
    PostWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
    return PropertyPage::OnSetActive();
}

int CDlgWizard5Page::OnWizardNext()
{
    const auto state = [this](int id) { return Control<wxCheckBox>(id)->GetValue() ? 1 : 0; };
    CCompareCriteria& criteria = m_task.m_criteria;
    // Reset comes first, so criteria fields that this page does not set start from whatever Reset
    // leaves, not from an earlier pass or a loaded file.
    criteria.Reset();
    criteria.m_bText = state(IDC_COMPARE_TEXT);
    criteria.m_bSubject = state(IDC_COMPARE_SUBJECT);
    criteria.m_bSenderEmail = state(IDC_COMPARE_SENDER_EMAIL);
    criteria.m_bSenderName = state(IDC_COMPARE_SENDER_NAME);
    criteria.m_bReceiverNames = state(IDC_COMPARE_RECEIVER_NAMES);
    criteria.m_bInternetHeader = state(IDC_COMPARE_INTERNET_HEADER);
    criteria.m_bSendDate = state(IDC_COMPARE_SEND_DATE);
    criteria.m_bAttachments = m_btnAttachments->GetValue() ? 1 : 0;
    return PropertyPage::OnWizardNext();
}
