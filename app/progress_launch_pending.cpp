// Stands where the progress dialog will run the report until that dialog is part of the
// program; it writes no report and says so.
#include "app/progress_launch.h"

#include "platform/ui/message_box.h"

void RunProgressDialog(wxWindow* parent, const wxString&, bool)
{
    ui::MessageBox("The progress dialog is not part of this build yet: no report was written.", wxOK, parent);
}
