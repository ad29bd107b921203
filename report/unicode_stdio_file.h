// A text file that writes UTF-16LE with the byte-order mark FF FE in front of the first text at
// the start of a file, and reads UTF-16 lines in either byte order. Positions are 64-bit.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include <wx/string.h>

class CUnicodeStdioFile {
public:
    // Open flags, with the values of the file class the report code was written against.
    enum OpenFlags : unsigned {
        modeRead = 0,
        modeWrite = 1,
        modeReadWrite = 2,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CUnicodeStdioFile() = default;
    virtual ~CUnicodeStdioFile();
    CUnicodeStdioFile(const CUnicodeStdioFile&) = delete;
    CUnicodeStdioFile& operator=(const CUnicodeStdioFile&) = delete;

    // Opens without any line-end translation; a read open looks for a byte-order mark. A write
    // open reads nothing and keeps the reading mode as it was. False when the file is already
    // open or cannot be opened.
    bool Open(const wxString& path, unsigned flags);
    // Flushes nothing of its own (writes are unbuffered); false when closing reports an error.
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }
    // Asks the system to put what was written on the device.
    bool Flush();
    // -1 when the file is not open or the question fails.
    std::int64_t GetLength() const;
    std::int64_t GetPosition() const;

    // Writing: false when any byte could not be written.
    bool WriteString(const wxString& text) { return WriteStringW(text); }
    // The mark FF FE when the file stands at position 0, then the text as UTF-16LE; LF stays LF.
    bool WriteStringW(const wxString& text);
    // Bytes up to the NUL as they stand: no mark, no conversion.
    bool WriteStringA(const char* text);

    // The next line without its line end; false at the end of the file. A line end is CR or LF,
    // and two of them in a row count as one.
    bool ReadString(wxString& line);
    // The next line, line end included, as at most max - 1 code units and a NUL; null at the end
    // of the file. A max below 2 returns buffer untouched.
    char16_t* ReadString(char16_t* buffer, unsigned max);

    // Moves the file and the logical read position, dropping what was read ahead. The new
    // position, or -1 on failure.
    std::int64_t Seek(std::int64_t offset, SeekPosition from);

    // Whether lines are read as UTF-16, and in which byte order (set by a read open).
    bool IsUnicode() const { return m_bUnicode; }
    bool IsBigEndian() const { return m_bBigEndian; }
    // Byte offset of the next code unit a reader will receive.
    std::uint64_t GetReadPosition() const { return m_nPosition; }

private:
    bool WriteAll(const char* data, std::size_t size);
    std::size_t ReadRaw(char* data, std::size_t size);
    // Takes up to one block from the file into the queue of code units (or of bytes, for 8-bit text).
    void FillUnits();
    void FillBytes();
    bool TakeSecondLineEnd();
    bool ReadByteLine(wxString& line);
    char16_t* ReadByteLine(char16_t* buffer, unsigned max);
    void DropReadAhead();

    int m_fd = -1;
    bool m_bUnicode = true;
    bool m_bBigEndian = false;
    std::deque<char16_t> m_readBuffer; // units read from the file and not yet delivered
    std::uint64_t m_nPosition = 0;
    std::string m_pendingByte;  // the odd byte of a short read, waiting for its partner
    std::deque<char> m_byteBuffer; // read-ahead of 8-bit text
};
