/*
 * Answers automation calls as a scriptable spreadsheet application would, and journals each call
 * as one text line in the shared FakeExcelState. Names get DISPIDs from a growing table in the
 * state. Invoke formats the call, fails it if its "Label.Member" is listed in failCalls, and
 * otherwise lets Answer fill the result. Answer returns new objects labelled by what they stand
 * for, such as "Sheet2" or "Cell(4,2)", so later calls on them are journalled under that label.
 * Tests read and clear the journal with Take.
 */
#include "fake_excel.h"

#include <algorithm>
#include <cstdio>

namespace {
std::string Narrow(const wchar_t* text, size_t length)
{
    return std::string(wxString(text, length).utf8_str());
}

// Renders an argument as "TYPE:value" for the journal. A true VT_BOOL prints as "BOOL:-1" because
// VARIANT_TRUE is -1, and an object argument prints its label when it is one of these fakes.
std::string Describe(const VARIANT& v)
{
    char buffer[64];
    switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I2: return "I2:" + std::to_string(v.iVal);
    case VT_I4: return "I4:" + std::to_string(v.lVal);
    // %g drops a zero fraction, so a cell row of 4.0 prints as "R8:4".
    case VT_R8: std::snprintf(buffer, sizeof buffer, "R8:%g", v.dblVal); return buffer;
    case VT_BOOL: return "BOOL:" + std::to_string(v.boolVal);
    case VT_BSTR: return "BSTR:" + Narrow(v.bstrVal, SysStringLen(v.bstrVal));
    case VT_DISPATCH: {
        auto* fake = dynamic_cast<FakeExcelObject*>(v.pdispVal);
        return "DISPATCH:" + (fake ? fake->Label() : std::string("?"));
    }
    default: return "VT" + std::to_string(v.vt);
    }
}

// "Value" of a described argument: what follows the type.
std::string Payload(const std::string& described) { return described.substr(described.find(':') + 1); }

// Works in bijective base 26: 1 gives "A", 26 gives "Z", and 27 gives "AA" because (27-1)%26 = 0
// yields 'A' and (27-1)/26 = 1 yields another 'A'. Zero or less gives "".
std::string ColumnName(int column)
{
    std::string name;
    for (; column > 0; column = (column - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
    return name;
}

void ReturnObjectNamed(const std::shared_ptr<FakeExcelState>& state, VARIANT* result, const std::string& label)
{
    ReturnObject(result, new FakeExcelObject(state, label));
}
} // namespace

// The DISPID is the name's position plus one, so the first name gets 1 and 0 is never handed out.
// A name seen before gets its earlier id back.
DISPID FakeExcelState::IdOf(const std::string& name)
{
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        it = names.insert(names.end(), name);
    return static_cast<DISPID>(it - names.begin()) + 1;
}

std::vector<std::string> FakeExcelState::Take()
{
    std::vector<std::string> lines;
    lines.swap(journal);
    return lines;
}

HRESULT FakeExcelObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    // Only the member name, the first of names, is checked against failNames. The named-argument
    // names after it still get ids from the same table, which lets Invoke print them.
    const std::string member = Narrow(names[0], wcslen(names[0]));
    if (m_state->failNames.count(m_label + "." + member)) {
        m_state->journal.push_back(m_label + "." + member + " unknown name");
        return DISP_E_UNKNOWNNAME;
    }
    for (UINT i = 0; i < count; ++i)
        ids[i] = m_state->IdOf(Narrow(names[i], wcslen(names[i])));
    return S_OK;
}

