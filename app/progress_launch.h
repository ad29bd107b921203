// Where "Generate Report" hands over to the progress dialog, which runs the report job.
#pragma once

#include <wx/string.h>

class wxWindow;

// Runs the progress dialog modally for a report to path (HTML when isHtml, else an Excel
// workbook), with parent disabled meanwhile; returns when the dialog has closed.
void RunProgressDialog(wxWindow* parent, const wxString& path, bool isHtml);

// The file type the save dialogs of a workbook report offer.
inline constexpr const char* kWorkbookFilter = "Excel Workbook (*.xlsx)|*.xlsx";

// The save dialog of a workbook report, titled title: the path the workbook will be written to,
// its ending settled (ExcelWorkbookPath) before the question whether to replace a file of that
// name; empty when the user cancels.
wxString AskWorkbookPath(wxWindow* parent, const wxString& title);
