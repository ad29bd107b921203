/*
 * Writes the progress grid's HTML to a new UTF-16LE file. Report names are tried in turn with
 * exclusive creation. The text is encoded piece by piece into a buffer that is flushed at about a
 * megabyte. On any failure the partial file is removed, and the path is reported together with the
 * system's error text.
 */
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
        // An interrupted write is retried; a short write advances done and loops again; zero or
        // any other error fails.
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
    // The number is attempt - 1, so attempt 1 gives "HtmlReport(0).html" and attempt 2 gives
    // "HtmlReport(1).html".
    return wxString::Format("HtmlReport(%d).html", attempt - 1);
}

wxString WriteGridReport(const wxString& folder, const wxString& html, wxString& error)
{
    return WriteGridReport(
        folder, [&html](const std::function<bool(const wxString&)>& write) { return write(html); }, error);
}

wxString WriteGridReport(const wxString& folder, const GridHtmlSource& html, wxString& error)
{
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
        // Pieces are gathered up to a megabyte or so before each write.
        constexpr size_t kChunk = 1 << 20;
        // The byte-order mark starts the buffer, so the first flush writes it.
        std::string bytes("\xFF\xFE", 2);
        int writeError = 0;
        const auto flush = [&] {
            if (!WriteAll(fd, bytes)) {
                writeError = errno;
                return false;
            }
            bytes.clear();
            return true;
        };
        const bool written = html([&](const wxString& piece) {
            bytes += EncodeUtf16Le(piece);
            // The buffer is flushed once it reaches kChunk. The final flush writes what remains,
            // and && skips it when the source failed.
            return bytes.size() < kChunk || flush();
        }) && flush();
        const bool closed = ::close(fd) == 0;
        if (written && closed)
            return path;
        // errno is taken after a failed close; writeError holds the errno saved at the failed
        // flush.
        error = SystemError(path, written ? errno : writeError);
        ::unlink(path.fn_str());
        return wxString();
    }
    error = folder + ": no free report name";
    return wxString();
}
