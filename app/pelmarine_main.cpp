// The process entry: registers the automation servers the program creates by name, then hands
// the process to the application object, whose main dialog is the program's one window.
#include <wx/app.h>

#include "app/report_app.h"
#include "platform/excel/excel_server.h"
#include "platform/rdo/server.h"

namespace {

class CPelmarineApp : public wxApp {
public:
    bool OnInit() override
    {
        rdo::RegisterStoreServer();
        RegisterSpreadsheetServer();
        GetReportApp().SetStoreFileTest(rdo::IsStoreOfProfile);
        return true;
    }

    // No message loop of its own: the modal loops of the dialogs are the program's only ones,
    // and the process ends when the main dialog has closed.
    int OnRun() override
    {
        GetReportApp().InitInstance();
        return 0;
    }
};

} // namespace

wxIMPLEMENT_APP(CPelmarineApp);
