#include "platform/shell/shell.h"

#include "tests/rdo/scoped_env.h"
#include "tests/report/report_test_files.h"
#include "tests/support/held_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

TEST(Shell, RecorderTakesTheTargetInsteadOfLaunching)
{
    std::vector<std::string> opened;
    shell::ScopedOpenRecorder recorder([&](const std::string& t) { opened.push_back(t); });
    EXPECT_TRUE(shell::OpenWithDesktop("/tmp/report; rm -rf ~.html"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "/tmp/report; rm -rf ~.html");
}

TEST(Shell, ExistenceAndCdRomTests)
{
    EXPECT_TRUE(shell::PathExists("/"));
    EXPECT_FALSE(shell::PathExists(""));
    EXPECT_FALSE(shell::PathExists("/no/such/path/here"));
    EXPECT_FALSE(shell::IsCdRomFolder("/tmp"));
    EXPECT_FALSE(shell::IsCdRomFolder("/no/such/path/here"));
}

// A file just written is opened only when the desktop's opener says so: one that finds no
// program (xdg-open exits non-zero) or no opener at all gives false; one still running (a viewer
// in the foreground) counts as opened.
TEST(Shell, AFileIsOpenedOnlyWhenTheOpenerSucceeds)
{
    TempDir bin;
    const std::string file = bin.File("report.html");
    WriteBytes(file, "<p>report</p>");
    const struct {
        const char* script; // the opener's body; nullptr: no opener on the PATH
        bool opened;
    } cases[] = {
        {"exit 0", true},
        {"exit 3", false},
        {"exit 4", false},
        {"exec /bin/sleep 30", true},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "no opener");
        std::remove(bin.File("xdg-open").c_str());
        if (c.script) {
            WriteBytes(bin.File("xdg-open"), std::string("#!/bin/sh\n") + c.script + "\n");
            ASSERT_EQ(chmod(bin.File("xdg-open").c_str(), 0755), 0);
        }
        ScopedEnv path("PATH", bin.File("").c_str());
        EXPECT_EQ(shell::OpenFileWithDesktop(file), c.opened);
    }
}

namespace {
// True once cond holds; the limit only keeps a failing test from hanging.
bool Eventually(const std::function<bool()>& cond)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
} // namespace

// The opener's answer is asked for without waiting: none while it runs, then its own, and the
// opener is reaped whether or not anybody is still asking.
TEST(Shell, AnOpeningIsAnsweredWhenTheOpenerEndsWithoutWaitingForIt)
{
    TempDir dir;
    const std::string file = dir.File("report.html");
    WriteBytes(file, "<p>report</p>");
    shell::TakeUnopenedFiles();
    for (const int exitCode : {3, 0}) {
        SCOPED_TRACE(exitCode);
        const HeldOpener opener(exitCode);
        ScopedEnv path("PATH", opener.Folder().c_str());
        shell::FileOpening opening(file);
        ASSERT_TRUE(Eventually([&] { return opener.Pid() > 0; }));
        EXPECT_EQ(opening.Answer(), std::nullopt) << "the opener has not answered yet";
        opener.Release();
        std::optional<bool> answer;
        ASSERT_TRUE(Eventually([&] { return (answer = opening.Answer()).has_value(); }));
        EXPECT_EQ(*answer, exitCode == 0);
        EXPECT_EQ(opening.Answer(), answer) << "the answer stays";
        EXPECT_TRUE(opener.Gone());
    }
    EXPECT_TRUE(shell::TakeUnopenedFiles().empty()) << "whoever asks tells the user";

    const HeldOpener opener(3);
    {
        ScopedEnv path("PATH", opener.Folder().c_str());
        shell::FileOpening forgotten(file);
        ASSERT_TRUE(Eventually([&] { return opener.Pid() > 0; }));
    }
    opener.Release();
    EXPECT_TRUE(Eventually([&] { return opener.Gone(); })) << "left a zombie";

    ScopedEnv noOpener("PATH", dir.File("").c_str());
    shell::FileOpening unstarted(file);
    EXPECT_EQ(unstarted.Answer(), std::optional<bool>(false)) << "known at once";
}

TEST(Shell, AFileBesideTheTargetHasTheModeOfNewFiles)
{
    TempDir dir;
    for (mode_t mask : {022, 077}) {
        ScopedUmask umask(mask);
        std::string temp;
        const int fd = shell::CreateFileBeside(dir.File("report.xlsx"), temp);
        ASSERT_GE(fd, 0);
        close(fd);
        EXPECT_EQ(temp.rfind(dir.File(""), 0), 0u) << temp << " lies in the target's folder";
        EXPECT_EQ(FileMode(temp), static_cast<int>(0666 & ~mask));
        std::remove(temp.c_str());
    }
    std::string temp;
    EXPECT_LT(shell::CreateFileBeside(dir.File("missing/report.xlsx"), temp), 0);
}
