// Starts wx's GUI once for a window test program, names the application and installs its
// message box as start-up does, and turns wx assertions into test failures.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "platform/ui/message_box.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "pelmarine-test";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display: run window tests under xvfb-run";
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxTheApp->SetAppName("Pelmarine");
        wxTheApp->SetAppDisplayName("Pelmarine");
        wxInitAllImageHandlers();
        ui::InstallAppMessageBox();
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func << ": " << cond << " " << msg;
        });
    }

    void TearDown() override { wxEntryCleanup(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
