// Writes the folder statistics of one report as a workbook: the summary sheet "Main Report" with
// one row per folder, each linked to a detail sheet of its senders and attachment types.
#pragma once

#include "report/folders_not_read.h"
#include "store/folder_stats.h"

#include <wx/string.h>

// ".xlsx" for the versions that write Open XML workbooks, ".xls" for any other version text.
wxString ExcelFileSuffix(const wxString& version);
// path with that suffix appended, unless the text from its last dot (not its first character)
// already is the suffix in any letter case.
wxString ExcelReportPath(const wxString& path, const wxString& version);
// The name under which a workbook chosen as path is written, settled before anything is written
// so that a save dialog can ask about that very name: an ending ".xls" (any letter case, from the
// path's last dot, not its first character) gives way to ".xlsx", which is otherwise appended by
// ExcelReportPath's rule. ExcelReportPath leaves the result as it is for an Open XML version.
wxString ExcelWorkbookPath(const wxString& path);

class CExcelReportWriter {
public:
    virtual ~CExcelReportWriter() = default;

    // Drives the spreadsheet application through the whole workbook and leaves it open there.
    // list may be null (no folders). The sheets are saved into a draft beside the final path, and
    // the whole workbook is then saved under that path in one go. True only when every folder got
    // its own sheet and that last save succeeded; otherwise a file already at the path is left as
    // it was. Folders not read in full are listed with their reasons below the summary rows.
    bool WriteExcelReport(wxString path, const FolderStatsList* list, const FoldersNotRead* notRead = nullptr);
};
