// Arguments as the store reader passes them to the wrappers: positions and flags as VT_I4, DASL
// property names as VT_BSTR.
#pragma once

#include "platform/com/dispatch_driver.h"
#include "platform/rdo/property_values.h"

#include <cstdint>

inline VARIANT I4(int32_t value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

inline COleVariant Dasl(uint32_t tag)
{
    return COleVariant(wxString(rdo::kDaslPrefix) + wxString::Format("0x%08X", tag));
}
