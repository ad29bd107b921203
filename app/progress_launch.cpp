#include "app/progress_launch.h"

#include "app/progress_dlg.h"

void RunProgressDialog(wxWindow* parent, const wxString& path, bool isHtml)
{
    CProgressDlg dialog(parent);
    dialog.SetReportTarget(path, isHtml);
    dialog.SetTaskName(wxString());
    dialog.DoModal();
}
