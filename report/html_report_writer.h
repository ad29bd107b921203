// Writes the HTML report of one run: a summary table with a row per folder, then per folder a
// sender table and an attachment-type table, as UTF-16LE text; then opens it with the desktop.
#pragma once

#include "report/folders_not_read.h"
#include "store/folder_stats.h"

#include <functional>

#include <wx/datetime.h>
#include <wx/string.h>

class CHtmlReportWriter {
public:
    using Clock = std::function<wxDateTime()>;

    CHtmlReportWriter() = default;
    virtual ~CHtmlReportWriter() = default;

    // Writes the report to path (a null list counts as empty) and opens it with the desktop.
    // Folders not read in full are listed with their reasons below the summary; without any the
    // report is as it always was.
    // True only when the whole file was written. The file is written beside path and put in its
    // place at the end, so a failure leaves an earlier file of that name as it was and opens nothing.
    // The file gets the mode of new files. A report no program opens is left in
    // shell::TakeUnopenedFiles.
    bool WriteHtmlReport(const wxString& path, const FolderStatsList* list,
                         const FoldersNotRead* notRead = nullptr) const;

    // Appends text as one table cell, with "&", "<" and ">" escaped.
    static void AppendHtmlCell(wxString& row, const wxString& text);

    // The time shown in the report's title; the local time unless a test sets another.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    Clock m_clock = [] { return wxDateTime::Now(); };
};
