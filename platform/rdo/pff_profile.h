// The profile: the list of store files that logging on opens.
//
// One store file path per line; blank lines and lines starting with "#" are ignored. A line may
// add a tab and "codepage=N", the code page of an ANSI store's 8-bit texts (default 1252).
#pragma once

#include <wx/string.h>

#include <vector>

namespace rdo {

struct ProfileEntry {
    wxString path;
    int codePage = 1252;
    // Why the line cannot be used ("" when it can); fetching its store fails with this text.
    wxString problem;
};

// $PELMARINE_PROFILE, else $XDG_CONFIG_HOME/pelmarine/profile, else ~/.config/pelmarine/profile.
wxString ProfileFilePath();

std::vector<ProfileEntry> ParseProfile(const wxString& text);

// Throws BackendError when the file does not exist or cannot be read.
std::vector<ProfileEntry> ReadProfile(const wxString& path);

} // namespace rdo
