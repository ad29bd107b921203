/*
 * Checks how rdo::PffTextDecoder turns stored bytes into wxString, either as 8-bit text in a
 * chosen code page or as UTF-16 little-endian, and that its constructor refuses code pages it
 * cannot use. It also checks that HexText and ParseHex convert bytes to and from hex. Byte strings
 * holding NULs are built with an explicit length, because a plain literal would stop at the first
 * NUL.
 */
#include "platform/rdo/backend.h"
#include "platform/rdo/pff_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
wxString Ansi(int codePage, const std::string& bytes)
{
    rdo::PffTextDecoder decoder(codePage);
    return decoder.Ansi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

wxString Unicode(const std::string& bytes)
{
    rdo::PffTextDecoder decoder(1252);
    return decoder.Unicode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
} // namespace

TEST(PffText, EightBitTextsDecodeWithTheStoreCodePage)
{
    struct Case {
        int codePage;
        std::string bytes;
        const wchar_t* text;
    } cases[] = {
        {1252, "Caf\xE9 \x80 5", L"Caf\u00E9 \u20AC 5"},
        {1252, "a\x81z", L"a\uFFFDz"}, // a byte with no character in 1252
        {1252, std::string("end\0\0", 5), L"end"},
        {932, "\x98\x41\x97\x8D\x90\xE6", L"\u9023\u7D61\u5148"},
        {932, "\x83", L"\uFFFD"}, // a lead byte cut off by the end of the value
        {1251, "\xCF\xF0\xE8", L"\u041F\u0440\u0438"},
        {1252, "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The whole wxString is compared, so the decoder must drop the trailing NULs of "end\0\0",
        // not just stop reading at them.
        EXPECT_EQ(Ansi(c.codePage, c.bytes), wxString(c.text));
    }
}

TEST(PffText, UnicodeTextsAreUtf16LittleEndian)
{
    EXPECT_EQ(Unicode(std::string("I\0n\0b\0o\0x\0", 10)), L"Inbox");
    EXPECT_EQ(Unicode(std::string("=\xD8\0\xDE", 4)), L"\U0001F600");
    EXPECT_EQ(Unicode(std::string("a\0\0\xDC" "b\0", 6)), L"a\uFFFDb"); // a lone low surrogate
    EXPECT_EQ(Unicode(std::string("a\0b", 3)), L"a\uFFFD");             // an odd last byte
    // A 16-bit zero at the end is dropped, so "a" followed by one NUL unit gives just "a".
    EXPECT_EQ(Unicode(std::string("a\0\0\0", 4)), L"a");
}

TEST(PffText, UnknownCodePagesAreRefused)
{
    EXPECT_THROW(rdo::PffTextDecoder(99999), rdo::BackendError);
    EXPECT_THROW(rdo::PffTextDecoder(0), rdo::BackendError);
}

TEST(PffText, HexTextRoundTrips)
{
    const std::vector<uint8_t> bytes = {0x00, 0x9F, 0xA0, 0xFF, 0x12};
    EXPECT_EQ(rdo::HexText(bytes), "009FA0FF12");
    // ParseHex accepts either letter case, while HexText writes upper case.
    EXPECT_EQ(rdo::ParseHex("009fA0ff12"), bytes);
    EXPECT_EQ(rdo::ParseHex(""), std::vector<uint8_t>());
    // Each bad input gives nullopt rather than a partial result: an odd digit count, a non-hex
    // digit, a space, a sign or a prefix letter.
    for (const char* bad : {"0", "0G", "00 1", "+1", "x0"})
        EXPECT_EQ(rdo::ParseHex(bad), std::nullopt) << bad;
}
