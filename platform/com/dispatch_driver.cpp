/*
 * Drives objects through IDispatch and turns failures into exceptions. DispArg owns one VARIANT
 * argument. COleDispatchDriver holds a dispatch pointer, releasing it only when m_bAutoRelease is
 * set. InvokeHelper lays the arguments out last-first as shallow copies that the DispArgs still
 * own, calls Invoke and converts the result with VariantChangeType into the C++ type chosen by
 * vtRet. Failures throw COleDispatchException when the object filled EXCEPINFO, and COleException
 * otherwise.
 */
#include "dispatch_driver.h"

#include "class_registry.h"

#include <cstdio>

namespace {
BSTR AllocBstr(const wxString& text)
{
    // The explicit length keeps embedded zeros.
    const std::wstring wide = text.ToStdWstring();
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

wxString FromBstr(BSTR text) { return text ? wxString(text, SysStringLen(text)) : wxString(); }

std::string HexCode(SCODE sc)
{
    char buffer[16];
    // Eight upper-case hex digits, e.g. E_FAIL gives "0x80004005".
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(sc));
    return buffer;
}
} // namespace

COleException::COleException(SCODE sc) : m_sc(sc)
{
    m_what = "automation call failed: " + HexCode(sc);
}

COleDispatchException::COleDispatchException(WORD code, SCODE sc, wxString source, wxString description)
    : m_wCode(code), m_scError(sc), m_strSource(std::move(source)), m_strDescription(std::move(description))
{
    m_what = "automation object reported an error: " + std::string(m_strDescription.utf8_str());
}

// The caller picks vt. The value lands in lVal, which shares storage with scode.
DispArg::DispArg(int32_t value, VARTYPE vt)
{
    VariantInit(&m_value);
    m_value.vt = vt;
    m_value.lVal = value;
}

DispArg::DispArg(short value)
{
    VariantInit(&m_value);
    m_value.vt = VT_I2;
    m_value.iVal = value;
}

DispArg::DispArg(double value)
{
    VariantInit(&m_value);
    m_value.vt = VT_R8;
    m_value.dblVal = value;
}

DispArg::DispArg(bool value)
{
    VariantInit(&m_value);
    m_value.vt = VT_BOOL;
    m_value.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

DispArg::DispArg(const wchar_t* text)
{
    VariantInit(&m_value);
    m_value.vt = VT_BSTR;
    // A null text is sent as an empty string, not a null BSTR.
    m_value.bstrVal = SysAllocString(text ? text : L"");
}

DispArg::DispArg(const wxString& text)
{
    VariantInit(&m_value);
    m_value.vt = VT_BSTR;
    m_value.bstrVal = AllocBstr(text);
}

DispArg::DispArg(IDispatch* object)
{
    VariantInit(&m_value);
    m_value.vt = VT_DISPATCH;
    m_value.pdispVal = object;
    // AddRef gives the argument its own reference, released by VariantClear in the destructor.
    if (object)
        object->AddRef();
}

DispArg::DispArg(const VARIANT& value)
{
    VariantInit(&m_value);
    VariantCopy(&m_value, &value);
}

DispArg::DispArg(const DispArg& other)
{
    VariantInit(&m_value);
    VariantCopy(&m_value, &other.m_value);
}

DispArg::~DispArg() { VariantClear(&m_value); }

COleVariant::COleVariant(const wxString& text)
{
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = AllocBstr(text);
}

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(true)
{
    if (m_lpDispatch)
        m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other)
{
    if (this != &other) {
        // AddRef comes before the release, so assigning from a driver on the same object cannot
        // drop its last reference.
        if (other.m_lpDispatch)
            other.m_lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = true;
    }
    return *this;
}

// The move carries the flag across and leaves the source empty.
COleDispatchDriver::COleDispatchDriver(COleDispatchDriver&& other) noexcept
    : m_lpDispatch(std::exchange(other.m_lpDispatch, nullptr)), m_bAutoRelease(other.m_bAutoRelease)
{
}

COleDispatchDriver& COleDispatchDriver::operator=(COleDispatchDriver&& other) noexcept
{
    if (this != &other) {
        ReleaseDispatch();
        m_lpDispatch = std::exchange(other.m_lpDispatch, nullptr);
        m_bAutoRelease = other.m_bAutoRelease;
    }
    return *this;
}

void COleDispatchDriver::AttachDispatch(IDispatch* dispatch, bool autoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

IDispatch* COleDispatchDriver::DetachDispatch()
{
    // No Release: the caller takes over whatever reference the driver held.
    return std::exchange(m_lpDispatch, nullptr);
}

void COleDispatchDriver::ReleaseDispatch()
{
    IDispatch* held = std::exchange(m_lpDispatch, nullptr);
    // Without auto-release the pointer is only forgotten.
    if (held && m_bAutoRelease)
        held->Release();
}

bool COleDispatchDriver::CreateDispatch(LPCOLESTR progId)
{
    CLSID clsid;
    // Returns false for an unknown name or any creation failure, including a thread without
    // OleInitialize.
    if (FAILED(CLSIDFromProgID(progId, &clsid)))
        return false;
    void* object = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, &object)))
        return false;
    AttachDispatch(static_cast<IDispatch*>(object), true);
    return true;
}

