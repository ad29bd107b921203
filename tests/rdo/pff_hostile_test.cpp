// Damaged copies of stores: truncated, zeroed in places and randomly overwritten. Every one
// must end in failed calls or clean reads, never in a crash, a hang or a sanitizer report.
// Written stores (Unicode) always; a real ANSI store as well when the samples are there.
#include "platform/rdo/pff_session.h"
#include "tests/rdo/pff_samples.h"
#include "tests/rdo/store_walk.h"
#include "tests/report/report_test_files.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <random>

// libpff 20180714 loses a table's column definitions when it fails to read a damaged table (a
// bare libpff loop over the same file leaks them too); that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpff_column_definition_initialize\n"; }

namespace {
enum class Damage { Truncated, Zeroed, Overwritten };

struct Outcome {
    int copies = 0;
    int refused = 0;     // the store could not be opened
    int withoutTree = 0; // opened, with no folder tree (libpff found no message store or root)
    int failedReads = 0; // opened, and at least one read failed
    int clean = 0;
    int Noticed() const { return refused + withoutTree + failedReads; }
};

std::string Damaged(const std::string& original, Damage damage, std::mt19937& random)
{
    auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    std::string bytes = original;
    switch (damage) {
    case Damage::Truncated:
        bytes.resize(below(bytes.size()));
        break;
    case Damage::Zeroed: {
        const size_t lengths[] = {64, 512, 4096, 65536};
        const size_t length = lengths[below(4)];
        const size_t at = below(bytes.size() / 512) * 512;
        std::fill(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + length), '\0');
        break;
    }
    case Damage::Overwritten: {
        // Single bytes, and whole 32-bit fields with values a count, size or offset can take.
        const uint32_t fields[] = {0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x00100000, 0x10};
        const int writes = 1 << below(8);
        for (int i = 0; i < writes; ++i) {
            const size_t at = below(bytes.size() - 4);
            if (below(2) == 0) {
                bytes[at] = static_cast<char>(below(256));
            } else {
                uint32_t value = below(3) == 0 ? static_cast<uint32_t>(random()) : fields[below(6)];
                for (int b = 0; b < 4; ++b)
                    bytes[at + b] = static_cast<char>(value >> (8 * b));
            }
        }
        break;
    }
    }
    return bytes;
}

Outcome WalkDamagedCopies(const std::string& original, int perDamage, unsigned seed)
{
    std::mt19937 random(seed);
    TempDir dir;
    const std::string path = dir.File("copy.pst");
    Outcome outcome;
    for (Damage damage : {Damage::Truncated, Damage::Zeroed, Damage::Overwritten}) {
        for (int i = 0; i < perDamage; ++i) {
            WriteBytes(path, Damaged(original, damage, random));
            rdo::ProfileEntry entry;
            entry.path = wxString::FromUTF8(path);
            rdo::PffSession session({entry});
            walk::Tally tally = walk::Walker().Session(session);
            ++outcome.copies;
            if (tally.stores == 0)
                ++outcome.refused;
            else if (tally.storesWithoutTree > 0)
                ++outcome.withoutTree;
            else if (tally.failures > 0)
                ++outcome.failedReads;
            else
                ++outcome.clean;
        }
    }
    return outcome;
}
} // namespace

void Report(const std::string& name, const Outcome& outcome)
{
    std::cout << name << ": " << outcome.copies << " copies, " << outcome.refused << " refused, "
              << outcome.withoutTree << " without a folder tree, " << outcome.failedReads << " with failed reads, "
              << outcome.clean << " read without a failure\n";
}

TEST(PffHostileFiles, DamagedWrittenStoresFailCleanly)
{
    // Small stores with nested folders, items of every class, attachments of every method, and
    // an item whose attachment and recipient tables span several blocks.
    const char* const fixtures[] = {"DeepNesting", "EveryItemClass", "AttachmentMethods", "ManySubnodes"};
    TempDir dir;
    Outcome total;
    unsigned seed = 1;
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        const std::string path = dir.File(std::string(fixture) + ".pst");
        pst::WriteStore(model::FixtureStore(fixture), path);
        Outcome outcome = WalkDamagedCopies(ReadBytes(path), 35, seed++);
        Report(fixture, outcome);
        EXPECT_GT(outcome.Noticed(), 0);
        total.copies += outcome.copies;
        total.failedReads += outcome.failedReads;
        total.withoutTree += outcome.withoutTree;
    }
    EXPECT_EQ(total.copies, 420);
    EXPECT_GT(total.failedReads, 0);
    // Damage that spares the root folder's node always leaves a tree: the top folder is found
    // through the node index or the root stands in for it.
}

TEST(PffHostileFiles, DamagedAnsiStoreFailsCleanly)
{
    PEL_SKIP_WITHOUT_SAMPLES();
    const char* const sample = "pstsdk_sample2_ansi.pst";
    Outcome outcome = WalkDamagedCopies(ReadBytes(SamplePath(sample)), 35, 2);
    Report(sample, outcome);
    EXPECT_EQ(outcome.copies, 105);
    EXPECT_GT(outcome.refused, 0);
    EXPECT_GT(outcome.failedReads, 0);
}
