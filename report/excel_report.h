// The cell-and-sheet facade the Excel report writer uses: owns one automation engine and
// forwards to it, addressing cells by column and row numbers.
#pragma once

#include "excel_automation.h"

#include <memory>

// A cell holds at most 32,767 characters. A longer text (a folder path of deeply nested long
// names) is cut and ends in "\u2026", so that the cell shows what it can and says it is cut
// rather than being refused and left empty.
inline wxString CellText(const wxString& text)
{
    constexpr size_t kMaxCellText = 32767;
    if (text.length() <= kMaxCellText)
        return text;
    return text.Left(kMaxCellText - 1) + wxUniChar(0x2026);
}

class CExcelReport {
public:
    CExcelReport() : m_pEngine(std::make_unique<CExcelAutomation>()) {}
    virtual ~CExcelReport() = default;
    CExcelReport(const CExcelReport&) = delete;
    CExcelReport& operator=(const CExcelReport&) = delete;

    bool Start() { return m_pEngine->StartExcel(); }
    bool GetVersion(wxString& version) { return m_pEngine->GetVersion(version); }
    bool NewWorkbook() { return m_pEngine->NewWorkbook(); }
    int GetWorksheetCount() { return m_pEngine->GetWorksheetCount(); }
    bool SelectWorksheet(int n) { return m_pEngine->SelectWorksheet(n); }
    int AddWorksheet() { return m_pEngine->AddWorksheet(); }
    bool SetSheetName(const wxString& name) { return m_pEngine->SetSheetName(name); }
    bool SetCellText(int column, int row, const wxString& text)
    {
        return m_pEngine->SetCellText(column, row, CellText(text));
    }
    bool MergeCells(int c1, int r1, int c2, int r2) { return m_pEngine->MergeCells(c1, r1, c2, r2); }
    bool SetBold(int c1, int r1, int c2, int r2, bool bold) { return m_pEngine->SetBold(c1, r1, c2, r2, bold); }
    bool SetFontSize(int c1, int r1, int c2, int r2, int size) { return m_pEngine->SetFontSize(c1, r1, c2, r2, size); }
    bool SetFontName(int c1, int r1, int c2, int r2, const wxString& name)
    {
        return m_pEngine->SetFontName(c1, r1, c2, r2, name);
    }
    bool SetFontColorIndex(int c1, int r1, int c2, int r2, int index)
    {
        return m_pEngine->SetFontColorIndex(c1, r1, c2, r2, index);
    }
    bool AddHyperlink(int c1, int r1, int c2, int r2, const wxString& address, const wxString& subAddress,
                      const wxString& screenTip, const wxString& textToDisplay)
    {
        return m_pEngine->AddHyperlink(c1, r1, c2, r2, address, subAddress, screenTip, CellText(textToDisplay));
    }
    // Saved without password, without read-only recommendation and without backup.
    bool SaveAs(const wxString& fileName, bool omitFormat, int format)
    {
        return m_pEngine->SaveAs(fileName, omitFormat, static_cast<short>(format), {}, {}, false, false);
    }
    bool Save() { return m_pEngine->Save(); }

private:
    std::unique_ptr<CExcelAutomation> m_pEngine;
};
