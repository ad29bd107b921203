#include "tests/support/pff_reference/pff_file.h"

#include "platform/rdo/backend.h"

namespace rdo {

namespace {
// Every row of a table and every node of the index take more bytes than this in the file, so a
// larger count than size / this can only come from damaged data.
constexpr uint64_t kMinBytesPerEntry = 16;

// The innermost message of libpff's backtrace names the cause ("no such file", "unable to read
// file header data"); the outer ones only repeat the call chain.
wxString Message(libpff_error_t* error)
{
    char text[4096] = "";
    if (error == nullptr || libpff_error_backtrace_sprint(error, text, sizeof text) <= 0)
        return "unknown error";
    wxString first = wxString::FromUTF8(text).BeforeFirst('\n').Trim();
    return first.empty() ? wxString("unknown error") : first;
}
} // namespace

void ThrowPffError(const wxString& what, libpff_error_t*& error)
{
    wxString text = what + ": libpff: " + Message(error);
    DiscardPffError(error);
    throw BackendError(text.utf8_string());
}

void DiscardPffError(libpff_error_t*& error)
{
    if (error != nullptr)
        libpff_error_free(&error);
}

PffFile::PffFile(const wxString& path, int codePage) : m_path(path), m_text(codePage)
{
    const wxString what = "cannot open store file '" + path + "'";
    libpff_error_t* error = nullptr;
    if (libpff_file_initialize(&m_handle, &error) != 1)
        ThrowPffError(what, error);
    if (libpff_file_open(m_handle, path.utf8_str(), LIBPFF_OPEN_READ, &error) != 1) {
        libpff_file_free(&m_handle, nullptr);
        ThrowPffError(what, error);
    }
    size64_t size = 0;
    if (libpff_file_get_size(m_handle, &size, &error) != 1) {
        libpff_file_close(m_handle, nullptr);
        libpff_file_free(&m_handle, nullptr);
        ThrowPffError(what, error);
    }
    m_size = size;
}

PffFile::~PffFile()
{
    libpff_file_close(m_handle, nullptr);
    libpff_file_free(&m_handle, nullptr);
}

int PffFile::Count(int result, int count, libpff_error_t*& error, const char* kind, const wxString& owner) const
{
    if (result != 1 || count < 0) {
        DiscardPffError(error);
        return 0;
    }
    if (static_cast<uint64_t>(count) > m_size / kMinBytesPerEntry)
        throw BackendError(wxString::Format("%s of %s: %d cannot fit a store file of %llu bytes", kind, owner,
                                            count, static_cast<unsigned long long>(m_size))
                               .utf8_string());
    return count;
}

} // namespace rdo
