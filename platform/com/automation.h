// The small automation layer the store and spreadsheet servers are reached through: the
// dispatch interface, VARIANT and BSTR with their ownership rules, and per-thread OLE start-up.
#pragma once

#include <cstdint>
#include <string>

using HRESULT = int32_t;
using SCODE = int32_t;
using ULONG = uint32_t;
using UINT = unsigned int;
using WORD = uint16_t;
using DWORD = uint32_t;
using LCID = uint32_t;
using DISPID = int32_t;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using DATE = double;
using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A BSTR points at its first character; the length in bytes sits in the four bytes in front.
using BSTR = OLECHAR*;

// Success is decided by sign alone, so S_FALSE counts as success just like S_OK.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The high bit makes these negative as int32, so FAILED reports them.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000F);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);

// Numbered as in COM automation. VariantChangeType handles only the scalar and string types here.
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
};

// All bits set; any nonzero VARIANT_BOOL is read as true by the converters.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Bit flags, so a caller can test property put and putref together with one mask.
constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 8;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
// Named-argument id that marks the new value in a property put.
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
    // Field-by-field equality; CoCreateInstance matches class identifiers with it.
    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

extern const IID IID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;

struct IDispatch;

// vt says which union member is live. Only bstrVal and pdispVal own anything, and VariantClear
// releases them. Plain assignment copies shallowly, sharing the owned pointer.
struct VARIANT {
    VARTYPE vt;
    union {
        int32_t lVal;
        int16_t iVal;
        double dblVal;
        DATE date;
        BSTR bstrVal;
        IDispatch* pdispVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
    };
};
using VARIANTARG = VARIANT;

// rgvarg holds the arguments last-first. The first cNamedArgs entries pair with the ids in
// rgdispidNamedArgs.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// The three strings are owned BSTRs that ClearExcepInfo frees.
struct EXCEPINFO {
    WORD wCode;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    SCODE scode;
};

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and non-virtual: objects cannot be deleted through the interface, only ended
    // through Release.
    ~IUnknown() = default;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excepInfo, UINT* argErr) = 0;

protected:
    ~IDispatch() = default;
};

// BSTR
BSTR SysAllocString(LPCOLESTR text);
// A null text yields a zero-filled string of the given length.
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// VARIANT
void VariantInit(VARIANT* v);
// Returns E_POINTER for null and leaves the value VT_EMPTY otherwise.
HRESULT VariantClear(VARIANT* v);
// Deep: strings are duplicated and objects get an extra reference.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts between the scalar types, text and dates; an object or error converts only to itself.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt);

// Per-thread start-up. The first call on a thread answers S_OK, nested ones S_FALSE.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
bool IsOleInitialized();
DWORD CoBuildVersion();

// Frees the strings an EXCEPINFO carries and zeroes it.
void ClearExcepInfo(EXCEPINFO* info);

// Uses the stored length, so embedded zeros survive; null becomes empty.
inline std::wstring BstrToWString(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }
