// Shows the main dialog and each small dialog at 100% scale, saves a picture of it under build/screenshots and
// checks that its visible controls fit their texts, stay inside it and do not overlap.
#include <gtest/gtest.h>

#include <memory>

#include "app/about_dlg.h"
#include "app/date_range_dlg.h"
#include "app/report_format_dlg.h"
#include "app/stop_confirm_dlg.h"
#include "tests/app/report_dlg_fixture.h"
#include "tests/support/gui_actions.h"
#include "tests/support/layout_check.h"
#include "tests/support/screenshot.h"

namespace {

class Screenshot : public ::testing::TestWithParam<const char*> {};

std::unique_ptr<ui::KitDialog> MakeDialog(const std::string& name)
{
    if (name == "date_range")
        return std::make_unique<CDateRangeDlg>();
    if (name == "report_format")
        return std::make_unique<CReportFormatDlg>();
    if (name == "stop_confirm")
        return std::make_unique<CStopConfirmDlg>();
    return std::make_unique<CAboutDlg>();
}

TEST_P(Screenshot, DialogIsSavedAndTidy)
{
    auto dlg = MakeDialog(GetParam());
    dlg->Init();
    ShowAndPump(dlg.get());
    ExpectTidyLayout(*dlg);
    if (ScreenshotTakenBefore())
        GTEST_SKIP() << "layout checked; the picture needs a process of its own (run through ctest)";
    EXPECT_FALSE(SaveScreenshot(dlg.get(), GetParam()).empty()) << "screenshot not saved";
}

INSTANTIATE_TEST_SUITE_P(SmallDialogs, Screenshot,
                         ::testing::Values("date_range", "report_format", "stop_confirm", "about"));

// The main dialog with two stores' trees open.
class MainDialogScreenshot : public ReportDlgTest {};

TEST_F(MainDialogScreenshot, DialogIsSavedAndTidy)
{
    ShowExpanded();
    ExpectTidyLayout(*dlg);
    if (ScreenshotTakenBefore())
        GTEST_SKIP() << "layout checked; the picture needs a process of its own (run through ctest)";
    EXPECT_FALSE(SaveScreenshot(dlg.get(), "main_dialog").empty()) << "screenshot not saved";
}

} // namespace
