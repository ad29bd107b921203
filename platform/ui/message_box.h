// The application's message box (AfxMessageBox): its caption is the application's display
// name. It is a wxMessageDialog run modally, so wxTEST_DIALOG answers it in tests.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>

class wxWindow;

namespace ui {

// style: wxOK, wxYES_NO, ... with an optional wxICON_*; without an icon, OK boxes get the
// exclamation mark and Yes/No boxes the question mark, as the framework does. An empty
// caption is the application's display name.
// Returns wxID_OK, wxID_YES, wxID_NO or wxID_CANCEL.
int MessageBox(const wxString& text, long style = wxOK, wxWindow* parent = nullptr,
               const wxString& caption = wxString());

// Routes ui::AppMessageBox, the message box of code without windows, to this one; start-up
// calls it once.
void InstallAppMessageBox();

// The caption of every message box: the application's display name.
wxString MessageBoxCaption();

} // namespace ui
