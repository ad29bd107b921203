// Late-bound calls by member name, for tests that drive an automation server directly.
#pragma once

#include "platform/com/dispatch_driver.h"

#include <initializer_list>
#include <memory>
#include <vector>

// Pairs a parameter name with its value; CallByName resolves every name in the same GetIDsOfNames
// call as the member.
struct NamedArg {
    const wchar_t* name;
    DispArg value;
};

struct ReleaseDispatch {
    void operator()(IDispatch* p) const
    {
        if (p)
            p->Release();
    }
};
using DispatchPtr = std::unique_ptr<IDispatch, ReleaseDispatch>;

// Positional arguments in the callee's order; result may be null.
inline HRESULT CallByName(IDispatch* object, const wchar_t* member, WORD flags, std::initializer_list<DispArg> positional,
                          std::initializer_list<NamedArg> named = {}, VARIANT* result = nullptr)
{
    // The member goes first so that ids[0] is its DISPID and ids[1..] line up, in order, with the
    // named arguments.
    std::vector<LPOLESTR> names{const_cast<LPOLESTR>(member)};
    for (const auto& n : named)
        names.push_back(const_cast<LPOLESTR>(n.name));
    std::vector<DISPID> ids(names.size());
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), LOCALE_SYSTEM_DEFAULT,
                                       ids.data());
    if (FAILED(hr))
        return hr;
    std::vector<VARIANT> args;
    // Invoke expects the named arguments at the front of rgvarg, each matching the DISPID at the
    // same index in rgdispidNamedArgs.
    for (const auto& n : named)
        args.push_back(n.value.Get());
    // Positional arguments go in reverse, so {a, b} with one named n becomes [n, b, a].
    for (auto it = std::rbegin(positional); it != std::rend(positional); ++it)
        args.push_back(it->Get());
    std::vector<DISPID> namedIds(ids.begin() + 1, ids.end());
    DISPPARAMS params{args.data(), namedIds.data(), static_cast<UINT>(args.size()), static_cast<UINT>(namedIds.size())};
    EXCEPINFO excep{};
    UINT argErr = 0;
    hr = object->Invoke(ids[0], IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, result, &excep, &argErr);
    // ClearExcepInfo runs whether or not Invoke failed, on whatever the server wrote into excep.
    ClearExcepInfo(&excep);
    return hr;
}

inline HRESULT PutByName(IDispatch* object, const wchar_t* member, const DispArg& value)
{
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(member);
    HRESULT hr = object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (FAILED(hr))
        return hr;
    VARIANT arg = value.Get();
    // A property put has to mark its one argument with the named DISPID_PROPERTYPUT.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{&arg, &put, 1, 1};
    EXCEPINFO excep{};
    hr = object->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &excep, nullptr);
    ClearExcepInfo(&excep);
    return hr;
}

// The object a get answers, or null.
inline DispatchPtr GetObjectByName(IDispatch* object, const wchar_t* member, std::initializer_list<DispArg> positional = {},
                                   std::initializer_list<NamedArg> named = {}, WORD flags = DISPATCH_PROPERTYGET)
{
    COleVariant result;
    // A failed call or a result that is not VT_DISPATCH, such as VT_EMPTY, both give null.
    if (FAILED(CallByName(object, member, flags, positional, named, &result)) || result.vt != VT_DISPATCH)
        return nullptr;
    IDispatch* p = result.pdispVal;
    // Without this, the COleVariant destructor would release the pointer that DispatchPtr now
    // owns.
    result.vt = VT_EMPTY; // the reference moves to the caller
    return DispatchPtr(p);
}

inline wxString GetTextByName(IDispatch* object, const wchar_t* member)
{
    COleVariant result;
    if (FAILED(CallByName(object, member, DISPATCH_PROPERTYGET, {}, {}, &result)) || result.vt != VT_BSTR)
        return "<no text>";
    // Passing the BSTR's length keeps any embedded null characters in the text.
    return wxString(result.bstrVal, SysStringLen(result.bstrVal));
}
