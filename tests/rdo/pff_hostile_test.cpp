// Damaged copies of stores: truncated, zeroed in places and randomly overwritten. Every one
// must end in failed calls or clean reads, never in a crash, a hang or a sanitizer report; and
// a report of it holds at least the items libpff reads, or names what it left out. A copy whose
// damage breaks a checksum and whose report differs from the undamaged store's in any figure
// must name something too (a store left out, folders not listed, a folder not read in full).
// Written stores (Unicode) always; the real samples as well when they are there.
#include "tests/rdo/damaged_copies.h"
#include "tests/rdo/pff_samples.h"
#include "tests/report/report_test_files.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_builder.h"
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
    // Against the undamaged store's report: copies whose report differs, those among them that
    // name nothing, and those among these whose damage breaks a checksum.
    int differing = 0;
    int silentlyDiffering = 0;
    int silentlyBroken = 0;
    int Noticed() const { return refused + withoutTree + failedReads; }
};

// Each copy of each damage: walked through our reader (a crash, a hang or a sanitizer report
// fails it), its items against libpff's, and its report against the undamaged store's. A copy
// that breaks a checksum and whose report differs must name something.
// wholeNames: what the report of the store as it is names, for a store that holds damage of
// its own ("" for none).
Outcome WalkDamagedCopies(const std::string& name, const std::string& original, int perDamage, unsigned seed,
                          int codePage = 1252, const std::string& wholeNames = "")
{
    std::mt19937 random(seed);
    TempDir dir;
    const std::string wholePath = dir.File("whole.pst");
    WriteBytes(wholePath, original);
    const damaged::Report whole = damaged::ReportOf(wholePath, codePage);
    if (wholeNames.empty()) {
        EXPECT_EQ(whole.status, 0) << "the undamaged store's report names something: "
                                   << (whole.named.empty() ? "" : whole.named.front());
    } else {
        EXPECT_EQ(whole.status, 3);
        EXPECT_TRUE(whole.named.size() == 1 && whole.named.front().find(wholeNames) != std::string::npos)
            << (whole.named.empty() ? "nothing named" : whole.named.front());
    }
    EXPECT_FALSE(whole.figures.empty());
    const damaged::Checksummed checksummed(original);
    EXPECT_GT(checksummed.Blocks(), 0u);
    const std::string path = dir.File("copy.pst");
    Outcome outcome;
    for (Damage damage : damaged::kDamages) {
        for (int i = 0; i < perDamage; ++i) {
            std::string where;
            const std::string bytes = damaged::Damaged(original, damage, random, &where);
            WriteBytes(path, bytes);
            const walk::Tally tally = walk::OfFile(path, codePage);
            ++outcome.copies;
            const std::string copyName = name + ", seed " + std::to_string(seed) + ", " + damaged::NameOf(damage) +
                                         " copy " + std::to_string(i + 1) + " (" + where + ")";
            const damaged::Side side = damaged::SideBySide(tally, path, codePage);
            outcome.shortCopies += side.Short() > 0 ? 1 : 0;
            outcome.itemsShort += side.Short();
            if (side.SilentlyShort()) {
                ++outcome.silentlyShort;
                ADD_FAILURE() << copyName << ": " << side.ours << " items where libpff reads " << side.reference
                              << ", and nothing named";
            }
            if (tally.stores == 0)
                ++outcome.refused;
            else if (tally.storesWithoutTree > 0)
                ++outcome.withoutTree;
            else if (tally.failures > 0)
                ++outcome.failedReads;
            else
                ++outcome.clean;

            const damaged::Report report = damaged::ReportOf(path, codePage);
            const std::vector<std::string> differences = damaged::Differences(whole, report);
            if (differences.empty())
                continue;
            ++outcome.differing;
            if (report.Named())
                continue;
            ++outcome.silentlyDiffering;
            if (!checksummed.BrokenBy(bytes))
                continue;
            ++outcome.silentlyBroken;
            std::string first;
            for (size_t d = 0; d < std::min<size_t>(3, differences.size()); ++d)
                first += "\n    " + differences[d];
            ADD_FAILURE() << copyName << ": breaks a checksum, its report differs from the undamaged store's in "
                          << differences.size() << " figures and names nothing; first:" << first;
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
              << outcome.silentlyShort << " of them without a word; " << outcome.differing
              << " reported otherwise than the undamaged store, " << outcome.silentlyDiffering
              << " of them without a word, " << outcome.silentlyBroken << " of these with a checksum broken\n";
}

// What the rule counts as a broken checksum, on each form of file: a byte of a block's data or
// of a B-tree page before its trailer, or a copy cut short; not the header, a page's trailer or
// bytes added at the end.
TEST(PffHostileFiles, ChecksummedPartsAreTheBlocksAndPagesOfTheUndamagedFile)
{
    const struct {
        const char* name;
        pst::Format format;
        size_t pageTrailerAt;
    } forms[] = {
        {"ANSI", pst::Format::Ansi, 500},
        {"Unicode", pst::Format::Unicode, 496},
        {"Unicode, 4 KiB pages", pst::Format::Unicode4k, 4072},
    };
    const std::string subject = "Checksummed subject";
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        pst::WriteOneMail(path, form.format, subject);
        const std::string bytes = ReadBytes(path);
        std::string text;
        for (char c : subject) {
            text += c;
            if (form.format != pst::Format::Ansi)
                text += '\0';
        }
        const size_t subjectAt = bytes.find(text);
        ASSERT_NE(subjectAt, std::string::npos);
        const size_t nbtRoot = pst::NodeTreeRoot(bytes, form.format);
        auto changedAt = [&](size_t at) {
            std::string copy = bytes;
            copy.at(at) ^= 0x5A;
            return copy;
        };
        const struct {
            const char* what;
            std::string copy;
            bool broken;
        } copies[] = {
            {"unchanged", bytes, false},
            {"cut one byte short", bytes.substr(0, bytes.size() - 1), true},
            {"a byte added at the end", bytes + '\0', false},
            {"a byte of the subject", changedAt(subjectAt + 2), true},
            {"the first byte of the node B-tree's root", changedAt(nbtRoot), true},
            {"the root's last byte before its trailer", changedAt(nbtRoot + form.pageTrailerAt - 1), true},
            {"the root's page type in its trailer", changedAt(nbtRoot + form.pageTrailerAt), false},
            {"a byte of the header", changedAt(100), false},
        };
        const damaged::Checksummed parts(bytes);
        for (const auto& c : copies)
            EXPECT_EQ(parts.BrokenBy(c.copy), c.broken) << c.what;
    }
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
        Outcome outcome = WalkDamagedCopies(fixture, ReadBytes(path), 35, seed++);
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
    Outcome outcome = WalkDamagedCopies(sample, ReadBytes(SamplePath(sample)), 35, 2);
    Report(sample, outcome);
    EXPECT_EQ(outcome.copies, 105);
    EXPECT_GT(outcome.refused, 0);
    EXPECT_GT(outcome.failedReads, 0);
}

// The other real samples, Unicode and ANSI, small and up to a few megabytes: fewer copies of the
// larger ones, so that the sanitizer pass stays short.
TEST(PffHostileFiles, DamagedSampleStoresFailCleanly)
{
    PEL_SKIP_WITHOUT_SAMPLES();
    const struct {
        const char* file;
        int codePage;
        int perDamage;
        std::string wholeNames; // the store's own damage
    } samples[] = {
        {"tghanem_user1@test.lab.pst", 1252, 35, ""},
        {"pstextractor_contacts97-2002_ansi_cp932.pst", 932, 20, ""},
        {"aspose-java_MapiNoteToPST_out.pst", 1252, 20, ""},
        // Three messages whose own properties libpff cannot read either: counted from their rows.
        {"aspose-java_Personal_folders_part0_chunk.pst", 1252, 12,
         "My Messages\\: 3 items are damaged: "},
        {"aspose-net_Test_part1.pst", 1252, 12, ""},
        {"aspose-net_Outlook.pst", 1252, 8, ""},
        {"pstdatagen_backup.pst", 1252, 8, ""},
    };
    unsigned seed = 3;
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.file);
        Outcome outcome = WalkDamagedCopies(sample.file, ReadBytes(SamplePath(sample.file)), sample.perDamage, seed++,
                                            sample.codePage, sample.wholeNames);
        Report(sample.file, outcome);
        EXPECT_EQ(outcome.copies, 3 * sample.perDamage);
        EXPECT_GT(outcome.Noticed(), 0);
    }
}
