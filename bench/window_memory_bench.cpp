// What the window holds while the user works on a store: the main dialog shown with its tree
// filled and its list of ticked folders, a report of every folder made in the progress dialog,
// and the progress grid saved as HTML, as the user would do them one after the other. Prints the
// process's resident set and its peak after each step. Needs a display (run under xvfb-run).
//
//   window_memory_bench --profile FILE [--xlsx] [--dir DIR]
//
// FILE lists the store files, one a line, as the program's profile does. DIR (default: a new
// folder under /tmp) receives the report and the saved grid.
#include "app/folder_selection.h"
#include "app/grid_report_file.h"
#include "app/progress_dlg.h"
#include "app/report_app.h"
#include "app/report_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/excel/excel_server.h"
#include "platform/rdo/server.h"
#include "platform/shell/shell.h"
#include "platform/ui/report_grid.h"
#include "tests/support/gui_actions.h"
#include "tools/runner_support.h"

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A line of /proc/self/status, in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atof(line.c_str() + prefix.size()) / 1024.0;
    return 0.0;
}

void Print(const char* step, Clock::time_point since)
{
    std::printf("%-32s %8.2f s   resident %8.1f MiB   peak %8.1f MiB\n", step,
                std::chrono::duration<double>(Clock::now() - since).count(), StatusMiB("VmRSS"),
                StatusMiB("VmHWM"));
    std::fflush(stdout);
}

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    std::string profile;
    std::string dir;
    bool html = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--profile") && i + 1 < argc)
            profile = argv[++i];
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc)
            dir = argv[++i];
        else if (!std::strcmp(argv[i], "--xlsx"))
            html = false;
        else {
            std::fprintf(stderr, "usage: %s --profile FILE [--xlsx] [--dir DIR]\n", argv[0]);
            return 2;
        }
    }
    if (profile.empty()) {
        std::fprintf(stderr, "--profile is needed\n");
        return 2;
    }
    if (dir.empty()) {
        char pattern[] = "/tmp/window-memory-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = pattern;
    } else {
        std::filesystem::create_directories(dir);
    }
    ::setenv("PELMARINE_PROFILE", profile.c_str(), 1);

    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    rdo::RegisterStoreServer();
    RegisterSpreadsheetServer();
    int status = 0;
    {
        ScopedOleInit ole;
        shell::ScopedOpenRecorder noViewer([](const std::string&) {});
        CReportApp app;
        app.SetStoreFileTest(rdo::IsStoreOfProfile);
        const auto start = Clock::now();
        Print("started", start);

        CReportDlg dlg(nullptr, app, [](wxWindow*, const wxString&, bool) {}, wxString());
        dlg.Init();
        Pump(3);
        Print("tree filled", start);
        ShowAndPump(&dlg);
        Print("main dialog shown", start);

        const SelectedFolders selected = dlg.Folders().GetSelectedFolders();
        app.m_taskInfo.m_arrFolderPaths = selected.paths;
        app.m_taskInfo.m_arrStoreIds = selected.storeIds;
        app.m_taskInfo.m_arrEntryIds = selected.entryIds;
        runner::SelectPeriod(runner::Options{}, app.m_taskInfo);
        std::printf("%zu folders ticked\n", app.m_taskInfo.m_arrFolderPaths.size());

        const wxString report = wxString::FromUTF8(dir) + (html ? "/report.html" : "/report.xlsx");
        CProgressDlg progress(&dlg, app);
        progress.SetReportTarget(report, html);
        progress.CallAfter([&] {
            if (!PumpUntil([&] { return !progress.IsBusy(); }, std::chrono::hours(1))) {
                std::fprintf(stderr, "the report did not end\n");
                status = 1;
            }
            Print(html ? "report made (HTML)" : "report made (workbook)", start);
            std::printf("caption: %s\n", progress.GetTitle().utf8_str().data());

            wxString error;
            const wxString saved = WriteGridReport(
                wxString::FromUTF8(dir) + "/",
                [&](const std::function<bool(const wxString&)>& write) { return progress.Grid()->WriteHtml(write); },
                error);
            if (saved.empty()) {
                std::fprintf(stderr, "grid not saved: %s\n", error.utf8_str().data());
                status = 1;
            }
            Print("grid saved", start);
            progress.Close();
        });
        progress.DoModal();
    }
    wxEntryCleanup();
    return status;
}
