/*
 * Shows the platform's folder dialog, or hands the question to a chooser that is installed for the
 * lifetime of a ScopedFolderChooser.
 */
#include "platform/ui/folder_browser.h"

#include <wx/dirdlg.h>

namespace ui {

namespace {
FolderChooser g_chooser; // UI thread only
} // namespace

wxString BrowseForFolder(wxWindow* parent, const wxString& title)
{
    if (g_chooser)
        return g_chooser(title);
    wxDirDialog browser(parent, title, wxString(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    return browser.ShowModal() == wxID_OK ? browser.GetPath() : wxString();
}

ScopedFolderChooser::ScopedFolderChooser(FolderChooser chooser)
{
    g_chooser = std::move(chooser);
}

ScopedFolderChooser::~ScopedFolderChooser()
{
    // This clears the chooser rather than restoring the previous one, so nested scopes leave none
    // behind.
    g_chooser = nullptr;
}

} // namespace ui
