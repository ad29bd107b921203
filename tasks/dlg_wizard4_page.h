// The duplicate-action page: what is done with the duplicates found. Copy and move take the
// name of a target folder, typed beside their radio buttons.
#pragma once

#include "app/report_app.h"
#include "platform/ui/property_page.h"

class CDlgWizard4Page : public ui::PropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CDlgWizard4Page);

public:
    explicit CDlgWizard4Page(CTaskInfo& task = GetReportApp().m_taskInfo);

    // "Delete permanently" checked; both folder edits and the sub-folder box disabled.
    void OnInitDialog() override;
    // Refuses copy or move without a folder name or with one that begins with a backslash;
    // else stores the action (the folder name ending with a backslash).
    int OnWizardNext() override;

    void OnCopyToFolder();
    void OnMoveToFolder();
    void OnOtherAction();

private:
    // The folder name typed for the checked action, with a backslash appended; empty for actions
    // without a folder. False (after saying why) when the name is refused.
    bool ReadTargetFolder(wxString* folder) const;
    void EnableFolderEdits(bool copy, bool move);

    CTaskInfo& m_task;
};
