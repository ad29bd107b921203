/*
 * Checks each automation call on a server object against its member table (id, get or method,
 * argument count and types), converts the arguments into owned VARIANTs, lets the source's call
 * hook decline the call, then hands it to the object's Call. Backend failures and other exceptions
 * come back as error information, never as thrown exceptions.
 */
#include "platform/rdo/server_object.h"

#include "platform/rdo/objects.h"

#include <algorithm>
#include <new>
#include <string>

namespace rdo {

namespace {
const wxString kErrorSource = "RDO";
}

// Turns a 1-based collection position into a 0-based index: position 3 of 5 gives 2, while 0 or 6
// throws, and a negative count is reported as 0.
int CollectionIndex(int32_t position, int count, const char* what)
{
    if (position < 1 || position > count)
        throw BackendError("there is no " + std::string(what) + " at position " + std::to_string(position) +
                           " of " + std::to_string(std::max(0, count)));
    return position - 1;
}

CallArgs::~CallArgs()
{
    for (auto& v : m_values)
        VariantClear(&v);
}

HRESULT CallArgs::Convert(const DISPPARAMS* params, const std::vector<VARTYPE>& types, UINT& failedIndex)
{
    DispArgs args(params);
    m_values.reserve(types.size());
    for (UINT i = 0; i < types.size(); ++i) {
        const VARIANT* given = args.Positional(i);
        VARIANT value;
        VariantInit(&value);
        const HRESULT hr = types[i] == VT_VARIANT ? VariantCopy(&value, given)
                                                  : VariantChangeType(&value, given, 0, types[i]);
        if (FAILED(hr)) {
            // rgvarg holds arguments last first, so with three parameters a failure at i = 0 is
            // reported as index 2.
            failedIndex = static_cast<UINT>(types.size()) - 1 - i;
            // Only overflow keeps its own code; every other conversion failure reads as a type
            // mismatch.
            return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
        }
        // Only converted values are kept, so the destructor clears each owned VARIANT once.
        m_values.push_back(value);
    }
    return S_OK;
}

wxString CallArgs::Text(size_t i) const
{
    const VARIANT& v = m_values.at(i);
    // The accessors read the union member of the converted type, so i must be a parameter
    // converted to that type; a null BSTR gives an empty string.
    return v.bstrVal ? wxString(v.bstrVal, SysStringLen(v.bstrVal)) : wxString();
}

int32_t CallArgs::Long(size_t i) const { return m_values.at(i).lVal; }
bool CallArgs::Bool(size_t i) const { return m_values.at(i).boolVal != VARIANT_FALSE; }

HRESULT ServerObject::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excepInfo, UINT* argErr)
{
    if (!(iid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    const auto def =
        std::find_if(m_members.begin(), m_members.end(), [id](const MemberDef& m) { return m.id == id; });
    // Nothing here can be set, and a property is no method nor the other way round.
    if (def == m_members.end() || (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) || !(flags & def->kind))
        return DISP_E_MEMBERNOTFOUND;
    if (params && params->cNamedArgs > 0)
        return DISP_E_NONAMEDARGS;
    const UINT count = params ? params->cArgs : 0;
    if (count != def->params.size())
        return DISP_E_BADPARAMCOUNT;
    if (count > 0 && !params->rgvarg)
        return E_INVALIDARG;

    try {
        CallArgs args;
        UINT failedIndex = 0;
        const HRESULT hrArgs = args.Convert(params, def->params, failedIndex);
        if (FAILED(hrArgs)) {
            if (argErr)
                *argErr = failedIndex;
            return hrArgs;
        }
        // When the hook finds no object, members that return objects answer a null object and the
        // others fail.
        if (m_hook && m_hook->BeforeCall(m_kind, id) == CallOutcome::NoObject) {
            if (def->yieldsObject)
                return ReturnObject(result, nullptr);
            throw BackendError("the store has no value for this call");
        }
        return Call(id, args, result);
    } catch (const BackendError& e) {
        // The caller knows the object it called and its store: the cause is what it lacks.
        return ReturnError(excepInfo, kErrorSource, wxString::FromUTF8(e.Cause()));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        // Nothing may leave a call but its result.
        return ReturnError(excepInfo, kErrorSource, wxString::FromUTF8(e.what()));
    }
}

} // namespace rdo
