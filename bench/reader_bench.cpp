// The reader at the sizes users have: stores of 10,000, 100,000 and 1,000,000 mails (one folder
// and 20 folders) written by make-sample-store, each read in turn by our reader's open, by
// report-runner (HTML report of every folder), by readpst, by `cat FILE > /dev/null` (the floor:
// a page-cache read) and, below 1,000,000 items, by a bare libpff walk (libpff's open is
// quadratic). Prints one table and the targets against it.
//
//   reader_bench [--dir DIR] [--items N,N,...] [--folders F,F,...] [--runs R] [--remove]
//                [--no-libpff] [--maker MAKE-SAMPLE-STORE] [--readpst-limit SECONDS]
//
// Stores go to DIR (default /tmp/bench) and are kept, so a second run times the same files
// without writing them again; --remove deletes each store once it is timed (the 1,000,000-item
// stores are about 2.2 GB each). A store that make-sample-store cannot write is reported and
// left out. The timed parts run one after another, never side by side;
// each counts its best of R runs (default 3; 2 for stores of 1,000,000 items and more). Children
// are timed with wait4: wall time, CPU time and the largest resident set. The per-item cost
// "net" takes out the runner's fixed cost, measured on a store of the same folders and no items.
// The machine's load average is printed with each store: other work on it slows every column.
//
// readpst runs as `readpst -q -t c -o OUT FILE`: it parses every item and its attachment table,
// but writes only contacts, of which the generated stores have none. Its time grows faster than
// the items on stores of many folders, so a run is stopped after SECONDS (default 600; 0: never)
// and shown as taking longer than that.
#include "bench/bare_walk.h"
#include "bench/child_run.h"
#include "platform/rdo/pst_store.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef PEL_REPORT_RUNNER
#define PEL_REPORT_RUNNER "report-runner"
#endif
#ifndef PEL_MAKE_SAMPLE_STORE
#define PEL_MAKE_SAMPLE_STORE "make-sample-store"
#endif

namespace {

namespace fs = std::filesystem;
using bench::Child;
using bench::Clock;
using bench::Run;
using bench::Since;

// The best wall time of runs, with the largest resident set of all of them. A failed run ends
// the measurement: its figures would mean nothing.
Child Best(int runs, const std::function<Child()>& run)
{
    Child best;
    best.wall = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Child c = run();
        if (!c.ok)
            return c;
        const double rss = std::max(best.maxRssMb, c.maxRssMb);
        if (c.wall < best.wall)
            best = c;
        best.maxRssMb = rss;
    }
    return best;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double LoadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// ---- the parts ----------------------------------------------------------------------------------

struct Paths {
    std::string dir, runner, maker, self;
};

struct Store {
    uint32_t items = 0, folders = 0;
    std::string file;
    double sizeMb = 0;
    Child written; // not timed when the file was there already
    std::string failure; // why make-sample-store could not write it
};

Store MakeStore(const Paths& p, uint32_t items, uint32_t folders)
{
    Store s;
    s.items = items;
    s.folders = folders;
    s.file = p.dir + "/mails-" + std::to_string(items) + "-f" + std::to_string(folders) + ".pst";
    if (!fs::exists(s.file)) {
        std::fprintf(stderr, "writing %s ...\n", s.file.c_str());
        s.written = Run({p.maker, "large", s.file, "--items", std::to_string(items), "--folders",
                         std::to_string(folders), "--senders", "200", "--attachments", "0.5"},
                        "/dev/null", p.dir + "/make-sample-store.err");
        if (!s.written.ok) {
            s.failure = ReadFile(p.dir + "/make-sample-store.err");
            while (!s.failure.empty() && s.failure.back() == '\n')
                s.failure.pop_back();
            return s;
        }
    }
    s.sizeMb = fs::file_size(s.file) / 1e6;
    return s;
}

// Our reader from the file name to the root folder at hand, in this process.
double OpenBest(const std::string& file, int runs)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        rdo::PstStore store(wxString::FromUTF8(file), 1252);
        if (!store.RootFolder())
            throw std::runtime_error(file + " has no root folder");
        best = std::min(best, Since(start));
    }
    return best;
}

