// Start-up of the application object: the part of CReportApp that needs windows.
#include "app/report_app.h"

#include <wx/app.h>

#include "app/report_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/ui/message_box.h"

bool CReportApp::InitInstance()
{
    // For the tree loader's session on this thread; a failure shows later as a failed logon.
    ScopedOleInit ole;
    // Every message box that names no caption of its own is titled with this name, those shown
    // while the main dialog initialises included.
    wxTheApp->SetAppName("Pelmarine");
    wxTheApp->SetAppDisplayName("Pelmarine");
    ui::InstallAppMessageBox();

    CReportDlg dlg(nullptr, *this);
    wxTheApp->SetTopWindow(&dlg);
    dlg.DoModal();
    return false;
}
