// Damaged copies of stores: truncated, zeroed in places and randomly overwritten. Every one
// must end in failed calls or clean reads, never in a crash, a hang or a sanitizer report; and
// a report of it holds at least the items libpff reads, or names what it left out.
// Written stores (Unicode) always; a real ANSI store as well when the samples are there.
#include "tests/rdo/damaged_copies.h"
#include "tests/rdo/pff_samples.h"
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
using damaged::Damage;

struct Outcome {
    int copies = 0;
    int refused = 0;     // the store could not be opened
    int withoutTree = 0; // opened, with no folder tree
    int failedReads = 0; // opened, and at least one read failed
    int clean = 0;
    // Side by side with the libpff reference: copies of which ours reports fewer items, those
    // among them where nothing is named, and the items short in all.
    int shortCopies = 0;
    int silentlyShort = 0;
    int itemsShort = 0;
    int Noticed() const { return refused + withoutTree + failedReads; }
};

Outcome WalkDamagedCopies(const std::string& original, int perDamage, unsigned seed)
{
    std::mt19937 random(seed);
    TempDir dir;
    const std::string path = dir.File("copy.pst");
    Outcome outcome;
    for (Damage damage : {Damage::Truncated, Damage::Zeroed, Damage::Overwritten}) {
        for (int i = 0; i < perDamage; ++i) {
            WriteBytes(path, damaged::Damaged(original, damage, random));
            const walk::Tally tally = damaged::Ours(path);
            ++outcome.copies;
            const damaged::Side side = damaged::SideBySide(tally, path);
            outcome.shortCopies += side.Short() > 0 ? 1 : 0;
            outcome.itemsShort += side.Short();
            if (side.SilentlyShort()) {
                ++outcome.silentlyShort;
                ADD_FAILURE() << "copy " << outcome.copies << ": " << side.ours << " items where libpff reads "
                              << side.reference << ", and nothing named";
            }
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
              << outcome.clean << " read without a failure; " << outcome.shortCopies
              << " with fewer items than libpff reads (" << outcome.itemsShort << " items), "
              << outcome.silentlyShort << " of them without a word\n";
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