struct RunnerResult {
    Child child;
    long items = 0; // summed over the rows
};

RunnerResult RunRunner(const Paths& p, const std::string& file, int runs)
{
    const std::string profile = p.dir + "/bench.profile";
    std::ofstream(profile) << file << "\n";
    const std::string out = p.dir + "/runner.out";
    RunnerResult r;
    r.child = Best(runs, [&] {
        return Run({p.runner, "--profile", profile, "--html", p.dir + "/report.html"}, out, p.dir + "/runner.err");
    });
    // Rows: folder, item count, ...; the last line is the caption.
    std::istringstream lines(ReadFile(out));
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            r.items += std::atol(line.c_str() + tab + 1);
    }
    return r;
}

Child RunReadpst(const Paths& p, const std::string& file, int runs, double limit)
{
    const std::string out = p.dir + "/readpst-out";
    return Best(runs, [&] {
        fs::remove_all(out);
        fs::create_directories(out);
        const Child c =
            Run({"readpst", "-q", "-t", "c", "-o", out, file}, "/dev/null", p.dir + "/readpst.err", limit);
        fs::remove_all(out);
        return c;
    });
}

Child RunCat(const Paths& p, const std::string& file, int runs)
{
    return Best(runs, [&] { return Run({"cat", file}, "/dev/null", p.dir + "/cat.err"); });
}

struct LibpffResult {
    Child child;
    bench::Walked walked;
};

// The bare walk in a child of this program, so that its resident set is its own.
LibpffResult RunLibpff(const Paths& p, const std::string& file, int runs)
{
    LibpffResult r;
    const std::string out = p.dir + "/libpff.out";
    r.child = Best(runs, [&] { return Run({p.self, "--libpff-walk", file}, out, p.dir + "/libpff.err"); });
    std::istringstream(ReadFile(out)) >> r.walked.openSeconds >> r.walked.walkSeconds >> r.walked.items >>
        r.walked.attachments;
    return r;
}

int LibpffWalkChild(const std::string& file)
{
    const bench::Walked w = bench::BareWalk(file);
    std::printf("%.6f %.6f %ld %ld\n", w.openSeconds, w.walkSeconds, w.items, w.attachments);
    return w.items > 0 ? 0 : 1;
}

// ---- the table ----------------------------------------------------------------------------------

struct Row {
    Store store;
    double load = 0;
    double cat = 0;
    double open = 0;
    RunnerResult runner;
    double runnerBase = 0; // the same folders, no items
    Child readpst;
    bool libpff = false;
    LibpffResult pff;

    double PerItemUs() const { return runner.child.wall * 1e6 / store.items; }
    double NetPerItemUs() const { return (runner.child.wall - runnerBase) * 1e6 / store.items; }
};

void PrintHeader()
{
    std::printf("%8s %3s %6s %5s | %6s %7s | %7s %7s %8s %7s %7s %6s | %7s %6s %5s | %7s %7s %6s\n", "items", "fld",
                "MB", "load", "cat s", "open ms", "run s", "cpu s", "items/s", "us/item", "net us", "RSS MB",
                "readpst", "RSS MB", "ratio", "pff op", "pff wk", "RSS MB");
}

