/*
 * Decodes a store's strings through two iconv converters opened once per decoder: one from the
 * store's code page and one from UTF-16LE, both into wchar_t. Ansi and Unicode share Convert and
 * differ only in the converter they pass and in how many bytes a bad unit skips. HexText and
 * ParseHex turn bytes into upper-case hex text and back.
 */
#include "platform/rdo/pff_text.h"

#include "platform/rdo/backend.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <string>

namespace rdo {

namespace {
iconv_t OpenConverter(const char* from)
{
    return iconv_open("WCHAR_T", from);
}

// Converts with one replacement character for every unit that does not decode (an unknown
// byte, a lone surrogate, a sequence cut short by the end of the data).
wxString Convert(iconv_t cd, const uint8_t* data, size_t size, size_t unit)
{
    // Resets the converter's shift state, so nothing left over from an earlier string affects this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::wstring out;
    out.reserve(size);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(data));
    size_t inLeft = size;
    wchar_t chunk[256];
    // Output goes through a 256-character buffer. E2BIG only means the buffer filled, so what was
    // written is kept and the loop converts on.
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof chunk;
        size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk, reinterpret_cast<wchar_t*>(outPtr) - chunk);
        // Any other failure adds U+FFFD, skips one unit and resets the state. Three bytes of
        // UTF-16 give their first character, then U+FFFD for the lone last byte, skipping min(2,
        // 1) = 1.
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            out.push_back(L'\xFFFD');
            size_t skip = std::min(unit, inLeft);
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Trailing NULs are dropped, so a string stored with its terminator comes out without it.
    while (!out.empty() && out.back() == L'\0')
        out.pop_back();
    return wxString(out);
}
} // namespace

PffTextDecoder::PffTextDecoder(int codePage)
{
    const std::string name = "CP" + std::to_string(codePage);
    // A code page of 0 or below is refused without asking iconv; code page 1252 asks for "CP1252".
    iconv_t ansi = codePage > 0 ? OpenConverter(name.c_str()) : reinterpret_cast<iconv_t>(-1);
    if (ansi == reinterpret_cast<iconv_t>(-1))
        throw BackendError(wxString::Format("code page %d is not supported on this system", codePage).ToStdString());
    iconv_t utf16 = OpenConverter("UTF-16LE");
    if (utf16 == reinterpret_cast<iconv_t>(-1)) {
        // The first converter is closed before throwing, since a throwing constructor never runs
        // the destructor; the members are set only once both converters have opened.
        iconv_close(ansi);
        throw BackendError("UTF-16 texts cannot be converted on this system");
    }
    m_ansi = ansi;
    m_utf16 = utf16;
}

PffTextDecoder::~PffTextDecoder()
{
    iconv_close(static_cast<iconv_t>(m_ansi));
    iconv_close(static_cast<iconv_t>(m_utf16));
}

wxString PffTextDecoder::Ansi(const uint8_t* data, size_t size)
{
    return Convert(static_cast<iconv_t>(m_ansi), data, size, 1);
}

wxString PffTextDecoder::Unicode(const uint8_t* data, size_t size)
{
    return Convert(static_cast<iconv_t>(m_utf16), data, size, 2);
}

wxString HexText(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    // Two digits per byte, high nibble first: {0x0A, 0xFF} gives "0AFF".
    std::string text(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = digits[data[i] >> 4];
        text[2 * i + 1] = digits[data[i] & 0x0F];
    }
    return wxString::FromAscii(text.c_str());
}

std::optional<std::vector<uint8_t>> ParseHex(const wxString& text)
{
    // An odd length or any non-hex character yields nullopt; empty text yields no bytes.
    if (text.length() % 2 != 0)
        return std::nullopt;
    auto nibble = [](wxUniChar c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::vector<uint8_t> bytes(text.length() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        int high = nibble(text[2 * i]);
        int low = nibble(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return bytes;
}

} // namespace rdo
