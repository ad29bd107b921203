// Writes the folder statistics of one report as a workbook: the summary sheet "Main Report" with
// one row per folder, each linked to a detail sheet of its senders and attachment types.
#pragma once

#include "store/folder_stats.h"

#include <wx/string.h>

// ".xlsx" for the versions that write Open XML workbooks, ".xls" for any other version text.
wxString ExcelFileSuffix(const wxString& version);
// path with that suffix appended, unless the text from its last dot (not its first character)
// already is the suffix in any letter case.
wxString ExcelReportPath(const wxString& path, const wxString& version);

class CExcelReportWriter {
public:
    virtual ~CExcelReportWriter() = default;

    // Drives the spreadsheet application through the whole workbook and leaves it open there.
    // list may be null (no folders). True only when every folder got its own sheet and the workbook
    // was saved with the last one.
    bool WriteExcelReport(wxString path, const FolderStatsList* list);
};
