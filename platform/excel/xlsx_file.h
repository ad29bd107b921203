// Writes a workbook of the spreadsheet server as an Office Open XML (.xlsx) file.
#pragma once

#include "workbook_model.h"

#include <wx/string.h>

namespace xl {

// Writes the whole file under a temporary name beside path and renames it over path, so the
// target is either the new workbook or left as it was. Sheets unchanged since the last save are
// taken packed from the workbook's cache. False, with the reason in error, when it could not.
bool SaveXlsx(Workbook& workbook, const wxString& path, wxString& error);

// A save of a workbook already written to path, as a client makes after each bit of work. The
// archive is whole or nothing, so a write costs the whole workbook: written at every save, a
// workbook built sheet by sheet would cost the square of its sheets. This save packs only what
// changed, and writes the archive (as SaveXlsx) once the sheets packed since the last write come
// to a quarter of that write: each write is paid for by four times its size in packing, which
// costs what the client changed, so all writes together stay linear in the work. Until then the
// save is pending and the file keeps the workbook of an earlier save, whole. Counting bytes, not
// time, keeps the choice the same on a busy machine.
bool SaveXlsxWhenDue(Workbook& workbook, const wxString& path, wxString& error);

// Writes a pending save when the workbook is as that save left it (its file is about to be read:
// the server is closing); a workbook changed since keeps the file of its last write.
bool WritePendingSave(Workbook& workbook, wxString& error);

} // namespace xl
