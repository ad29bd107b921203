#include "shell.h"

#include <cerrno>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace shell {
namespace {
std::mutex g_lock;
OpenRecorder g_recorder;

constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;
} // namespace

void SetOpenRecorder(OpenRecorder recorder)
{
    std::lock_guard guard(g_lock);
    g_recorder = std::move(recorder);
}

bool OpenWithDesktop(const std::string& target)
{
    {
        std::lock_guard guard(g_lock);
        if (g_recorder) {
            g_recorder(target);
            return true;
        }
    }
    // "--" is not understood by xdg-open, so a target that looks like an option is made a path.
    std::string arg = target;
    if (!arg.empty() && arg[0] == '-')
        arg = "./" + arg;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    // Reaped on the side: nobody waits for the desktop program, and no zombie is left.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool PathExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsCdRomFolder(const std::string& folder)
{
    struct statfs fs;
    if (folder.empty() || statfs(folder.c_str(), &fs) != 0)
        return false;
    return static_cast<long>(fs.f_type) == kIso9660Magic || static_cast<long>(fs.f_type) == kUdfMagic;
}

} // namespace shell
