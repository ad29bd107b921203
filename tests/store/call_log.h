// Stands between the store reader and a test's store server: records every call by the kind of
// object called and its DISPID, and lets a test act just before a chosen call (to request a stop
// in the middle of an item, say).
#pragma once

#include "platform/com/dispatch_object.h"
#include "platform/rdo/call_hook.h"

#include <functional>
#include <memory>
#include <vector>

struct CallLog {
    struct Call {
        rdo::ObjectKind kind;
        DISPID id;
    };
    std::vector<Call> calls;
    std::function<void(rdo::ObjectKind, DISPID)> before;

    size_t Count(rdo::ObjectKind kind, DISPID id) const;
};

// A class factory that wraps the sessions of another factory, and every object they hand out.
class CallLoggingFactory {
public:
    CallLoggingFactory(std::function<IDispatch*()> inner, std::shared_ptr<CallLog> log)
        : m_inner(std::move(inner)), m_log(std::move(log))
    {
    }
    IDispatch* operator()() const;

private:
    std::function<IDispatch*()> m_inner;
    std::shared_ptr<CallLog> m_log;
};
