// Client side of automation: a driver that owns one dispatch pointer and makes typed,
// late-bound calls on it, raising an exception for every failure.
#pragma once

#include "automation.h"

#include <wx/string.h>

#include <exception>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return m_what.c_str(); }

protected:
    std::string m_what;
};

// Any failure of a call other than an error the object reports itself.
class COleException : public CException {
public:
    explicit COleException(SCODE sc);
    SCODE m_sc;
};

// The object reported an error of its own (DISP_E_EXCEPTION with its EXCEPINFO).
class COleDispatchException : public CException {
public:
    COleDispatchException(WORD code, SCODE sc, wxString source, wxString description);
    WORD m_wCode;
    SCODE m_scError;
    wxString m_strSource;
    wxString m_strDescription;
};

// One argument of a call; owns its VARIANT.
class DispArg {
public:
    DispArg(int value) : DispArg(static_cast<int32_t>(value), VT_I4) {}
    DispArg(long value) : DispArg(static_cast<int32_t>(value), VT_I4) {}
    DispArg(short value);
    DispArg(double value);
    DispArg(bool value);
    DispArg(const wchar_t* text);
    DispArg(const wxString& text);
    DispArg(IDispatch* object); // adds a reference of its own
    DispArg(const VARIANT& value);
    DispArg(const DispArg& other);
    DispArg& operator=(const DispArg&) = delete;
    ~DispArg();
    const VARIANT& Get() const { return m_value; }

private:
    DispArg(int32_t value, VARTYPE vt);
    VARIANT m_value;
};

// Owns a VARIANT and clears it exactly once.
class COleVariant : public VARIANT {
public:
    COleVariant() { VariantInit(this); }
    COleVariant(const wxString& text);
    COleVariant(const COleVariant& other) : COleVariant() { VariantCopy(this, &other); }
    COleVariant& operator=(const COleVariant& other)
    {
        VariantCopy(this, &other);
        return *this;
    }
    ~COleVariant() { VariantClear(this); }
    void Clear() { VariantClear(this); }
};

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(IDispatch* dispatch, bool autoRelease = true)
        : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease)
    {
    }
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver& operator=(const COleDispatchDriver& other);
    COleDispatchDriver(COleDispatchDriver&& other) noexcept;
    COleDispatchDriver& operator=(COleDispatchDriver&& other) noexcept;
    ~COleDispatchDriver() { ReleaseDispatch(); }

    // Takes over a reference the caller holds; with autoRelease the driver releases it.
    void AttachDispatch(IDispatch* dispatch, bool autoRelease = true);
    IDispatch* DetachDispatch();
    void ReleaseDispatch();
    // Creates an object of the class registered under progId; false when it cannot.
    bool CreateDispatch(LPCOLESTR progId);

    // One late-bound call. Arguments are given in the callee's parameter order. vtRet chooses
    // what pvRet points at: VT_BSTR a wxString, VT_I4 a long, VT_I2 a short, VT_BOOL an int
    // (1 or 0), VT_R8 and VT_DATE a double, VT_DISPATCH an IDispatch* (one reference),
    // VT_VARIANT a VARIANT the caller clears; VT_EMPTY asks for nothing.
    void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, std::initializer_list<DispArg> args = {});
    void GetProperty(DISPID id, VARTYPE vtProp, void* pvProp) { InvokeHelper(id, DISPATCH_PROPERTYGET, vtProp, pvProp); }
    void SetProperty(DISPID id, const DispArg& value);

    IDispatch* m_lpDispatch = nullptr;
    bool m_bAutoRelease = true;
};
