// Server side of automation: reference counting, names to DISPIDs, and reading the arguments
// of a call, shared by the servers that stand in for the foreign automation libraries.
#pragma once

#include "automation.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

struct DispMember {
    const wchar_t* name;
    DISPID id;
    std::vector<const wchar_t*> params; // parameter names, for named arguments
};

class CDispatchObject : public IDispatch {
public:
    CDispatchObject();
    CDispatchObject(const CDispatchObject&) = delete;
    CDispatchObject& operator=(const CDispatchObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Names are looked up without regard to case, as automation does.
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;

    // Objects of every server alive in this process; tests use it to find leaked references.
    static long LiveObjects();

protected:
    virtual ~CDispatchObject();
    // The members this object answers by name; empty for objects reached by DISPID only.
    virtual const std::vector<DispMember>& Members() const;

private:
    std::atomic<ULONG> m_refs{1};
};

// Reads the arguments of one call: positional ones in the callee's order, named ones by DISPID.
class DispArgs {
public:
    explicit DispArgs(const DISPPARAMS* params) : m_params(params) {}
    UINT PositionalCount() const;
    // The i-th positional parameter (0 is the first), or null when it was not passed.
    const VARIANT* Positional(UINT i) const;
    const VARIANT* Named(DISPID id) const;
    // The value of a put.
    const VARIANT* PutValue() const { return Named(DISPID_PROPERTYPUT); }

private:
    const DISPPARAMS* m_params;
};

// Typed reads that fail with DISP_E_TYPEMISMATCH as a real server would.
HRESULT ReadLong(const VARIANT* v, int32_t& out);
HRESULT ReadDouble(const VARIANT* v, double& out);
HRESULT ReadBool(const VARIANT* v, bool& out);
HRESULT ReadString(const VARIANT* v, wxString& out);

// Results: each resets the VARIANT first (when one was asked for) and answers S_OK.
HRESULT ReturnLong(VARIANT* result, int32_t value);
HRESULT ReturnBool(VARIANT* result, bool value);
HRESULT ReturnDouble(VARIANT* result, double value);
HRESULT ReturnDate(VARIANT* result, DATE value);
HRESULT ReturnString(VARIANT* result, const wxString& text);
// Takes over one reference of object (null stands for "no object").
HRESULT ReturnObject(VARIANT* result, IDispatch* object);
// Fills EXCEPINFO and answers DISP_E_EXCEPTION: an error the object reports itself.
HRESULT ReturnError(EXCEPINFO* info, const wxString& source, const wxString& description, SCODE sc = E_FAIL);
