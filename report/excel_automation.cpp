/*
 * Keeps one out-of-process spreadsheet application, with its current workbook, active worksheet
 * and first worksheet, as held IDispatch references, and reaches every member by resolving its
 * name at call time. Each operation fills the shared argument queue (m_args, with names and
 * DISPIDs beside it) and calls Invoke through GetObject, Call or Put, which empty the queue
 * afterwards; callers clear it before queuing because every call uses the same queue. Objects
 * needed for one step live in Held and are released when the step returns, while the long-lived
 * ones are swapped with Replace. StartExcel must succeed first; NewWorkbook, then SelectWorksheet
 * or AddWorksheet, set the first and active sheets that the cell and range methods require.
 * Start-up failures are shown to the user in a message box; later ones only return false, null or
 * -1.
 */
#include "excel_automation.h"

#include "platform/com/class_registry.h"
#include "platform/ui/app_message_box.h"

#include <memory>

namespace {
constexpr short kTemplateWorksheet = -4167; // a workbook of one worksheet
constexpr DWORD kOleMajorVersion = 23;

// Tried in this order; the first that the registry knows is started.
const wchar_t* const kProgIds[] = {L"Excel.Application.10", L"Excel.Application.11", L"Excel.Application.12",
                                   L"Excel.Application.14", L"Excel.Application"};

// Deleter for Held: releases the one reference the pointer carries and passes over a null pointer.
struct ReleaseDispatch {
    void operator()(IDispatch* p) const
    {
        if (p)
            p->Release();
    }
};
// An object obtained for one operation only, released when the operation returns.
using Held = std::unique_ptr<IDispatch, ReleaseDispatch>;

// A box of its own, titled "Failed", with the error icon.
void ShowFailed(const wxString& text) { ui::AppMessageBox(text, wxOK | wxICON_ERROR, "Failed"); }
// The application's own box, with its title.
void ShowApplicationMessage(const wxString& text) { ui::AppMessageBox(text, wxOK); }

// Stores object in one of the long-lived slots, taking over the reference it carries, and releases
// whatever the slot held before; passing nullptr just empties the slot.
void Replace(IDispatch*& slot, IDispatch* object)
{
    if (slot)
        slot->Release();
    slot = object;
}
} // namespace

CExcelAutomation::CExcelAutomation()
{
    // Every slot starts as VT_EMPTY so that ClearArguments may run VariantClear on slots that were
    // never filled.
    for (auto& arg : m_args)
        VariantInit(&arg);
    for (int i = 0; i <= kMaxArgs; ++i) {
        m_dispIds[i] = DISPID_UNKNOWN;
        m_names[i] = nullptr;
    }
}

CExcelAutomation::~CExcelAutomation()
{
    // The four long-lived references are released first; clearing the queue then releases any
    // object or string still queued.
    for (IDispatch** held : {&m_pApplication, &m_pFirstSheet, &m_pWorkbook, &m_pActiveSheet})
        Replace(*held, nullptr);
    ClearArguments();
    // Every start-up that succeeded is balanced, also where StartExcel ran more than once.
    for (; m_oleInits > 0; --m_oleInits)
        OleUninitialize();
}

// --- start-up ----------------------------------------------------------------------------------

bool CExcelAutomation::InitOle()
{
    // The major build number is the upper 16 bits of CoBuildVersion; a mismatch is refused before
    // OleInitialize runs, so nothing is left to balance.
    if ((CoBuildVersion() >> 16) != kOleMajorVersion) {
        ShowFailed("Incorrect version of OLE libraries.");
        return false;
    }
    if (FAILED(OleInitialize(nullptr))) {
        ShowFailed("Cannot initialize OLE.");
        return false;
    }
    return true;
}

bool CExcelAutomation::StartExcel()
{
    if (!InitOle())
        return false;
    // Counted right after OleInitialize succeeds, even when creating the instance fails below, so
    // the destructor's OleUninitialize calls match the successful start-ups.
    ++m_oleInits;
    return CreateExcelInstance() && SetVisible(m_bVisible);
}

