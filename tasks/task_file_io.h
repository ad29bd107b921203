// The bytes of task files: UTF-16LE text without a byte-order mark, read line by line, and new files
// put in place in one piece.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <wx/string.h>

// Reads UTF-16LE text line by line, as task files have always been read: a line ends at LF, which is
// dropped, and a CR before it stays. Whatever the file holds, reading stays bounded and never fails
// badly: an odd last byte is ignored, a lone surrogate reads as U+FFFD, and a line longer than
// kMaxLineUnits comes back empty, so that no piece of it passes for a key or a name.
class Utf16LineReader {
public:
    static constexpr std::size_t kMaxLineUnits = 64 * 1024;
    static constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;

    // Opens only a regular file of at most kMaxFileBytes (so a pipe or a device never blocks).
    explicit Utf16LineReader(const wxString& path);
    ~Utf16LineReader();
    Utf16LineReader(const Utf16LineReader&) = delete;
    Utf16LineReader& operator=(const Utf16LineReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The next line; false at the end of the file (or when it could not be opened).
    bool ReadLine(wxString& line);

private:
    bool NextUnit(char16_t& unit);

    int m_fd = -1;
    std::vector<unsigned char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

// True when the folder holds an entry of that path, of any kind (a dangling link included).
bool EntryExists(const wxString& path);

// Writes bytes into a new temporary file in folder ("" for the current directory, else ending with
// "/"), flushed to the disk. Returns its path; on failure, an empty text and the reason in error.
wxString WriteTemporaryFile(const wxString& folder, const std::string& bytes, wxString& error);

// Gives the file from the name to, unless an entry of that name exists. 0, or the errno value
// (EEXIST when the name is taken).
int RenameNoReplace(const wxString& from, const wxString& to);
