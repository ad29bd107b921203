// Where "Generate Report" hands over to the progress dialog, which runs the report job.
#pragma once

#include <wx/string.h>

class wxWindow;

// Runs the progress dialog modally for a report to path (HTML when isHtml, else an Excel
// workbook), with parent disabled meanwhile; returns when the dialog has closed.
void RunProgressDialog(wxWindow* parent, const wxString& path, bool isHtml);