bool CExcelAutomation::CreateExcelInstance()
{
    // A second start keeps the instance already held and counts as success after telling the user.
    if (m_pApplication) {
        ShowApplicationMessage("Instance of Excel is Allready running.");
        return true;
    }
    CLSID clsid{};
    bool found = false;
    // The first ProgID the registry resolves to a CLSID wins; for example, if only
    // L"Excel.Application" is registered, the four versioned names fail and the last one is used.
    for (const wchar_t* progId : kProgIds) {
        if (SUCCEEDED(CLSIDFromProgID(progId, &clsid))) {
            found = true;
            break;
        }
    }
    if (!found) {
        ShowFailed("Microsoft Excel should be installed on the system to generate report in Excel format.");
        return false;
    }
    void* created = nullptr;
    // CLSCTX_LOCAL_SERVER asks for the application in its own process; the IDispatch reference
    // obtained is the one m_pApplication keeps until the destructor.
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created)) || !created) {
        ShowFailed("Cannot start an instance of Excel for Automation.");
        return false;
    }
    m_pApplication = static_cast<IDispatch*>(created);
    return true;
}

bool CExcelAutomation::SetVisible(bool visible)
{
    if (!m_pApplication) {
        ShowApplicationMessage("Setting visibility of an invalid Instance.");
        return false;
    }
    // A single positional VT_BOOL argument, which Put turns into the value of the property put.
    ClearArguments();
    AddBoolArgument(nullptr, visible);
    if (!Put(m_pApplication, L"Visible")) {
        ShowApplicationMessage("Failled while setting the visibility of instance.");
        return false;
    }
    return true;
}

// --- calls -------------------------------------------------------------------------------------

bool CExcelAutomation::Invoke(IDispatch* object, LPCOLESTR member, VARIANT* result, WORD flags, int options)
{
    // A null object fails before anything is resolved, and the queue is left as it was, without
    // the clearing that kClearAfterCall asks for; the same holds when name resolution fails.
    if (!object)
        return false;
    // m_names[0] is the member and m_names[1..m_nNamedArgs] are the names queued by NextSlot, so
    // one GetIDsOfNames call puts the member's DISPID in m_dispIds[0] and those of the named
    // arguments after it, in queue order.
    m_names[0] = const_cast<LPOLESTR>(member);
    if (FAILED(object->GetIDsOfNames(IID_NULL, m_names, static_cast<UINT>(1 + m_nNamedArgs), LOCALE_SYSTEM_DEFAULT,
                                     m_dispIds)))
        return false;
    // An old value in result is freed before the call writes into it.
    if (result)
        VariantClear(result);
    // For a put, the named DISPIDs that were resolved are replaced: the count becomes 1, the only
    // named DISPID is DISPID_PROPERTYPUT, and no result is requested.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        // The new value is the single argument, named as the value of a put.
        m_nNamedArgs = 1;
        m_dispIds[1] = DISPID_PROPERTYPUT;
        result = nullptr;
    }
    // rgdispidNamedArgs starts right after the member's DISPID, so it lines up with the queued
    // names; IDispatch reads rgvarg from the last parameter backwards, which is why callers queue
    // positional arguments last parameter first.
    DISPPARAMS params{m_args, m_dispIds + 1, static_cast<UINT>(m_nArgs), static_cast<UINT>(m_nNamedArgs)};
    EXCEPINFO excep{};
    UINT argErr = 0;
    const HRESULT hr = object->Invoke(m_dispIds[0], IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, result, &excep,
                                      &argErr);
    // Clearing frees every queued string and releases every queued object, including references
    // handed over through AddDispatchArgument.
    if (options & kClearAfterCall)
        ClearArguments();
    ClearExcepInfo(&excep);
    return SUCCEEDED(hr);
}

IDispatch* CExcelAutomation::GetObject(IDispatch* object, LPCOLESTR member, WORD flags)
{
    VARIANT result;
    VariantInit(&result);
    // Success needs a call that worked and a non-null VT_DISPATCH answer; any other answer, such
    // as a number or an empty variant, is cleared and reported as null.
    if (!Invoke(object, member, &result, flags, kClearAfterCall) || result.vt != VT_DISPATCH || !result.pdispVal) {
        VariantClear(&result);
        return nullptr;
    }
    return result.pdispVal; // the reference moves to the caller
}

