// The session and the collection of its stores.
#include "platform/rdo/dispids.h"
#include "platform/rdo/objects.h"
#include "platform/rdo/server.h"
#include "platform/rdo/server_object.h"

#include <algorithm>
#include <string>

namespace rdo {

namespace {
// Each entry gives the member's dispid, its kind and the variant types of its arguments in order;
// Logon takes six, OpenStoreByID two, the rest none or a fourth field set to true.
const std::vector<MemberDef> kSessionMembers = {
    {dispid::SessionIsLoggedOn, kGet, {}},
    // Profile name, password, show dialog, new session, parent window, no mailbox.
    {dispid::SessionLogon, kMethod, {VT_BSTR, VT_BSTR, VT_BOOL, VT_BOOL, VT_I4, VT_BOOL}},
    {dispid::SessionStores, kGet, {}, true},
    {dispid::SessionOpenStoreByID, kMethod, {VT_BSTR, VT_I4}, true},
    {dispid::SessionLogoff, kMethod, {}},
};

const std::vector<MemberDef> kStoresMembers = {
    {dispid::StoresCount, kGet, {}},
    {dispid::StoresItem, kGet, {VT_I4}, true},
};

class SessionObject : public ServerObject {
public:
    explicit SessionObject(SessionOpener opener)
        : ServerObject(ObjectKind::Session, kSessionMembers, nullptr), m_opener(std::move(opener))
    {
    }

protected:
    // Members other than IsLoggedOn and Logon need a logged-on session and throw BackendError
    // through LoggedOn before one.
    HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) override
    {
        switch (id) {
        case dispid::SessionIsLoggedOn: return ReturnBool(result, m_source != nullptr);
        case dispid::SessionLogon:
            // A second logon keeps the first.
            if (!m_source) {
                // An empty opener is treated like one that opened nothing: the logon throws and
                // m_source stays null, so a later Logon can try again.
                auto source = m_opener ? m_opener() : nullptr;
                if (!source)
                    throw BackendError("the logon opened no session");
                m_source = std::move(source);
                // The hook comes from the source just stored; Logoff clears it before the source
                // is released.
                SetHook(HookOf(m_source));
            }
            return S_OK;
        // LoggedOn has already thrown when there is no source, so NewStoresObject gets a non-null
        // session and never returns null here.
        case dispid::SessionStores: return ReturnObject(result, NewStoresObject(LoggedOn()));
        case dispid::SessionOpenStoreByID: {
            auto store = LoggedOn()->StoreById(args.Text(0));
            if (!store)
                throw BackendError("no store of the session has the ID " + std::string(args.Text(0).utf8_str()));
            return ReturnObject(result, NewStoreObject(std::move(store)));
        }
        // Logoff while logged off clears again and still answers S_OK.
        case dispid::SessionLogoff:
            // Objects handed out keep what they need of the session.
            SetHook(nullptr);
            m_source.reset();
            return S_OK;
        }
        // Any dispid not in the switch ends here.
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Returns a reference to the member, so nothing is copied until a callee takes the pointer by
    // value.
    const std::shared_ptr<SessionSource>& LoggedOn() const
    {
        if (!m_source)
            throw BackendError("the session is not logged on");
        return m_source;
    }

    SessionOpener m_opener;
    std::shared_ptr<SessionSource> m_source; // set while logged on
};

class StoresObject : public SourceObject<SessionSource> {
public:
    explicit StoresObject(std::shared_ptr<SessionSource> session)
        : SourceObject(ObjectKind::Stores, kStoresMembers, std::move(session))
    {
    }

protected:
    HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) override
    {
        switch (id) {
        // A negative count from the source is reported as 0.
        case dispid::StoresCount: return ReturnLong(result, std::max(0, m_source->StoreCount()));
        case dispid::StoresItem: {
            // The argument goes through CollectionIndex with the current count before Store is
            // asked for that index.
            const int index = CollectionIndex(args.Long(0), m_source->StoreCount(), "store");
            return ReturnObject(result, NewStoreObject(m_source->Store(index)));
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};
} // namespace

// A null session gives a null dispatch pointer rather than an object without a source.
IDispatch* NewStoresObject(std::shared_ptr<SessionSource> session)
{
    return session ? new StoresObject(std::move(session)) : nullptr;
}

// The session starts logged off; the opener is called only at the first Logon.
IDispatch* NewSessionObject(SessionOpener opener) { return new SessionObject(std::move(opener)); }

} // namespace rdo
