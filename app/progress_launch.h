// How "Generate Report" hands a report over: the progress dialog runs it with the settings of
// the application object on its worker thread.
#pragma once

#include <wx/string.h>

class wxWindow;

// Runs the progress dialog for a report into path (HTML when isHtml, else a workbook) and
// returns when the user has closed it.
void RunProgressDialog(wxWindow* parent, const wxString& path, bool isHtml);