bool CExcelAutomation::Call(IDispatch* object, LPCOLESTR member, WORD flags)
{
    VARIANT result;
    VariantInit(&result);
    // The answer is cleared at once, so any object the member returns is released here.
    const bool ok = Invoke(object, member, &result, flags, kClearAfterCall);
    VariantClear(&result);
    return ok;
}

bool CExcelAutomation::Put(IDispatch* object, LPCOLESTR member)
{
    // The queue is always cleared afterwards, so the queued value is freed whether the property
    // was set or refused.
    return Invoke(object, member, nullptr, DISPATCH_PROPERTYPUT, kClearAfterCall);
}

// --- the argument queue ------------------------------------------------------------------------

void CExcelAutomation::ClearArguments()
{
    // All kMaxArgs slots are cleared, not only the first m_nArgs; this is valid because unused
    // slots stay VT_EMPTY.
    for (auto& arg : m_args)
        VariantClear(&arg); // frees a BSTR, releases an object, resets to VT_EMPTY
    m_nArgs = 0;
    m_nNamedArgs = 0;
}

VARIANTARG* CExcelAutomation::NextSlot(LPCOLESTR name)
{
    // Example: once ten arguments are queued, an eleventh gets null and its Add method returns
    // false; a name takes index 1 + m_nNamedArgs of m_names, which is at most kMaxArgs.
    if (m_nArgs >= kMaxArgs || (name && m_nNamedArgs >= kMaxArgs))
        return nullptr;
    // The name pointer is stored, not copied, so it must outlive the call; every caller here
    // passes a literal or nullptr.
    if (name)
        m_names[1 + m_nNamedArgs++] = const_cast<LPOLESTR>(name);
    // Named and positional arguments share one sequence, so named ones must be queued before any
    // positional one for each value to sit at the same index as its DISPID.
    return &m_args[m_nArgs++];
}

bool CExcelAutomation::AddDispatchArgument(LPCOLESTR name, IDispatch* value)
{
    VARIANTARG* slot = NextSlot(name);
    if (!slot) {
        if (value)
            value->Release(); // the reference was handed over: refused, it must not leak
        return false;
    }
    // On success the queue keeps value's reference until ClearArguments releases it.
    slot->vt = VT_DISPATCH;
    slot->pdispVal = value;
    return true;
}

bool CExcelAutomation::AddShortArgument(LPCOLESTR name, short value)
{
    VARIANTARG* slot = NextSlot(name);
    if (!slot)
        return false;
    slot->vt = VT_I2;
    slot->iVal = value;
    return true;
}

bool CExcelAutomation::AddBoolArgument(LPCOLESTR name, bool value)
{
    VARIANTARG* slot = NextSlot(name);
    if (!slot)
        return false;
    slot->vt = VT_BOOL;
    slot->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
}

bool CExcelAutomation::AddDoubleArgument(LPCOLESTR name, double value)
{
    VARIANTARG* slot = NextSlot(name);
    if (!slot)
        return false;
    slot->vt = VT_R8;
    slot->dblVal = value;
    return true;
}

bool CExcelAutomation::AddStringArgument(LPCOLESTR name, const wxString& value)
{
    // The text is copied into a BSTR of exactly the wide length, so embedded null characters are
    // kept.
    const std::wstring wide = value.ToStdWstring();
    BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!text)
        return false;
    // The slot is requested after allocation, so when the queue is full the new BSTR is freed
    // here.
    VARIANTARG* slot = NextSlot(name);
    if (!slot) {
        SysFreeString(text);
        return false;
    }
    slot->vt = VT_BSTR;
    slot->bstrVal = text;
    return true;
}

// --- workbook and worksheets -------------------------------------------------------------------

bool CExcelAutomation::GetVersion(wxString& version)
{
    if (!m_pApplication)
        return false;
    ClearArguments();
    VARIANT result;
    VariantInit(&result);
    if (!Invoke(m_pApplication, L"Version", &result, DISPATCH_PROPERTYGET, kClearAfterCall))
        return false;
    // A Version answer that is not a BSTR still counts as success, with version left empty.
    version = result.vt == VT_BSTR ? wxString(result.bstrVal, SysStringLen(result.bstrVal)) : wxString();
    VariantClear(&result);
    return true;
}

