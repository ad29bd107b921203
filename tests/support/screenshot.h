// Saves what a shown window looks like on the screen, for looking at layouts.
#pragma once

#include <wx/string.h>

class wxWindow;

// Shows the window (not modally), lets it paint, and writes its client area as
// <build>/screenshots/<name>.png. Returns the file's path, or an empty string on failure.
// Under Xvfb without a window manager only the first top-level window a process shows is
// reliably painted before it is read back, so take one screenshot per process (ctest runs
// every test in a process of its own).
wxString SaveScreenshot(wxWindow* window, const wxString& name);
bool ScreenshotTakenBefore();
