/*
 * Opens the progress dialog for a report target and asks for a workbook path through the shared
 * save dialog.
 */
#include "app/progress_launch.h"

#include "app/progress_dlg.h"
#include "platform/ui/file_dialogs.h"
#include "report/excel_report_writer.h"

void RunProgressDialog(wxWindow* parent, const wxString& path, bool isHtml)
{
    CProgressDlg dialog(parent);
    dialog.SetReportTarget(path, isHtml);
    dialog.SetTaskName(wxString());
    dialog.DoModal();
}

wxString AskWorkbookPath(wxWindow* parent, const wxString& title)
{
    return ui::AskSavePath(parent, title, kWorkbookFilter, ExcelWorkbookPath);
}