IDispatch* CExcelAutomation::AddWorkbook(IDispatch* workbooks)
{
    ClearArguments();
    AddShortArgument(L"Template", kTemplateWorksheet);
    // The pointer returned is the one now kept in m_pWorkbook; the callers here only test it for
    // null.
    IDispatch* book = GetObject(workbooks, L"Add", DISPATCH_METHOD);
    if (book)
        Replace(m_pWorkbook, book);
    return book;
}

IDispatch* CExcelAutomation::GetWorksheet(int index)
{
    ClearArguments();
    // Worksheets with one positional index answers that single sheet; the index is passed as a
    // short.
    AddShortArgument(nullptr, static_cast<short>(index));
    return GetObject(m_pWorkbook, L"Worksheets");
}

IDispatch* CExcelAutomation::SelectedWorksheet(int index)
{
    // Held releases the sheet when Select fails, so only a selected sheet's reference reaches the
    // caller.
    Held sheet(GetWorksheet(index));
    if (!sheet || !Call(sheet.get(), L"Select", DISPATCH_PROPERTYGET))
        return nullptr;
    return sheet.release();
}

bool CExcelAutomation::NewWorkbook()
{
    if (!m_pApplication)
        return false;
    ClearArguments();
    Held workbooks(GetObject(m_pApplication, L"Workbooks"));
    if (!workbooks || !AddWorkbook(workbooks.get()))
        return false;
    IDispatch* first = GetWorksheet(1);
    if (!first)
        return false;
    // SetCellText and GetRange refuse to work until this slot is set, and only this method sets
    // it.
    Replace(m_pFirstSheet, first);
    return true;
}

int CExcelAutomation::GetWorksheetCount()
{
    if (!m_pWorkbook)
        return -1;
    ClearArguments();
    Held sheets(GetObject(m_pWorkbook, L"Worksheets"));
    if (!sheets)
        return -1;
    VARIANT result;
    VariantInit(&result);
    const bool ok = Invoke(sheets.get(), L"Count", &result, DISPATCH_PROPERTYGET, kClearAfterCall);
    // Only a VT_I4 Count is read; any other type gives -1, as a failed call does.
    const int count = ok && result.vt == VT_I4 ? result.lVal : -1;
    VariantClear(&result);
    return count;
}

bool CExcelAutomation::SelectWorksheet(int n)
{
    const int count = GetWorksheetCount();
    // A count of -1 refuses every n. Example: with a count of 3, n = 1 selects sheet index 3 (the
    // last) and n = 3 selects index 1.
    if (n < 1 || n > count)
        return false;
    IDispatch* sheet = SelectedWorksheet(count - n + 1);
    if (!sheet)
        return false;
    Replace(m_pActiveSheet, sheet);
    return true;
}

int CExcelAutomation::AddWorksheet()
{
    if (!m_pApplication)
        return -1;
    ClearArguments();
    Held workbooks(GetObject(m_pApplication, L"Workbooks"));
    if (!workbooks)
        return -1;
    // Without a workbook, the first one is created and its only sheet made active; m_pFirstSheet
    // stays unset on this path, and the count read afterwards is returned.
    if (!m_pWorkbook) {
        if (!AddWorkbook(workbooks.get()))
            return -1;
        IDispatch* sheet = GetWorksheet(1);
        if (!sheet)
            return -1;
        Replace(m_pActiveSheet, sheet);
        return GetWorksheetCount();
    }
    // The application adds a sheet in front of the active one: select the last sheet, add, and
    // move the new sheet behind the one that was last.
    Held last(SelectedWorksheet(GetWorksheetCount()));
    // A failed selection answers 0; every other failure answers -1.
    if (!last)
        return 0;
    ClearArguments();
    Held sheets(GetObject(m_pWorkbook, L"Sheets"));
    if (!sheets)
        return -1;
    ClearArguments();
    Held added(GetObject(sheets.get(), L"Add"));
    if (!added)
        return -1;
    // The temporary Held releases the sheet at the end of this statement; only whether the
    // selection worked is kept.
    if (!Held(SelectedWorksheet(GetWorksheetCount())))
        return 0;
    ClearArguments();
    last->AddRef(); // the queue takes over a reference of its own
    // After is the only argument and is named, so its value lines up with its DISPID; the queue's
    // reference is released when Call clears it, and last's own reference when last leaves scope.
    AddDispatchArgument(L"After", last.get());
    if (!Call(added.get(), L"Move", DISPATCH_PROPERTYGET))
        return -1;
    // The new sheet's reference moves to m_pActiveSheet, and the previously active sheet is
    // released.
    Replace(m_pActiveSheet, added.release());
    return GetWorksheetCount();
}

