// A desktop opener that does not answer until the test lets it, then exits with a code of the
// test's choosing: what is seen while an opener runs (a viewer in the foreground) and after it.
#pragma once

#include "tests/report/report_test_files.h"

#include <filesystem>
#include <string>

#include <sys/types.h>

class HeldOpener {
public:
    // The opener exits with exitCode once released.
    explicit HeldOpener(int exitCode)
    {
        // The PATH holds this folder alone, so the tools it needs are named in full.
        const auto quoted = [this](const char* name) { return "'" + m_bin.File(name) + "'"; };
        std::string script = "#!/bin/sh\n";
        script += "echo $$ > " + quoted("pid.new") + " && /bin/mv " + quoted("pid.new") + " " + quoted("pid") + "\n";
        script += "while [ ! -e " + quoted("release") + " ]; do /bin/sleep 0.02; done\n";
        script += "exit " + std::to_string(exitCode) + "\n";
        WriteBytes(m_bin.File("xdg-open"), script);
        std::filesystem::permissions(m_bin.File("xdg-open"), std::filesystem::perms::owner_all);
    }

    // The folder to put on the PATH.
    std::string Folder() const { return m_bin.File(""); }

    // The opener's process once it has started (0 before).
    pid_t Pid() const
    {
        const std::string text = ReadBytes(m_bin.File("pid"));
        return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
    }

    void Release() const { WriteBytes(m_bin.File("release"), ""); }

    // True once the started opener has ended and been reaped: not even a zombie is left.
    bool Gone() const
    {
        const pid_t pid = Pid();
        return pid > 0 && !std::filesystem::exists("/proc/" + std::to_string(pid));
    }

private:
    TempDir m_bin;
};
