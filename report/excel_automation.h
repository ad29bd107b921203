// Drives a running spreadsheet application by late-bound automation: every member is resolved by
// name and called through IDispatch with arguments from a small queue of the engine's own.
#pragma once

#include "platform/com/automation.h"

#include <wx/string.h>

class CExcelAutomation {
public:
    CExcelAutomation();
    // Releases what it holds of the application, which stays running and visible.
    virtual ~CExcelAutomation();
    CExcelAutomation(const CExcelAutomation&) = delete;
    CExcelAutomation& operator=(const CExcelAutomation&) = delete;

    // Starts the application (or finds it started) and makes it visible; the user is told why not.
    bool StartExcel();
    bool GetVersion(wxString& version);
    // A workbook of one worksheet; the active worksheet is left unset.
    bool NewWorkbook();
    // -1 without a workbook or when the count cannot be read.
    int GetWorksheetCount();
    // Counts from the end: 1 is the last worksheet, the count the first.
    bool SelectWorksheet(int n);
    // Adds a worksheet after the last one and makes it the active one: the new count, or -1 or 0.
    int AddWorksheet();
    bool SetSheetName(const wxString& name);
    // Formats the cell as text, then writes text into it; an empty text is not written.
    bool SetCellText(double column, double row, const wxString& text);

    // Corners (c1, r1) and (c2, r2), 1-based. Each leaves its range selected.
    bool MergeCells(int c1, int r1, int c2, int r2);
    bool SetBold(int c1, int r1, int c2, int r2, bool bold);
    bool SetFontSize(int c1, int r1, int c2, int r2, int size);
    bool SetFontName(int c1, int r1, int c2, int r2, const wxString& name);
    bool SetFontColorIndex(int c1, int r1, int c2, int r2, int index);
    bool AddHyperlink(int c1, int r1, int c2, int r2, const wxString& address, const wxString& subAddress,
                      const wxString& screenTip, const wxString& textToDisplay);

    bool SaveAs(const wxString& fileName, bool omitFormat, short format, const wxString& password,
                const wxString& writeResPassword, bool readOnlyRecommended, bool createBackup);
    bool Save();

private:
    static constexpr int kMaxArgs = 10;
    static constexpr int kClearAfterCall = 2; // Invoke option: empty the queue once the call returned

    static bool InitOle();
    bool CreateExcelInstance();
    bool SetVisible(bool visible);

    bool Invoke(IDispatch* object, LPCOLESTR member, VARIANT* result, WORD flags, int options);
    // A call that answers an object: one reference for the caller, or null.
    IDispatch* GetObject(IDispatch* object, LPCOLESTR member, WORD flags = DISPATCH_PROPERTYGET);
    // A call whose answer the engine does not need.
    bool Call(IDispatch* object, LPCOLESTR member, WORD flags);
    bool Put(IDispatch* object, LPCOLESTR member);

    // Each of these queues its own arguments and answers one reference for the caller, or null.
    IDispatch* AddWorkbook(IDispatch* workbooks); // also held as the workbook
    IDispatch* GetWorksheet(int index);
    IDispatch* SelectedWorksheet(int index);
    IDispatch* GetCell(double column, double row);
    // The range between two corners, selected.
    IDispatch* GetRange(int c1, int r1, int c2, int r2);
    // The Address of the cell at (column, row) as the application reports it after selecting it.
    bool SelectedCellAddress(int column, int row, wxString& address);
    // queueValue queues the value to put on the range's Font.
    template <typename QueueValue>
    bool PutFont(int c1, int r1, int c2, int r2, LPCOLESTR member, QueueValue queueValue);

    void ClearArguments();
    // The next free slot of the queue, with name recorded when given; null when the queue is full.
    VARIANTARG* NextSlot(LPCOLESTR name);
    bool AddDispatchArgument(LPCOLESTR name, IDispatch* value);
    bool AddShortArgument(LPCOLESTR name, short value);
    bool AddBoolArgument(LPCOLESTR name, bool value);
    bool AddDoubleArgument(LPCOLESTR name, double value);
    bool AddStringArgument(LPCOLESTR name, const wxString& value);

    int m_nArgs = 0;
    int m_nNamedArgs = 0;
    VARIANTARG m_args[kMaxArgs];
    DISPID m_dispIds[kMaxArgs + 1];
    LPOLESTR m_names[kMaxArgs + 1];
    IDispatch* m_pApplication = nullptr;
    IDispatch* m_pWorkbook = nullptr;
    IDispatch* m_pActiveSheet = nullptr;
    IDispatch* m_pFirstSheet = nullptr; // its presence means a workbook exists
    bool m_bVisible = true;
    int m_oleInits = 0; // successful OLE start-ups to balance
};
