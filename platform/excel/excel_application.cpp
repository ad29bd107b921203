// The upper objects of the server: Application, Workbooks, Workbook and the sheet collections.
#include "excel_objects.h"
#include "excel_server.h"
#include "xlsx_file.h"

#include "platform/com/class_registry.h"
#include "platform/shell/shell.h"

#include <wx/filename.h>

using xl::Call;
using xl::ReadAddressText;
using xl::ReadText;
using xl::ReadWhole;

namespace {
constexpr long kTemplateWorksheet = -4167;    // a workbook of one worksheet
constexpr long kFormatOpenXmlWorkbook = 51;   // .xlsx, the one format this server writes

// Each enum numbers the DISPIDs of one object's members, matching its Members table. The values
// repeat between objects because each Invoke reads only its own.
enum : DISPID { kVersion = 1, kVisible, kWorkbooks, kActiveCell };
enum : DISPID { kAdd = 1 };
enum : DISPID { kWorksheets = 1, kSheets, kSaveAs, kSave };
// kItem is DISPID_VALUE, so a call of a collection's default member, such as Worksheets(2),
// reaches Item.
enum : DISPID { kItem = DISPID_VALUE, kCount = 1, kSheetsAdd };
} // namespace

// --- Application -------------------------------------------------------------------------------

IDispatch* CreateSpreadsheetApplication() { return new CXlApplication; }

// Makes the progId creatable through the class registry, with CreateSpreadsheetApplication making
// each new object.
void RegisterSpreadsheetServer() { RegisterAutomationClass(L"Excel.Application", CreateSpreadsheetApplication); }

// This runs when the last reference goes. Since each child object holds a reference on the
// application, no object of the server remains at that point.
CXlApplication::~CXlApplication()
{
    // What a save left pending is written before anything reads the files; nobody is left to
    // hear of a failure.
    for (const auto& book : m_model.workbooks) {
        wxString ignored;
        // The failure text is dropped because there is no caller left to report it to.
        xl::WritePendingSave(*book, ignored);
    }
    // An invisible application opens nothing. A visible one hands each workbook that was saved to
    // the desktop shell.
    if (!m_model.visible)
        return;
    for (const auto& book : m_model.workbooks)
        if (book->WasSaved())
            shell::OpenFileWithDesktop(std::string(book->Path().fn_str()));
}

const std::vector<DispMember>& CXlApplication::Members() const
{
    static const std::vector<DispMember> members = {
        {L"Version", kVersion, {}},
        {L"Visible", kVisible, {}},
        {L"Workbooks", kWorkbooks, {}},
        {L"ActiveCell", kActiveCell, {}},
    };
    return members;
}

