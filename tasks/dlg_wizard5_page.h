// The comparison-criteria page: the properties in which two items must agree to count as
// duplicates. Text, subject and sender e-mail are always on.
#pragma once

#include "app/report_app.h"
#include "platform/ui/property_page.h"

class CCheckBoxButton;

class CDlgWizard5Page : public ui::PropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CDlgWizard5Page);

public:
    explicit CDlgWizard5Page(CTaskInfo& task = GetReportApp().m_taskInfo);

    // The three fixed boxes checked, the others not.
    void OnInitDialog() override;
    // Back and Next.
    bool OnSetActive() override;
    // Stores the eight boxes' states.
    int OnWizardNext() override;

protected:
    // "Attachment files" is a CCheckBoxButton.
    wxWindow* CreateControl(wxWindow* parent, const ui::ControlDef& def) override;

private:
    CTaskInfo& m_task;
    CCheckBoxButton* m_btnAttachments = nullptr;
};
