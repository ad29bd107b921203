// UTF-16 code units to and from wxString, for the file formats that ask for UTF-16.
#pragma once

#include <string>

#include <wx/string.h>

// The text as UTF-16LE bytes; characters beyond the basic plane become surrogate pairs, and a value
// that is no character becomes U+FFFD.
std::string EncodeUtf16Le(const wxString& text);

// Surrogate pairs become one character; a lone surrogate becomes U+FFFD.
wxString DecodeUtf16(const std::u16string& units);
