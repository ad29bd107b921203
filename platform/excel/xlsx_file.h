// Writes a workbook of the spreadsheet server as an Office Open XML (.xlsx) file.
#pragma once

#include "workbook_model.h"

#include <wx/string.h>

namespace xl {

// Writes the whole file under a temporary name beside path and renames it over path, so the
// target is either the new workbook or left as it was. Sheets unchanged since the last save are
// taken packed from the workbook's cache. False, with the reason in error, when it could not.
bool SaveXlsx(Workbook& workbook, const wxString& path, wxString& error);

} // namespace xl
