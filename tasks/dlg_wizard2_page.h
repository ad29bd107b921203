// The folder page: the task's folders, ticked in the store/folder tree and put in order in the
// list beside it. The tree, its check boxes and the list that follows them are the main report
// dialog's (CFolderSelection); the page adds the fill on first activation, Up and Down, and
// storing the rows in list order on Next.
#pragma once

#include <memory>

#include "app/report_app.h"
#include "platform/ui/property_page.h"

class CFolderSelection;
class CRowSourceList;

class CDlgWizard2Page : public ui::PropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CDlgWizard2Page);

public:
    // The tree is filled through app's tree loader; the folders go to app's settings record.
    explicit CDlgWizard2Page(CReportApp& app = GetReportApp());
    ~CDlgWizard2Page() override;

    // The list's column, the images of tree and list, the button handlers; the tree stays empty.
    void OnInitDialog() override;
    // Back and Next; fills the tree when it has no store yet (so again after a failed logon).
    bool OnSetActive() override;
    // Refuses an empty list; else stores every row, in list order, with its identifiers.
    int OnWizardNext() override;
    // Straight back to the task-name page, past the search-mode page.
    int OnWizardBack() override;

    void OnMoveUp();
    void OnMoveDown();

    CFolderSelection& Folders() { return *m_folders; }

protected:
    // The folder list takes its rows from the folder selection.
    wxWindow* CreateControl(wxWindow* parent, const ui::ControlDef& def) override;

private:
    // Moves the selected row one place by step (-1 up, +1 down), keeping its tree item.
    void MoveSelectedRow(int step);

    CReportApp& m_app;
    CRowSourceList* m_listFolders = nullptr;
    std::unique_ptr<CFolderSelection> m_folders;
};
