/*
 * Converts between wxString and UTF-16. EncodeUtf16Le writes each code point as one or two
 * little-endian 16-bit units into a byte string. DecodeUtf16 joins surrogate pairs back into
 * single code points and turns any unpaired surrogate into U+FFFD.
 */
#include "report/utf16_text.h"

#include <cstdint>

// DecodeUtf16 stores a whole code point above 0xFFFF in one wchar_t, which needs the 4-byte width.
static_assert(sizeof(wchar_t) == 4, "wxString holds one code point per wchar_t here");

namespace {
void AppendUnitLe(std::string& out, char16_t unit)
{
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}
} // namespace

std::string EncodeUtf16Le(const wxString& text)
{
    std::string out;
    out.reserve(text.length() * 2);
    for (wxUniChar c : text) {
        std::uint32_t cp = c.GetValue();
        if (cp > 0x10FFFF)
            cp = 0xFFFD;
        // Example: U+1F600 leaves 0xF600 after subtracting 0x10000, giving high unit 0xD800 + 0x3D
        // = 0xD83D and low unit 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUnitLe(out, static_cast<char16_t>(0xD800 + (cp >> 10)));
            AppendUnitLe(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            AppendUnitLe(out, static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Surrogate pairs become one character; a lone surrogate cannot stand in a wxString here.
wxString DecodeUtf16(const std::u16string& units)
{
    std::wstring out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return wxString(out);
}
