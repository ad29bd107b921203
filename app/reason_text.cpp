#include "app/reason_text.h"

namespace {

const wxString kCannotRead = "cannot read ";
const wxString kOfFile = " of '";
const wxString kFileEnd = "': ";

// The file a chain "cannot read ... of '<file>': " names, and where its cause starts; false
// when text does not start with such a chain.
bool SplitChain(const wxString& text, wxString& file, size_t& cause)
{
    if (!text.StartsWith(kCannotRead))
        return false;
    const size_t of = text.find(kOfFile);
    if (of == wxString::npos)
        return false;
    const size_t start = of + kOfFile.length();
    const size_t end = text.find(kFileEnd, start);
    if (end == wxString::npos)
        return false;
    file = text.substr(start, end - start);
    cause = end + kFileEnd.length();
    return true;
}

} // namespace

wxString ShortReason(const wxString& reason)
{
    wxString text = reason;
    wxString file;
    // A cause may itself be a chain (an item's property of an attachment of ...).
    for (size_t cause = 0; SplitChain(text, file, cause);)
        text = text.substr(cause);
    if (file.empty())
        return text;
    // The reader labels its own causes with the file too, at the front or inside a parenthesis.
    text.Replace("'" + file + kFileEnd, wxString());
    return text;
}
