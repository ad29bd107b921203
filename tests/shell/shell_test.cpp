#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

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
