/*
 * Wraps the framework's file dialog so that a path set before it is shown is still returned, and
 * builds the save flow on it. Each round shows a fresh save dialog, turns the choice into the
 * final name, and asks about replacing only that name.
 */
#include "platform/ui/file_dialogs.h"

#include <wx/filename.h>

#include "platform/ui/message_box.h"

namespace ui {

void FileDialog::SetPath(const wxString& path)
{
    m_given = path;
    wxFileDialog::SetPath(path);
}

wxString FileDialog::GetPath() const
{
    const wxString chosen = wxFileDialog::GetPath();
    // An empty answer from the framework falls back to the path last given to SetPath, while a
    // non-empty choice wins.
    return chosen.empty() ? m_given : chosen;
}

wxString ReplaceQuestion(const wxString& path)
{
    return wxFileName(path).GetFullName() + " already exists.\nDo you want to replace it?";
}

bool ConfirmReplace(wxWindow* parent, const wxString& path)
{
    // With wxFILE_EXISTS_NO_FOLLOW, a dangling symbolic link counts as existing, so it also gets
    // the question.
    return !wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) ||
           MessageBox(ReplaceQuestion(path), wxYES_NO | wxICON_WARNING, parent) == wxID_YES;
}

wxString AskSavePath(wxWindow* parent, const wxString& title, const wxString& wildcard,
                     const std::function<wxString(const wxString&)>& finalName)
{
    wxString folder, name;
    for (;;) {
        FileDialog dialog(parent, title, folder, name, wildcard, wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return wxString();
        const wxString path = finalName(dialog.GetPath());
        if (ConfirmReplace(parent, path))
            return path;
        // Asked again where the user was.
        const wxFileName chosen(path);
        // The next round opens in the folder of the final name, with its full name (ending
        // included) filled in.
        folder = chosen.GetPath();
        name = chosen.GetFullName();
    }
}

} // namespace ui