void PrintRow(const Row& r)
{
    const Child& run = r.runner.child;
    std::printf("%8u %3u %6.0f %5.1f | %6.3f %7.2f | %7.3f %7.3f %8.0f %7.2f %7.2f %6.1f |", r.store.items,
                r.store.folders, r.store.sizeMb, r.load, r.cat, r.open * 1e3, run.wall, run.cpu,
                r.store.items / run.wall, r.PerItemUs(), r.NetPerItemUs(), run.maxRssMb);
    // A readpst stopped at the limit took longer than its figure.
    const char* over = r.readpst.stopped ? ">" : "";
    const char* under = r.readpst.stopped ? "<" : "";
    std::printf(" %s%*.3f %6.1f %s%*.2f |", over, r.readpst.stopped ? 6 : 7, r.readpst.wall, r.readpst.maxRssMb, under,
                r.readpst.stopped ? 4 : 5, run.wall / r.readpst.wall);
    if (r.libpff)
        std::printf(" %7.3f %7.3f %6.1f\n", r.pff.walked.openSeconds, r.pff.walked.walkSeconds, r.pff.child.maxRssMb);
    else
        std::printf(" %7s %7s %6s\n", "-", "-", "-");
    std::fflush(stdout);
}

void PrintTargets(const std::vector<Row>& rows)
{
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    double worstOpen = 0, worstRss = 0;
    bool faster = true;
    for (const Row& r : rows) {
        worstOpen = std::max(worstOpen, r.open);
        worstRss = std::max(worstRss, r.runner.child.maxRssMb);
        faster = faster && r.runner.child.wall < r.readpst.wall;
    }
    std::printf("\ntargets (\">\": readpst stopped at the time limit):\n");
    std::printf("  open under 50 ms at any size: worst %.2f ms - %s\n", worstOpen * 1e3, verdict(worstOpen < 0.05));
    std::printf("  report-runner faster than readpst on every store - %s\n", verdict(faster));
    std::printf("  max RSS under 200 MB: worst %.1f MB - %s\n", worstRss, verdict(worstRss < 200));
    for (const Row& big : rows) {
        if (big.store.items < 1000000)
            continue;
        const double rate = big.store.items / big.runner.child.wall;
        std::printf("  >= 100,000 items/s at %u items, %u folders: %.0f - %s\n", big.store.items, big.store.folders,
                    rate, verdict(rate >= 100000));
        for (const Row& small : rows) {
            if (small.store.items != 10000 || small.store.folders != big.store.folders)
                continue;
            const double gross = big.PerItemUs() / small.PerItemUs();
            const double net = big.NetPerItemUs() / small.NetPerItemUs();
            std::printf("  cost per item at %u vs 10,000 (%u folders) within 1.2x: %.2fx (net of the fixed cost %.2fx) - %s\n",
                        big.store.items, big.store.folders, gross, net, verdict(gross <= 1.2));
        }
    }
}

std::vector<uint32_t> NumberList(const std::string& text)
{
    std::vector<uint32_t> numbers;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0')
            throw std::invalid_argument("not a list of numbers: " + text);
        numbers.push_back(static_cast<uint32_t>(n));
    }
    return numbers;
}

