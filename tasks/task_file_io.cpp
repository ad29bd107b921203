#include "tasks/task_file_io.h"

#include "report/utf16_text.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/log.h>

namespace {
constexpr std::size_t kBufferBytes = 64 * 1024;

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

Utf16LineReader::Utf16LineReader(const wxString& path)
{
    // Non-blocking so that opening a FIFO does not wait for a writer; it is refused just below.
    const int fd = open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
        close(fd);
        return;
    }
    m_fd = fd;
    m_buffer.resize(kBufferBytes);
}

Utf16LineReader::~Utf16LineReader()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool Utf16LineReader::NextUnit(char16_t& unit)
{
    if (m_end - m_pos < 2) {
        if (m_fd < 0)
            return false;
        // Keep a lone byte left from the last read; it pairs with the first byte of the next.
        const std::size_t kept = m_end - m_pos;
        if (kept)
            m_buffer[0] = m_buffer[m_pos];
        m_pos = 0;
        m_end = kept;
        while (m_end < 2) {
            const ssize_t n = read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false; // end of file or an error: an odd last byte is dropped
            m_end += static_cast<std::size_t>(n);
        }
    }
    unit = static_cast<char16_t>(m_buffer[m_pos] | (m_buffer[m_pos + 1] << 8));
    m_pos += 2;
    return true;
}

bool Utf16LineReader::ReadLine(wxString& line)
{
    std::u16string units;
    bool any = false;
    bool tooLong = false;
    char16_t unit;
    while (NextUnit(unit)) {
        any = true;
        if (unit == u'\n')
            break;
        if (units.size() < kMaxLineUnits)
            units += unit;
        else
            tooLong = true;
    }
    if (!any)
        return false;
    line = tooLong ? wxString() : DecodeUtf16(units);
    return true;
}

bool EntryExists(const wxString& path)
{
    struct stat st;
    return lstat(path.fn_str(), &st) == 0;
}

wxString WriteTemporaryFile(const wxString& folder, const std::string& bytes, wxString& error)
{
    static std::atomic<unsigned> counter{0};
    const wxString shownFolder = folder.empty() ? wxString(".") : folder;
    wxString path;
    int fd = -1;
    // A name that is not a task file's, so that a temporary left by a crash is never listed. Created
    // exclusively, with the usual permissions of a new file.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        path = wxString::Format("%s.taskInfo-%ld-%u.tmp", folder, static_cast<long>(getpid()), counter++);
        fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int err = errno;
        error = wxString::Format("Cannot create a file in the folder \"%s\": %s", shownFolder, wxSysErrorMsgStr(err));
        return wxString();
    }
    int err = 0;
    if (!WriteAll(fd, bytes) || fsync(fd) != 0)
        err = errno;
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        error = wxString::Format("Cannot write a file in the folder \"%s\": %s", shownFolder, wxSysErrorMsgStr(err));
        unlink(path.fn_str());
        return wxString();
    }
    return path;
}

int RenameNoReplace(const wxString& from, const wxString& to)
{
    if (renameat2(AT_FDCWD, from.fn_str(), AT_FDCWD, to.fn_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the atomic form: test, then rename.
    if (EntryExists(to))
        return EEXIST;
    return rename(from.fn_str(), to.fn_str()) == 0 ? 0 : errno;
}
