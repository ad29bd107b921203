// The summary page: the task's name, description, folders and period as the earlier pages left
// them in the record, built anew on every activation.
#pragma once

#include "app/report_app.h"
#include "platform/ui/property_page.h"

class wxTextCtrl;

class CDlgWizard6Page : public ui::PropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CDlgWizard6Page);

public:
    explicit CDlgWizard6Page(CTaskInfo& task = GetReportApp().m_taskInfo);

    void OnInitDialog() override;
    // Back and Finish; shows the record's summary.
    bool OnSetActive() override;

private:
    CTaskInfo& m_task;
    wxTextCtrl* m_editSummary = nullptr;
};
