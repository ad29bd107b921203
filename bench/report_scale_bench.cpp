// report-runner on stores whose cost lies in their folders, not their items: its time and largest
// resident set. Given a second runner (another build), runs the two in turn on each store.
//
//   report_scale_bench [--dir DIR] [--limit SECONDS] [--xlsx] [--quick] [RUNNER [OTHER-RUNNER]]
//
// "not read": N folders side by side, each holding one mail that cannot be opened (its node names
// another folder as its parent), so that every folder is one the report names as not read in
// full. Target: 100,000 folders within 15 times 10,000.
// "long paths": a chain of 255-character names to the 32,767-character path limit, N folders
// below its deepest, written as a mail program writes an ANSI file. Every row names a whole path:
// the resident set should follow the file and one path, not the sum of the paths.
// "long, not read": the same, each folder below the chain holding one mail that cannot be opened,
// so that every row is also named, with its path, among the folders not read in full.
// "comb": a chain of 120 folders of 255-character names with 100 folders of such names at each
// level, 12,120 folders whose paths run from 256 to 30,720 characters.
//
// Stores go to DIR (default /tmp/report-scale-bench) and are kept for the next run. --xlsx writes
// workbooks instead of HTML; --quick leaves out the largest stores. A runner still going after
// SECONDS (default 600) is stopped and shown as such.
#include "bench/child_run.h"
#include "tests/support/legal_stores.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_builder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef PEL_REPORT_RUNNER
#define PEL_REPORT_RUNNER "report-runner"
#endif

namespace {

namespace fs = std::filesystem;

struct Store {
    std::string shape;
    std::string file; // its name in DIR, before the number of folders
    size_t folders;
    std::function<void(const std::string&)> write;
};

// Each folder's contents table lists its mail, but the mail's node names the top folder.
void ReparentMails(pst::WriteOptions& options)
{
    options.nodeHook = [](pst::NdbWriter& ndb, uint32_t nid, uint64_t&, uint64_t&) {
        if ((nid & 0x1F) == pst::kNidNormalMessage)
            ndb.Reparent(nid, pst::kNidIpmSubtree);
    };
}

void FoldersOfUnopenedMails(const std::string& path, size_t folders)
{
    model::StoreModel store = model::Store("Mailbox");
    char name[24];
    for (size_t i = 0; i < folders; ++i) {
        std::snprintf(name, sizeof name, "F%06zu", i + 1);
        store.Add(model::Folder(name).Add(model::Mail("Lost").Size(100)));
    }
    pst::WriteOptions options;
    ReparentMails(options);
    pst::WriteStore(store, path, options);
}

void LongPaths(const std::string& path, size_t folders)
{
    pst::WriteOptions ansi = pst::legal::Forms().front().options;
    pst::WriteStore(pst::legal::ChainToPathLimit(255, folders), path, ansi);
}

void Comb(const std::string& path, size_t levels, size_t teeth)
{
    using pst::legal::FolderName;
    auto withTeeth = [&](size_t level) {
        model::FolderModel folder = model::Folder(FolderName(level, 255));
        for (size_t t = 0; t < teeth; ++t)
            folder.Sub(model::Folder(FolderName(levels + level * teeth + t, 255)));
        return folder;
    };
    model::FolderModel chain = withTeeth(levels - 1);
    for (size_t level = levels - 1; level-- > 0;) {
        model::FolderModel parent = withTeeth(level);
        parent.Sub(std::move(chain));
        chain = std::move(parent);
    }
    pst::WriteOptions ansi = pst::legal::Forms().front().options;
    pst::WriteStore(model::Store("Mailbox").Add(model::Folder("Inbox").Sub(std::move(chain))), path, ansi);
}

void LongPathsNotRead(const std::string& path, size_t folders)
{
    pst::WriteOptions ansi = pst::legal::Forms().front().options;
    ReparentMails(ansi);
    model::StoreModel store = pst::legal::ChainToPathLimit(255, folders);
    // Down the chain to the folder that holds the others.
    model::FolderModel* chain = store.root.Find("Inbox");
    while (chain->subfolders.size() == 1)
        chain = &chain->subfolders.front();
    for (model::FolderModel& folder : chain->subfolders)
        folder.Add(model::Mail("Lost").Size(100));
    pst::WriteStore(store, path, ansi);
}

size_t LinesStarting(const std::string& file, const std::string& start)
{
    std::ifstream in(file);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        lines += line.rfind(start, 0) == 0;
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    bench::RunnerOptions options{"/tmp/report-scale-bench", 600, {}};
    bool xlsx = false;
    bool quick = false;
    const bool parsed = bench::ParseRunnerOptions(argc, argv, PEL_REPORT_RUNNER, options, [&](const std::string& a, int&) {
        if (a == "--xlsx")
            xlsx = true;
        else if (a == "--quick")
            quick = true;
        else
            return false;
        return true;
    });
    if (!parsed) {
        std::fputs("usage: report_scale_bench [--dir DIR] [--limit SECONDS] [--xlsx] [--quick] [RUNNER [OTHER]]\n", stderr);
        return 2;
    }
    const std::string& dir = options.dir;
    const double limit = options.limit;
    const std::vector<std::string>& runners = options.runners;
    fs::create_directories(dir);

    std::vector<Store> stores;
    for (size_t n : {10000, 30000, 100000})
        if (!quick || n < 100000)
            stores.push_back({"not read", "not-read-", n, [n](const std::string& p) { FoldersOfUnopenedMails(p, n); }});
    for (size_t n : {1000, 4000})
        if (!quick || n < 4000)
            stores.push_back({"long paths", "long-paths-", n, [n](const std::string& p) { LongPaths(p, n); }});
    stores.push_back({"long, not read", "long-not-read-", 1000, [](const std::string& p) { LongPathsNotRead(p, 1000); }});
    if (!quick)
        stores.push_back({"comb", "comb-", 12120, [](const std::string& p) { Comb(p, 120, 100); }});

    const std::string report = dir + (xlsx ? "/report.xlsx" : "/report.html");
    std::printf("%-14s %7s %9s  %-6s %8s %9s %10s %5s %9s\n", "store", "folders", "file MB", "runner", "wall s", "RSS MB",
                "report MB", "exit", "not read");
    for (const Store& s : stores) {
        const std::string path = dir + "/" + s.file + std::to_string(s.folders) + ".pst";
        if (!fs::exists(path) && !bench::WriteApart([&] { s.write(path); })) {
            fs::remove(path);
            std::printf("%-14s %7zu  the store could not be written\n", s.shape.c_str(), s.folders);
            continue;
        }
        const std::string profile = path + ".profile";
        std::ofstream(profile) << path << "\n";
        for (size_t r = 0; r < runners.size(); ++r) {
            const std::string err = dir + "/err-" + std::to_string(r);
            fs::remove(report);
            const bench::Child c = bench::Run({runners[r], "--profile", profile, xlsx ? "--xlsx" : "--html", report},
                                              dir + "/out-" + std::to_string(r), err, limit);
            const double reportMb = fs::exists(report) ? static_cast<double>(fs::file_size(report)) / 1e6 : 0;
            std::printf("%-14s %7zu %9.2f  %-6s %8.2f %9.1f %10.1f %5s %9zu\n", s.shape.c_str(), s.folders,
                        static_cast<double>(fs::file_size(path)) / 1e6, r == 0 ? "first" : "second", c.wall,
                        c.maxRssMb, reportMb, c.stopped ? "stop" : std::to_string(c.status).c_str(),
                        LinesStarting(err, "report-runner: folder not read in full: "));
            std::fflush(stdout);
        }
    }
    return 0;
}
