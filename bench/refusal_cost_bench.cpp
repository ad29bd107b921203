// What refusing costs: stores whose folders a pass does not hand out (past the path limit, past the
// levels read) and a legal tree at the path limit, each reported by one or more report-runners in
// turn: wall time, largest resident set, and what was written (report, stdout, stderr).
//
//   refusal_cost_bench [--dir DIR] [--limit SECONDS] [RUNNER...]
#include "bench/child_run.h"
#include "tests/support/legal_stores.h"
#include "tests/support/pst_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace legal = pst::legal;

namespace {

struct Store {
    const char* name;
    std::function<model::StoreModel()> build;
};

uintmax_t SizeOf(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

int main(int argc, char** argv)
{
    bench::RunnerOptions options{"/tmp/refusal-bench", 300, {}};
    if (!bench::ParseRunnerOptions(argc, argv, PEL_REPORT_RUNNER, options)) {
        std::fputs("usage: refusal_cost_bench [--dir DIR] [--limit SECONDS] [RUNNER...]\n", stderr);
        return 2;
    }
    const std::string& dir = options.dir;
    const double limit = options.limit;
    const std::vector<std::string>& runners = options.runners;
    fs::create_directories(dir);
    const std::vector<Store> stores = {
        {"3,000 folders past the path limit below a chain", [] { return legal::ChainToPathLimit(255, 3000, 1); }},
        {"a chain of 600 one-character folders", [] { return legal::FolderChain(600, 1); }},
        {"1,000 folders at the path limit below a chain", [] { return legal::ChainToPathLimit(255, 1000); }},
    };
    pst::WriteOptions ansi;
    ansi.format = pst::Format::Ansi;
    std::printf("%-50s %9s  %-7s %8s %9s %5s %11s %11s\n", "store", "size", "runner", "wall s", "RSS MB", "exit",
                "report B", "out+err B");
    for (size_t s = 0; s < stores.size(); ++s) {
        const std::string path = dir + "/store-" + std::to_string(s) + ".pst";
        if (!fs::exists(path))
            pst::WriteStore(stores[s].build(), path, ansi);
        const std::string profile = dir + "/profile-" + std::to_string(s);
        std::ofstream(profile) << path << "\n";
        for (size_t r = 0; r < runners.size(); ++r) {
            const std::string report = dir + "/report.html", out = dir + "/out", err = dir + "/err";
            fs::remove(report);
            const bench::Child c = bench::Run({runners[r], "--profile", profile, "--html", report}, out, err, limit);
            std::printf("%-50s %9ju  %-7zu %8.2f %9.1f %5s %11ju %11ju\n", stores[s].name, SizeOf(path), r + 1, c.wall,
                        c.maxRssMb, c.stopped ? "stop" : std::to_string(c.status).c_str(), SizeOf(report),
                        SizeOf(out) + SizeOf(err));
            std::fflush(stdout);
        }
    }
    return 0;
}
