// Save Report's file: the progress grid's HTML saved under the first free report name of a
// folder, as UTF-16LE with the byte-order mark FF FE first, like the report itself: without
// the mark, browsers take the file for 8-bit text.
#pragma once

#include <functional>

#include <wx/string.h>

// "HtmlReport.html" for attempt 0, then "HtmlReport(0).html", "HtmlReport(1).html", ...
wxString GridReportName(int attempt);

// Writes html into folder (which ends with "/") under the first report name that no file has,
// never replacing a file. The written file's path, or empty with error set; a file that could
// not be written whole is removed.
wxString WriteGridReport(const wxString& folder, const wxString& html, wxString& error);

// The same, for a page handed over a piece at a time: html calls write for each piece in order,
// stops when write returns false, and returns whether every piece was taken. The file is written
// as the pieces come, so the page is never held whole.
using GridHtmlSource = std::function<bool(const std::function<bool(const wxString& piece)>& write)>;
wxString WriteGridReport(const wxString& folder, const GridHtmlSource& html, wxString& error);
