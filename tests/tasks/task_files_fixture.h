// A scratch data folder per test, and the raw bytes of task files.
#pragma once

#include "app/task_info.h"
#include "tests/report/report_test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// ASCII text as the UTF-16LE bytes of a task file.
inline std::string AsciiUtf16(const std::string& text)
{
    std::string bytes;
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Names of the entries of a folder, sorted.
inline std::vector<std::string> EntryNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A data folder of its own with an existing, empty task folder; the record points at it.
class TaskFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(taskFolder);
        info.m_strDataFolder = wxString::FromUTF8(root.string());
    }

    // A file of the task folder as the record's operations name it.
    wxString TaskPath(const std::string& name) const { return info.GetTaskFolder() + name; }

    TempDir scratch;
    const fs::path root = scratch.File(""); // ends with "/"
    const fs::path taskFolder = root / "TaskInfo";
    CTaskInfo info;
};
