// What the program asks of the desktop: open a file or address, and a few questions about paths.
#pragma once

#include <functional>
#include <string>

namespace shell {

// Opens a file or an address with the desktop's chosen program, without waiting for it.
// False when the opener could not be started (the program's own failure goes unnoticed).
bool OpenWithDesktop(const std::string& target);

bool PathExists(const std::string& path);

// True when the folder lies on a CD-ROM or DVD file system (ISO 9660 or UDF).
bool IsCdRomFolder(const std::string& folder);

// Test seam: while set, OpenWithDesktop hands the target here instead of launching anything.
using OpenRecorder = std::function<void(const std::string&)>;
void SetOpenRecorder(OpenRecorder recorder);

class ScopedOpenRecorder {
public:
    explicit ScopedOpenRecorder(OpenRecorder recorder) { SetOpenRecorder(std::move(recorder)); }
    ~ScopedOpenRecorder() { SetOpenRecorder({}); }
    ScopedOpenRecorder(const ScopedOpenRecorder&) = delete;
    ScopedOpenRecorder& operator=(const ScopedOpenRecorder&) = delete;
};

} // namespace shell
