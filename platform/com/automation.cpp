/*
 * Implements BSTR storage, VARIANT lifetime and conversion, and per-thread OLE start-up. A BSTR is
 * one malloc'd block: a length prefix followed by the characters and a terminating zero, and
 * callers hold a pointer to the characters. VARIANT helpers own only string and dispatch payloads.
 * Clear frees or releases them, copy duplicates strings and adds a reference to objects, and
 * conversion funnels every scalar through a double. Copy and conversion build their result in a
 * local first and clear the destination only on success, so a failed call leaves the destination
 * as it was.
 */
#include "automation.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <string>

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Compared by value through GUID's defaulted equality, so any object holding these same numbers
// matches.
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {
// Header size in front of the characters: room for the 4-byte length, rounded up so the characters
// keep OLECHAR alignment. With a 4-byte wchar_t it is 4, and so is it with a 2-byte one.
constexpr size_t kPrefix = sizeof(uint32_t) > alignof(OLECHAR) ? sizeof(uint32_t) : alignof(OLECHAR);

// Counts OleInitialize calls on this thread not yet matched by OleUninitialize; every thread
// starts at zero.
thread_local int t_oleInitCount = 0;

std::wstring NumberText(double value)
{
    // Whole values below 1e15 in magnitude print without a decimal point, e.g. 42.0 gives "42".
    // The bound keeps the long long cast in range. Fractions, larger values, infinities and NaN
    // use 15 significant digits, e.g. 0.1 gives "0.1".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_wstring(static_cast<long long>(value));
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.15g", value);
    return buffer;
}

bool ParseNumber(BSTR text, double& value)
{
    std::wstring s = BstrToWString(text);
    if (s.empty())
        return false;
    wchar_t* end = nullptr;
    // Reset first so that only a range error from this wcstod call makes the parse fail.
    errno = 0;
    value = std::wcstod(s.c_str(), &end);
    // Trailing spaces are allowed and wcstod skips leading whitespace. So "12 " parses to 12,
    // while "12x" and the empty string fail.
    while (end && *end == L' ')
        ++end;
    return errno == 0 && end && *end == 0;
}

// Reads any scalar as a double; false for objects, errors and text that is no number.
bool AsDouble(const VARIANT& v, double& value)
{
    switch (v.vt) {
    case VT_EMPTY: value = 0; return true;
    case VT_I2: value = v.iVal; return true;
    case VT_I4: value = v.lVal; return true;
    case VT_R8: value = v.dblVal; return true;
    case VT_DATE: value = v.date; return true;
    // VARIANT_BOOL true is -1, so booleans read back as -1 or 0.
    case VT_BOOL: value = v.boolVal ? -1 : 0; return true;
    case VT_BSTR: return ParseNumber(v.bstrVal, value);
    default: return false;
    }
}
} // namespace

BSTR SysAllocStringLen(LPCOLESTR text, UINT length)
{
    // One extra character holds the terminating zero. For example length 3 with a 4-byte wchar_t
    // needs 4 + 4*4 = 20 bytes.
    const size_t bytes = kPrefix + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR);
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    if (!block)
        return nullptr;
    // The length is stored in bytes, not characters, right before the first character;
    // SysStringLen divides it back.
    const uint32_t byteLength = static_cast<uint32_t>(length * sizeof(OLECHAR));
    std::memcpy(block + kPrefix - sizeof(uint32_t), &byteLength, sizeof byteLength);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
    // A null text gives a zero-filled string of the requested length.
    if (text)
        std::memcpy(chars, text, length * sizeof(OLECHAR));
    else
        std::memset(chars, 0, length * sizeof(OLECHAR));
    chars[length] = 0;
    // The pointer lies inside the block, so it must be freed with SysFreeString, which steps back
    // kPrefix bytes.
    return chars;
}

BSTR SysAllocString(LPCOLESTR text)
{
    // A null source yields a null BSTR, not an empty one.
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t byteLength = 0;
    // memcpy reads the prefix without assuming its alignment.
    std::memcpy(&byteLength, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof byteLength);
    return byteLength / sizeof(OLECHAR);
}

void VariantInit(VARIANT* v)
{
    // The whole union is zeroed, so no stale pointer bits remain after a clear.
    std::memset(static_cast<void*>(v), 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_POINTER;
    // Only these two payloads are owned. Resetting afterwards makes a second clear harmless.
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_DISPATCH && v->pdispVal)
        v->pdispVal->Release();
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_POINTER;
    // Returns early because clearing dest would free the very string being copied.
    if (dest == src)
        return S_OK;
    // The copy starts shallow. A string is then duplicated, and an object gets its own reference,
    // so source and destination can be cleared independently.
    VARIANT copy = *src;
    if (src->vt == VT_BSTR && src->bstrVal) {
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if (src->vt == VT_DISPATCH && src->pdispVal) {
        src->pdispVal->AddRef();
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD /*flags*/, VARTYPE vt)
{
    if (!dest || !src)
        return E_POINTER;
    // Same-type requests are plain copies; this is the only way an object or error value converts.
    if (src->vt == vt)
        return VariantCopy(dest, src);

    VARIANT out;
    VariantInit(&out);
    out.vt = vt;
    double number = 0;
    switch (vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
        if (!AsDouble(*src, number))
            return DISP_E_TYPEMISMATCH;
        // Bounds sit half a unit out so rounding lands in range: 32767.4 becomes 32767, while
        // 32767.5 or 40000 give DISP_E_OVERFLOW.
        if (number < -32768.5 || number >= 32767.5)
            return DISP_E_OVERFLOW;
        out.iVal = static_cast<int16_t>(std::lround(number));
        break;
    case VT_I4:
        if (!AsDouble(*src, number))
            return DISP_E_TYPEMISMATCH;
        if (number < -2147483648.5 || number >= 2147483647.5)
            return DISP_E_OVERFLOW;
        out.lVal = static_cast<int32_t>(std::llround(number));
        break;
    case VT_R8:
    case VT_DATE:
        if (!AsDouble(*src, number))
            return DISP_E_TYPEMISMATCH;
        out.dblVal = number;
        break;
    case VT_BOOL:
        if (!AsDouble(*src, number))
            return DISP_E_TYPEMISMATCH;
        // Any nonzero number is true, e.g. 0.5 or -1. The text "0" is false.
        out.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_BSTR: {
        std::wstring text;
        // Empty gives an empty string. Booleans become words rather than -1, and numbers go
        // through NumberText, so 3.0 gives "3".
        if (src->vt == VT_EMPTY)
            text.clear();
        else if (src->vt == VT_BOOL)
            text = src->boolVal ? L"True" : L"False";
        else if (AsDouble(*src, number))
            text = NumberText(number);
        else
            return DISP_E_TYPEMISMATCH;
        out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        break;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // The destination is released only after conversion succeeded.
    VariantClear(dest);
    *dest = out;
    return S_OK;
}

HRESULT OleInitialize(void*)
{
    // Every call increments the count, so each one, including an S_FALSE one, needs its own
    // OleUninitialize.
    return t_oleInitCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    // Extra calls leave the count at zero instead of going negative.
    if (t_oleInitCount > 0)
        --t_oleInitCount;
}

bool IsOleInitialized() { return t_oleInitCount > 0; }

DWORD CoBuildVersion() { return (23u << 16) | 824u; }

void ClearExcepInfo(EXCEPINFO* info)
{
    if (!info)
        return;
    // SysFreeString ignores null, so a partly filled EXCEPINFO is fine. Zeroing afterwards stops a
    // second call from freeing twice.
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    std::memset(info, 0, sizeof *info);
}
