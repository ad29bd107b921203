/*
 * Exercises CUnicodeStdioFile against real files in a TempDir, comparing the raw bytes written and
 * the lines read back. Write tests check that a create-for-text open empties the file and that FF
 * FE goes out only once, just before the first non-empty UTF-16 write at offset zero. Read tests
 * cover both byte-order marks, the folding of line ends, dropped NUL units and odd bytes, a line
 * end split across a 4096-byte block, and how Open, Seek and ReadString set the read position.
 * Failures come from a missing folder and /dev/full, and one test seeks past 4 GiB in a sparse
 * file.
 */
#include "report/unicode_stdio_file.h"

#include "report_test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Without modeNoTruncate this open empties an existing file, which BytesOfNewFiles checks by
// filling the file with old content first.
constexpr unsigned kCreateText =
    CUnicodeStdioFile::modeCreate | CUnicodeStdioFile::modeWrite | CUnicodeStdioFile::typeText;

// Each int is cut to one char, so 0xFF and 0 can be listed directly; a string literal passed as
// const char* would stop at its first zero byte.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Open failure is recorded as a test failure but reading is still tried; the cap of 100 lines
// stops a reader that never reports the end from looping forever.
std::vector<std::string> ReadLines(const std::string& path)
{
    CUnicodeStdioFile file;
    EXPECT_TRUE(file.Open(path, CUnicodeStdioFile::modeRead));
    std::vector<std::string> lines;
    wxString line;
    while (file.ReadString(line) && lines.size() < 100)
        lines.push_back(line.utf8_string());
    return lines;
}

} // namespace

TEST(UnicodeStdioFileWrite, BytesOfNewFiles)
{
    // Each row gives the pieces written in order and the exact file bytes expected. In the last
    // row é is U+00E9 (E9 00), € is U+20AC (AC 20), and 😀 U+1F600 becomes the surrogates D83D
    // DE00, stored low byte first as 3D D8 00 DE.
    const struct {
        const char* what;
        std::vector<wxString> pieces;
        std::string bytes;
    } cases[] = {
        {"LF stays one unit", {"a\n"}, Bytes({0xFF, 0xFE, 'a', 0, '\n', 0})},
        {"CR LF untouched", {"x\r\n"}, Bytes({0xFF, 0xFE, 'x', 0, '\r', 0, '\n', 0})},
        {"one mark for two writes", {"a", "b"}, Bytes({0xFF, 0xFE, 'a', 0, 'b', 0})},
        {"empty text gives the mark alone", {""}, Bytes({0xFF, 0xFE})},
        {"mark waits for the first write", {"", "c"}, Bytes({0xFF, 0xFE, 'c', 0})},
        {"beyond Latin-1 and the BMP", {wxString::FromUTF8("é€😀")},
         Bytes({0xFF, 0xFE, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE})},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.File("out.txt");
        // Prefilling proves the open truncates, since any leftover byte would show up in the
        // comparison.
        WriteBytes(path, "old content that must go");
        {
            CUnicodeStdioFile file;
            ASSERT_TRUE(file.Open(path, kCreateText)) << c.what;
            for (const wxString& piece : c.pieces)
                EXPECT_TRUE(file.WriteString(piece)) << c.what;
            // The inner scope closes the file before its bytes are read back.
            EXPECT_TRUE(file.Close());
        }
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.what;
    }
}

// WriteStringA puts plain 8-bit bytes at offset zero, so the later UTF-16 write at offset 2 gets
// no mark. Appending after a no-truncate reopen and a seek to the end (offset 4) adds only 'd' 0.
TEST(UnicodeStdioFileWrite, NoMarkAwayFromTheStartOrForEightBitText)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    {
        CUnicodeStdioFile file;
        ASSERT_TRUE(file.Open(path, kCreateText));
        EXPECT_TRUE(file.WriteStringA("ab"));
        EXPECT_TRUE(file.WriteString("c"));
    }
    EXPECT_EQ(ReadBytes(path), Bytes({'a', 'b', 'c', 0}));
    {
        CUnicodeStdioFile file;
        ASSERT_TRUE(file.Open(path, kCreateText | CUnicodeStdioFile::modeNoTruncate));
        ASSERT_EQ(file.Seek(0, CUnicodeStdioFile::end), 4);
        EXPECT_TRUE(file.WriteString("d"));
    }
    EXPECT_EQ(ReadBytes(path), Bytes({'a', 'b', 'c', 0, 'd', 0}));
}

