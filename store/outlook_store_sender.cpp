// Sender resolution: the sender's name and address from the item's properties, its transport
// headers or its sender text.
#include "outlook_store.h"

#include <algorithm>

namespace {
// The value of a "From:" header line, or false when the line is no From header.
bool FromHeaderValue(const wxString& line, wxString& value)
{
    if (line.length() < 5 || line.Left(4).CmpNoCase("From") != 0)
        return false;
    size_t colon = 4;
    while (colon < line.length() && (line[colon] == ' ' || line[colon] == '\t'))
        ++colon;
    if (colon == line.length() || line[colon] != ':')
        return false;
    value = line.Mid(colon + 1);
    return true;
}

// The first mailbox's address of a From value: the one in angle brackets, else the bare one
// (quoted texts and comments aside); "" when there is none.
wxString AddressInFromValue(const wxString& value)
{
    wxString bare;
    bool quoted = false;
    int commentDepth = 0;
    for (size_t i = 0; i < value.length(); ++i) {
        const wxUniChar c = value[i];
        if (quoted || commentDepth > 0) {
            if (c == '\\')
                ++i;
            else if (quoted && c == '"')
                quoted = false;
            else if (!quoted && c == '(')
                ++commentDepth;
            else if (!quoted && c == ')')
                --commentDepth;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            commentDepth = 1;
        } else if (c == '<') {
            const size_t close = value.find('>', i + 1);
            if (close == wxString::npos)
                return wxString();
            wxString address = value.substr(i + 1, close - i - 1);
            return address.Trim(true).Trim(false).Lower();
        } else if (c == ',') {
            break;
        } else {
            bare += c;
        }
    }
    bare.Trim(true).Trim(false);
    if (bare.empty() || bare.find_first_of(" \t") != wxString::npos || !bare.Contains("@"))
        return wxString();
    return bare.Lower();
}

// The line of text that starts at start, without its line break (LF or CRLF), ending at end at the
// latest; next is where the line after it starts.
wxString LineAt(const wxString& text, size_t start, size_t end, size_t& next)
{
    size_t stop = text.find('\n', start);
    if (stop == wxString::npos || stop >= end) {
        stop = end;
        next = end;
    } else {
        next = stop + 1;
    }
    if (stop > start && text[stop - 1] == '\r')
        --stop;
    return text.substr(start, stop - start);
}
} // namespace

wxString AddressFromTransportHeaders(const wxString& headers)
{
    // Only this much of the value is scanned: a crafted store's value may be any length.
    const size_t end = std::min(headers.length(), kTransportHeaderScanLimit);
    size_t next = 0;
    // Line by line up to the first empty line, which ends the header block.
    for (size_t start = 0; start < end; start = next) {
        const wxString line = LineAt(headers, start, end, next);
        if (line.empty())
            break;
        wxString value;
        if (!FromHeaderValue(line, value))
            continue;
        // Folded lines continue the header.
        while (next < end && (headers[next] == ' ' || headers[next] == '\t'))
            value += " " + LineAt(headers, next, end, next);
        return AddressInFromValue(value);
    }
    return wxString();
}

void COutlookStore::GetSender(CRdoMail& item, wxString& senderName, wxString& senderAddress)
{
    ItemFailure& failure = m_itemFailure;
    failure.Guard([&] { senderName = GetPropertyString(&item, dasl::SenderName); });
    if (senderName.empty())
        failure.Guard([&] { senderName = item.GetSenderName(); });

    wxString addressType;
    failure.Guard([&] { addressType = GetPropertyString(&item, dasl::SenderAddrType); });
    if (addressType.Trim(true).Trim(false).CmpNoCase("SMTP") == 0) {
        failure.Guard([&] { senderAddress = GetPropertyString(&item, dasl::SenderEmail); });
        return;
    }

    // What was found before a failure here stands.
    failure.Guard([&] {
        COleVariant headers;
        static_cast<VARIANT&>(headers) = item.GetPropertyValue(DispArg(dasl::TransportHeaders).Get());
        if (headers.vt == VT_BSTR) {
            const wxString address = AddressFromTransportHeaders(wxString(BstrToWString(headers.bstrVal)));
            if (!address.empty()) {
                senderAddress = address;
                return;
            }
        }
        // No address in the headers: the sender text, its address in angle brackets after a name.
        // Without a name it is the address alone, shown as stored.
        const wxString text = item.GetSenderAddressText();
        senderAddress = text;
        const size_t open = text.find('<');
        const size_t close = text.find('>');
        if (open == wxString::npos || close == wxString::npos || close == 0)
            return;
        if (close < open)
            senderAddress = wxString();
        else if (open == 0)
            senderAddress = text.substr(1, close - 1);
        else
            senderAddress = text.substr(open + 1, close - open - 1).Lower();
    });
}
