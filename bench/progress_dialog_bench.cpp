// Times a report over the generated large store (100,000 mails in 20 folders, or --items N) in
// the progress dialog against the same report without windows, as the headless report runner
// makes it, and measures how the dialog answers meanwhile: how late a call queued for the UI
// thread runs, how late the grid repaints after being asked to, how soon Stop shows its question
// and how soon the job ends after Yes. Targets: the dialog takes at most 1.1 times the headless
// run; the window answers within a tenth of a second. Needs a display (run under xvfb-run).
//
// The store is served by the memory store server, so that both runs read exactly the same store
// and the dialog's own cost is not hidden behind file reading.
#include "app/progress_dlg.h"
#include "app/report_app.h"
#include "app/stop_confirm_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/shell/shell.h"
#include "platform/ui/message_box.h"
#include "platform/ui/report_grid.h"
#include "res/resource.h"
#include "tests/support/memory_backend.h"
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

// How late the UI thread serves what is queued for it, and how late the grid repaints, while a
// report runs: a probe thread queues a call every 10 ms and asks for a repaint every 50 ms. It
// also notes (within 5 ms) when the job has ended and closes the dialog then, so that the UI
// thread runs its modal loop undisturbed, as it does in the program.
class Responsiveness {
public:
    explicit Responsiveness(CProgressDlg& dlg) : m_dlg(dlg)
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
            if (!m_ended && tick % 2 == 0) {
                const auto sent = Clock::now();
                wxTheApp->CallAfter([this, sent] { m_callDelays.push_back(Seconds(Clock::now() - sent)); });
            }
            if (!m_ended && tick % 10 == 0) {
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
    std::string caption;
};

DialogRun RunInDialog(CReportApp& app, const wxString& path)
{
    DialogRun run;
    CProgressDlg dlg(nullptr, app);
    dlg.SetReportTarget(path, true);
    std::unique_ptr<Responsiveness> watch;
    Clock::time_point shown;
    dlg.CallAfter([&] {
        shown = Clock::now();
        watch = std::make_unique<Responsiveness>(dlg);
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
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--items") == 0)
            options.items = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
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
        MemoryServer server(model::LargeStore(options, now));
        ScopedAutomationClass redemption(L"Redemption.RDOSession", server);
        ScopedOleInit ole;
        shell::ScopedOpenRecorder noViewer([](const std::string&) {});

        CReportApp app;
        runner::FolderListing listing;
        runner::TreeLists lists;
        app.LoadStoreTree(&listing, &lists.storeNames, &lists.storeIds, &lists.entryIds, &lists.items);
        runner::SelectFolders({}, lists, app.m_taskInfo);
        std::printf("store: %u mails in %zu folders; %d runs each\n", options.items,
                    app.m_taskInfo.m_arrFolderPaths.size(), runs);

        std::vector<double> headless;
        std::vector<double> dialog;
        std::vector<double> opening;
        std::vector<double> uiCpu;
        std::vector<double> callDelays;
        std::vector<double> paintDelays;
        DialogRun last;
        for (int r = 0; r < runs; ++r) {
            headless.push_back(RunHeadless(app, report));
            last = RunInDialog(app, report);
            dialog.push_back(last.seconds);
            opening.push_back(last.opening);
            uiCpu.push_back(last.uiCpu);
            callDelays.insert(callDelays.end(), last.callDelays.begin(), last.callDelays.end());
            paintDelays.insert(paintDelays.end(), last.paintDelays.begin(), last.paintDelays.end());
        }
        // On a shared machine other work stretches some runs: the best run of each kind is the
        // fairest measure of the code, the median is shown beside it.
        const double ratio = Best(dialog) / Best(headless);
        std::printf("headless run    %6.3f s best, %6.3f s median\n", Best(headless), Median(headless));
        std::printf("dialog run      %6.3f s best, %6.3f s median (opening the dialog: %.3f s; UI thread busy "
                    "%.3f s); %d rows, \"%s\"\n",
                    Best(dialog), Median(dialog), Median(opening), Median(uiCpu), last.rows, last.caption.c_str());
        std::printf("dialog/headless %6.3f best, %6.3f median (target <= 1.10)\n", ratio,
                    Median(dialog) / Median(headless));
        std::printf("UI call delay   %6.1f ms at most, %6.1f ms at the 99th percentile, %zu calls (target <= 100)\n",
                    Quantile(callDelays, 1) * 1000, Quantile(callDelays, 0.99) * 1000, callDelays.size());
        std::printf("repaint delay   %6.1f ms at most, %6.1f ms at the 99th percentile, %zu repaints (target <= 100)\n",
                    Quantile(paintDelays, 1) * 1000, Quantile(paintDelays, 0.99) * 1000, paintDelays.size());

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
