// The framework's file dialog. Under GTK a path handed to SetPath while the dialog is
// not on the screen (as a modal test hook hands it) does not come back from GetPath; this
// dialog remembers it, and the user's own choice still wins once the dialog has been shown.
#pragma once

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

} // namespace ui
