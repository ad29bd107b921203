// What the program asks of the desktop: open a file or address, and a few questions about paths.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace shell {

// Opens a file or an address with the desktop's chosen program, without waiting for it.
// False when the opener could not be started (the program's own failure goes unnoticed).
bool OpenWithDesktop(const std::string& target);

// The same, for a file just written: waits a little for the opener's answer, so that a desktop
// with no program for the file (or no opener at all) gives false. An opener still running after
// that counts as having opened it.
bool OpenFileWithDesktop(const std::string& path);
// The files OpenFileWithDesktop could not open on the calling thread since the last call, which
// empties the list: whoever runs a writer learns of a report that no program took, whichever
// layer asked the desktop for it.
std::vector<std::string> TakeUnopenedFiles();

// The opener of OpenFileWithDesktop, started at once, whose answer is asked for without waiting,
// so that a window can go on while it comes. A file it could not open is not recorded for
// TakeUnopenedFiles: whoever asks for the answer tells the user.
class FileOpening {
public:
    explicit FileOpening(const std::string& path);
    // An opener still running is reaped on the side.
    ~FileOpening();
    FileOpening(const FileOpening&) = delete;
    FileOpening& operator=(const FileOpening&) = delete;

    // Empty while the opener has not answered; then true when it opened the file (or was still
    // running after a few seconds), false when it found no program or could not be started.
    std::optional<bool> Answer();

private:
    pid_t m_pid = 0;
    std::chrono::steady_clock::time_point m_until;
    std::optional<bool> m_answer;
};

bool PathExists(const std::string& path);

// Creates a new empty file in the folder of target, under a hidden name of its own, with the
// mode of new files (0666 less the umask), for writing a whole file before it takes target's
// name. Returns its descriptor (-1 with errno set on failure) and its name in tempPath.
int CreateFileBeside(const std::string& target, std::string& tempPath);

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