bool CExcelAutomation::SetSheetName(const wxString& name)
{
    if (!m_pActiveSheet)
        return false;
    ClearArguments();
    AddStringArgument(nullptr, name);
    // Only the active sheet is renamed; the name goes as one positional BSTR that Put turns into
    // the property's value.
    return Put(m_pActiveSheet, L"Name");
}

// --- cells and ranges --------------------------------------------------------------------------

IDispatch* CExcelAutomation::GetCell(double column, double row)
{
    // The queue is cleared here, so anything queued before GetCell is lost.
    ClearArguments();
    AddDoubleArgument(nullptr, column); // queued first: binds to the last parameter
    AddDoubleArgument(nullptr, row);
    // Example: GetCell(2, 5) queues 2 and then 5, which IDispatch passes as Cells(5, 2): row 5 of
    // the second column.
    return GetObject(m_pActiveSheet, L"Cells");
}

bool CExcelAutomation::SetCellText(double column, double row, const wxString& text)
{
    // An empty text is refused before any call, and so is any call made before NewWorkbook has set
    // the first sheet.
    if (!m_pFirstSheet || !m_pActiveSheet || text.empty())
        return false;
    // Formatted as text first, so the application keeps the value as it is, numbers included.
    const std::pair<LPCOLESTR, wxString> puts[] = {{L"NumberFormat", "@"}, {L"Value", text}};
    for (const auto& [member, value] : puts) {
        // The cell is fetched again on each pass because GetCell empties the queue the value goes
        // into; Held releases the cell when the pass ends.
        Held cell(GetCell(column, row));
        if (!cell)
            return false;
        ClearArguments();
        AddStringArgument(nullptr, value);
        if (!Put(cell.get(), member))
            return false;
    }
    return true;
}

bool CExcelAutomation::SelectedCellAddress(int column, int row, wxString& address)
{
    // Selecting the cell makes it the ActiveCell, whose Address is then read, so the address comes
    // in the application's own notation.
    Held cell(GetCell(column, row));
    if (!cell || !Call(cell.get(), L"Select", DISPATCH_PROPERTYGET))
        return false;
    ClearArguments();
    Held active(GetObject(m_pApplication, L"ActiveCell"));
    if (!active)
        return false;
    ClearArguments();
    VARIANT result;
    VariantInit(&result);
    const bool ok = Invoke(active.get(), L"Address", &result, DISPATCH_PROPERTYGET, kClearAfterCall) &&
                    result.vt == VT_BSTR;
    if (ok)
        address = wxString(result.bstrVal, SysStringLen(result.bstrVal));
    VariantClear(&result);
    return ok;
}

IDispatch* CExcelAutomation::GetRange(int c1, int r1, int c2, int r2)
{
    if (!m_pFirstSheet || !m_pActiveSheet)
        return nullptr;
    wxString first;
    wxString second;
    // Each corner is selected in turn and then the range they span, so a range method ends with
    // that range selected; the two addresses are the positional arguments of Range.
    if (!SelectedCellAddress(c1, r1, first) || !SelectedCellAddress(c2, r2, second))
        return nullptr;
    ClearArguments();
    AddStringArgument(nullptr, first);
    AddStringArgument(nullptr, second);
    Held range(GetObject(m_pActiveSheet, L"Range"));
    if (!range)
        return nullptr;
    ClearArguments();
    if (!Call(range.get(), L"Select", DISPATCH_PROPERTYGET))
        return nullptr;
    return range.release();
}