void COleDispatchDriver::SetProperty(DISPID id, const DispArg& value)
{
    // Objects are assigned by reference (PUTREF), other values by value.
    InvokeHelper(id, value.Get().vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, VT_EMPTY,
                 nullptr, {value});
}

void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet,
                                      std::initializer_list<DispArg> args)
{
    if (!m_lpDispatch)
        throw COleException(E_POINTER);

    // Automation reads arguments from the end: the last parameter comes first.
    std::vector<VARIANT> rgvarg(args.size());
    // Arguments (a, b, c) become rgvarg [c, b, a].
    size_t i = args.size();
    for (const DispArg& arg : args)
        rgvarg[--i] = arg.Get(); // shallow: the DispArg keeps ownership
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{rgvarg.data(), nullptr, static_cast<UINT>(rgvarg.size()), 0};
    // A property put names its sole argument DISPID_PROPERTYPUT.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }

    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    UINT argErr = 0;
    const HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params,
                                            vtRet == VT_EMPTY ? nullptr : &result, &excep, &argErr);
    if (FAILED(hr)) {
        VariantClear(&result);
        if (hr == DISP_E_EXCEPTION) {
            // The details are copied into the exception before ClearExcepInfo frees the strings.
            COleDispatchException error(excep.wCode, excep.scode, FromBstr(excep.bstrSource),
                                        FromBstr(excep.bstrDescription));
            ClearExcepInfo(&excep);
            throw error;
        }
        ClearExcepInfo(&excep);
        throw COleException(hr);
    }
    ClearExcepInfo(&excep);
    if (vtRet == VT_EMPTY || !pvRet) {
        VariantClear(&result);
        return;
    }
    // VT_VARIANT hands over the raw result unconverted; the caller must VariantClear it.
    if (vtRet == VT_VARIANT) {
        *static_cast<VARIANT*>(pvRet) = result; // ownership passes to the caller
        return;
    }

    VARIANT converted;
    VariantInit(&converted);
    // For example, a VT_I4 result of 7 asked for as VT_BSTR gives "7". A failed conversion throws
    // with its code.
    const HRESULT hrConvert = VariantChangeType(&converted, &result, 0, vtRet);
    VariantClear(&result);
    if (FAILED(hrConvert))
        throw COleException(hrConvert);
    switch (vtRet) {
    case VT_BSTR: *static_cast<wxString*>(pvRet) = FromBstr(converted.bstrVal); break;
    case VT_I4: *static_cast<long*>(pvRet) = converted.lVal; break;
    case VT_I2: *static_cast<short*>(pvRet) = converted.iVal; break;
    // Booleans are written as the int 1 or 0.
    case VT_BOOL: *static_cast<int*>(pvRet) = converted.boolVal ? 1 : 0; break;
    case VT_R8: *static_cast<double*>(pvRet) = converted.dblVal; break;
    case VT_DATE: *static_cast<double*>(pvRet) = converted.date; break;
    // Only an object result converts here, and that copy added a reference while clearing result
    // dropped the original. The caller ends up owning exactly one reference, so clearing is
    // skipped.
    case VT_DISPATCH:
        *static_cast<IDispatch**>(pvRet) = converted.pdispVal; // the caller takes this reference
        return;
    default: break;
    }
    // Frees the converted string once it has been copied into the wxString.
    VariantClear(&converted);
}
