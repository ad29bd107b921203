// The folder browser: asks the user for a folder of the file system.
#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;

namespace ui {

// The chosen folder's path, or empty when the user cancelled.
wxString BrowseForFolder(wxWindow* parent, const wxString& title);

// Test seam: while set, the chooser answers in place of the browser, which is not shown (the
// platform's browser tells its choice only when a user has made it).
using FolderChooser = std::function<wxString(const wxString& title)>;

class ScopedFolderChooser {
public:
    explicit ScopedFolderChooser(FolderChooser chooser);
    ~ScopedFolderChooser();
    ScopedFolderChooser(const ScopedFolderChooser&) = delete;
    ScopedFolderChooser& operator=(const ScopedFolderChooser&) = delete;
};

} // namespace ui
