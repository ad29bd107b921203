// A child program timed from outside, for the benchmarks: wall and CPU time and its largest
// resident set (wait4), killed at a time limit when one is given.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// What the benches that run report-runners share: --dir DIR, --limit SECONDS, and the runners
// to compare (the one built beside the bench when none is given). own takes an option of the
// bench's own (advancing i past its values) and answers whether it did; any other option is
// refused (false).
struct RunnerOptions {
    std::string dir;
    double limit = 0;
    std::vector<std::string> runners;
};
inline bool ParseRunnerOptions(int argc, char** argv, const std::string& defaultRunner, RunnerOptions& options,
                               const std::function<bool(const std::string& option, int& i)>& own = {})
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dir" && i + 1 < argc)
            options.dir = argv[++i];
        else if (a == "--limit" && i + 1 < argc)
            options.limit = std::stod(argv[++i]);
        else if (own && own(a, i))
            continue;
        else if (a.rfind("--", 0) == 0)
            return false;
        else
            options.runners.push_back(a);
    }
    if (options.runners.empty())
        options.runners.push_back(defaultRunner);
    return true;
}

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Child {
    double wall = 0;
    double cpu = 0; // user + system
    double maxRssMb = 0;
    bool ok = false; // exit status 0
    bool stopped = false; // killed at the time limit; wall is then that limit
    int status = -1;      // the exit status; -1 when killed
};

// Runs argv (looked up on the PATH) with standard output to out and standard error to err;
// kills it after limit seconds unless limit is 0.
inline Child Run(const std::vector<std::string>& argv, const std::string& out, const std::string& err, double limit = 0)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
            _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    Child c;
    for (;;) {
        const pid_t done = wait4(pid, &status, limit > 0 ? WNOHANG : 0, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
        if (done == 0 && Since(start) >= limit) {
            kill(pid, SIGKILL);
            c.stopped = true;
            limit = 0; // wait for it to go
        } else if (done == 0) {
            usleep(1000);
        }
    }
    c.wall = Since(start);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    c.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    c.maxRssMb = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

// A child's largest resident set counts what the bench held when it started the child: a bench
// that writes its stores itself would set a floor under every runner it times after. So a store
// is written by a process of its own, and the bench stays small. False when the writer failed.
inline bool WriteApart(const std::function<void()>& write)
{
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        int code = 0;
        try {
            write();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            code = 1;
        }
        _exit(code);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace bench
