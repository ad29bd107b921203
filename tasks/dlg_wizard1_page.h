// The wizard's task-name page, its first: the task's name and description, checked and stored
// together on Next (wizard) or Apply (tabbed sheet).
#pragma once

#include "app/report_app.h"
#include "platform/ui/property_page.h"

class CDlgWizard1Page : public ui::PropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CDlgWizard1Page);

public:
    explicit CDlgWizard1Page(CTaskInfo& task = GetReportApp().m_taskInfo);

    // Both edits start empty, whatever the record holds; typing in either marks the page
    // modified.
    void OnInitDialog() override;
    // Next only.
    bool OnSetActive() override;
    // Refuses an empty or over-long name or description, a name with a leading blank and a name
    // a task file already carries; else stores both and goes on past the search-mode page.
    int OnWizardNext() override;
    // The same but for the leading blank and the lengths.
    bool OnApply() override;

private:
    // The first check the texts fail, as its message; empty when they pass.
    wxString CheckForNext(const wxString& name, const wxString& description) const;
    wxString CheckForApply(const wxString& name, const wxString& description) const;
    // Shows the message of a failed check; true when there was none.
    bool Passes(const wxString& failure) const;
    wxString Name() const;
    wxString Description() const;

    CTaskInfo& m_task;
};
