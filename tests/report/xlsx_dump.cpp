/*
 * Runs dump_xlsx.py under the configured python3 on a workbook and captures everything it prints
 * to stdout and stderr through one pipe. The output is then parsed line by line, with
 * tab-separated fields, into a WorkbookDump. A "sheet" line starts a new sheet, and each cell,
 * link or merge line is added to the most recent sheet, keyed by its third field. A nonzero exit
 * or any line that fits none of these shapes makes DumpXlsx fail, with the script's output or the
 * bad line in the error.
 */
#include "xlsx_dump.h"

#include <cerrno>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child is given this process's environment.
extern char** environ;

namespace {
// Runs the dump script on path; the exit status and everything it printed.
int RunScript(const std::string& python, const std::string& path, std::string& output)
{
    // The child closes the read end and sends both stdout and stderr to the write end, so
    // openpyxl's error text ends up in output.
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    const std::string script = std::string(PEL_SOURCE_DIR) + "/tests/report/dump_xlsx.py";
    std::vector<char*> argv = {const_cast<char*>(python.c_str()), const_cast<char*>(script.c_str()),
                               const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or read would never see end-of-file while the parent
    // still holds a writer.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char buffer[65536];
    // Reads until end-of-file, retrying on EINTR and stopping on any other error.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // waitpid is retried on EINTR. A child killed by a signal gives -1, the same as a failed
    // spawn.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A backslash before t, n or r becomes a tab, newline or CR; before any other character it is
// dropped and that character kept, so "\\\\" gives one backslash. A lone trailing backslash stays
// as it is.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// getline yields nothing for an empty last field, so one is added back: "a\tb\t" splits to "a",
// "b", then "". Unescaping runs after splitting, so an escaped tab never splits a field.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(Unescape(field));
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}
} // namespace

// Returns the first sheet with that name, or nullptr. The pointer refers into sheets and is
// invalidated if sheets grows.
const DumpSheet* WorkbookDump::Find(const std::string& name) const
{
    for (const auto& s : sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

std::vector<std::string> WorkbookDump::SheetNames() const
{
    std::vector<std::string> names;
    for (const auto& s : sheets)
        names.push_back(s.name);
    return names;
}

std::string OpenpyxlMissing()
{
    if (std::string(PEL_PYTHON3).empty())
        return "no python3 with openpyxl was found when the build was configured";
    return {};
}

bool DumpXlsx(const std::string& path, WorkbookDump& out, std::string& error)
{
    // Clearing out first keeps sheets from an earlier call out of the result; after a parse error
    // out keeps the rows read so far.
    out = WorkbookDump{};
    std::string output;
    const int status = RunScript(PEL_PYTHON3, path, output);
    if (status != 0) {
        error = "openpyxl could not read " + path + " (status " + std::to_string(status) + "): " + output;
        return false;
    }
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const auto f = Fields(line);
        // The pointer is taken before any push_back and is used only by cell, link and merge rows,
        // which never reallocate. Those rows fail if no sheet row came before them, and a repeated
        // coordinate overwrites the earlier entry.
        DumpSheet* sheet = out.sheets.empty() ? nullptr : &out.sheets.back();
        if (f.size() == 3 && f[0] == "sheet") {
            out.sheets.push_back(DumpSheet{f[1], f[2] == "1", {}, {}, {}});
        } else if (f.size() == 10 && f[0] == "cell" && sheet) {
            sheet->cells[f[2]] = DumpCell{f[3], f[4], f[5], f[6] == "1", f[7], f[8], f[9]};
        } else if (f.size() == 7 && f[0] == "link" && sheet) {
            sheet->links[f[2]] = DumpLink{f[3], f[4], f[5], f[6]};
        } else if (f.size() == 3 && f[0] == "merge" && sheet) {
            sheet->merges.push_back(f[2]);
        } else {
            error = "unexpected line from the dump script: " + line;
            return false;
        }
    }
    return true;
}
