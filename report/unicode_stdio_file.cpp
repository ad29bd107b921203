/*
 * Wraps a POSIX file descriptor for the report's text files. Writes go straight to the descriptor
 * without buffering, as UTF-16LE with an FF FE mark when the file stands at offset 0. A read open
 * looks at the first two bytes to choose UTF-16 in either byte order or 8-bit text. The line
 * readers then take their text from queues of code units or bytes that are filled a block at a
 * time. m_nPosition counts the bytes handed out, so the descriptor's offset runs ahead of it by
 * whatever is queued; Seek and TakeSecondLineEnd bring the two back together by dropping the
 * queues.
 */
#include "unicode_stdio_file.h"

#include "report/utf16_text.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlockSize = 4096;
constexpr char16_t kCr = 0x000D;
constexpr char16_t kLf = 0x000A;

bool IsLineEnd(char16_t unit)
{
    return unit == kCr || unit == kLf;
}

int OpenFlagsToPosix(unsigned flags)
{
    int posix = O_CLOEXEC;
    // modeRead is 0 and cannot be tested as a bit, so it is the fallback after the write bits.
    if (flags & CUnicodeStdioFile::modeReadWrite)
        posix |= O_RDWR;
    else if (flags & CUnicodeStdioFile::modeWrite)
        posix |= O_WRONLY;
    else
        posix |= O_RDONLY;
    // Only with create is the file truncated; modeWrite alone overwrites from offset 0 and does
    // not shorten the file.
    if (flags & CUnicodeStdioFile::modeCreate) {
        posix |= O_CREAT;
        if (!(flags & CUnicodeStdioFile::modeNoTruncate))
            posix |= O_TRUNC;
    }
    return posix;
}

} // namespace

CUnicodeStdioFile::~CUnicodeStdioFile()
{
    Close();
}

bool CUnicodeStdioFile::Open(const wxString& path, unsigned flags)
{
    m_nPosition = 0;
    if (IsOpen())
        return false;
    // Always binary: line ends are never translated.
    flags |= typeBinary;
    do {
        m_fd = ::open(path.utf8_str(), OpenFlagsToPosix(flags), 0666);
    } while (m_fd < 0 && errno == EINTR);
    // A write open returns before mark detection, so m_bUnicode and m_bBigEndian keep their
    // earlier values.
    if (flags & modeWrite)
        return IsOpen();
    if (!IsOpen())
        return false;
    DropReadAhead();
    // A file under two bytes cannot hold a mark and keeps the reading mode it had (UTF-16 on a
    // fresh object).
    if (GetLength() < 2)
        return true;

    unsigned char mark[2] = {0, 0};
    const std::size_t got = ReadRaw(reinterpret_cast<char*>(mark), 2);
    m_nPosition += got;
    // m_nPosition is now 2, so the first unit handed out is the one at byte 2.
    if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        m_bUnicode = true;
        m_bBigEndian = false;
    } else if (got == 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
        m_bUnicode = true;
        m_bBigEndian = true;
    } else {
        // No mark: 8-bit text, read again from its first byte.
        m_bUnicode = false;
        // For example, a file starting "ab" is read as 8-bit text from byte 0, with both the
        // logical position and the descriptor back at 0.
        m_nPosition = 0;
        ::lseek(m_fd, 0, SEEK_SET);
    }
    DropReadAhead();
    return true;
}

bool CUnicodeStdioFile::Close()
{
    DropReadAhead();
    if (!IsOpen())
        return true;
    const int rc = ::close(m_fd);
    m_fd = -1;
    // An interrupted close still counts as success, and the descriptor is not closed again.
    return rc == 0 || errno == EINTR;
}

bool CUnicodeStdioFile::Flush()
{
    return IsOpen() && ::fsync(m_fd) == 0;
}

