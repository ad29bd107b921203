// The lower objects of the server: Worksheet, Range (cells), Font and Hyperlinks.
#include "excel_objects.h"

#include <cmath>
#include <cwctype>

using xl::Call;
using xl::ReadAddressText;
using xl::ReadText;
using xl::ReadWhole;

namespace {
// Cells one call may fill or format; a whole-sheet range would otherwise make billions of cells.
constexpr uint64_t kMaxCellsPerCall = 1u << 20;

// Each enum numbers the DISPIDs of one object's members, matching its Members table. The values
// repeat across objects because each Invoke reads only its own.
enum : DISPID { kName = 1, kCells, kRange, kSelect, kMove, kHyperlinks };
enum : DISPID { kRangeSelect = 1, kAddress, kValue, kNumberFormat, kMergeCells, kFont };
enum : DISPID { kBold = 1, kSize, kFontName, kColorIndex };
enum : DISPID { kLinksAdd = 1 };

// A range counts as on the active sheet only when two things hold. Its workbook must be the
// application's active one, and that workbook's active sheet must be the range's sheet.
bool IsActiveSheet(xl::AppModel& app, const XlPlace& place)
{
    return app.active == place.book.get() && place.book->ActiveSheet() == place.sheet.get();
}

HRESULT TooLarge(const Call& call) { return call.Fail("The range is too large for this server."); }

// Text as the spreadsheet takes it into a cell of a number format other than text: a plain
// decimal number becomes a number.
bool ParseNumber(const wxString& text, double& value)
{
    // Text with white space at either end stays text: " 12" is kept as text while "12" becomes the
    // number 12. ToCDouble reads in the C locale, so "1.5" means the same whatever the user's
    // locale. isfinite refuses spellings of infinity or NaN.
    if (text.empty() || std::iswspace(text[0].GetValue()) || std::iswspace(text.Last().GetValue()))
        return false;
    return text.ToCDouble(&value) && std::isfinite(value);
}
} // namespace

// --- Worksheet ---------------------------------------------------------------------------------

const std::vector<DispMember>& CXlWorksheet::Members() const
{
    static const std::vector<DispMember> members = {
        {L"Name", kName, {}},
        {L"Cells", kCells, {L"RowIndex", L"ColumnIndex"}},
        {L"Range", kRange, {L"Cell1", L"Cell2"}},
        {L"Select", kSelect, {L"Replace"}},
        {L"Move", kMove, {L"Before", L"After"}},
        {L"Hyperlinks", kHyperlinks, {}},
    };
    return members;
}

