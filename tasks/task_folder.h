// The task folder: which task files it holds and the name and description each one carries.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// Appends folder + name of every task file (extension .QRVB, any letter case) of folder, in name
// order. A missing or unreadable folder appends nothing.
void ListTaskFiles(const wxString& folder, wxArrayString& files);

// The task name of a task file, upper-cased, with every "TASK_NAME " piece taken out; the description
// goes to *description when the second line carries one, else *description stays as it is. A file
// that cannot be read gives an empty name. A first line that does not begin with the key is the name
// as a whole, upper-cased: such a name never equals one a user types.
wxString ReadTaskFileHeader(const wxString& path, wxString* description);
