// Times the PST writer on large stores: 100,000 mails over 20 folders (or the item counts
// given as arguments), without attachments and with half an attachment per mail on average.
// The target: seconds, not minutes, for 100,000 mails.
#include "tests/support/pst_writer.h"
#include "tests/support/sample_stores.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
} // namespace

int main(int argc, char** argv)
{
    // Each argument is read as an item count; a non-numeric argument gives 0 and so a run with no
    // mails, and no arguments give the single default of 100,000.
    std::vector<uint32_t> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (counts.empty())
        counts.push_back(100000);

    // mkdtemp replaces the trailing XXXXXX in place, so the string must stay writable and keep
    // that suffix.
    std::string dir = (std::filesystem::temp_directory_path() / "pel-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // Every run writes to this same path, so each store overwrites the one before it and only one
    // file is on disk at a time.
    const std::string path = dir + "/large.pst";
    const model::FileTime now = model::FileTime::FromTimePoint(std::chrono::system_clock::now());
    std::printf("%10s %12s %10s %10s %10s %12s\n", "items", "attachments", "model s", "write s", "file MB", "items/s");
    for (uint32_t items : counts) {
        for (double attachments : {0.0, 0.5}) {
            model::LargeStoreOptions o;
            o.items = items;
            o.attachmentsPerItem = attachments;
            const auto start = Clock::now();
            const model::StoreModel store = model::LargeStore(o, now);
            const auto built = Clock::now();
            pst::WriteStore(store, path);
            const auto written = Clock::now();
            // MB here is 1024 × 1024 bytes: a 52,428,800-byte file shows as 50.0.
            const double mb = static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024);
            // The rate counts writing alone, not building the model: 100,000 items written in 2.5
            // s show 40000.
            std::printf("%10u %12.1f %10.2f %10.2f %10.1f %12.0f\n", items, attachments, Seconds(built - start),
                        Seconds(written - built), mb, items / Seconds(written - built));
        }
    }
    // The error_code overload keeps a failed cleanup from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
