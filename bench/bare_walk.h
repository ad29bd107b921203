// The yardstick of the store benchmarks: a walk over the IPM subtree of a PST/OST file straight
// through libpff, reading per item and per attachment the properties that the statistics walk
// reads, with no layer of ours in between.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

// What the walk reads of an item and of an attachment, through the server's reads of the
// subject, class, sender (name, type, address, SMTP address), headers, date, size and read
// flag, and the attachment's extension, file names, method and size.
inline constexpr uint32_t kItemTags[] = {0x0037001F, 0x001A001F, 0x0C1A001F, 0x0C1E001F, 0x0C1F001F,
                                         0x007D001E, 0x0E060040, 0x5D01001F, 0x0E080003, 0x0E070003};
inline constexpr uint32_t kAttachmentTags[] = {0x3703001F, 0x3707001F, 0x3704001F, 0x37050003, 0x0E200003};

struct Walked {
    // Opening (libpff reads the index and builds its item tree: quadratic in the number of
    // items in libpff 20180714) and walking, timed apart.
    double openSeconds = 0;
    double walkSeconds = 0;
    long items = 0;
    long attachments = 0;
    long values = 0; // properties found
};

// Seconds since it was made or last asked.
class Stopwatch {
public:
    double Lap()
    {
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::duration<double> spent = now - m_last;
        m_last = now;
        return spent.count();
    }

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

// An unreadable file, or one without an IPM subtree, walks nothing.
Walked BareWalk(const std::string& path);

} // namespace bench
