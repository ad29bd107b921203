// Reasons as the user reads them. The store server names what failed by its place in the file
// ("cannot read item 57 of folder 33090 of '<file>': '<file>': <cause>"); in a row that already
// shows its folder, that chain of internal numbers and the store's path, often twice, only hides
// the cause, which comes last.
#pragma once

#include <wx/string.h>

// The reason with the server's chain of objects in front of the cause taken off, and the store's
// file taken out wherever it labels a cause ("'<file>': "). A reason without such a chain is
// returned as it is.
wxString ShortReason(const wxString& reason);
