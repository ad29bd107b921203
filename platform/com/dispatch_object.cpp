/*
 * Implements what every automation object of the servers shares. Each object keeps an atomic
 * reference count that deletes it when the count reaches zero. GetIDsOfNames looks member and
 * parameter names up, ignoring case, in the table each subclass returns from Members. DispArgs
 * turns the DISPPARAMS of one call into positional and named lookups, and the Read functions
 * convert one argument to the wanted type. The Return functions reset the caller's result VARIANT
 * before filling it, and ReturnError fills EXCEPINFO so the caller sees DISP_E_EXCEPTION. A
 * process-wide counter follows every construction and destruction.
 */
#include "dispatch_object.h"

#include <cwctype>

namespace {
// Raised in every constructor and lowered in every destructor of CDispatchObject, so it counts
// objects not yet deleted, whatever their reference counts.
std::atomic<long> g_liveObjects{0};

// Compares letter by letter after towlower. The final check makes a name that is a prefix of the
// other unequal: "Save" against "SaveAs" stops with a at its terminator and b at 'A', so the
// answer is false.
bool SameName(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    }
    return *a == *b;
}

// Passes an explicit length, so embedded null characters survive. SysAllocStringLen answers null
// when it cannot allocate, which ReturnString checks.
BSTR Alloc(const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}
} // namespace

CDispatchObject::CDispatchObject() { ++g_liveObjects; }
CDispatchObject::~CDispatchObject() { --g_liveObjects; }
long CDispatchObject::LiveObjects() { return g_liveObjects.load(); }

// IUnknown and IDispatch both answer with the same IDispatch pointer. The AddRef gives the caller
// the reference it must release.
HRESULT CDispatchObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDispatchObject::AddRef() { return ++m_refs; }

