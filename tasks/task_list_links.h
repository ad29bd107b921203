// The windows of other parts of the program that the task list dialog opens, each on the
// application object whose settings record the task list works on.
#pragma once

#include <wx/string.h>

class CReportApp;
class wxWindow;

// Add: the wizard sheet with its seven pages, name first and search mode second, run modally on
// the record as it stands (not reset before). True when it ended with Finish.
bool RunTaskWizard(CReportApp& app, wxWindow* parent);

// Modify: a plain tabbed sheet (OK, Cancel, Apply) with every page but the search mode, run
// modally on the record as the last click loaded it. True unless it ended with Cancel.
bool RunTaskModifySheet(CReportApp& app, wxWindow* parent);

// Run: the progress dialog without a parent, writing the record's report as a workbook to path,
// with the task's name in its caption, run modally.
void RunTaskReport(CReportApp& app, const wxString& path, const wxString& taskName);
