// Crafted stores at the sizes that once cost minutes or gigabytes, each reported by report-runner
// (every folder, HTML): its time, largest resident set, the report's size, exit status and how
// many lines of standard error name what was cut or refused. The legal extremes that a bound must
// let through are run as well. Given a second runner (another build), runs the
// two in turn on each store.
//
//   crafted_store_bench [--dir DIR] [--limit SECONDS] [--only TEXT] [RUNNER [OTHER-RUNNER]]
//
// Stores go to DIR (default /tmp/crafted-bench); a runner still going after SECONDS (default
// 120) is stopped and shown as such; with --only, just the stores whose name holds TEXT.
#include "bench/child_run.h"
#include "tests/support/hostile_stores.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifndef PEL_REPORT_RUNNER
#define PEL_REPORT_RUNNER "report-runner"
#endif

namespace {

namespace fs = std::filesystem;
namespace hostile = pst::hostile;

struct Store {
    const char* name;
    std::function<void(const std::string&)> write;
};

size_t NamedLines(const std::string& err)
{
    std::ifstream in(err);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        lines += line.rfind("report-runner: ", 0) == 0;
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    bench::RunnerOptions options{"/tmp/crafted-bench", 120, {}};
    std::string only;
    const bool parsed = bench::ParseRunnerOptions(argc, argv, PEL_REPORT_RUNNER, options, [&](const std::string& a, int& i) {
        if (a != "--only" || i + 1 >= argc)
            return false;
        only = argv[++i];
        return true;
    });
    if (!parsed) {
        std::fputs("usage: crafted_store_bench [--dir DIR] [--limit SECONDS] [--only TEXT] [RUNNER [OTHER-RUNNER]]\n", stderr);
        return 2;
    }
    const std::string& dir = options.dir;
    const double limit = options.limit;
    const std::vector<std::string>& runners = options.runners;
    fs::create_directories(dir);
    const std::vector<Store> stores = {
        {"40 mails, one index block named 8,189 times", [](const std::string& p) { hostile::InnerBlockNamedOften(p, 40, 8189); }},
        {"2,000 mails sharing 16,000 attachments", [](const std::string& p) { hostile::MailsSharingAttachments(p, 2000, 16000); }},
        {"100 chained folders sharing a 16,000-char name",
         [](const std::string& p) { hostile::FoldersSharingOneName(p, 100, true, 16000); }},
        {"5,000 folders sharing a 16,000-char name",
         [](const std::string& p) { hostile::FoldersSharingOneName(p, 5000, false, 16000); }},
        {"5 mails of no folder in three tables", [](const std::string& p) { hostile::MailsOfNoFolder(p, 5, 2, 0); }},
        {"sender of two 32 KiB blocks", [](const std::string& p) { hostile::SenderInBlocks(p, {32768, 32768}, true); }},
        {"10 chains of 10 folders sharing a 3,000-char name",
         [](const std::string& p) { hostile::ChainsSharingOneName(p, 10, 10, 3000); }},
        {"5 mails naming themselves in three tables", [](const std::string& p) { hostile::MailsOfThemselves(p, 5, 2); }},
        {"400,000 mails naming missing blocks", [](const std::string& p) { hostile::MailsInMissingBlocks(p, 400000); }},
        {"1,000 folders sharing a 32 KiB sender",
         [](const std::string& p) { hostile::MailsSharingOneSender(p, 32768, 1000); }},
        {"400 folders sharing a 32 KiB sender", [](const std::string& p) { hostile::MailsSharingOneSender(p, 32768, 400); }},
        {"legal: 1,000 mails of 32,768-char senders",
         [](const std::string& p) { hostile::MailsWithLongSenders(p, 1, 1000, 32768); }},
        {"legal: 1,000 folders of a 32,768-char sender",
         [](const std::string& p) { hostile::MailsWithLongSenders(p, 1000, 1, 32768); }},
    };
    std::printf("%-48s %9s  %-8s %8s %9s %9s %5s %6s\n", "store", "size", "runner", "wall s", "RSS MB", "out MB",
                "exit", "named");
    for (size_t s = 0; s < stores.size(); ++s) {
        if (std::string(stores[s].name).find(only) == std::string::npos)
            continue;
        const std::string path = dir + "/crafted-" + std::to_string(s) + ".pst";
        if (!fs::exists(path))
            stores[s].write(path);
        const std::string profile = dir + "/profile-" + std::to_string(s);
        std::ofstream(profile) << path << "\n";
        for (size_t r = 0; r < runners.size(); ++r) {
            const std::string err = dir + "/err-" + std::to_string(s) + "-" + std::to_string(r);
            const std::string report = dir + "/report.html";
            fs::remove(report);
            const bench::Child c = bench::Run({runners[r], "--profile", profile, "--html", report}, dir + "/out", err, limit);
            std::error_code none;
            const uintmax_t written = fs::file_size(report, none);
            std::printf("%-48s %9ju  %-8s %8.2f %9.1f %9.1f %5s %6zu\n", stores[s].name,
                        static_cast<uintmax_t>(fs::file_size(path)), r == 0 ? "first" : "second", c.wall, c.maxRssMb,
                        none ? 0.0 : static_cast<double>(written) / 1e6,
                        c.stopped ? "stop" : std::to_string(c.status).c_str(), NamedLines(err));
        }
    }
    return 0;
}