TEST(UnicodeStdioFileWrite, FailuresAreReported)
{
    // After a failed Open the object stays unopened, and writing to it reports false.
    CUnicodeStdioFile missingFolder;
    EXPECT_FALSE(missingFolder.Open("/no/such/folder/out.txt", kCreateText));
    EXPECT_FALSE(missingFolder.WriteString("a"));

    // /dev/full opens for writing but refuses every write, so both write calls must pass the error
    // on.
    CUnicodeStdioFile full;
    ASSERT_TRUE(full.Open("/dev/full", CUnicodeStdioFile::modeWrite));
    EXPECT_FALSE(full.WriteString("a"));
    EXPECT_FALSE(full.WriteStringA("a"));
    EXPECT_FALSE(full.Open("/dev/null", CUnicodeStdioFile::modeWrite)); // already open
}

TEST(UnicodeStdioFileRead, LinesFromBytes)
{
    // The mark takes 2 bytes and 2046 'x' units take 4092, so the CR fills bytes 4094–4095, the
    // last of the first block, and the LF starts at 4096.
    std::string blockEdge = Bytes({0xFF, 0xFE});
    // The CR closes the first 4096-byte block and its LF opens the next.
    for (int i = 0; i < 2046; ++i)
        blockEdge += Bytes({'x', 0});
    blockEdge += Bytes({'\r', 0, '\n', 0, 'y', 0});

    // These rows show the line-end rule: any two CR or LF units in a row end one line, and a third
    // starts an empty line. NUL units are skipped, a trailing odd byte is dropped, and a file
    // without a mark is read as 8-bit text.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"little-endian, CR LF", Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0}), {"a", "b"}},
        {"big-endian", Bytes({0xFE, 0xFF, 0, 'a', 0, '\n'}), {"a"}},
        {"lone LF", Bytes({0xFF, 0xFE, 'a', 0, '\n', 0, 'b', 0}), {"a", "b"}},
        {"LF LF is one line end", Bytes({0xFF, 0xFE, 'a', 0, '\n', 0, '\n', 0, 'b', 0}), {"a", "b"}},
        {"LF CR is one line end", Bytes({0xFF, 0xFE, 'a', 0, '\n', 0, '\r', 0, 'b', 0}), {"a", "b"}},
        {"CR CR is one line end", Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\r', 0, 'b', 0}), {"a", "b"}},
        {"a third line end makes an empty line", Bytes({0xFF, 0xFE, 'a', 0, '\n', 0, '\n', 0, '\n', 0, 'b', 0}),
         {"a", "", "b"}},
        {"NUL left out", Bytes({0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0}), {"ab"}},
        {"surrogate pair", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 0xE9, 0x00}), {"😀é"}},
        {"odd last byte dropped", Bytes({0xFF, 0xFE, 'a', 0, 'b'}), {"a"}},
        {"mark alone", Bytes({0xFF, 0xFE}), {}},
        {"empty file", "", {}},
        {"one byte", "x", {}},
        {"no mark: 8-bit text from the first byte", "ab\r\ncd\nlast", {"ab", "cd", "last"}},
        {"line end across a block edge", blockEdge, {std::string(2046, 'x'), "y"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.File("in.txt");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadLines(path), c.lines) << c.what;
    }
}

// Before any Open the object reports Unicode little-endian. A big-endian mark sets both flags and
// leaves the read position at 2, just past the mark.
TEST(UnicodeStdioFileRead, OpenSetsModeAndPositionOnlyForReading)
{
    TempDir dir;
    const std::string eightBit = dir.File("plain.txt");
    const std::string bigEndian = dir.File("be.txt");
    WriteBytes(eightBit, "plain");
    WriteBytes(bigEndian, Bytes({0xFE, 0xFF, 0, 'a'}));

    CUnicodeStdioFile file;
    EXPECT_TRUE(file.IsUnicode());
    EXPECT_FALSE(file.IsBigEndian());
    ASSERT_TRUE(file.Open(bigEndian, CUnicodeStdioFile::modeRead));
    EXPECT_TRUE(file.IsUnicode());
    EXPECT_TRUE(file.IsBigEndian());
    EXPECT_EQ(file.GetReadPosition(), 2u);
    file.Close();

    ASSERT_TRUE(file.Open(eightBit, CUnicodeStdioFile::modeRead));
    EXPECT_FALSE(file.IsUnicode());
    EXPECT_EQ(file.GetReadPosition(), 0u);
    file.Close();

    // A write open reads nothing, so the mode of the last read stays.
    ASSERT_TRUE(file.Open(bigEndian, CUnicodeStdioFile::modeWrite));
    // Plain modeWrite neither reads the mark nor truncates, so the file keeps its four bytes.
    EXPECT_FALSE(file.IsUnicode());
    file.Close();
    EXPECT_EQ(ReadBytes(bigEndian), Bytes({0xFE, 0xFF, 0, 'a'}));

    // A read-write open tests the mark.
    ASSERT_TRUE(file.Open(bigEndian, CUnicodeStdioFile::modeReadWrite));
    EXPECT_TRUE(file.IsUnicode());
    EXPECT_TRUE(file.IsBigEndian());
}