HRESULT CXlWorksheet::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excep, UINT*)
{
    const Call call(flags, params, result, excep);
    // Name is writable. RenameSheet answers empty text on success and a reason otherwise, and that
    // reason becomes the error the caller sees.
    if (id == kName && call.IsPut()) {
        wxString name;
        if (HRESULT hr = call.PutText(name); FAILED(hr))
            return hr;
        const wxString why = m_book->RenameSheet(m_sheet.get(), name);
        if (!why.empty())
            return call.Fail(why);
        return S_OK;
    }
    switch (id) {
    case kName:
        if (HRESULT hr = call.CheckGet(0); FAILED(hr))
            return hr;
        return ReturnString(result, m_sheet->Name());
    // Cells takes row then column, both whole numbers. The pair is checked against the sheet's
    // bounds before a one-cell range is made from it.
    case kCells: {
        if (HRESULT hr = call.CheckGet(2); FAILED(hr))
            return hr;
        long row = 0;
        long column = 0;
        if (HRESULT hr = ReadWhole(call.Arg(0), row); FAILED(hr))
            return hr;
        if (HRESULT hr = ReadWhole(call.Arg(1), column); FAILED(hr))
            return hr;
        const xl::CellRef cell{static_cast<int>(row), static_cast<int>(column)};
        if (!xl::IsValidCell(cell))
            return call.Fail("The cell lies outside the sheet.");
        return ReturnObject(result, new CXlRange(m_app, XlPlace{m_book, m_sheet, xl::Area{cell, cell}}));
    }
    // Range takes an address and an optional second one. With two, the result is the smallest
    // rectangle covering both: "C2" and "A5" give the area from A2 to C5.
    case kRange: {
        if (HRESULT hr = call.CheckGet(2); FAILED(hr))
            return hr;
        xl::Area a;
        if (HRESULT hr = ReadAddressText(call.Arg(0), a); FAILED(hr))
            return hr;
        if (const VARIANT* second = call.Arg(1)) {
            xl::Area b;
            if (HRESULT hr = ReadAddressText(second, b); FAILED(hr))
                return hr;
            a = xl::Area::Spanning(xl::CellRef{std::min(a.first.row, b.first.row), std::min(a.first.column, b.first.column)},
                                   xl::CellRef{std::max(a.last.row, b.last.row), std::max(a.last.column, b.last.column)});
        }
        return ReturnObject(result, new CXlRange(m_app, XlPlace{m_book, m_sheet, a}));
    }
    // Select works only in the active workbook. Its Replace argument is accepted but never read.
    case kSelect:
        if (HRESULT hr = call.CheckGet(1); FAILED(hr))
            return hr;
        if (App().active != m_book.get())
            return call.Fail("Select method of Worksheet class failed: the workbook is not active.");
        // The sheet activated here is the one that Sheets Add inserts in front of and that Range
        // Select accepts.
        m_book->Activate(m_sheet.get());
        return S_OK;
    case kMove:
        if (HRESULT hr = call.CheckGet(2); FAILED(hr))
            return hr;
        return Move(call);
    case kHyperlinks:
        if (HRESULT hr = call.CheckGet(0); FAILED(hr))
            return hr;
        // The collection works on the whole sheet, so its area is left default.
        return ReturnObject(result, new CXlHyperlinks(m_app, XlPlace{m_book, m_sheet, {}}));
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// Exactly one of Before and After must be given. The anchor must be a worksheet object of this
// server in the same workbook, and moving a sheet onto itself does nothing.
HRESULT CXlWorksheet::Move(const Call& call)
{
    const VARIANT* before = call.Arg(0);
    const VARIANT* after = call.Arg(1);
    if ((before == nullptr) == (after == nullptr))
        return call.Fail("This server moves a sheet before or after another sheet of its workbook.");
    const VARIANT* anchor = before ? before : after;
    // Any object other than this server's worksheet fails the cast and answers a type mismatch.
    auto* target = anchor->vt == VT_DISPATCH ? dynamic_cast<CXlWorksheet*>(anchor->pdispVal) : nullptr;
    if (!target)
        return DISP_E_TYPEMISMATCH;
    if (target->m_book != m_book)
        return call.Fail("This server moves sheets only inside their workbook.");
    if (target->m_sheet == m_sheet)
        return S_OK;
    // Example: with sheets A,B,C,D, moving A after C finds C at 2. A at 0 lies before it, so at
    // becomes 1, and after inserts at 2, giving B,C,A,D. Moving A before C instead inserts at 1,
    // giving B,A,C,D.
    int at = m_book->IndexOf(target->m_sheet.get());
    if (m_book->IndexOf(m_sheet.get()) < at)
        --at; // the sheet leaves its place first
    m_book->MoveSheet(m_sheet.get(), static_cast<size_t>(after ? at + 1 : at));
    return S_OK;
}

// --- Range -------------------------------------------------------------------------------------

const std::vector<DispMember>& CXlRange::Members() const
{
    static const std::vector<DispMember> members = {
        {L"Select", kRangeSelect, {}},      {L"Address", kAddress, {}},         {L"Value", kValue, {}},
        {L"NumberFormat", kNumberFormat, {}}, {L"MergeCells", kMergeCells, {}}, {L"Font", kFont, {}},
    };
    return members;
}

// Puts are handled first, for Value, NumberFormat and MergeCells. Every other member is a get with
// no arguments. Gets of Value, NumberFormat and MergeCells read only the area's first cell, while
// Font covers the whole area.
HRESULT CXlRange::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excep, UINT*)
{
    const Call call(flags, params, result, excep);
    xl::Sheet& sheet = *m_place.sheet;
    const xl::Area& area = m_place.area;
    if (call.IsPut()) {
        switch (id) {
        case kValue:
            return PutValue(call);
        case kNumberFormat: {
            wxString format;
            if (HRESULT hr = call.PutText(format); FAILED(hr))
                return hr;
            if (format.empty())
                return call.Fail("A number format cannot be empty.");
            // The limit is 1<<20 cells, i.e. 1048576: 1024 rows by 1024 columns are allowed, while
            // 1025 by 1024 are refused.
            if (area.CellCount() > kMaxCellsPerCall)
                return TooLarge(call);
            sheet.ChangeStyle(area, [&](xl::CellStyle& s) { s.numberFormat = format; });
            return S_OK;
        }
        case kMergeCells: {
            bool merge = false;
            // True merges the area and false unmerges it.
            if (HRESULT hr = call.PutBool(merge); FAILED(hr))
                return hr;
            if (merge)
                sheet.Merge(area);
            else
                sheet.Unmerge(area);
            return S_OK;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    if (HRESULT hr = call.CheckGet(0); FAILED(hr))
        return hr;
    switch (id) {
    case kRangeSelect:
        // Range Select needs the range's sheet to be the active sheet of the active workbook.
        if (!IsActiveSheet(App(), m_place))
            return call.Fail("Select method of Range class failed: its sheet is not the active sheet.");
        sheet.Select(area);
        return ReturnBool(result, true);
    case kAddress:
        return ReturnString(result, xl::AbsoluteAddress(area));
    case kValue: {
        const xl::Cell* cell = sheet.Find(area.first);
        // An absent or empty cell answers VT_EMPTY after clearing any old result, not an empty
        // string or zero.
        if (!cell || cell->kind == xl::Cell::Kind::Empty) {
            if (result)
                VariantClear(result);
            return S_OK;
        }
        return cell->kind == xl::Cell::Kind::Text ? ReturnString(result, cell->text.Wide())
                                                  : ReturnDouble(result, cell->number);
    }
    case kNumberFormat:
        return ReturnString(result, sheet.StyleOf(area.first).numberFormat);
    case kMergeCells:
        return ReturnBool(result, sheet.IsMerged(area.first));
    case kFont:
        return ReturnObject(result, new CXlFont(m_app, m_place));
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// The size check comes before the type switch, so even clearing an oversized range is refused. A
// number goes to every cell. A text is interned once, and each cell then becomes a number or text
// according to its own format.
HRESULT CXlRange::PutValue(const Call& call)
{
    const VARIANT* value = nullptr;
    if (HRESULT hr = call.PutValue(value); FAILED(hr))
        return hr;
    xl::Sheet& sheet = *m_place.sheet;
    const xl::Area& area = m_place.area;
    if (area.CellCount() > kMaxCellsPerCall)
        return TooLarge(call);
    switch (value->vt) {
    case VT_EMPTY:
        sheet.Clear(area);
        return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_R8: {
        double number = 0;
        // The value here is VT_I2, VT_I4 or VT_R8, and each of those converts to double.
        ReadDouble(value, number);
        if (!std::isfinite(number))
            return call.Fail("A cell cannot hold that number.");
        sheet.SetNumber(area, number);
        return S_OK;
    }
    case VT_BSTR: {
        wxString text;
        ReadString(value, text);
        if (text.length() > xl::kMaxCellText)
            return call.Fail("A cell holds at most 32767 characters.");
        // Empty text clears the cells instead of storing an empty string.
        if (text.empty()) {
            sheet.Clear(area);
            return S_OK;
        }
        double number = 0;
        // Example: "42" put on a cell of General format stores the number 42. On a cell whose
        // number format is "@", it stores the text "42".
        const bool numeric = ParseNumber(text, number);
        const xl::Text compact = sheet.Intern(text); // one buffer for every cell of the range
        for (int r = area.first.row; r <= area.last.row; ++r) {
            for (int c = area.first.column; c <= area.last.column; ++c) {
                const xl::Area one{xl::CellRef{r, c}, xl::CellRef{r, c}};
                // A cell formatted as text keeps what it is given as it is.
                if (numeric && sheet.StyleOf(one.first).numberFormat != "@")
                    sheet.SetNumber(one, number);
                else
                    sheet.SetText(one, compact);
            }
        }
        return S_OK;
    }
    default:
        // Other types, such as VT_BOOL or VT_DATE, are refused.
        return DISP_E_TYPEMISMATCH;
    }
}

// --- Font --------------------------------------------------------------------------------------

const std::vector<DispMember>& CXlFont::Members() const
{
    static const std::vector<DispMember> members = {
        {L"Bold", kBold, {}}, {L"Size", kSize, {}}, {L"Name", kFontName, {}}, {L"ColorIndex", kColorIndex, {}}};
    return members;
}

HRESULT CXlFont::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT*)
{
    const Call call(flags, params, result, excep);
    xl::Sheet& sheet = *m_place.sheet;
    const xl::Area& area = m_place.area;
    // For all four properties, the put value is fetched and the size limit checked once, before
    // the switch.
    if (call.IsPut()) {
        const VARIANT* value = nullptr;
        if (HRESULT hr = call.PutValue(value); FAILED(hr))
            return hr;
        if (area.CellCount() > kMaxCellsPerCall)
            return TooLarge(call);
        switch (id) {
        case kBold: {
            bool bold = false;
            if (HRESULT hr = call.PutBool(bold); FAILED(hr))
                return hr;
            sheet.ChangeStyle(area, [&](xl::CellStyle& s) { s.bold = bold; });
            return S_OK;
        }
        case kSize: {
            double size = 0;
            // An object argument is refused outright rather than converted.
            if (value->vt == VT_DISPATCH || FAILED(ReadDouble(value, size)))
                return DISP_E_TYPEMISMATCH;
            // Written negated so that NaN, for which every comparison is false, is refused as
            // well.
            if (!(size >= 1 && size <= 409))
                return call.Fail("A font size lies between 1 and 409.");
            sheet.ChangeStyle(area, [&](xl::CellStyle& s) { s.fontSize = size; });
            return S_OK;
        }
        case kFontName: {
            wxString name;
            if (HRESULT hr = call.PutText(name); FAILED(hr))
                return hr;
            if (name.empty())
                return call.Fail("A font needs a name.");
            sheet.ChangeStyle(area, [&](xl::CellStyle& s) { s.fontName = name; });
            return S_OK;
        }
        case kColorIndex: {
            long index = 0;
            if (HRESULT hr = ReadWhole(value, index); FAILED(hr))
                return hr;
            // kColorIndexNone is stored as kColorIndexAutomatic, so a later get answers the
            // automatic index rather than the one put.
            if (index == xl::kColorIndexNone)
                index = xl::kColorIndexAutomatic;
            if (!xl::IsValidColorIndex(static_cast<int>(index)) && index != xl::kColorIndexAutomatic)
                return call.Fail("A colour index lies between 1 and 56.");
            sheet.ChangeStyle(area, [&](xl::CellStyle& s) { s.colorIndex = static_cast<int>(index); });
            return S_OK;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    if (HRESULT hr = call.CheckGet(0); FAILED(hr))
        return hr;
    // Gets read the style of the area's first cell only.
    const xl::CellStyle& style = sheet.StyleOf(area.first);
    switch (id) {
    case kBold: return ReturnBool(result, style.bold);
    case kSize: return ReturnDouble(result, style.fontSize);
    case kFontName: return ReturnString(result, style.fontName);
    case kColorIndex: return ReturnLong(result, style.colorIndex);
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

// --- Hyperlinks --------------------------------------------------------------------------------

const std::vector<DispMember>& CXlHyperlinks::Members() const
{
    static const std::vector<DispMember> members = {
        {L"Add", kLinksAdd, {L"Anchor", L"Address", L"SubAddress", L"ScreenTip", L"TextToDisplay"}}};
    return members;
}

HRESULT CXlHyperlinks::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excep, UINT*)
{
    const Call call(flags, params, result, excep);
    if (id != kLinksAdd)
        return DISP_E_MEMBERNOTFOUND;
    if (HRESULT hr = call.CheckGet(5); FAILED(hr))
        return hr;
    // The anchor must be a range object of this server on the same sheet, and its first cell takes
    // the link.
    const VARIANT* anchor = call.Arg(0);
    if (!anchor)
        return DISP_E_PARAMNOTOPTIONAL;
    auto* range = anchor->vt == VT_DISPATCH ? dynamic_cast<CXlRange*>(anchor->pdispVal) : nullptr;
    if (!range)
        return DISP_E_TYPEMISMATCH;
    if (range->Place().sheet != m_place.sheet)
        return call.Fail("The anchor of a link lies on another sheet.");
    xl::Hyperlink link;
    wxString text;
    // Only links inside the workbook are made: Address must be empty and SubAddress given.
    if (HRESULT hr = ReadText(call.Arg(1), link.address); FAILED(hr))
        return hr;
    // Optional arguments that are left out keep their empty defaults.
    const std::pair<UINT, wxString*> optional[] = {{2, &link.subAddress}, {3, &link.screenTip}, {4, &text}};
    for (const auto& [p, out] : optional)
        if (const VARIANT* v = call.Arg(p))
            if (HRESULT hr = ReadText(v, *out); FAILED(hr))
                return hr;
    if (!link.address.empty())
        return call.Fail("This server links only to places inside the workbook.");
    if (link.subAddress.empty())
        return call.Fail("A link needs a place to lead to.");
    if (text.length() > xl::kMaxCellText)
        return call.Fail("A cell holds at most 32767 characters.");

    xl::Sheet& sheet = *m_place.sheet;
    const xl::CellRef cell = range->Place().area.first;
    const xl::Cell* current = sheet.Find(cell);
    // The cell and the link share the one text they show.
    link.display = sheet.Intern(text);
    // A given text is written to the cell. With none, an empty cell shows the SubAddress, and a
    // cell that already holds something keeps it.
    if (!text.empty())
        sheet.SetText(xl::Area{cell, cell}, link.display);
    else if (!current || current->kind == xl::Cell::Kind::Empty)
        sheet.SetText(xl::Area{cell, cell}, link.subAddress);
    sheet.SetHyperlink(cell, std::move(link));
    // Add answers no object, so the result is cleared to VT_EMPTY.
    if (result)
        VariantClear(result);
    return S_OK;
}
