/*
 * Puts a logging proxy in front of every dispatch object that a wrapped session hands out. The
 * factory wraps each session from its inner factory, and each proxy wraps every dispatch object
 * that its own calls return, so the whole object graph reached from a session is covered. Every
 * proxy shares one CallLog: each call is appended as its object kind and DISPID, the optional
 * `before` hook runs, and only then is the call forwarded. Count tallies the log afterwards.
 */
#include "tests/store/call_log.h"

#include "platform/rdo/dispids.h"

#include <algorithm>

namespace {
using rdo::ObjectKind;
namespace id = rdo::dispid;

// The kind of object a call of an object of kind `owner` hands out.
ObjectKind ResultKind(ObjectKind owner, DISPID call)
{
    switch (owner) {
    // A session's SessionStores call yields the Stores collection; every other dispatch a session
    // returns is taken to be a Store.
    case ObjectKind::Session: return call == id::SessionStores ? ObjectKind::Stores : ObjectKind::Store;
    case ObjectKind::Stores: return ObjectKind::Store;
    case ObjectKind::Store: return ObjectKind::Folder;
    case ObjectKind::Folders: return ObjectKind::Folder;
    // FolderItems yields the Items collection; every other dispatch a folder returns is taken to
    // be its Folders collection.
    case ObjectKind::Folder: return call == id::FolderItems ? ObjectKind::Items : ObjectKind::Folders;
    case ObjectKind::Items: return ObjectKind::Item;
    case ObjectKind::Item: return ObjectKind::Attachments;
    case ObjectKind::Attachments:
    case ObjectKind::Attachment: return ObjectKind::Attachment;
    }
    // A kind outside the switch keeps the owner's kind.
    return owner;
}

class LoggingProxy : public CDispatchObject {
public:
    LoggingProxy(IDispatch* inner, ObjectKind kind, std::shared_ptr<CallLog> log)
        : m_inner(inner), m_kind(kind), m_log(std::move(log))
    {
    }

    HRESULT Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override
    {
        // The call is logged before it is forwarded, so calls the inner object fails are counted
        // too, and `before` runs before the inner object sees the call.
        m_log->calls.push_back({m_kind, dispid});
        if (m_log->before)
            m_log->before(m_kind, dispid);
        const HRESULT hr = m_inner->Invoke(dispid, iid, lcid, flags, params, result, excepInfo, argErr);
        // Only a successful call whose result holds a non-null dispatch is wrapped, and the
        // pointer in `result` is replaced, so the caller only ever holds the proxy. The child's
        // kind comes from this proxy's kind and the DISPID.
        if (SUCCEEDED(hr) && result && result->vt == VT_DISPATCH && result->pdispVal)
            result->pdispVal = new LoggingProxy(result->pdispVal, ResultKind(m_kind, dispid), m_log);
        return hr;
    }

private:
    // Releases the wrapped object once the proxy goes away; the destructor is private, so outside
    // code cannot delete the proxy directly.
    ~LoggingProxy() override { m_inner->Release(); }

    IDispatch* m_inner;
    ObjectKind m_kind;
    // Shared by the factory and every proxy it spawns, so all calls land in one log.
    std::shared_ptr<CallLog> m_log;
};
} // namespace

size_t CallLog::Count(rdo::ObjectKind kind, DISPID dispid) const
{
    // A call counts only when both its kind and its DISPID match.
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.kind == kind && c.id == dispid; }));
}

IDispatch* CallLoggingFactory::operator()() const
{
    IDispatch* session = m_inner();
    // A null session from the inner factory is passed through unwrapped.
    return session ? new LoggingProxy(session, ObjectKind::Session, m_log) : nullptr;
}
