/*
 * Captures a shown window's client area from the screen into a PNG in the configured screenshot
 * folder. It also counts the attempts so that callers can tell whether this process has taken one
 * already.
 */
#include "tests/support/screenshot.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {
// Raised at the start of each call, so failed attempts count too.
int g_taken = 0;
}

bool ScreenshotTakenBefore()
{
    return g_taken > 0;
}

wxString SaveScreenshot(wxWindow* window, const wxString& name)
{
    ++g_taken;
    int paints = 0;
    auto countPaint = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, countPaint);
    window->Show();
    window->Raise();
    // Give the X server and GTK time to map and paint the window.
    for (int i = 0; i < 100 && (i < 25 || paints == 0); ++i) {
        wxYield();
        wxMilliSleep(20);
    }
    // Unbound here because the handler refers to paints, a local of this call.
    window->Unbind(wxEVT_PAINT, countPaint);

    const wxSize size = window->GetClientSize();
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(size);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        // Copies from the client origin's screen position; an empty path means the copy failed.
        if (!memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y))
            return wxString();
    }
    const wxString folder = PEL_SCREENSHOT_DIR;
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return wxString();
    const wxString path = folder + "/" + name + ".png";
    return bitmap.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}
