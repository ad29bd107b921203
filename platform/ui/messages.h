// The program's private window messages as wx events, posted by a window to itself (or by the
// report job to its progress dialog) and handled on a later turn of the event loop.
#pragma once

#include <wx/event.h>

namespace ui {

// Rebuild a list of selections (WM_USER+100).
wxDECLARE_EVENT(WM_UPDATE_SELECTION, wxCommandEvent);
// The report job's folder loop has ended (WM_USER+101).
wxDECLARE_EVENT(WM_REPORT_DONE, wxCommandEvent);

// PostMessage with wParam and lParam 0; safe from any thread.
void PostMessage(wxEvtHandler* target, wxEventType message);

} // namespace ui
