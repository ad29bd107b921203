// The wizard's search-mode page: duplicates looked for inside each folder by itself (standard
// mode) or across all selected folders (advance mode). The wizard passes over it both ways, so
// its Next runs only where a sheet lets the user stop on it.
#pragma once

#include "app/report_app.h"
#include "platform/ui/property_page.h"

class CDlgWizard0Page : public ui::PropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CDlgWizard0Page);

public:
    explicit CDlgWizard0Page(CTaskInfo& task = GetReportApp().m_taskInfo);

    // Standard mode checked.
    void OnInitDialog() override;
    // Back and Next.
    bool OnSetActive() override;
    // Stores the mode: 1 standard, 0 advance.
    int OnWizardNext() override;

private:
    CTaskInfo& m_task;
};