HRESULT CXlApplication::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* excep, UINT*)
{
    const Call call(flags, params, result, excep);
    // Visible is the one writable property here, so its put is handled before the rule that
    // everything else is a get. When PutBool fails, the model keeps its old value.
    if (id == kVisible && call.IsPut()) {
        bool visible = false;
        const HRESULT hr = call.PutBool(visible);
        if (SUCCEEDED(hr))
            m_model.visible = visible;
        return hr;
    }
    // Refuses a put and any argument for every remaining member.
    if (HRESULT hr = call.CheckGet(0); FAILED(hr))
        return hr;
    switch (id) {
    case kVersion:
        return ReturnString(result, "16.0");
    case kVisible:
        return ReturnBool(result, m_model.visible);
    case kWorkbooks:
        // Each get makes a new collection object, and through CXlChild each holds its own
        // reference on this application.
        return ReturnObject(result, new CXlWorkbooks(this));
    case kActiveCell: {
        // The active workbook is held only as a raw pointer. It is looked up among the owned
        // workbooks to get the shared_ptr a range needs to keep the book alive. When no entry
        // matches, the same error is answered as for no active workbook.
        xl::Workbook* book = m_model.active;
        if (!book)
            return call.Fail("There is no active workbook.");
        for (const auto& b : m_model.workbooks) {
            if (b.get() == book) {
                // shared_from_this turns the raw active-sheet pointer back into a shared owner, so
                // the range keeps the sheet alive. The range covers one cell, with first equal to
                // last.
                auto sheet = b->ActiveSheet()->shared_from_this();
                const xl::CellRef cell = sheet->ActiveCell();
                return ReturnObject(result, new CXlRange(this, XlPlace{b, sheet, xl::Area{cell, cell}}));
            }
        }
        return call.Fail("There is no active workbook.");
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// --- Workbooks ---------------------------------------------------------------------------------

const std::vector<DispMember>& CXlWorkbooks::Members() const
{
    static const std::vector<DispMember> members = {{L"Add", kAdd, {L"Template"}}};
    return members;
}

HRESULT CXlWorkbooks::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excep, UINT*)
{
    const Call call(flags, params, result, excep);
    // Add is the only member.
    if (id != kAdd)
        return DISP_E_MEMBERNOTFOUND;
    // Add takes at most its one Template parameter.
    if (HRESULT hr = call.CheckGet(1); FAILED(hr))
        return hr;
    // When Template is absent, a worksheet workbook is made. A text template, which names a file,
    // fails. A number must be exactly kTemplateWorksheet.
    if (const VARIANT* templ = call.Arg(0)) {
        long kind = 0;
        if (templ->vt == VT_BSTR)
            return call.Fail("This server makes workbooks from no template file.");
        if (HRESULT hr = ReadWhole(templ, kind); FAILED(hr))
            return hr;
        if (kind != kTemplateWorksheet)
            return call.Fail("This server makes worksheet workbooks only.");
    }
    auto& app = App();
    // Names count up over the application's life: after Book1 and Book2, the next Add makes Book3.
    auto book = std::make_shared<xl::Workbook>(wxString::Format("Book%d", app.nextBookNumber++));
    app.workbooks.push_back(book);
    // The new workbook becomes active. Worksheet Select and Range Select later require that.
    app.active = book.get();
    return ReturnObject(result, new CXlWorkbook(m_app, book));
}

// --- Workbook ----------------------------------------------------------------------------------

const std::vector<DispMember>& CXlWorkbook::Members() const
{
    static const std::vector<DispMember> members = {
        {L"Worksheets", kWorksheets, {L"Index"}},
        {L"Sheets", kSheets, {L"Index"}},
        {L"SaveAs",
         kSaveAs,
         {L"FileName", L"FileFormat", L"Password", L"WriteResPassword", L"ReadOnlyRecommended", L"CreateBackup"}},
        {L"Save", kSave, {}},
    };
    return members;
}

HRESULT CXlWorkbook::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excep, UINT*)
{
    const Call call(flags, params, result, excep);
    switch (id) {
    // Worksheets and Sheets answer alike. With an index, they return the sheet itself through
    // CXlSheets::Item; without one, they return the collection.
    case kWorksheets:
    case kSheets:
        if (HRESULT hr = call.CheckGet(1); FAILED(hr))
            return hr;
        if (const VARIANT* index = call.Arg(0))
            return CXlSheets::Item(m_app, m_book, index, result);
        return ReturnObject(result, new CXlSheets(m_app, m_book));
    case kSaveAs:
        if (HRESULT hr = call.CheckGet(6); FAILED(hr))
            return hr;
        return SaveAs(call);
    case kSave:
        if (HRESULT hr = call.CheckGet(0); FAILED(hr))
            return hr;
        // Save needs a path from an earlier SaveAs. It then writes only when due, while SaveAs
        // always writes.
        if (!m_book->WasSaved())
            return call.Fail("The workbook has no file yet: save it with SaveAs first.");
        return Save(call, m_book->Path(), false);
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// Arguments are read in the table's order: FileName, FileFormat, Password, WriteResPassword,
// ReadOnlyRecommended, CreateBackup. An option the server cannot honour is refused only when it
// asks for something. Its default is accepted, e.g. an empty password or a false flag.
HRESULT CXlWorkbook::SaveAs(const Call& call)
{
    wxString fileName;
    if (HRESULT hr = ReadText(call.Arg(0), fileName); FAILED(hr))
        return hr;
    if (const VARIANT* format = call.Arg(1)) {
        long value = 0;
        if (HRESULT hr = ReadWhole(format, value); FAILED(hr))
            return hr;
        if (value != kFormatOpenXmlWorkbook)
            return call.Fail("This server writes .xlsx workbooks only.");
    }
    // Positions 2 and 3 are the two passwords. A text password with any content fails; an empty
    // one passes.
    for (UINT p : {2u, 3u}) {
        wxString password;
        if (const VARIANT* v = call.Arg(p)) {
            if (HRESULT hr = ReadText(v, password); FAILED(hr))
                return hr;
            if (!password.empty())
                return call.Fail("This server cannot protect a workbook with a password.");
        }
    }
    // Positions 4 and 5 are ReadOnlyRecommended and CreateBackup. They are read as booleans, and
    // true fails.
    for (UINT p : {4u, 5u}) {
        bool flag = false;
        if (const VARIANT* v = call.Arg(p)) {
            if (HRESULT hr = ReadBool(v, flag); FAILED(hr))
                return hr;
            if (flag)
                return call.Fail("This server keeps no backup and recommends no read-only opening.");
        }
    }
    // Checked after the other arguments, so a wrongly typed option is reported before a missing
    // name.
    if (fileName.empty())
        return call.Fail("No file name was given.");
    // A relative name is made absolute against the current directory. The stored path then still
    // leads to the file for a later Save and for the desktop opening.
    return Save(call, wxFileName(fileName).GetAbsolutePath(), true);
}

// Path and saved state are set only after the write succeeds, so a failed SaveAs leaves the
// earlier path for a later Save. Success answers true.
HRESULT CXlWorkbook::Save(const Call& call, const wxString& path, bool whole)
{
    wxString why;
    if (!(whole ? xl::SaveXlsx(*m_book, path, why) : xl::SaveXlsxWhenDue(*m_book, path, why)))
        return call.Fail("Cannot save the workbook: " + why);
    m_book->SetPath(path);
    m_book->SetSaved();
    return ReturnBool(call.Result(), true);
}

// --- Worksheets and Sheets ---------------------------------------------------------------------

const std::vector<DispMember>& CXlSheets::Members() const
{
    static const std::vector<DispMember> members = {
        {L"Item", kItem, {L"Index"}},
        {L"Count", kCount, {}},
        {L"Add", kSheetsAdd, {L"Before", L"After", L"Count", L"Type"}},
    };
    return members;
}

// The index is 1-based: n is checked against 1..size and SheetAt gets n-1. Worksheets(1) gives the
// first sheet, and 0 gives DISP_E_BADINDEX. An index too large to read also counts as a bad index
// rather than an overflow.
HRESULT CXlSheets::Item(CXlApplication* app, const std::shared_ptr<xl::Workbook>& book, const VARIANT* index,
                        VARIANT* result)
{
    long n = 0;
    if (HRESULT hr = ReadWhole(index, n); FAILED(hr))
        return hr == DISP_E_OVERFLOW ? DISP_E_BADINDEX : hr;
    if (n < 1 || static_cast<size_t>(n) > book->Sheets().size())
        return DISP_E_BADINDEX;
    return ReturnObject(result, new CXlWorksheet(app, book, book->SheetAt(static_cast<size_t>(n - 1))));
}

HRESULT CXlSheets::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* excep, UINT*)
{
    const Call call(flags, params, result, excep);
    switch (id) {
    case kItem:
        if (HRESULT hr = call.CheckGet(1); FAILED(hr))
            return hr;
        return Item(m_app, m_book, call.Arg(0), result);
    case kCount:
        if (HRESULT hr = call.CheckGet(0); FAILED(hr))
            return hr;
        return ReturnLong(result, static_cast<int32_t>(m_book->Sheets().size()));
    // Each of Before, After, Count or Type, when passed, fails the call, so only the default
    // placement is ever made.
    case kSheetsAdd: {
        if (HRESULT hr = call.CheckGet(4); FAILED(hr))
            return hr;
        for (UINT p = 0; p < 4; ++p)
            if (call.Arg(p))
                return call.Fail("This server adds a sheet only in front of the active one.");
        // As the spreadsheet application does: in front of the active sheet, which it becomes.
        const int at = std::max(0, m_book->IndexOf(m_book->ActiveSheet()));
        auto sheet = m_book->InsertSheet(static_cast<size_t>(at));
        // The new sheet becomes active before it is returned, so a second Add goes in front of
        // this one.
        m_book->Activate(sheet.get());
        return ReturnObject(result, new CXlWorksheet(m_app, m_book, sheet));
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
