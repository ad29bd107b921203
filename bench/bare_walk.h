// The yardstick of the report benchmark: a walk over every folder of a PST/OST file straight
// through libpff, reading per item and per attachment the properties that the report job reads,
// with no layer of ours in between.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace bench {

struct BareTotals {
    std::int64_t folders = 0;
    std::int64_t items = 0;
    std::int64_t unread = 0;
    std::uint64_t itemBytes = 0;
    std::int64_t attachments = 0;
    std::uint64_t attachmentBytes = 0;
    std::uint64_t textBytes = 0; // of every text read, so that no read can be left out
};

// Throws std::runtime_error when the file cannot be opened or has no root folder.
BareTotals BareLibpffWalk(const std::string& path);

} // namespace bench
