#include "platform/ui/file_dialogs.h"

namespace ui {

void FileDialog::SetPath(const wxString& path)
{
    m_given = path;
    wxFileDialog::SetPath(path);
}

wxString FileDialog::GetPath() const
{
    const wxString chosen = wxFileDialog::GetPath();
    return chosen.empty() ? m_given : chosen;
}

void DirDialog::SetPath(const wxString& path)
{
    m_given = path;
    wxDirDialog::SetPath(path);
}

wxString DirDialog::GetPath() const
{
    const wxString chosen = wxDirDialog::GetPath();
    return chosen.empty() ? m_given : chosen;
}

} // namespace ui
