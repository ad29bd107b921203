#include "platform/ui/message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "platform/ui/app_message_box.h"

namespace ui {

wxString MessageBoxCaption()
{
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

int MessageBox(const wxString& text, long style, wxWindow* parent, const wxString& caption)
{
    if (!(style & wxICON_MASK))
        style |= (style & wxYES_NO) ? wxICON_QUESTION : wxICON_EXCLAMATION;
    wxMessageDialog box(parent, text, caption.empty() ? MessageBoxCaption() : caption, style);
    return box.ShowModal();
}

void InstallAppMessageBox()
{
    SetAppMessageBox([](const wxString& text, const wxString& caption, long style) {
        return MessageBox(text, style, nullptr, caption);
    });
}

} // namespace ui
