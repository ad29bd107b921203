// The period page, the wizard's last: a predefined period or explicit date ranges, with the main
// report dialog's period controls (CPeriodControls), stored on Finish (or Next).
#pragma once

#include <memory>

#include "app/report_app.h"
#include "platform/ui/property_page.h"

class CPeriodControls;

class CDlgWizard3Page : public ui::PropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CDlgWizard3Page);

public:
    explicit CDlgWizard3Page(CTaskInfo& task = GetReportApp().m_taskInfo);
    ~CDlgWizard3Page() override;

    // Predefined mode with "All Time", the date list with Add and Remove disabled.
    void OnInitDialog() override;
    // Back and Finish.
    bool OnSetActive() override;
    int OnWizardNext() override;
    bool OnWizardFinish() override;
    // Activates sheet page 3 (this page in the wizard), then the default move back.
    int OnWizardBack() override;

    CPeriodControls& Period() { return *m_period; }

private:
    // Refuses manual mode without a range; else replaces the record's period.
    bool StorePeriod();

    CTaskInfo& m_task;
    std::unique_ptr<CPeriodControls> m_period;
};
