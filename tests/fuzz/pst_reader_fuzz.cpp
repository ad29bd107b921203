// libFuzzer entry over the PST/OST reader (tools/fuzz/run-pst-fuzz builds and runs it). The reader
// opens paths, so each input goes into one memory file that is opened through /proc/self/fd.
#include "tests/fuzz/pst_walk.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {
int MemoryFile()
{
    static const int fd = [] {
        const int f = memfd_create("pst-fuzz-input", MFD_CLOEXEC);
        if (f < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return f;
    }();
    return fd;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = MemoryFile();
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::perror("writing the input");
        std::abort();
    }
    pstfuzz::WalkStore("/proc/self/fd/" + std::to_string(fd));
    return 0;
}
