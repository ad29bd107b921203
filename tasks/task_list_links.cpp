/*
 * The three windows the task list opens, each built on app and its record app.m_taskInfo, with the
 * parent argument unused. Add and Modify create their pages and sheet as locals, add the pages in
 * display order and run the sheet modally. Run sets up a progress dialog and shows it modally.
 */
#include "tasks/task_list_links.h"

#include "app/progress_dlg.h"
#include "app/report_app.h"
#include "platform/ui/property_sheet.h"
#include "tasks/dlg_wizard0_page.h"
#include "tasks/dlg_wizard1_page.h"
#include "tasks/dlg_wizard2_page.h"
#include "tasks/dlg_wizard3_page.h"
#include "tasks/dlg_wizard4_page.h"
#include "tasks/dlg_wizard5_page.h"
#include "tasks/dlg_wizard6_page.h"
#include "tasks/quarvix_prop_sheet.h"

#include <initializer_list>

bool RunTaskWizard(CReportApp& app, wxWindow*)
{
    // The sheet and its pages live for this command only; the sheet goes first.
    CTaskInfo& task = app.m_taskInfo;
    CDlgWizard1Page name(task);
    CDlgWizard0Page mode(task);
    // The folder page takes the whole application object; every other page takes only the record.
    CDlgWizard2Page folders(app);
    CDlgWizard3Page period(task);
    CDlgWizard4Page action(task);
    CDlgWizard5Page criteria(task);
    CDlgWizard6Page summary(task);
    CQuarvixPropSheet sheet;
    for (ui::PropertyPage* page : std::initializer_list<ui::PropertyPage*>{&name, &mode, &folders, &period, &action,
                                                                           &criteria, &summary})
        sheet.AddPage(page);
    sheet.SetWizardMode();
    // Only Finish counts; Cancel or closing the wizard returns false.
    return sheet.DoModal() == ui::ID_WIZFINISH;
}

bool RunTaskModifySheet(CReportApp& app, wxWindow*)
{
    CTaskInfo& task = app.m_taskInfo;
    CDlgWizard1Page name(task);
    CDlgWizard2Page folders(app);
    CDlgWizard3Page period(task);
    CDlgWizard4Page action(task);
    CDlgWizard5Page criteria(task);
    CDlgWizard6Page summary(task);
    ui::PropertySheet sheet;
    for (ui::PropertyPage* page :
         std::initializer_list<ui::PropertyPage*>{&name, &folders, &period, &action, &criteria, &summary})
        sheet.AddPage(page);
    // Any result but IDCANCEL counts as accepted.
    return sheet.DoModal() != ui::IDCANCEL;
}

void RunTaskReport(CReportApp& app, const wxString& path, const wxString& taskName)
{
    CProgressDlg progress(nullptr, app);
    progress.SetReportTarget(path, false);
    progress.SetTaskName(taskName);
    progress.DoModal();
}
