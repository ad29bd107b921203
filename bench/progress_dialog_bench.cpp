// Times a report over the generated large store (100,000 mails in 20 folders, or --items N) in
// the progress dialog against the same report without windows, as the headless report runner
// makes it, and measures how the dialog answers meanwhile: how late a call queued for the UI
// thread runs, how late the grid repaints after being asked to, how soon Stop shows its question
// and how soon the job ends after Yes. Targets: the dialog takes at most 1.1 times the headless
// run; the window answers within a tenth of a second. Needs a display (run under xvfb-run).
//
//   progress_dialog_bench [--items N] [--runs R] [--memory]
//
// The store is written as a PST file and read through the file backend, as the program reads it;
// --memory serves the same store from memory instead, where the dialog's own cost weighs more.
// The report-runner program is timed on the same file as well.
#include "app/progress_dlg.h"
#include "app/report_app.h"
#include "app/stop_confirm_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/shell/shell.h"
#include "platform/ui/message_box.h"
#include "platform/ui/report_grid.h"
#include "res/resource.h"
#include "platform/rdo/server.h"
#include "tests/support/memory_backend.h"
#include "tests/support/pst_writer.h"
#include "tests/support/run_tool.h"
#include "tests/support/sample_stores.h"
#include "tools/runner_support.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The value below which the share q of the values lie (0.5: the median, 1: the largest).
double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
}

double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(const std::vector<double>& values)
{
    return Quantile(values, 0.5);
}

