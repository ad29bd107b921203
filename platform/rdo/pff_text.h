// Text conversions of the file backend: 8-bit strings in a store's code page, UTF-16LE strings,
// and the hexadecimal form of binary identifiers.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace rdo {

// Turns the strings of one store into text. Bytes that do not decode become U+FFFD, so a
// damaged string still reads as text. One decoder serves one session (it is not thread-safe).
class PffTextDecoder {
public:
    // Throws BackendError when the system has no converter for codePage.
    explicit PffTextDecoder(int codePage);
    ~PffTextDecoder();
    PffTextDecoder(const PffTextDecoder&) = delete;
    PffTextDecoder& operator=(const PffTextDecoder&) = delete;

    wxString Ansi(const uint8_t* data, size_t size);
    wxString Unicode(const uint8_t* data, size_t size);

private:
    void* m_ansi;  // iconv descriptors
    void* m_utf16;
};

// Upper-case hexadecimal text of bytes.
wxString HexText(const uint8_t* data, size_t size);
inline wxString HexText(const std::vector<uint8_t>& bytes) { return HexText(bytes.data(), bytes.size()); }
// The bytes of hexadecimal text (either case); nullopt when the text is not an even number of hex digits.
std::optional<std::vector<uint8_t>> ParseHex(const wxString& text);

} // namespace rdo
