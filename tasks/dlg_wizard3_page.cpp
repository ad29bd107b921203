/*
 * Period page built on the main dialog's period controls, found by this page's control IDs. On
 * Finish or Next it asks those controls for a period. When none can be had it refuses the move
 * with a message; otherwise it replaces the task's period.
 */
#include "tasks/dlg_wizard3_page.h"

#include "app/period_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "res/wizard_dialogs.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDlgWizard3Page, ui::PropertyPage);

namespace {

// Wider than the main dialog's: the page's list is wider too.
constexpr int kDateColumnWidth = 200;
constexpr int kPeriodPage = 3;

} // namespace

CDlgWizard3Page::CDlgWizard3Page(CTaskInfo& task) : PropertyPage(res::kPeriodTemplate), m_task(task) {}

CDlgWizard3Page::~CDlgWizard3Page() = default;

void CDlgWizard3Page::OnInitDialog()
{
    const CPeriodControls::ControlIds ids{IDC_PREDEFINED_PERIOD, IDC_MANUAL_PERIOD,    IDC_PERIOD_COMBO,
                                          IDC_WIZARD_DATE_LIST,  IDC_WIZARD_ADD_RANGE, IDC_WIZARD_REMOVE_RANGE};
    // The unique_ptr keeps the controls object for as long as the page lives; Period() and
    // StorePeriod use it.
    m_period = std::make_unique<CPeriodControls>(CPeriodControls::Find(GetWindow(), ids), kDateColumnWidth);
}

bool CDlgWizard3Page::OnSetActive()
{
    PostWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_FINISH);
    return PropertyPage::OnSetActive();
}

bool CDlgWizard3Page::StorePeriod()
{
    CTimePeriod period;
    // The record is left untouched when GetPeriod fails.
    if (!m_period->GetPeriod(&period)) {
        ui::MessageBox("Please add date range to search duplicates.", wxOK, GetParentSheet());
        return false;
    }
    m_task.m_timePeriod = period;
    return true;
}

int CDlgWizard3Page::OnWizardNext()
{
    return StorePeriod() ? PropertyPage::OnWizardNext() : ui::kStayOnPage;
}

bool CDlgWizard3Page::OnWizardFinish()
{
    // The && short-circuits: a failed StorePeriod skips the base finish, so the sheet stays open.
    return StorePeriod() && PropertyPage::OnWizardFinish();
}

int CDlgWizard3Page::OnWizardBack()
{
    // The page is activated before the base back move runs.
    GetParentSheet()->SetActivePage(kPeriodPage);
    return PropertyPage::OnWizardBack();
}
