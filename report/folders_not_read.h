// The folders of a report that were not read in full, for the report files to name below their
// summary: a figure that is lower than the store's must not pass for the whole.
#pragma once

#include <wx/string.h>

#include <vector>

struct FolderNotRead {
    wxString folder; // the display path
    wxString reason; // the folder's status in the progress grid
};
using FoldersNotRead = std::vector<FolderNotRead>;
