// Driving windows in tests: letting the event loop run, simulated mouse actions, and the
// command a button sends when pressed.
#pragma once

#include <chrono>
#include <functional>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

// Lets X and GTK deliver what is pending; simulated input needs a few round trips.
inline void Pump(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

// Lets the UI thread work (events, calls from other threads) until cond holds; false when it did
// not within the limit.
inline bool PumpUntil(const std::function<bool()>& cond, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

inline void ShowAndPump(wxWindow* window)
{
    window->Show();
    window->Raise();
    Pump(20);
}

inline void MoveMouseTo(wxWindow* window, const wxPoint& client)
{
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(client));
    Pump();
}

inline void ClickAt(wxWindow* window, const wxPoint& client)
{
    MoveMouseTo(window, client);
    wxUIActionSimulator sim;
    sim.MouseClick();
    Pump();
}

inline void DragFromTo(wxWindow* window, const wxPoint& from, const wxPoint& to)
{
    MoveMouseTo(window, from);
    wxUIActionSimulator sim;
    sim.MouseDown();
    Pump();
    // In steps, as a hand would, so every motion is seen.
    for (int step = 1; step <= 5; ++step) {
        const wxPoint at = from + wxPoint((to.x - from.x) * step / 5, (to.y - from.y) * step / 5);
        sim.MouseMove(window->ClientToScreen(at));
        Pump(3);
    }
    sim.MouseUp();
    Pump();
}

// BN_CLICKED without the mouse: the event a press of the button sends.
inline void PressButton(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}
