// Damaged copies of stores reported side by side with the libpff reference: how many items a
// report of each copy holds, against how many libpff reads, and whether the report names what it
// left out; and each copy's report (the report job's figures) against the undamaged store's: how
// many differ, how many of those name nothing, and how many of these broke a checksum. Prints
// one line per store and the totals.
//
//   damaged_store_bench [--copies N] [--seed S] [--codepage STORE=CP]... STORE...
//
// N copies of each kind of damage per store (default 12): cut short at a random length, a run of
// 64 B to 64 KiB zeroed at a sector, 1 to 128 bytes or 32-bit fields overwritten. The copies are
// made again from S (default 1), so runs of two builds compare the same files.
#include "tests/rdo/damaged_copies.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
struct Totals {
    int copies = 0, shortCopies = 0, silentCopies = 0;
    long itemsShort = 0, itemsShortSilently = 0, reference = 0, ours = 0;
    int differing = 0, differingSilently = 0, brokenSilently = 0;
    void Add(const Totals& t)
    {
        copies += t.copies;
        shortCopies += t.shortCopies;
        silentCopies += t.silentCopies;
        differing += t.differing;
        differingSilently += t.differingSilently;
        brokenSilently += t.brokenSilently;
        itemsShort += t.itemsShort;
        itemsShortSilently += t.itemsShortSilently;
        reference += t.reference;
        ours += t.ours;
    }
};

void Print(const std::string& name, const Totals& t)
{
    std::printf("%-46s %6d %8ld %8ld %6d %8ld %7d %8ld %7d %7d %7d\n", name.c_str(), t.copies, t.reference, t.ours,
                t.shortCopies, t.itemsShort, t.silentCopies, t.itemsShortSilently, t.differing, t.differingSilently,
                t.brokenSilently);
}
} // namespace

int main(int argc, char** argv)
{
    int copies = 12;
    unsigned seed = 1;
    std::map<std::string, int> codePages;
    std::vector<std::string> stores;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--copies" && i + 1 < argc) {
            copies = std::atoi(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (arg == "--codepage" && i + 1 < argc) {
            const std::string given = argv[++i];
            const size_t eq = given.rfind('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "--codepage wants STORE=CP\n");
                return 2;
            }
            codePages[given.substr(0, eq)] = std::atoi(given.c_str() + eq + 1);
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: damaged_store_bench [--copies N] [--seed S] [--codepage STORE=CP]... STORE...\n");
            return 2;
        } else {
            stores.push_back(arg);
        }
    }
    const std::string copy = (std::filesystem::temp_directory_path() /
                              ("damaged-store-bench-" + std::to_string(getpid()) + ".pst")).string();
    std::printf("%-46s %6s %8s %8s %6s %8s %7s %8s %7s %7s %7s\n", "store", "copies", "libpff", "ours", "short",
                "items", "silent", "items", "differ", "silent", "broken");
    Totals all;
    for (const std::string& store : stores) {
        std::ifstream in(store, std::ios::binary);
        const std::string original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (original.size() < 4096) {
            std::fprintf(stderr, "%s: too short to damage, left out\n", store.c_str());
            continue;
        }
        const std::string name = std::filesystem::path(store).filename().string();
        const int codePage = codePages.count(name) ? codePages[name] : 1252;
        std::mt19937 random(seed);
        Totals t;
        const damaged::Report whole = damaged::ReportOf(store, codePage);
        if (whole.Named())
            std::fprintf(stderr, "%s: the undamaged store's report names something\n", store.c_str());
        const damaged::Checksummed checksummed(original);
        for (damaged::Damage damage : damaged::kDamages) {
            for (int i = 0; i < copies; ++i) {
                const std::string bytes = damaged::Damaged(original, damage, random);
                {
                    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
                    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                }
                const damaged::Side side = damaged::SideBySide(walk::OfFile(copy, codePage), copy, codePage);
                ++t.copies;
                t.reference += side.reference;
                t.ours += side.ours;
                if (side.Short() > 0) {
                    ++t.shortCopies;
                    t.itemsShort += side.Short();
                }
                if (side.SilentlyShort()) {
                    ++t.silentCopies;
                    t.itemsShortSilently += side.Short();
                }
                const damaged::Report report = damaged::ReportOf(copy, codePage);
                if (!damaged::Differences(whole, report).empty()) {
                    ++t.differing;
                    if (!report.Named()) {
                        ++t.differingSilently;
                        t.brokenSilently += checksummed.BrokenBy(bytes) ? 1 : 0;
                    }
                }
            }
        }
        Print(name, t);
        all.Add(t);
    }
    std::filesystem::remove(copy);
    Print("all", all);
    return 0;
}
