#include "shell.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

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
thread_local std::vector<std::string> g_unopened;

constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;
// xdg-open answers at once when it finds no program; a viewer it runs in the foreground keeps it
// running, which is success once this much time has passed.
constexpr auto kOpenerPatience = std::chrono::seconds(5);
} // namespace

void SetOpenRecorder(OpenRecorder recorder)
{
    std::lock_guard guard(g_lock);
    g_recorder = std::move(recorder);
}

namespace {
// Starts xdg-open on target; 0 when it could not be started.
pid_t SpawnOpener(const std::string& target)
{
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
    return rc == 0 ? pid : 0;
}

// Reaped on the side: nobody waits for the desktop program, and no zombie is left.
void ReapLater(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Hands target to the recorder (0) or to a new opener (its pid); -1 when none could be started.
pid_t Launch(const std::string& target)
{
    {
        std::lock_guard guard(g_lock);
        if (g_recorder) {
            g_recorder(target);
            return 0;
        }
    }
    const pid_t pid = SpawnOpener(target);
    return pid > 0 ? pid : -1;
}
} // namespace

bool OpenWithDesktop(const std::string& target)
{
    const pid_t pid = Launch(target);
    if (pid > 0)
        ReapLater(pid);
    return pid >= 0;
}

FileOpening::FileOpening(const std::string& path)
    : m_until(std::chrono::steady_clock::now() + kOpenerPatience)
{
    const pid_t pid = Launch(path);
    if (pid > 0)
        m_pid = pid;
    else
        m_answer = pid == 0;
}

FileOpening::~FileOpening()
{
    if (m_pid > 0)
        ReapLater(m_pid);
}

std::optional<bool> FileOpening::Answer()
{
    if (m_answer)
        return m_answer;
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid)
        m_answer = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    else if (done < 0 && errno != EINTR)
        m_answer = true; // reaped elsewhere: nothing more to learn
    else if (std::chrono::steady_clock::now() >= m_until) {
        m_answer = true;
        ReapLater(m_pid);
    }
    if (m_answer)
        m_pid = 0;
    return m_answer;
}

namespace {
bool OpenAndWait(const std::string& path)
{
    FileOpening opening(path);
    std::optional<bool> answer;
    while (!(answer = opening.Answer()))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return *answer;
}
} // namespace

bool OpenFileWithDesktop(const std::string& path)
{
    const bool opened = OpenAndWait(path);
    if (!opened)
        g_unopened.push_back(path);
    return opened;
}

std::vector<std::string> TakeUnopenedFiles()
{
    return std::exchange(g_unopened, {});
}

int CreateFileBeside(const std::string& target, std::string& tempPath)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".~%08X.tmp", static_cast<unsigned>(random()));
        tempPath = folder + name;
        // 0666: the kernel takes the umask off, as for any new file.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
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
