// Running outside programs from tests.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ToolResult {
    int status = -1; // exit status; -1 when the program could not be run or was killed
    std::string out;
    std::string err;
};

// Runs a program found on PATH with the arguments as given (no shell), waits for it, and
// returns its exit status and everything it printed.
ToolResult RunTool(const std::vector<std::string>& argv);

// True when the program can be found on PATH.
bool HaveTool(const std::string& name);

} // namespace testing_support