HRESULT FakeExcelObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO*, UINT*)
{
    // Reverses IdOf's plus-one mapping.
    const std::string member = m_state->names.at(static_cast<size_t>(id - 1));
    std::string line = m_label + "." + member;
    std::vector<std::string> positional;
    if (flags == DISPATCH_PROPERTYPUT) {
        // A put counts as well formed only with exactly one argument, named DISPID_PROPERTYPUT,
        // and no result pointer; anything else is journalled as NOT-AS-A-PUT.
        const bool wellFormed = params->cArgs == 1 && params->cNamedArgs == 1 &&
                                params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT && result == nullptr;
        line += wellFormed ? " put " + Describe(params->rgvarg[0]) : " put NOT-AS-A-PUT";
    } else {
        // Flags are compared exactly, so a combined method-and-get call is journalled as " flags".
        line += flags == DISPATCH_METHOD ? " method" : flags == DISPATCH_PROPERTYGET ? " get" : " flags";
        for (UINT i = 0; i < params->cNamedArgs; ++i)
            line += " " + m_state->names.at(static_cast<size_t>(params->rgdispidNamedArgs[i] - 1)) + "=" +
                    Describe(params->rgvarg[i]);
        // The positional arguments sit after the named ones in rgvarg, stored last-first. Walking
        // from cArgs-1 down restores the callee's order, so Cells(4, 2) reads "(R8:4, R8:2)".
        for (UINT i = params->cArgs; i > params->cNamedArgs; --i)
            positional.push_back(Describe(params->rgvarg[i - 1]));
        if (!positional.empty()) {
            line += " (";
            for (size_t i = 0; i < positional.size(); ++i)
                line += (i ? ", " : "") + positional[i];
            line += ")";
        }
    }
    const bool fail = m_state->failCalls.count(m_label + "." + member) > 0;
    m_state->journal.push_back(line + (fail ? " -> fails" : ""));
    // A failed call returns before Answer, so result is left untouched.
    if (fail)
        return DISP_E_EXCEPTION;
    Answer(member, positional, result);
    return S_OK;
}

void FakeExcelObject::Answer(const std::string& member, const std::vector<std::string>& positional, VARIANT* result)
{
    auto& s = m_state;
    if (member == "Version") {
        // With versionIsText off, the version comes back as the number 16 rather than text.
        s->versionIsText ? ReturnString(result, wxString::FromUTF8(s->version)) : ReturnLong(result, 16);
    } else if (member == "Workbooks" || member == "ActiveCell" || member == "Font" || member == "Hyperlinks") {
        ReturnObjectNamed(s, result, member);
    } else if (member == "Add" && m_label == "Workbooks") {
        ReturnObjectNamed(s, result, "Workbook");
    } else if (member == "Add" && m_label == "Sheets") {
        // Adding a sheet raises worksheetCount, which Count reports, and returns an object
        // labelled "NewSheet".
        ++s->worksheetCount;
        ReturnObjectNamed(s, result, "NewSheet");
    } else if (member == "Worksheets" || member == "Sheets") {
        // An indexed lookup such as Sheets(I4:2) yields "Sheet2", while an unindexed one yields
        // the collection labelled by its member.
        ReturnObjectNamed(s, result, positional.empty() ? member : "Sheet" + Payload(positional[0]));
    } else if (member == "Count") {
        s->countIsLong ? ReturnLong(result, s->worksheetCount) : ReturnString(result, "many");
    } else if (member == "Cells" && positional.size() == 2) {
        ReturnObjectNamed(s, result, "Cell(" + Payload(positional[0]) + "," + Payload(positional[1]) + ")");
    } else if (member == "Select" && m_label.rfind("Cell(", 0) == 0) {
        // Selecting a cell remembers its label. Other Select calls, such as on a sheet, change
        // nothing.
        s->selectedCell = m_label;
    } else if (member == "Address") {
        int row = 0;
        int column = 0;
        // The remembered label is parsed back, so after selecting Cell(4,2) the address is "$B$4".
        std::sscanf(s->selectedCell.c_str(), "Cell(%d,%d)", &row, &column);
        if (s->addressIsText)
            ReturnString(result, wxString::Format("$%s$%d", ColumnName(column), row));
        else
            ReturnLong(result, 0);
    } else if (member == "Range" && positional.size() == 2) {
        ReturnObjectNamed(s, result, "Range(" + Payload(positional[0]) + "," + Payload(positional[1]) + ")");
    }
}
