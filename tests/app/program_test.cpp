// The program as a process: it starts into its main dialog (after the logon failure of a missing
// profile) and ends once the user has confirmed closing it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <wx/process.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "tests/report/report_test_files.h"
#include "tests/support/gui_actions.h"
#include "tests/support/x11_windows.h"

namespace {

using namespace std::chrono_literals;

std::vector<X11Window> ProgramWindows()
{
    return ShownWindowsTitled("Pelmarine");
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 30s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        Pump(5);
    }
    return false;
}

// A key pressed in the window, which gets the focus first: there is no window manager on the
// display to give it.
void KeyOn(X11Window window, int key)
{
    Pump(20);
    FocusWindow(window);
    Pump(5);
    wxUIActionSimulator sim;
    sim.Char(key);
    Pump(5);
}

TEST(Program, StartsIntoTheMainDialogAndEndsWhenClosingIsConfirmed)
{
    ASSERT_TRUE(ProgramWindows().empty()) << "another Pelmarine window is on the display";

    TempDir dir;
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env["PELMARINE_PROFILE"] = dir.File("no-such-profile");
    bool ended = false;
    int exitCode = -1;
    auto* process = new wxProcess;
    process->Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& event) {
        ended = true;
        exitCode = event.GetExitCode();
        event.Skip(); // wx deletes the process object then
    });
    const long pid = wxExecute(PEL_PROGRAM, wxEXEC_ASYNC, process, &env);
    ASSERT_GT(pid, 0);
    // Whatever fails below, the program does not outlive the test.
    struct Reaper {
        std::function<void()> reap;
        ~Reaper() { reap(); }
    } reaper{[&] {
        if (!ended) {
            wxKill(pid, wxSIGKILL);
            WaitFor([&] { return ended; }, 10s);
        }
    }};

    // The logon failure comes first, before the main dialog shows.
    ASSERT_TRUE(WaitFor([] { return ProgramWindows().size() == 1; })) << "no message box";
    const X11Window messageBox = ProgramWindows()[0];
    KeyOn(messageBox, WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] {
        const auto windows = ProgramWindows();
        return windows.size() == 1 && windows[0] != messageBox;
    })) << "no main dialog";
    const X11Window mainDialog = ProgramWindows()[0];

    KeyOn(mainDialog, WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([] { return ProgramWindows().size() == 2; })) << "no closing question";
    EXPECT_FALSE(ended);
    const X11Window question = ProgramWindows()[0] == mainDialog ? ProgramWindows()[1] : ProgramWindows()[0];
    KeyOn(question, WXK_RETURN); // Yes is the default answer

    EXPECT_TRUE(WaitFor([&] { return ended; })) << "the process goes on after its main dialog closed";
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(ProgramWindows().empty()) << "no window remains";
}

} // namespace
