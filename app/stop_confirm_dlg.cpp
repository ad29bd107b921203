/*
 * Builds the stop-confirmation dialog from its resource template and sets its window title.
 */
#include "app/stop_confirm_dlg.h"

#include "res/dialogs.h"

CStopConfirmDlg::CStopConfirmDlg(wxWindow* parent) : KitDialog(parent, res::kStopConfirmTemplate)
{
}

void CStopConfirmDlg::OnInitDialog()
{
    SetTitle("Pelmarine");
}
