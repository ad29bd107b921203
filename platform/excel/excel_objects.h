// The automation objects of the spreadsheet server (internal to platform/excel). Each object is a
// view onto the workbook model; every object below the application holds a reference on it, so
// the application goes only when nothing of the server is held any more.
#pragma once

#include "workbook_model.h"

#include "platform/com/dispatch_object.h"

#include <memory>
#include <vector>

namespace xl {

struct AppModel {
    bool visible = false;
    std::vector<std::shared_ptr<Workbook>> workbooks;
    Workbook* active = nullptr;
    int nextBookNumber = 1;
};

// One call as the objects read it: arguments by parameter position (named or positional),
// the value of a put, and the failures a real server answers.
class Call {
public:
    Call(WORD flags, const DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep)
        : m_flags(flags), m_params(params), m_args(params), m_result(result), m_excep(excep)
    {
    }
    bool IsGet() const { return (m_flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0; }
    bool IsPut() const { return (m_flags & DISPATCH_PROPERTYPUT) != 0; }
    VARIANT* Result() const { return m_result; }

    // A get or method with at most params parameters.
    HRESULT CheckGet(size_t params) const;
    // Parameter p, or null when it was not passed.
    const VARIANT* Arg(UINT p) const;
    // The single value of a put of a property without index.
    HRESULT PutValue(const VARIANT*& value) const;
    HRESULT PutBool(bool& value) const;
    HRESULT PutText(wxString& value) const;
    // An error the server reports itself.
    HRESULT Fail(const wxString& description) const;

private:
    WORD m_flags;
    const DISPPARAMS* m_params;
    DispArgs m_args;
    VARIANT* m_result;
    EXCEPINFO* m_excep;
};

// Typed reads of one argument, DISP_E_TYPEMISMATCH for the wrong type.
HRESULT ReadWhole(const VARIANT* v, long& out);        // a number without fraction
HRESULT ReadText(const VARIANT* v, wxString& out);     // text, or a number as its text
HRESULT ReadAddressText(const VARIANT* v, Area& out);  // "A1", "$A$1:$B$2"...

} // namespace xl

class CXlApplication : public CDispatchObject {
public:
    CXlApplication() = default;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override;
    xl::AppModel& Model() { return m_model; }

protected:
    // Where a visible application is left running with its saved workbooks, the desktop opens them.
    ~CXlApplication() override;
    const std::vector<DispMember>& Members() const override;

private:
    xl::AppModel m_model;
};

// Base of every object below the application.
class CXlChild : public CDispatchObject {
protected:
    explicit CXlChild(CXlApplication* app) : m_app(app) { m_app->AddRef(); }
    ~CXlChild() override { m_app->Release(); }
    xl::AppModel& App() { return m_app->Model(); }
    CXlApplication* m_app;
};

class CXlWorkbooks : public CXlChild {
public:
    explicit CXlWorkbooks(CXlApplication* app) : CXlChild(app) {}
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

protected:
    const std::vector<DispMember>& Members() const override;
};

class CXlWorkbook : public CXlChild {
public:
    CXlWorkbook(CXlApplication* app, std::shared_ptr<xl::Workbook> book) : CXlChild(app), m_book(std::move(book)) {}
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

protected:
    const std::vector<DispMember>& Members() const override;

private:
    HRESULT SaveAs(const xl::Call& call);
    // whole: SaveAs, which always writes the file; else a Save, written when due.
    HRESULT Save(const xl::Call& call, const wxString& path, bool whole);
    std::shared_ptr<xl::Workbook> m_book;
};

// The Worksheets and Sheets collections of a workbook (this server has no chart sheets).
class CXlSheets : public CXlChild {
public:
    CXlSheets(CXlApplication* app, std::shared_ptr<xl::Workbook> book) : CXlChild(app), m_book(std::move(book)) {}
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // The sheet at a 1-based index, as Worksheets(index) answers it.
    static HRESULT Item(CXlApplication* app, const std::shared_ptr<xl::Workbook>& book, const VARIANT* index,
                        VARIANT* result);

protected:
    const std::vector<DispMember>& Members() const override;

private:
    std::shared_ptr<xl::Workbook> m_book;
};

class CXlWorksheet : public CXlChild {
public:
    CXlWorksheet(CXlApplication* app, std::shared_ptr<xl::Workbook> book, std::shared_ptr<xl::Sheet> sheet)
        : CXlChild(app), m_book(std::move(book)), m_sheet(std::move(sheet))
    {
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

protected:
    const std::vector<DispMember>& Members() const override;

private:
    HRESULT Move(const xl::Call& call);
    std::shared_ptr<xl::Workbook> m_book;
    std::shared_ptr<xl::Sheet> m_sheet;
};

// A range of cells; also the Font of a range and the Hyperlinks of a sheet work on one.
struct XlPlace {
    std::shared_ptr<xl::Workbook> book;
    std::shared_ptr<xl::Sheet> sheet;
    xl::Area area;
};

class CXlRange : public CXlChild {
public:
    CXlRange(CXlApplication* app, XlPlace place) : CXlChild(app), m_place(std::move(place)) {}
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    const XlPlace& Place() const { return m_place; }

protected:
    const std::vector<DispMember>& Members() const override;

private:
    HRESULT PutValue(const xl::Call& call);
    XlPlace m_place;
};

class CXlFont : public CXlChild {
public:
    CXlFont(CXlApplication* app, XlPlace place) : CXlChild(app), m_place(std::move(place)) {}
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

protected:
    const std::vector<DispMember>& Members() const override;

private:
    XlPlace m_place;
};

class CXlHyperlinks : public CXlChild {
public:
    CXlHyperlinks(CXlApplication* app, XlPlace place) : CXlChild(app), m_place(std::move(place)) {}
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

protected:
    const std::vector<DispMember>& Members() const override;

private:
    XlPlace m_place;
};