bool CExcelAutomation::MergeCells(int c1, int r1, int c2, int r2)
{
    Held range(GetRange(c1, r1, c2, r2));
    if (!range)
        return false;
    ClearArguments();
    AddBoolArgument(nullptr, true);
    return Put(range.get(), L"MergeCells");
}

template <typename QueueValue>
bool CExcelAutomation::PutFont(int c1, int r1, int c2, int r2, LPCOLESTR member, QueueValue queueValue)
{
    Held range(GetRange(c1, r1, c2, r2));
    if (!range)
        return false;
    ClearArguments();
    Held font(GetObject(range.get(), L"Font"));
    if (!font)
        return false;
    // queueValue runs only after the queue is emptied, so its value is the only argument of the
    // put on the Font object.
    ClearArguments();
    queueValue();
    return Put(font.get(), member);
}

bool CExcelAutomation::SetBold(int c1, int r1, int c2, int r2, bool bold)
{
    return PutFont(c1, r1, c2, r2, L"Bold", [&] { AddBoolArgument(nullptr, bold); });
}

bool CExcelAutomation::SetFontSize(int c1, int r1, int c2, int r2, int size)
{
    // size and index are narrowed to short; values outside the short range do not survive the
    // cast.
    return PutFont(c1, r1, c2, r2, L"Size", [&] { AddShortArgument(nullptr, static_cast<short>(size)); });
}

bool CExcelAutomation::SetFontName(int c1, int r1, int c2, int r2, const wxString& name)
{
    return PutFont(c1, r1, c2, r2, L"Name", [&] { AddStringArgument(nullptr, name); });
}

bool CExcelAutomation::SetFontColorIndex(int c1, int r1, int c2, int r2, int index)
{
    return PutFont(c1, r1, c2, r2, L"ColorIndex", [&] { AddShortArgument(nullptr, static_cast<short>(index)); });
}

bool CExcelAutomation::AddHyperlink(int c1, int r1, int c2, int r2, const wxString& address, const wxString& subAddress,
                                    const wxString& screenTip, const wxString& textToDisplay)
{
    Held range(GetRange(c1, r1, c2, r2));
    if (!range)
        return false;
    ClearArguments();
    // The collection belongs to the active sheet; the range only serves as the anchor.
    Held links(GetObject(m_pActiveSheet, L"Hyperlinks"));
    if (!links)
        return false;
    ClearArguments();
    // All five arguments are named, so their order only has to match m_names, which NextSlot
    // keeps; the range's reference passes to the queue and is released when Call clears it.
    AddStringArgument(L"TextToDisplay", textToDisplay);
    AddStringArgument(L"ScreenTip", screenTip);
    AddStringArgument(L"SubAddress", subAddress);
    AddStringArgument(L"Address", address);
    AddDispatchArgument(L"Anchor", range.release());
    return Call(links.get(), L"Add", DISPATCH_METHOD);
}

// --- files -------------------------------------------------------------------------------------

bool CExcelAutomation::SaveAs(const wxString& fileName, bool omitFormat, short format, const wxString& password,
                              const wxString& writeResPassword, bool readOnlyRecommended, bool createBackup)
{
    if (!m_pWorkbook)
        return false;
    ClearArguments();
    // Every argument is named; FileFormat is left out when omitFormat is set, so the application
    // chooses the format.
    AddBoolArgument(L"CreateBackup", createBackup);
    AddBoolArgument(L"ReadOnlyRecommended", readOnlyRecommended);
    AddStringArgument(L"WriteResPassword", writeResPassword);
    AddStringArgument(L"Password", password);
    AddStringArgument(L"FileName", fileName);
    if (!omitFormat)
        AddShortArgument(L"FileFormat", format);
    return Call(m_pWorkbook, L"SaveAs", DISPATCH_METHOD);
}

bool CExcelAutomation::Save()
{
    if (!m_pWorkbook)
        return false;
    ClearArguments();
    // Save takes no arguments, and the cleared queue sends none.
    return Call(m_pWorkbook, L"Save", DISPATCH_METHOD);
}