std::int64_t CUnicodeStdioFile::GetLength() const
{
    struct stat st;
    if (!IsOpen() || ::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

std::int64_t CUnicodeStdioFile::GetPosition() const
{
    // This is the descriptor's offset, which can be ahead of GetReadPosition by the read-ahead.
    return IsOpen() ? ::lseek(m_fd, 0, SEEK_CUR) : -1;
}

bool CUnicodeStdioFile::WriteAll(const char* data, std::size_t size)
{
    if (!IsOpen())
        return false;
    // Loops over short writes; a write of 0 bytes counts as failure rather than looping forever.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CUnicodeStdioFile::WriteStringW(const wxString& text)
{
    // Asked of the file itself, so the mark goes only in front of the very first text.
    const std::int64_t position = GetPosition();
    if (position < 0)
        return false;
    // For example, "A" at offset 0 writes FF FE 41 00; a second call at offset 4 writes only its
    // text.
    std::string bytes = position == 0 ? std::string("\xFF\xFE", 2) : std::string();
    bytes += EncodeUtf16Le(text);
    return WriteAll(bytes.data(), bytes.size());
}

bool CUnicodeStdioFile::WriteStringA(const char* text)
{
    return text != nullptr && WriteAll(text, std::strlen(text));
}

std::size_t CUnicodeStdioFile::ReadRaw(char* data, std::size_t size)
{
    if (!IsOpen())
        return 0;
    ssize_t n;
    do {
        n = ::read(m_fd, data, size);
    } while (n < 0 && errno == EINTR);
    // Errors and end of file both give 0.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void CUnicodeStdioFile::FillUnits()
{
    // One extra byte leaves room for the odd byte carried over from the last fill.
    char block[kBlockSize + 1];
    std::size_t size = 0;
    if (!m_pendingByte.empty()) {
        block[size++] = m_pendingByte[0];
        m_pendingByte.clear();
    }
    size += ReadRaw(block + size, kBlockSize);
    // For example, bytes 41 00 give U+0041 in little-endian order, and 00 41 give the same in
    // big-endian order.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto lo = static_cast<unsigned char>(block[i]);
        const auto hi = static_cast<unsigned char>(block[i + 1]);
        m_readBuffer.push_back(m_bBigEndian ? static_cast<char16_t>((lo << 8) | hi)
                                            : static_cast<char16_t>((hi << 8) | lo));
    }
    if (size % 2 == 1)
        m_pendingByte.assign(1, block[size - 1]); // dropped unless more of the file follows
}

void CUnicodeStdioFile::FillBytes()
{
    char block[kBlockSize];
    const std::size_t size = ReadRaw(block, kBlockSize);
    m_byteBuffer.insert(m_byteBuffer.end(), block, block + size);
}

void CUnicodeStdioFile::DropReadAhead()
{
    m_readBuffer.clear();
    m_byteBuffer.clear();
    m_pendingByte.clear();
}

// After a line end: a second CR or LF belongs to it. It is taken off and the file is moved to
// the logical position, so the next line is read afresh from there. False at the end of the file.
bool CUnicodeStdioFile::TakeSecondLineEnd()
{
    if (m_readBuffer.empty())
        FillUnits();
    if (m_readBuffer.empty())
        return false;
    // CR LF, LF CR, CR CR and LF LF each end a single line. Seek re-reads the file from the
    // logical position and drops the queued units, so the descriptor and m_nPosition agree again.
    if (IsLineEnd(m_readBuffer.front())) {
        m_readBuffer.pop_front();
        m_nPosition += 2;
        Seek(static_cast<std::int64_t>(m_nPosition), begin);
    }
    return true;
}

bool CUnicodeStdioFile::ReadString(wxString& line)
{
    line.clear();
    if (!m_bUnicode)
        return ReadByteLine(line);
    // This reads another block even while units are queued; the new units go behind the queued
    // ones.
    FillUnits();
    if (m_readBuffer.empty())
        return false;
    std::u16string units;
    for (;;) {
        const char16_t unit = m_readBuffer.front();
        m_readBuffer.pop_front();
        m_nPosition += 2;
        if (IsLineEnd(unit)) {
            TakeSecondLineEnd();
            break;
        }
        // NUL units are dropped from the line but still count toward the position.
        if (unit != 0)
            units.push_back(unit);
        if (m_readBuffer.empty())
            FillUnits();
        if (m_readBuffer.empty())
            break; // a last line without a line end
    }
    line = DecodeUtf16(units);
    return true;
}

char16_t* CUnicodeStdioFile::ReadString(char16_t* buffer, unsigned max)
{
    if (max < 2)
        return buffer;
    if (!m_bUnicode)
        return ReadByteLine(buffer, max);
    FillUnits();
    if (m_readBuffer.empty()) {
        buffer[0] = 0;
        return nullptr;
    }
    unsigned stored = 0;
    bool lineEnd = false;
    // The pre-decrement keeps one slot for the NUL: a max of 4 stores at most 3 units.
    while (--max > 0 && !m_readBuffer.empty()) {
        const char16_t unit = m_readBuffer.front();
        m_readBuffer.pop_front();
        m_nPosition += 2;
        buffer[stored++] = unit;
        if (IsLineEnd(unit)) {
            lineEnd = true;
            break;
        }
        if (m_readBuffer.empty())
            FillUnits();
    }
    // Only the first line end is stored; a second CR or LF right after it is consumed but not
    // stored.
    if (lineEnd)
        TakeSecondLineEnd();
    buffer[stored] = 0;
    return stored > 0 ? buffer : nullptr;
}

// 8-bit text without a mark: lines end at LF (a CR before it goes too), UTF-8 where it is valid.
bool CUnicodeStdioFile::ReadByteLine(wxString& line)
{
    std::string bytes;
    bool any = false;
    for (;;) {
        if (m_byteBuffer.empty())
            FillBytes();
        if (m_byteBuffer.empty())
            break;
        any = true;
        const char c = m_byteBuffer.front();
        m_byteBuffer.pop_front();
        if (c == '\n')
            break;
        bytes.push_back(c);
    }
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for invalid UTF-8, so those bytes are taken one character per
    // byte.
    if (line.empty() && !bytes.empty())
        line = wxString::From8BitData(bytes.data(), bytes.size());
    // True when any byte was consumed, so a lone LF yields an empty line and true.
    return any;
}

// 8-bit text into code units, one byte each, line end kept, as the C library's fgets does.
char16_t* CUnicodeStdioFile::ReadByteLine(char16_t* buffer, unsigned max)
{
    unsigned stored = 0;
    while (stored + 1 < max) {
        if (m_byteBuffer.empty())
            FillBytes();
        if (m_byteBuffer.empty())
            break;
        const auto c = static_cast<unsigned char>(m_byteBuffer.front());
        m_byteBuffer.pop_front();
        // Each byte is widened with no decoding: 0xE9 becomes U+00E9.
        buffer[stored++] = c;
        if (c == '\n')
            break;
    }
    buffer[stored] = 0;
    return stored > 0 ? buffer : nullptr;
}

std::int64_t CUnicodeStdioFile::Seek(std::int64_t offset, SeekPosition from)
{
    if (!IsOpen())
        return -1;
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    const off_t result = ::lseek(m_fd, offset, whence);
    // The logical position is taken from the descriptor's actual offset even when the seek failed;
    // the lseek result (-1 on failure) is returned.
    const off_t now = ::lseek(m_fd, 0, SEEK_CUR);
    if (now >= 0)
        m_nPosition = static_cast<std::uint64_t>(now);
    DropReadAhead();
    return result;
}
