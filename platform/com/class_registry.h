// Classes by ProgID, so the program can create its automation servers by name and tests can
// put a stand-in under the same name.
#pragma once

#include "automation.h"

#include <functional>

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;

// Makes a new object holding one reference, or null when it cannot.
using AutomationFactory = std::function<IDispatch*()>;

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// Every registered class is served in-process, whatever context the caller asks for.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// Registers (or replaces) the class under progId; returns its class identifier.
CLSID RegisterAutomationClass(LPCOLESTR progId, AutomationFactory factory);
void RevokeAutomationClass(LPCOLESTR progId);

// Puts a class under a ProgID for the life of the object and restores what was there before.
class ScopedAutomationClass {
public:
    ScopedAutomationClass(LPCOLESTR progId, AutomationFactory factory);
    ~ScopedAutomationClass();
    ScopedAutomationClass(const ScopedAutomationClass&) = delete;
    ScopedAutomationClass& operator=(const ScopedAutomationClass&) = delete;

private:
    std::wstring m_progId;
    bool m_hadPrevious = false;
    AutomationFactory m_previous;
};

// Per-thread OLE start-up for the length of a scope.
class ScopedOleInit {
public:
    ScopedOleInit() : m_hr(OleInitialize(nullptr)) {}
    ~ScopedOleInit()
    {
        if (SUCCEEDED(m_hr))
            OleUninitialize();
    }
    ScopedOleInit(const ScopedOleInit&) = delete;
    ScopedOleInit& operator=(const ScopedOleInit&) = delete;

private:
    HRESULT m_hr;
};
