// The application's message box as code without windows reaches it: the window layer installs
// the real dialog at start-up, tests install a recorder, and headless tools print the text.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>

#include <functional>

namespace ui {

// style: wxOK, wxYES_NO, ... with an optional wxICON_*. Answers wxID_OK, wxID_YES, wxID_NO or
// wxID_CANCEL. caption empty: the application's name.
using AppMessageBoxFn = std::function<int(const wxString& text, const wxString& caption, long style)>;

int AppMessageBox(const wxString& text, long style = wxOK, const wxString& caption = wxString());
// Installs fn (an empty fn restores the default, which writes the text to standard error and
// answers OK or Yes).
void SetAppMessageBox(AppMessageBoxFn fn);

} // namespace ui
