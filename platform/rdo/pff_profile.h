// The profile: the list of store files that logging on opens.
//
// One store file path per line; blank lines and lines starting with "#" are ignored. A line may
// add a tab and "codepage=N", the code page of an ANSI store's 8-bit texts (default 1252).
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

namespace rdo {

struct ProfileEntry {
    wxString path;
    int codePage = 1252;
    // Why the line cannot be used ("" when it can); fetching its store fails with this text.
    wxString problem;
    int line = 0; // counted from 1; 0 for an entry made by hand
};

// $PELMARINE_PROFILE, else $XDG_CONFIG_HOME/pelmarine/profile, else ~/.config/pelmarine/profile.
wxString ProfileFilePath();

// The profile's bytes, line by line: a line that is not UTF-8 or whose code page is not valid
// becomes an entry with a problem that names its line, so the other lines still count.
std::vector<ProfileEntry> ParseProfile(const std::string& bytes);

// Throws BackendError, naming the file and what is wrong with it, when it is missing, not a
// regular file, cannot be read, or lists no store.
std::vector<ProfileEntry> ReadProfile(const wxString& path);

} // namespace rdo
