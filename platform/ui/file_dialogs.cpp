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

} // namespace ui
