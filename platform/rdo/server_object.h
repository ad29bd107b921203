// The base of the store server's objects: one place that checks every call the way a
// type-library server does (member, kind, argument count and types) and turns backend
// failures into errors the object reports.
#pragma once

#include "platform/com/dispatch_object.h"
#include "platform/rdo/backend.h"
#include "platform/rdo/call_hook.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace rdo {

inline constexpr WORD kGet = DISPATCH_PROPERTYGET;
inline constexpr WORD kMethod = DISPATCH_METHOD;

// One member of an object: a property get or a method, with its parameter types in order.
// VT_VARIANT takes any value as is.
struct MemberDef {
    DISPID id;
    WORD kind; // kGet or kMethod
    std::vector<VARTYPE> params;
    bool yieldsObject = false;
};

// The arguments of one checked call, already converted to the member's parameter types.
class CallArgs {
public:
    CallArgs() = default;
    CallArgs(const CallArgs&) = delete;
    CallArgs& operator=(const CallArgs&) = delete;
    ~CallArgs();

    // Converts each positional argument of params; on failure answers the HRESULT and sets
    // failedIndex to the argument's place in rgvarg.
    HRESULT Convert(const DISPPARAMS* params, const std::vector<VARTYPE>& types, UINT& failedIndex);

    wxString Text(size_t i) const;
    int32_t Long(size_t i) const;
    bool Bool(size_t i) const;

private:
    std::vector<VARIANT> m_values;
};

class ServerObject : public CDispatchObject {
public:
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) final;

protected:
    // members: a static table that outlives the object.
    ServerObject(ObjectKind kind, const std::vector<MemberDef>& members, CallHook* hook)
        : m_kind(kind), m_members(members), m_hook(hook)
    {
    }

    // Carries out a checked call. Throws BackendError when the store cannot answer.
    virtual HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) = 0;

    void SetHook(CallHook* hook) { m_hook = hook; }

private:
    ObjectKind m_kind;
    const std::vector<MemberDef>& m_members;
    CallHook* m_hook; // the backing source's, when it has one
};

// The hook a source offers, if any.
template <class Source>
CallHook* HookOf(const std::shared_ptr<Source>& source)
{
    return dynamic_cast<CallHook*>(source.get());
}

// An object backed by one source of the backend.
template <class Source>
class SourceObject : public ServerObject {
protected:
    SourceObject(ObjectKind kind, const std::vector<MemberDef>& members, std::shared_ptr<Source> source)
        : ServerObject(kind, members, HookOf(source)), m_source(std::move(source))
    {
    }

    const std::shared_ptr<Source> m_source;
};

} // namespace rdo
