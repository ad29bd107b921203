// The report job on generated stores, timed beside a bare libpff walk that reads the same
// properties of the same file. Target: the job's folder loop within 1.3 times the bare walk,
// growing linearly with the items, whatever the number of senders.
//
//   report_job_bench [--quick] [--dir DIR]
//
// Stores are generated as make-sample-store's large mode makes them (0.5 attachments per mail
// on average) into DIR (default: a folder under the temporary folder), and kept there, so a
// second run times the same files without writing them again. --quick leaves out the stores of
// 100,000 items.
#include "app/report_app.h"
#include "bench/bare_walk.h"
#include "platform/com/class_registry.h"
#include "platform/rdo/server.h"
#include "platform/shell/shell.h"
#include "tests/support/pst_writer.h"
#include "tests/support/sample_stores.h"
#include "tools/runner_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Config {
    uint32_t items;
    uint32_t folders;
    uint32_t senders;
};

// Counts what the job puts in the grid and notes when its folder loop ends.
class TimingSinks : public IGridSink, public IReportDialogSink, public IProgressSink, public IStatusSink {
public:
    int GetColumnCount() const override { return report_grid::ColumnCount; }
    GridRowHandle AddRow(int) override { return rows++; }
    void SetItemText(GridRowHandle, int column, const wxString& text) override
    {
        long n = 0;
        if (column == report_grid::ItemCount && text.ToLong(&n))
            items += n;
    }
    void SetItemValue(GridRowHandle, int, std::int32_t) override {}
    void SetItemTextColour(GridRowHandle, int, RgbColour) override {}
    void PostReportDone() override { loopEnd = Clock::now(); }
    void SetCaption(const wxString& text) override { caption = text; }
    void EnableClose(bool) override {}
    void EnableStop(bool) override {}
    void ReportNotOpened(const wxString&) override {}
    void SetPosition(int) override { ++positions; }
    void SetText(const wxString&) override { ++texts; }

    int rows = 0;
    long items = 0;
    long positions = 0;
    long texts = 0;
    Clock::time_point loopEnd;
    wxString caption;
};

struct JobTimes {
    double loop = 0;
    double total = 0;
    long items = 0;
};

// One report over every folder of the store in path, HTML to report.
JobTimes RunJob(const std::string& path, const std::string& report)
{
    const std::string profile = path + ".profile";
    std::ofstream(profile) << path << "\n";
    ::setenv("PELMARINE_PROFILE", profile.c_str(), 1);

    CReportApp app;
    runner::FolderListing listing;
    runner::TreeLists lists;
    if (!app.LoadStoreTree(&listing, &lists.storeNames, &lists.storeIds, &lists.entryIds, &lists.items))
        throw std::runtime_error("cannot list " + path);
    runner::SelectFolders({}, lists, app.m_taskInfo);

    TimingSinks sinks;
    const auto start = Clock::now();
    app.GenerateReport(&sinks, &sinks, &sinks, &sinks, wxString::FromUTF8(report), true);
    JobTimes times;
    times.total = Since(start);
    times.loop = std::chrono::duration<double>(sinks.loopEnd - start).count();
    times.items = sinks.items;
    if (sinks.caption != "Process completed successfully")
        throw std::runtime_error("the job ended with: " + sinks.caption.utf8_string());
    return times;
}

std::string StoreFile(const std::string& dir, const Config& c)
{
    const std::string file = dir + "/large-" + std::to_string(c.items) + "-" + std::to_string(c.folders) + "-" +
                             std::to_string(c.senders) + ".pst";
    if (!std::filesystem::exists(file)) {
        model::LargeStoreOptions options;
        options.items = c.items;
        options.folders = c.folders;
        options.senders = c.senders;
        const auto start = Clock::now();
        pst::WriteStore(model::LargeStore(options, model::FileTime::Utc(2026, 3, 14)), file);
        std::fprintf(stderr, "wrote %s in %.1f s\n", file.c_str(), Since(start));
    }
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    std::string dir = (std::filesystem::temp_directory_path() / "pelmarine-bench").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else {
            std::fputs("usage: report_job_bench [--quick] [--dir DIR]\n", stderr);
            return 2;
        }
    }
    std::filesystem::create_directories(dir);

    shell::ScopedOpenRecorder noViewer([](const std::string&) {});
    ScopedOleInit ole;
    rdo::RegisterStoreServer();

    std::vector<Config> configs;
    for (uint32_t items : {10000u, 100000u})
        for (uint32_t folders : {1u, 50u})
            for (uint32_t senders : {1u, 10000u})
                if (!quick || items == 10000u)
                    configs.push_back({items, folders, senders});

    // libpff's open grows with the square of the items; "open s" is that part of the bare walk,
    // and "us/item past open" takes it out of the job's folder loop, which opens the file too.
    std::printf("%7s %7s %7s | %8s %8s %8s %8s | %9s %9s | %8s %10s\n", "items", "folders", "senders", "open s",
                "bare s", "loop s", "job s", "loop/bare", "job/bare", "us/item", "past open");
    try {
        for (const Config& c : configs) {
            const std::string file = StoreFile(dir, c);
            const std::string report = dir + "/report.html";
            // Bare walk and job take turns, so that a busy spell of the machine hits both alike.
            const int runs = c.items > 10000 ? 2 : 3;
            bench::Walked bare;
            double bareTime = 1e300;
            double bareOpen = 1e300;
            JobTimes job;
            JobTimes best{1e300, 1e300, 0};
            for (int i = 0; i < runs; ++i) {
                const auto start = Clock::now();
                bare = bench::BareWalk(file);
                bareTime = std::min(bareTime, Since(start));
                bareOpen = std::min(bareOpen, bare.openSeconds);
                job = RunJob(file, report);
                best.loop = std::min(best.loop, job.loop);
                best.total = std::min(best.total, job.total);
            }
            if (job.items != bare.items)
                std::fprintf(stderr, "warning: the job counted %ld items, the bare walk %ld\n", job.items, bare.items);
            std::printf("%7u %7u %7u | %8.3f %8.3f %8.3f %8.3f | %9.2f %9.2f | %8.1f %10.1f\n", c.items, c.folders,
                        c.senders, bareOpen, bareTime, best.loop, best.total, best.loop / bareTime,
                        best.total / bareTime, best.loop * 1e6 / c.items, (best.loop - bareOpen) * 1e6 / c.items);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_job_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