// Bytes: mark 0–1, 'a' 2–3, CR 4–5, LF 6–7, so after "a" the position is 8. 'b' and 'c' fill 8–11
// and LF fills 12–13, so after "bc" it is 14.
TEST(UnicodeStdioFileRead, PositionFollowsTheLinesAndSeekStartsAfresh)
{
    TempDir dir;
    const std::string path = dir.File("in.txt");
    WriteBytes(path, Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0, 'c', 0, '\n', 0, 'd', 0}));
    CUnicodeStdioFile file;
    ASSERT_TRUE(file.Open(path, CUnicodeStdioFile::modeRead));
    wxString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "a");
    EXPECT_EQ(file.GetReadPosition(), 8u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "bc");
    EXPECT_EQ(file.GetReadPosition(), 14u);

    // Seeking throws away any units already buffered, so reading starts again at byte 2 and yields
    // "a" again.
    EXPECT_EQ(file.Seek(2, CUnicodeStdioFile::begin), 2);
    EXPECT_EQ(file.GetReadPosition(), 2u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "a");

    // From the very start the mark is read as text: the units ahead were dropped.
    EXPECT_EQ(file.Seek(0, CUnicodeStdioFile::begin), 0);
    EXPECT_EQ(file.GetReadPosition(), 0u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, wxString(L"\xFEFF" L"a"));
}

// Layout: mark, 'a' to 'f', CR, LF, 'g'. The CR sits at bytes 14–15 and the LF at 16–17.
TEST(UnicodeStdioFileRead, IntoACallerBuffer)
{
    TempDir dir;
    const std::string path = dir.File("in.txt");
    WriteBytes(path, Bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, '\r', 0, '\n', 0, 'g', 0}));
    CUnicodeStdioFile file;
    ASSERT_TRUE(file.Open(path, CUnicodeStdioFile::modeRead));

    // A size of 1 leaves room only for the terminator, so nothing is copied and buffer[0] keeps
    // its '#'.
    char16_t buffer[16] = {u'#', u'#'};
    EXPECT_EQ(file.ReadString(buffer, 1), buffer);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(file.GetReadPosition(), 2u);

    // A size of 4 holds three units plus the terminator, so only "abc" is returned.
    EXPECT_EQ(file.ReadString(buffer, 4), buffer);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(file.ReadString(buffer, 16), buffer);
    EXPECT_EQ(std::u16string(buffer), u"def\r"); // the line end stays, its second half is skipped
    EXPECT_EQ(file.GetReadPosition(), 18u);
    EXPECT_EQ(file.ReadString(buffer, 16), buffer);
    EXPECT_EQ(std::u16string(buffer), u"g");
    // At the end of the file the call returns nullptr and still writes an empty string into the
    // buffer.
    EXPECT_EQ(file.ReadString(buffer, 16), nullptr);
    EXPECT_EQ(buffer[0], 0);
}

// far is 5 GiB + 2, past any 32-bit offset. "first\n" fills bytes 0–13 (mark plus six units), and
// "last\n" adds ten bytes at far, giving a length of far + 10.
TEST(UnicodeStdioFile, PositionsBeyondFourGigabytes)
{
    TempDir dir;
    const std::string path = dir.File("sparse.txt");
    const std::int64_t far = (std::int64_t{5} << 30) + 2;
    {
        CUnicodeStdioFile file;
        ASSERT_TRUE(file.Open(path, kCreateText));
        ASSERT_TRUE(file.WriteString("first\n"));
        ASSERT_EQ(file.Seek(far, CUnicodeStdioFile::begin), far);
        ASSERT_TRUE(file.WriteString("last\n"));
        EXPECT_EQ(file.GetLength(), far + 10);
    }
    CUnicodeStdioFile file;
    ASSERT_TRUE(file.Open(path, CUnicodeStdioFile::modeRead));
    // The mark was read at open, so text at far is read as UTF-16LE. The four units of "last" plus
    // the LF take ten bytes.
    ASSERT_EQ(file.Seek(far, CUnicodeStdioFile::begin), far);
    EXPECT_EQ(file.GetReadPosition(), static_cast<std::uint64_t>(far));
    wxString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "last");
    EXPECT_EQ(file.GetReadPosition(), static_cast<std::uint64_t>(far + 10));
}
