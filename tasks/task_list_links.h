// The windows of other parts of the program that the task list dialog opens. Each is defined
// where its window is built; task_list_pending.cpp holds the ones not built yet.
#pragma once

#include <wx/string.h>

class CTaskInfo;
class wxWindow;

// Add: the wizard sheet CQuarvixPropSheet with the kit look (EnableVisualManagerStyle(TRUE, TRUE)),
// its pages added as CDlgWizard1Page, CDlgWizard0Page, CDlgWizard2Page ... CDlgWizard6Page, in
// wizard mode, run modally on the record (not reset before). True when it ended with Finish.
bool RunTaskWizard(CTaskInfo& taskInfo, wxWindow* parent);

// Modify: a plain kit property sheet (tabs; OK, Cancel, Apply) with the kit look and the pages
// CDlgWizard1Page, CDlgWizard2Page ... CDlgWizard6Page, run modally on the record as the last click
// loaded it. True unless it ended with Cancel.
bool RunTaskModifySheet(CTaskInfo& taskInfo, wxWindow* parent);

// Run: the progress dialog CProgressDlg without a parent, given path with the HTML flag off
// (SetReportTarget), taskName (SetTaskName), run modally: the report of the record's folders and
// period as an Excel workbook.
void RunTaskReport(CTaskInfo& taskInfo, const wxString& path, const wxString& taskName);
