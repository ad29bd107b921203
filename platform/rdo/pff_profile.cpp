/*
 * Finds the profile file through the environment, reads it whole once it is known to be a regular
 * file, and turns its bytes into entries. ProfileFilePath supplies the path. ReadProfile reads it
 * through ReadRegularFile and hands the bytes to ParseProfile, which gives each non-blank,
 * non-comment line to ParseLine. Problems with a single line are stored in that line's entry,
 * while problems with the file as a whole throw BackendError.
 */
#include "platform/rdo/pff_profile.h"

#include "platform/rdo/backend.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rdo {

namespace {
// A variable that is unset and one set to an empty value both come back empty, and callers treat
// both as absent.
wxString Environment(const char* name)
{
    wxString value;
    if (!wxGetEnv(name, &value))
        return wxString();
    return value;
}

ProfileEntry ParseLine(const wxString& line, int number)
{
    ProfileEntry entry;
    entry.line = number;
    // Everything before the first tab is the path; with no tab the whole line is the path and the
    // code page keeps its default.
    entry.path = line.BeforeFirst('\t');
    if (!line.Contains('\t'))
        return entry;
    const wxString option = line.AfterFirst('\t');
    long codePage = 0;
    // The option starts after the first tab. The number after the 9 characters of "codepage=" must
    // parse and lie in 1..INT_MAX: "codepage=1251" gives 1251, while "codepage=0" or "codepage=x"
    // gives a problem.
    if (!option.StartsWith("codepage="))
        entry.problem = wxString::Format("profile line %d: '%s' is not an option (only codepage=N is)", number, option);
    else if (!option.Mid(9).ToLong(&codePage) || codePage <= 0 || codePage > INT_MAX)
        entry.problem = wxString::Format("profile line %d: code page '%s' is not valid", number, option.Mid(9));
    else
        entry.codePage = static_cast<int>(codePage);
    return entry;
}

std::string SystemError(int err) { return std::strerror(err); }

// The whole of a regular file; the reason in the BackendError names the file.
std::string ReadRegularFile(const std::string& path)
{
    const std::string quoted = "the profile '" + path + "'";
    // Non-blocking, so that a FIFO put where the profile belongs cannot hold the logon.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            throw BackendError(quoted + " does not exist");
        throw BackendError(quoted + " cannot be read: " + SystemError(err));
    }
    struct stat st {};
    // The type is checked on the opened descriptor, so the file read is the one found regular; the
    // descriptor is closed before each throw.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw BackendError(quoted + " is not a regular file");
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried, and a read of 0 bytes marks end of file and
        // ends the loop.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is saved before close, which may overwrite it.
            const int err = errno;
            ::close(fd);
            throw BackendError(quoted + " cannot be read: " + SystemError(err));
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}
} // namespace

wxString ProfileFilePath()
{
    wxString path = Environment("PELMARINE_PROFILE");
    // A non-empty PELMARINE_PROFILE wins outright; otherwise an empty XDG_CONFIG_HOME falls back
    // to .config in the home directory.
    if (!path.empty())
        return path;
    wxString config = Environment("XDG_CONFIG_HOME");
    if (config.empty())
        config = wxFileName::GetHomeDir() + "/.config";
    return config + "/pelmarine/profile";
}

std::vector<ProfileEntry> ParseProfile(const std::string& bytes)
{
    std::vector<ProfileEntry> entries;
    size_t start = 0;
    // The condition includes start == size, so text ending in a newline yields one last empty
    // line, which the blank-line test drops. Empty input yields only that line and so no entries.
    // Line numbers count every line, blank and comment lines included.
    for (int number = 1; start <= bytes.size(); ++number) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string raw = bytes.substr(start, end - start);
        start = end + 1;
        // A CR before the newline is dropped, so files with CRLF endings parse the same.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        wxString line = wxString::FromUTF8(raw);
        // FromUTF8 gives an empty string for bytes that are not valid UTF-8; the raw bytes tell
        // such a line apart from a truly empty one.
        if (line.empty() && !raw.empty()) {
            // The line cannot be shown, so neither can its path: it is named by its number.
            ProfileEntry entry;
            entry.line = number;
            entry.problem = wxString::Format("profile line %d: not UTF-8 text", number);
            entries.push_back(entry);
            continue;
        }
        // Whitespace-only lines are skipped, and "#" marks a comment only as the very first
        // character, so "  #x" is read as a path.
        if (wxString(line).Strip(wxString::both).empty() || line.StartsWith("#"))
            continue;
        entries.push_back(ParseLine(line, number));
    }
    return entries;
}

std::vector<ProfileEntry> ReadProfile(const wxString& path)
{
    if (path.empty())
        throw BackendError("no profile file is named");
    std::vector<ProfileEntry> entries = ParseProfile(ReadRegularFile(path.utf8_string()));
    // Entries with a problem still count here, so only a profile with no non-blank, non-comment
    // line at all is rejected.
    if (entries.empty())
        throw BackendError(("the profile '" + path + "' lists no store file").utf8_string());
    return entries;
}

} // namespace rdo
