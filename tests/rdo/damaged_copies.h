// Damaged copies of a store (cut short, zeroed in places, randomly overwritten) and what a
// report of one reaches, through our reader and through the libpff reference: the damaged-store
// tests and the damaged-store benchmark share them.
#pragma once

#include "platform/rdo/pff_session.h"
#include "tests/rdo/store_walk.h"
#include "tests/support/pff_reference/pff_store.h"

#include <algorithm>
#include <random>
#include <string>

namespace damaged {

enum class Damage { Truncated, Zeroed, Overwritten };

inline std::string Damaged(const std::string& original, Damage damage, std::mt19937& random)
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

// A report of the store through our reader: the items it reaches and what it names.
inline walk::Tally Ours(const std::string& path, int codePage = 1252)
{
    rdo::ProfileEntry entry;
    entry.path = wxString::FromUTF8(path);
    entry.codePage = codePage;
    rdo::PffSession session({entry});
    return walk::Walker().Session(session);
}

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

} // namespace damaged
