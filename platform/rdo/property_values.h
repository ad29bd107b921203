// Properties as the server hands them out: DASL names, values as VARIANTs, and the values the
// server derives from a store's properties (item date, unread flag, sender text, attachment
// type...). Written once here so that every backend answers alike.
#pragma once

#include "platform/com/automation.h"
#include "platform/rdo/backend.h"

#include <optional>

namespace rdo {

inline constexpr const char* kDaslPrefix = "http://schemas.microsoft.com/mapi/proptag/";

// The tag of a DASL name: the prefix (any letter case), "0x" and eight hexadecimal digits.
// nullopt for anything else (named properties included).
std::optional<uint32_t> ParseDaslName(const wxString& name);

// A UTC FILETIME as an OLE date in local time; nullopt when the time lies beyond the range of
// OLE dates (after 9999-12-31).
std::optional<DATE> FileTimeToLocalOleDate(uint64_t filetime);

// A property read by name: a missing property answers VT_EMPTY; text VT_BSTR, 32-bit integers
// VT_I4, 64-bit integers VT_R8 (automation has no wider integer here), booleans VT_BOOL, times
// VT_DATE (local), binary values VT_BSTR of upper-case hexadecimal digits. A time beyond the
// OLE date range throws BackendError.
HRESULT ReturnProperty(VARIANT* result, const std::optional<PropValue>& value);

// Values derived from properties. Each throws BackendError when a read it needs fails.
int32_t ItemSize(MessageSource& item);           // message size; 0 when absent
bool ItemUnread(MessageSource& item);            // read bit of the message flags clear
DATE ItemDate(MessageSource& item);              // delivery, submit, creation, modification; throws when none
wxString ItemSenderName(MessageSource& item);    // "" when absent
// "Name <address>" with the SMTP address, else the sender e-mail address; "<address>" without a
// name; "" when the item has no sender address at all.
wxString ItemSenderAddressText(MessageSource& item);
int32_t AttachmentType(AttachmentSource& attachment); // from the attach method
int32_t AttachmentSize(AttachmentSource& attachment); // 0 when absent
wxString AttachmentFileName(AttachmentSource& attachment); // long file name, else the short one
// The message class of the items a folder of this container class holds by default.
wxString DefaultItemClass(const wxString& containerClass);

} // namespace rdo
