// A stand-in for the spreadsheet application that answers every member name and writes each call
// it receives to a shared journal, one line a call, for tests of the automation engine:
//   Workbooks.Add method Template=I2:-4167
//   Sheet1.Cells get (R8:4, R8:2)          positional arguments in the callee's order
//   Cell(4,2).Value put BSTR:text          a put as the engine must send it
#pragma once

#include "platform/com/dispatch_object.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

struct FakeExcelState {
    std::vector<std::string> journal;
    std::set<std::string> failNames; // "Label.Member" whose GetIDsOfNames fails
    std::set<std::string> failCalls; // "Label.Member" whose Invoke fails
    std::string version = "16.0";
    bool versionIsText = true;
    int worksheetCount = 1;
    bool countIsLong = true;
    bool addressIsText = true;
    std::string selectedCell = "Cell(1,1)";
    std::vector<std::string> names; // index = DISPID

    DISPID IdOf(const std::string& name);
    std::vector<std::string> Take();
};

class FakeExcelObject : public CDispatchObject {
public:
    FakeExcelObject(std::shared_ptr<FakeExcelState> state, std::string label)
        : m_state(std::move(state)), m_label(std::move(label))
    {
    }
    const std::string& Label() const { return m_label; }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override;

private:
    void Answer(const std::string& member, const std::vector<std::string>& positional, VARIANT* result);
    std::shared_ptr<FakeExcelState> m_state;
    std::string m_label;
};

// Factory for the class registry: every object made shares state.
inline auto FakeExcelFactory(std::shared_ptr<FakeExcelState> state)
{
    return [state]() -> IDispatch* { return new FakeExcelObject(state, "Application"); };
}
