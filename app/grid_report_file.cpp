#include "app/grid_report_file.h"

#include "report/utf16_text.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

wxString SystemError(const wxString& path, int code)
{
    return path + ": " + wxString::FromUTF8(std::strerror(code));
}

} // namespace

wxString GridReportName(int attempt)
{
    if (attempt == 0)
        return "HtmlReport.html";
    return wxString::Format("HtmlReport(%d).html", attempt - 1);
}

wxString WriteGridReport(const wxString& folder, const wxString& html, wxString& error)
{
    const std::string bytes = std::string("\xFF\xFE", 2) + EncodeUtf16Le(html);
    for (int attempt = 0; attempt < INT_MAX; ++attempt) {
        const wxString path = folder + GridReportName(attempt);
        // Made only if no file (nor link) has the name, so a name taken meanwhile is passed over
        // and nothing is ever overwritten.
        const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            error = SystemError(path, errno);
            return wxString();
        }
        const bool written = WriteAll(fd, bytes);
        const int writeError = errno;
        const bool closed = ::close(fd) == 0;
        if (written && closed)
            return path;
        error = SystemError(path, written ? errno : writeError);
        ::unlink(path.fn_str());
        return wxString();
    }
    error = folder + ": no free report name";
    return wxString();
}
