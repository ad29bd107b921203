// The framework's file dialog. Under GTK a path handed to SetPath while the dialog is
// not on the screen (as a modal test hook hands it) does not come back from GetPath; this
// dialog remembers it, and the user's own choice still wins once the dialog has been shown.
#pragma once

#include <functional>

#include <wx/filedlg.h>

namespace ui {

class FileDialog : public wxFileDialog {
public:
    using wxFileDialog::wxFileDialog;
    void SetPath(const wxString& path) override;
    wxString GetPath() const override;

private:
    wxString m_given;
};

// Asks where to save a file whose name the program settles (an ending added, say). The save
// dialog does not ask about overwriting itself, as it would ask about the name as typed; instead
// finalName turns the choice into the name that will be written, and when something of that
// name exists the user is asked whether to replace it; No shows the dialog again. Returns that
// name, or empty when the user cancels.
wxString AskSavePath(wxWindow* parent, const wxString& title, const wxString& wildcard,
                     const std::function<wxString(const wxString&)>& finalName);

// The question asked before a file of that path is replaced.
wxString ReplaceQuestion(const wxString& path);

// True when nothing has that path yet, or when the user, asked the question above, agrees to
// replace it.
bool ConfirmReplace(wxWindow* parent, const wxString& path);

} // namespace ui
