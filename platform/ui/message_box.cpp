#include "platform/ui/message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "platform/ui/app_message_box.h"
#include "platform/ui/ui_thread.h"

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
    // Code without windows may ask from the report's worker thread; the box is shown by the UI
    // thread while the worker waits for the answer.
    SetAppMessageBox([](const wxString& text, const wxString& caption, long style) {
        int answer = wxID_CANCEL;
        CallOnUiThread([&] { answer = MessageBox(text, style, nullptr, caption); });
        return answer;
    });
}

} // namespace ui