int Usage()
{
    std::fputs("usage: reader_bench [--dir DIR] [--items N,N,...] [--folders F,F,...] [--runs R] [--remove]"
               " [--no-libpff] [--maker MAKE-SAMPLE-STORE]\n"
               "                    [--readpst-limit SECONDS]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--libpff-walk")
        return LibpffWalkChild(argv[2]);

    Paths p{"/tmp/bench", PEL_REPORT_RUNNER, PEL_MAKE_SAMPLE_STORE, fs::read_symlink("/proc/self/exe").string()};
    std::vector<uint32_t> sizes{10000, 100000, 1000000};
    std::vector<uint32_t> folderCounts{1, 20};
    int runs = 3;
    double readpstLimit = 600;
    bool remove = false, libpff = true;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            const bool more = i + 1 < argc;
            if (arg == "--dir" && more)
                p.dir = argv[++i];
            else if (arg == "--items" && more)
                sizes = NumberList(argv[++i]);
            else if (arg == "--folders" && more)
                folderCounts = NumberList(argv[++i]);
            else if (arg == "--maker" && more)
                p.maker = argv[++i];
            else if (arg == "--runs" && more)
                runs = std::max(1, std::atoi(argv[++i]));
            else if (arg == "--readpst-limit" && more)
                readpstLimit = std::max(0.0, std::atof(argv[++i]));
            else if (arg == "--remove")
                remove = true;
            else if (arg == "--no-libpff")
                libpff = false;
            else
                return Usage();
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "reader_bench: %s\n", e.what());
        return Usage();
    }

    try {
        fs::create_directories(p.dir);
        std::vector<Row> rows;
        std::vector<Store> written;
        for (uint32_t folders : folderCounts) {
            // The runner's cost without items: process start, logon, tree, an empty report.
            const Store empty = MakeStore(p, 0, folders);
            if (!empty.failure.empty())
                throw std::runtime_error("make-sample-store cannot write an empty store: " + empty.failure);
            const double base = RunRunner(p, empty.file, runs).child.wall;
            for (uint32_t items : sizes) {
                Row r;
                r.store = MakeStore(p, items, folders);
                if (r.store.written.wall > 0)
                    written.push_back(r.store);
                if (!r.store.failure.empty())
                    continue;
                const int n = items >= 1000000 ? std::min(runs, 2) : runs;
                r.load = LoadAverage();
                r.cat = RunCat(p, r.store.file, n + 1).wall; // the first run fills the page cache
                r.open = OpenBest(r.store.file, std::max(n, 5));
                r.runner = RunRunner(p, r.store.file, n);
                r.runnerBase = base;
                if (!r.runner.child.ok)
                    throw std::runtime_error("report-runner failed on " + r.store.file + ": " +
                                             ReadFile(p.dir + "/runner.err"));
                if (r.runner.items != static_cast<long>(items))
                    std::fprintf(stderr, "warning: report-runner counted %ld items of %u\n", r.runner.items, items);
                r.readpst = RunReadpst(p, r.store.file, n, readpstLimit);
                if (r.readpst.stopped)
                    std::fprintf(stderr, "readpst stopped after %.0f s on %s\n", r.readpst.wall, r.store.file.c_str());
                else if (!r.readpst.ok)
                    std::fprintf(stderr, "warning: readpst failed on %s: %s\n", r.store.file.c_str(),
                                 ReadFile(p.dir + "/readpst.err").c_str());
                r.libpff = libpff && items < 1000000;
                if (r.libpff) {
                    r.pff = RunLibpff(p, r.store.file, items > 10000 ? 1 : n);
                    if (r.pff.walked.items != static_cast<long>(items))
                        std::fprintf(stderr, "warning: libpff walked %ld items of %u\n", r.pff.walked.items, items);
                }
                if (rows.empty()) {
                    std::printf("best of %d runs (2 at 1,000,000 items); machine: %u cores, load average before each "
                                "store in \"load\"\n",
                                runs, std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN))));
                    std::printf("runner fixed cost (no items): %.3f s; readpst -q -t c -o OUT; pff = bare libpff walk "
                                "(open s, walk s)\n",
                                base);
                    PrintHeader();
                } else if (r.store.folders != rows.back().store.folders) {
                    std::printf("runner fixed cost (no items, %u folders): %.3f s\n", folders, base);
                }
                PrintRow(r);
                rows.push_back(r);
                if (remove)
                    fs::remove(r.store.file);
            }
            if (remove)
                fs::remove(empty.file);
        }
        PrintTargets(rows);
        if (!written.empty()) {
            std::printf("\nwriting the stores (make-sample-store):\n");
            for (const Store& s : written) {
                std::printf("  %8u items, %2u folders: %7.1f s, max RSS %7.1f MB, ", s.items, s.folders, s.written.wall,
                            s.written.maxRssMb);
                if (s.failure.empty())
                    std::printf("%6.0f MB file\n", s.sizeMb);
                else
                    std::printf("failed, not timed: %s\n", s.failure.c_str());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reader_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