ULONG CDispatchObject::Release()
{
    // The count is kept in a local because no member may be read after delete this.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

const std::vector<DispMember>& CDispatchObject::Members() const
{
    // With the default empty table, GetIDsOfNames answers DISP_E_UNKNOWNNAME for every name.
    static const std::vector<DispMember> none;
    return none;
}

// names[0] is the member and the rest are its parameter names. A parameter's DISPID is its 0-based
// position in DispMember::params, which is what DispArgs::Named looks for. For example, {"saveas",
// "FileFormat"} against a SaveAs entry gives the member's DISPID and 1.
HRESULT CDispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    const DispMember* member = nullptr;
    for (const auto& m : Members()) {
        if (SameName(m.name, names[0])) {
            member = &m;
            break;
        }
    }
    // Every slot is defined before any lookup. When the member is unknown, the caller therefore
    // sees DISPID_UNKNOWN everywhere.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (!member)
        return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        // The loop does not stop at a match, so when two parameter names match, the later position
        // wins. An unknown parameter leaves its slot unknown but still lets the others be filled.
        for (size_t p = 0; p < member->params.size(); ++p) {
            if (SameName(member->params[p], names[i]))
                ids[i] = static_cast<DISPID>(p);
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

UINT DispArgs::PositionalCount() const
{
    // cArgs counts both kinds of argument, so the named ones are taken off. With no DISPPARAMS
    // there are no arguments.
    return m_params ? m_params->cArgs - m_params->cNamedArgs : 0;
}

// Example: three positional arguments and one named argument make cArgs 4. Positional 0 is
// rgvarg[3], positional 2 is rgvarg[1], and rgvarg[0] is the named one.
const VARIANT* DispArgs::Positional(UINT i) const
{
    const UINT n = PositionalCount();
    if (i >= n)
        return nullptr;
    // rgvarg holds the named arguments first, then the positional ones from the last back.
    return &m_params->rgvarg[m_params->cArgs - 1 - i];
}

// A put delivers its value as a named argument with DISPID_PROPERTYPUT, which is how PutValue
// finds it.
const VARIANT* DispArgs::Named(DISPID id) const
{
    if (!m_params || !m_params->rgdispidNamedArgs)
        return nullptr;
    for (UINT i = 0; i < m_params->cNamedArgs; ++i) {
        if (m_params->rgdispidNamedArgs[i] == id)
            return &m_params->rgvarg[i];
    }
    return nullptr;
}

namespace {
// Converts v to vt and hands the converted VARIANT to take.
template <class Take>
HRESULT ReadAs(const VARIANT* v, VARTYPE vt, Take take)
{
    // A null argument means the parameter was not passed.
    if (!v)
        return DISP_E_PARAMNOTFOUND;
    VARIANT c;
    VariantInit(&c);
    // VariantChangeType does the coercion, so a VT_BSTR "12" read as VT_I4 gives 12. A text that
    // is no number fails with the HRESULT the conversion answers.
    const HRESULT hr = VariantChangeType(&c, v, 0, vt);
    if (FAILED(hr))
        return hr;
    take(c);
    return S_OK;
}
} // namespace

HRESULT ReadLong(const VARIANT* v, int32_t& out)
{
    return ReadAs(v, VT_I4, [&](const VARIANT& c) { out = c.lVal; });
}

HRESULT ReadDouble(const VARIANT* v, double& out)
{
    return ReadAs(v, VT_R8, [&](const VARIANT& c) { out = c.dblVal; });
}

HRESULT ReadBool(const VARIANT* v, bool& out)
{
    return ReadAs(v, VT_BOOL, [&](const VARIANT& c) { out = c.boolVal != VARIANT_FALSE; });
}

// Unlike the other reads, this one converts nothing: only VT_BSTR is accepted, and a null BSTR
// reads as empty text.
HRESULT ReadString(const VARIANT* v, wxString& out)
{
    if (!v)
        return DISP_E_PARAMNOTFOUND;
    if (v->vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    out = v->bstrVal ? wxString(v->bstrVal, SysStringLen(v->bstrVal)) : wxString();
    return S_OK;
}

// Each Return function clears the old contents first, so a string or object left in result is
// freed. A null result means no value was asked for, and the call still succeeds.
HRESULT ReturnLong(VARIANT* result, int32_t value)
{
    if (result) {
        VariantClear(result);
        result->vt = VT_I4;
        result->lVal = value;
    }
    return S_OK;
}

HRESULT ReturnBool(VARIANT* result, bool value)
{
    if (result) {
        VariantClear(result);
        result->vt = VT_BOOL;
        result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}

HRESULT ReturnDouble(VARIANT* result, double value)
{
    if (result) {
        VariantClear(result);
        result->vt = VT_R8;
        result->dblVal = value;
    }
    return S_OK;
}

HRESULT ReturnDate(VARIANT* result, DATE value)
{
    if (result) {
        VariantClear(result);
        result->vt = VT_DATE;
        result->date = value;
    }
    return S_OK;
}

HRESULT ReturnString(VARIANT* result, const wxString& text)
{
    if (result) {
        VariantClear(result);
        result->vt = VT_BSTR;
        result->bstrVal = Alloc(text);
        // vt is reset so that the caller never sees VT_BSTR with a null pointer.
        if (!result->bstrVal) {
            result->vt = VT_EMPTY;
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

// The one reference passes to result. When there is no result to hold it, the reference is
// released here instead of being kept.
HRESULT ReturnObject(VARIANT* result, IDispatch* object)
{
    if (!result) {
        if (object)
            object->Release();
        return S_OK;
    }
    VariantClear(result);
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return S_OK;
}

// The function answers DISP_E_EXCEPTION even when info is null, so the caller still learns of the
// failure, only without source or description.
HRESULT ReturnError(EXCEPINFO* info, const wxString& source, const wxString& description, SCODE sc)
{
    if (info) {
        ClearExcepInfo(info);
        info->bstrSource = Alloc(source);
        info->bstrDescription = Alloc(description);
        info->scode = sc;
    }
    return DISP_E_EXCEPTION;
}
