// Sender resolution: the sender's name and address from the item's properties, its transport
// headers or its sender text.
#include "outlook_store.h"

#include <wx/arrstr.h>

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
} // namespace

wxString AddressFromTransportHeaders(const wxString& headers)
{
    wxArrayString lines = wxSplit(headers, '\n', '\0');
    for (wxString& line : lines)
        if (line.EndsWith("\r"))
            line.RemoveLast();
    for (size_t i = 0; i < lines.size() && !lines[i].empty(); ++i) {
        wxString value;
        if (!FromHeaderValue(lines[i], value))
            continue;
        // Folded lines continue the header.
        for (size_t j = i + 1; j < lines.size() && (lines[j].StartsWith(" ") || lines[j].StartsWith("\t")); ++j)
            value += " " + lines[j];
        return AddressInFromValue(value);
    }
    return wxString();
}

void COutlookStore::GetSender(CRdoMail& item, wxString& senderName, wxString& senderAddress)
{
    try {
        senderName = GetPropertyString(&item, dasl::SenderName);
    } catch (const CException&) {
    }
    if (senderName.empty()) {
        try {
            senderName = item.GetSenderName();
        } catch (const CException&) {
        }
    }

    wxString addressType;
    try {
        addressType = GetPropertyString(&item, dasl::SenderAddrType);
    } catch (const CException&) {
    }
    if (addressType.Trim(true).Trim(false).CmpNoCase("SMTP") == 0) {
        try {
            senderAddress = GetPropertyString(&item, dasl::SenderEmail);
        } catch (const CException&) {
        }
        return;
    }

    try {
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
    } catch (const CException&) {
        // What was found before the failure stands.
    }
}
