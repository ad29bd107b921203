// Damaged copies of a store (cut short, zeroed in places, randomly overwritten) and what a
// report of one reaches, through our reader and through the libpff reference, and the report job's
// figures against the undamaged store's: the damaged-store tests and benchmark share them.
#pragma once

#include "tests/rdo/store_walk.h"
#include "tests/support/pff_reference/pff_store.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace damaged {

enum class Damage { Truncated, Zeroed, Overwritten };
inline constexpr Damage kDamages[] = {Damage::Truncated, Damage::Zeroed, Damage::Overwritten};

const char* NameOf(Damage damage);

// A damaged copy of original; the same generator state gives the same copy. where, when given,
// says what was done to it and at which offsets, to find it again in a failure.
std::string Damaged(const std::string& original, Damage damage, std::mt19937& random, std::string* where = nullptr);

// The same walk over the libpff reference; items only (a store it cannot open reaches none).
inline int ReferenceItems(const std::string& path, int codePage = 1252)
{
    try {
        rdo::PffStore store(wxString::FromUTF8(path), codePage);
        walk::Walker walker;
        walker.Store(store);
        return walker.Result().items;
    } catch (const rdo::BackendError&) {
        return 0;
    }
}

// One copy side by side: ours holds fewer items than the reference reads, and says nothing.
struct Side {
    int ours = 0, reference = 0;
    bool named = false;
    int Short() const { return std::max(0, reference - ours); }
    bool SilentlyShort() const { return Short() > 0 && !named; }
};

// ours: the walk of the same file through our reader.
inline Side SideBySide(const walk::Tally& ours, const std::string& path, int codePage = 1252)
{
    Side side;
    side.ours = ours.items;
    side.named = ours.named > 0 || ours.stores == 0;
    side.reference = ReferenceItems(path, codePage);
    return side;
}

// The parts of an undamaged store file that its checksums cover: every B-tree page up to its
// trailer, and the stored data of every block the block B-tree lists.
class Checksummed {
public:
    explicit Checksummed(std::string original);
    // Whether the copy breaks a checksum of the file: it is cut short, or a byte inside a covered
    // part changed.
    bool BrokenBy(const std::string& copy) const;
    size_t Pages() const { return m_pages; }
    size_t Blocks() const { return m_blocks; }

private:
    bool Covers(uint64_t offset) const;

    std::string m_original;
    std::vector<std::pair<uint64_t, uint64_t>> m_ranges; // [begin, end), sorted once built
    size_t m_pages = 0, m_blocks = 0;
};

// A report of a store file made in process by the report job as report-runner runs it (every
// folder, every item): each folder's figures as the report shows them, and whether it named
// anything (a store left out, folders not listed, a folder not read in full).
struct Report {
    int status = 0; // report-runner's exit status: 0 when nothing is named
    std::vector<std::string> named; // what it named, one line each
    // "folder: figure" and its value, in report order: the main table's figures, then a row per
    // sender and per attachment type.
    std::vector<std::pair<std::string, std::string>> figures;
    bool Named() const { return status != 0; }
};
Report ReportOf(const std::string& path, int codePage = 1252);

// The figures in which copy differs from whole ("folder: figure: whole -> copy"), in whole's
// report order and then those only copy has.
std::vector<std::string> Differences(const Report& whole, const Report& copy);

} // namespace damaged
