// Running outside programs from tests, and scratch folders that clean up after themselves.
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

// A fresh folder under the temporary folder, removed with everything in it on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace testing_support
