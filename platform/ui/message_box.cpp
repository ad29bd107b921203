#include "platform/ui/message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace ui {

wxString MessageBoxCaption()
{
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

int MessageBox(const wxString& text, long style, wxWindow* parent)
{
    if (!(style & wxICON_MASK))
        style |= (style & wxYES_NO) ? wxICON_QUESTION : wxICON_EXCLAMATION;
    wxMessageDialog box(parent, text, MessageBoxCaption(), style);
    return box.ShowModal();
}

} // namespace ui