double Best(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Lets the UI thread work until cond holds.
template <class Cond>
void PumpUntil(Cond cond)
{
    while (!cond()) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
}

void Press(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Notes (within 5 ms) when the job has ended and closes the dialog then, so that the UI thread
// runs its modal loop undisturbed, as it does in the program. When asked to probe, it measures
// how late the UI thread serves what is queued for it and how late the grid repaints while the
// report runs: it queues a call every 10 ms and asks for a repaint every 50 ms. Probing adds work
// of its own, so the runs that are timed do not probe.
class Responsiveness {
public:
    Responsiveness(CProgressDlg& dlg, bool probe) : m_dlg(dlg), m_probing(probe)
    {
        m_dlg.Grid()->GetGridWindow()->Bind(wxEVT_PAINT, &Responsiveness::OnPaint, this);
        m_probe = std::thread([this] { Probe(); });
    }
    ~Responsiveness()
    {
        m_stop = true;
        m_probe.join();
        m_dlg.Grid()->GetGridWindow()->Unbind(wxEVT_PAINT, &Responsiveness::OnPaint, this);
    }

    Clock::time_point End() const { return m_end; }
    const std::vector<double>& CallDelays() const { return m_callDelays; }
    const std::vector<double>& PaintDelays() const { return m_paintDelays; }

private:

    void Probe()
    {
        for (int tick = 0; !m_stop; ++tick) {
            if (!m_ended && !m_dlg.IsBusy()) {
                m_ended = true;
                m_end = Clock::now();
                wxTheApp->CallAfter([this] { m_dlg.Close(); });
            }
            if (!m_ended && m_probing && tick % 2 == 0) {
                const auto sent = Clock::now();
                wxTheApp->CallAfter([this, sent] { m_callDelays.push_back(Seconds(Clock::now() - sent)); });
            }
            if (!m_ended && m_probing && tick % 10 == 0) {
                wxTheApp->CallAfter([this] {
                    if (!m_paintAsked) {
                        m_paintAsked = Clock::now();
                        m_dlg.Grid()->GetGridWindow()->Refresh();
                    }
                });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void OnPaint(wxPaintEvent& event)
    {
        event.Skip();
        if (m_paintAsked) {
            m_paintDelays.push_back(Seconds(Clock::now() - *m_paintAsked));
            m_paintAsked.reset();
        }
    }

    CProgressDlg& m_dlg;
    const bool m_probing;
    std::atomic<bool> m_stop{false};
    bool m_ended = false; // probe thread only
    Clock::time_point m_end;
    std::thread m_probe;
    // Touched on the UI thread only.
    std::vector<double> m_callDelays;
    std::vector<double> m_paintDelays;
    std::optional<Clock::time_point> m_paintAsked;
};

struct DialogRun {
    double seconds = 0;
    double opening = 0; // DoModal to the first turn of its loop
    double uiCpu = 0;   // processor time the UI thread spent meanwhile
    std::vector<double> callDelays;
    std::vector<double> paintDelays;
    int rows = 0;
    long items = 0; // the item counts of the rows, added up
    std::string caption;
};

DialogRun RunInDialog(CReportApp& app, const wxString& path, bool probe)
{
    DialogRun run;
    CProgressDlg dlg(nullptr, app);
    dlg.SetReportTarget(path, true);
    std::unique_ptr<Responsiveness> watch;
    Clock::time_point shown;
    dlg.CallAfter([&] {
        shown = Clock::now();
        watch = std::make_unique<Responsiveness>(dlg, probe);
    });
    const auto start = Clock::now();
    const double uiBefore = ThreadCpuSeconds();
    dlg.DoModal();
    run.uiCpu = ThreadCpuSeconds() - uiBefore;
    const Clock::time_point end = watch->End();
    run.callDelays = watch->CallDelays();
    run.paintDelays = watch->PaintDelays();
    watch.reset();
    run.seconds = Seconds(end - start);
    run.opening = Seconds(shown - start);
    run.rows = dlg.Grid()->GetNumberRows();
    for (int r = 0; r < run.rows; ++r)
        run.items += std::atol(dlg.Grid()->GetItemText(r, report_grid::ItemCount).utf8_str());
    run.caption = dlg.GetTitle().utf8_string();
    return run;
}

struct StopRun {
    double questionShown = 0; // Stop pressed to the question shown
    double jobEnded = 0;      // Yes to the job's end
    int rows = 0;
    int folders = 0;
    std::string caption;
};

// Presses Stop once half the folders have rows, answers Yes as soon as the question shows.
StopRun StopHalfway(CReportApp& app, const wxString& path)
{
    StopRun run;
    run.folders = static_cast<int>(app.m_taskInfo.m_arrFolderPaths.size());
    CProgressDlg dlg(nullptr, app);
    dlg.SetReportTarget(path, true);
    dlg.CallAfter([&] {
        PumpUntil([&] { return dlg.Grid()->GetNumberRows() > run.folders / 2 || !dlg.IsBusy(); });
        Clock::time_point pressed;
        Clock::time_point answered;
        dlg.CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows) {
                if (auto* question = dynamic_cast<CStopConfirmDlg*>(window); question && question->IsModal()) {
                    run.questionShown = Seconds(Clock::now() - pressed);
                    answered = Clock::now();
                    Press(question->FindWindow(ui::IDOK));
                }
            }
        });
        pressed = Clock::now();
        Press(dlg.FindWindow(IDC_STOP));
        PumpUntil([&] { return !dlg.IsBusy(); });
        run.jobEnded = Seconds(Clock::now() - answered);
        run.rows = dlg.Grid()->GetNumberRows();
        run.caption = dlg.GetTitle().utf8_string();
        dlg.Close();
    });
    dlg.DoModal();
    return run;
}

double RunHeadless(CReportApp& app, const wxString& path)
{
    std::FILE* sink = std::fopen("/dev/null", "w");
    runner::PrintingGrid grid(sink);
    runner::PrintingDialog dialog(grid);
    app.SetStop(false);
    const auto start = Clock::now();
    app.GenerateReport(&grid, nullptr, nullptr, &dialog, path, true);
    grid.Flush();
    const double seconds = Seconds(Clock::now() - start);
    std::fclose(sink);
    if (dialog.Caption() != "Process completed successfully")
        std::fprintf(stderr, "headless run ended with \"%s\"\n", static_cast<const char*>(dialog.Caption().utf8_str()));
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    model::LargeStoreOptions options;
    int runs = 3;
    bool memory = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--memory") == 0)
            memory = true;
        else if (std::strcmp(argv[i], "--items") == 0 && i + 1 < argc)
            options.items = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fputs("progress_dialog_bench: no display; run it under xvfb-run\n", stderr);
        return 2;
    }
    wxApp::SetInstance(new wxApp());
    int wxArgc = 1; // the options are ours, not the toolkit's
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fputs("progress_dialog_bench: the window system cannot be started\n", stderr);
        return 2;
    }
    wxTheApp->SetAppDisplayName("Pelmarine");
    ui::InstallAppMessageBox();

    std::string dir = (std::filesystem::temp_directory_path() / "pel-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const wxString report = wxString::FromUTF8(dir + "/report.html");

    int status = 0;
    {
        const auto now = model::FileTime::FromTimePoint(std::chrono::system_clock::now());
        const model::StoreModel store = model::LargeStore(options, now);
        const std::string storeFile = dir + "/large.pst";
        const std::string profile = dir + "/profile";
        std::optional<MemoryServer> server;
        if (memory) {
            server.emplace(store);
        } else {
            pst::WriteStore(store, storeFile);
            std::ofstream(profile) << storeFile << "\n";
            ::setenv("PELMARINE_PROFILE", profile.c_str(), 1);
        }
        ScopedAutomationClass redemption(L"Redemption.RDOSession", [&]() -> IDispatch* {
            return server ? (*server)() : rdo::NewSessionObject(rdo::OpenProfileSession);
        });
        ScopedOleInit ole;
        shell::ScopedOpenRecorder noViewer([](const std::string&) {});

        CReportApp app;
        runner::FolderListing listing;
        runner::TreeLists lists;
        app.LoadStoreTree(&listing, &lists.storeNames, &lists.storeIds, &lists.entryIds, &lists.items);
        // Every folder, every item ("All Time"), as report-runner takes them by default.
        runner::SelectFolders({}, lists, app.m_taskInfo);
        runner::SelectPeriod(runner::Options{}, app.m_taskInfo);
        std::printf("store: %u mails in %zu folders, %s; %d runs each\n", options.items,
                    app.m_taskInfo.m_arrFolderPaths.size(), memory ? "served from memory" : "read from a PST file",
                    runs);

        std::vector<double> headless;
        std::vector<double> dialog;
        std::vector<double> opening;
        std::vector<double> uiCpu;
        std::vector<double> callDelays;
        std::vector<double> paintDelays;
        DialogRun last;
        for (int r = 0; r < runs; ++r) {
            headless.push_back(RunHeadless(app, report));
            last = RunInDialog(app, report, false);
            dialog.push_back(last.seconds);
            opening.push_back(last.opening);
            uiCpu.push_back(last.uiCpu);
        }
        const DialogRun probed = RunInDialog(app, report, true);
        callDelays = probed.callDelays;
        paintDelays = probed.paintDelays;
        // On a shared machine other work stretches some runs: the best run of each kind is the
        // fairest measure of the code, the median is shown beside it.
        const double ratio = Best(dialog) / Best(headless);
        std::printf("headless run    %6.3f s best, %6.3f s median\n", Best(headless), Median(headless));
        std::printf("dialog run      %6.3f s best, %6.3f s median (opening the dialog: %.3f s; UI thread busy "
                    "%.3f s); %d rows, %ld items counted, \"%s\"\n",
                    Best(dialog), Median(dialog), Median(opening), Median(uiCpu), last.rows, last.items,
                    last.caption.c_str());
        std::printf("dialog/headless %6.3f best, %6.3f median (target <= 1.10)\n", ratio,
                    Median(dialog) / Median(headless));
        std::printf("in one more run, probed:\n");
        std::printf("UI call delay   %6.1f ms at most, %6.1f ms at the 99th percentile, %zu calls (target <= 100)\n",
                    Quantile(callDelays, 1) * 1000, Quantile(callDelays, 0.99) * 1000, callDelays.size());
        std::printf("repaint delay   %6.1f ms at most, %6.1f ms at the 99th percentile, %zu repaints (target <= 100)\n",
                    Quantile(paintDelays, 1) * 1000, Quantile(paintDelays, 0.99) * 1000, paintDelays.size());

        if (!memory) {
            // The runner program itself: process start, store listing and the same job.
            std::vector<double> program;
            for (int r = 0; r < runs; ++r) {
                const auto start = Clock::now();
                const auto result = testing_support::RunTool(
                    {PEL_REPORT_RUNNER, "--profile", profile, "--html", dir + "/runner.html"});
                program.push_back(Seconds(Clock::now() - start));
                if (result.status != 0)
                    std::fprintf(stderr, "report-runner ended with %d: %s\n", result.status, result.err.c_str());
            }
            std::printf("report-runner   %6.3f s best, %6.3f s median (the program, start to end)\n", Best(program),
                        Median(program));
        }

        const StopRun stop = StopHalfway(app, report);
        std::printf("Stop: question after %.1f ms (target <= 100); job ended %.1f ms after Yes; %d of %d rows, "
                    "\"%s\"\n",
                    stop.questionShown * 1000, stop.jobEnded * 1000, stop.rows, stop.folders, stop.caption.c_str());
        const bool met = ratio <= 1.10 && Quantile(callDelays, 1) <= 0.1 && Quantile(paintDelays, 1) <= 0.1 &&
                         stop.questionShown <= 0.1 && stop.jobEnded <= 0.1;
        std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
        status = met ? 0 : 1;
    }
    std::filesystem::remove_all(dir);
    wxEntryCleanup();
    return status;
}
