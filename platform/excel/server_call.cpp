/*
 * Checks the shape of one automation call, reads its arguments and turns a failure into an error
 * result. CheckGet and PutValue test a property get or put before any value is read. Arg looks an
 * argument up by name first, then by position. The Read functions turn a VARIANT into a whole
 * number, a text or a cell area, and each answers DISP_E_PARAMNOTOPTIONAL when the argument is
 * missing.
 */
#include "excel_objects.h"

#include <cmath>

namespace xl {

HRESULT Call::CheckGet(size_t params) const
{
    if (!IsGet())
        return DISP_E_MEMBERNOTFOUND;
    if (!m_params)
        return S_OK;
    // Passing more positional arguments than the property takes is a count error; passing fewer is
    // allowed, since optional ones may be left out.
    if (m_args.PositionalCount() > params)
        return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < m_params->cNamedArgs; ++i) {
        const DISPID id = m_params->rgdispidNamedArgs[i];
        // A named argument's DISPID is its parameter's position, so it must lie in 0 to params -
        // 1.
        if (id < 0 || static_cast<size_t>(id) >= params)
            return DISP_E_PARAMNOTFOUND;
    }
    return S_OK;
}

const VARIANT* Call::Arg(UINT p) const
{
    const VARIANT* v = m_args.Named(static_cast<DISPID>(p));
    if (!v)
        v = m_args.Positional(p);
    // A missing optional argument may also come as this error value.
    if (v && v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND)
        return nullptr;
    return v;
}

HRESULT Call::PutValue(const VARIANT*& value) const
{
    // A put carries exactly one argument, the new value, so a put with any index argument is
    // refused here.
    if (!m_params || m_params->cArgs != 1)
        return DISP_E_BADPARAMCOUNT;
    value = m_args.PutValue();
    return value ? S_OK : DISP_E_PARAMNOTOPTIONAL;
}

HRESULT Call::PutBool(bool& value) const
{
    const VARIANT* v = nullptr;
    const HRESULT hr = PutValue(v);
    return FAILED(hr) ? hr : ReadBool(v, value);
}

HRESULT Call::PutText(wxString& value) const
{
    const VARIANT* v = nullptr;
    const HRESULT hr = PutValue(v);
    return FAILED(hr) ? hr : ReadText(v, value);
}

HRESULT Call::Fail(const wxString& description) const
{
    return ReturnError(m_excep, "Spreadsheet server", description);
}

HRESULT ReadWhole(const VARIANT* v, long& out)
{
    if (!v)
        return DISP_E_PARAMNOTOPTIONAL;
    double d = 0;
    switch (v->vt) {
    case VT_I2: d = v->iVal; break;
    case VT_I4: d = v->lVal; break;
    case VT_R8: d = v->dblVal; break;
    default: return DISP_E_TYPEMISMATCH;
    }
    // Only whole values within ±2147483647 pass: 3.0 gives 3, while 3.5, NaN or 3e9 give
    // DISP_E_OVERFLOW.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 2147483647.0)
        return DISP_E_OVERFLOW;
    out = static_cast<long>(d);
    return S_OK;
}

HRESULT ReadText(const VARIANT* v, wxString& out)
{
    if (!v)
        return DISP_E_PARAMNOTOPTIONAL;
    if (v->vt == VT_BSTR)
        return ReadString(v, out);
    VARIANT text;
    VariantInit(&text);
    const HRESULT hr = VariantChangeType(&text, v, 0, VT_BSTR);
    if (FAILED(hr))
        return DISP_E_TYPEMISMATCH;
    ReadString(&text, out);
    VariantClear(&text);
    return S_OK;
}

HRESULT ReadAddressText(const VARIANT* v, Area& out)
{
    if (!v)
        return DISP_E_PARAMNOTOPTIONAL;
    if (v->vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    wxString text;
    ReadString(v, text);
    return ParseAddress(text, out) ? S_OK : DISP_E_BADINDEX;
}

} // namespace xl
