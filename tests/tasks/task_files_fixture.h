// A scratch data folder per test, and the raw bytes of files in it.
#pragma once

#include "app/task_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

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

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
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
        std::string pattern = (fs::temp_directory_path() / "pel-tasks-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        taskFolder = root / "TaskInfo";
        fs::create_directory(taskFolder);
        info.m_strDataFolder = wxString::FromUTF8(root.string() + "/");
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(taskFolder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    // A file of the task folder as the record's operations name it.
    wxString TaskPath(const std::string& name) const { return info.GetTaskFolder() + name; }

    fs::path root;
    fs::path taskFolder;
    CTaskInfo info;
};
