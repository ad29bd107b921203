/*
 * Keeps a process-wide table from lower-cased ProgID to a generated class identifier and a
 * factory, all behind one mutex. Each registration draws a fresh identifier from a counter, so
 * registering a name again changes its class identifier. CoCreateInstance finds the factory by
 * identifier, calls it outside the lock and hands back the interface QueryInterface returns.
 * ScopedAutomationClass remembers the factory it displaced and registers it again on destruction,
 * or removes the name if there was none.
 */
#include "class_registry.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <string>

namespace {
struct ClassEntry {
    CLSID clsid;
    AutomationFactory factory;
};

struct Registry {
    std::mutex lock;
    std::map<std::wstring, ClassEntry> byProgId; // key lower-cased: ProgIDs ignore case
    uint32_t nextId = 1;
};

Registry& TheRegistry()
{
    // Function-local static, constructed on first use with thread-safe initialisation.
    static Registry registry;
    return registry;
}

std::wstring Key(LPCOLESTR progId)
{
    // A null ProgID becomes the empty key.
    std::wstring key = progId ? progId : L"";
    for (auto& c : key)
        c = static_cast<wchar_t>(std::towlower(c));
    return key;
}

bool Lookup(LPCOLESTR progId, ClassEntry& out)
{
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.byProgId.find(Key(progId));
    if (it == r.byProgId.end())
        return false;
    // Copied out so the caller can use it after the lock is released.
    out = it->second;
    return true;
}
} // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    ClassEntry entry;
    if (!Lookup(progId, entry))
        return CO_E_CLASSSTRING;
    *clsid = entry.clsid;
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD /*context*/, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The calling thread must have called OleInitialize first.
    if (!IsOleInitialized())
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;

    AutomationFactory factory;
    {
        auto& r = TheRegistry();
        std::lock_guard guard(r.lock);
        // Linear scan, because the map is keyed by name, not identifier.
        for (auto& [name, entry] : r.byProgId) {
            if (entry.clsid == clsid) {
                factory = entry.factory;
                break;
            }
        }
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    // Called after the lock is released, so a factory may itself register or create classes
    // without deadlocking.
    IDispatch* created = factory();
    if (!created)
        return E_FAIL;
    HRESULT hr = created->QueryInterface(iid, object);
    // Drops the factory's own reference, leaving the caller only the one QueryInterface added.
    created->Release();
    return hr;
}

CLSID RegisterAutomationClass(LPCOLESTR progId, AutomationFactory factory)
{
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // operator[] inserts a new entry or reuses the existing one for this name.
    auto& entry = r.byProgId[Key(progId)];
    // Identifiers only need to be distinct inside this process.
    entry.clsid = CLSID{r.nextId++, 0x5045, 0x4C4D, {'P', 'E', 'L', 'M', 'A', 'R', 'I', 'N'}};
    entry.factory = std::move(factory);
    return entry.clsid;
}

void RevokeAutomationClass(LPCOLESTR progId)
{
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.byProgId.erase(Key(progId));
}

ScopedAutomationClass::ScopedAutomationClass(LPCOLESTR progId, AutomationFactory factory) : m_progId(progId)
{
    ClassEntry previous;
    // The old factory is restored, but under a newly drawn identifier.
    if (Lookup(progId, previous)) {
        m_hadPrevious = true;
        m_previous = previous.factory;
    }
    RegisterAutomationClass(progId, std::move(factory));
}

ScopedAutomationClass::~ScopedAutomationClass()
{
    if (m_hadPrevious)
        RegisterAutomationClass(m_progId.c_str(), m_previous);
    else
        RevokeAutomationClass(m_progId.c_str());
}
