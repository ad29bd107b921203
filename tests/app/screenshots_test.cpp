// Shows the main dialog and each small dialog at 100% scale, saves a picture of it under build/screenshots and
// checks that its visible controls fit their texts, stay inside it and do not overlap.
#include <gtest/gtest.h>

#include <memory>

#include <wx/combo.h>

#include "app/about_dlg.h"
#include "app/date_range_dlg.h"
#include "app/report_format_dlg.h"
#include "app/stop_confirm_dlg.h"
#include "platform/ui/date_picker.h"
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

// The date-range dialog once a day has been picked in the start date's calendar: the calendar
// has closed, and OK and Cancel are in view again.
TEST(DateRangeScreenshot, AfterADayIsPicked)
{
    CDateRangeDlg dlg;
    dlg.Init();
    ShowAndPump(&dlg);
    auto* picker = dynamic_cast<ui::DatePicker*>(dlg.FindWindow(IDC_START_DATE));
    ASSERT_NE(picker, nullptr);
    wxComboCtrl* combo = nullptr;
    for (wxWindow* child : picker->GetChildren())
        if ((combo = dynamic_cast<wxComboCtrl*>(child)))
            break;
    ASSERT_NE(combo, nullptr);
    ClickAt(combo, wxPoint(combo->GetClientSize().x - combo->GetButtonSize().x / 2, combo->GetClientSize().y / 2));
    ASSERT_TRUE(PumpUntil([&] { return picker->IsCalendarShown(); }));
    Pump(30); // mapped and drawn before it is clicked
    wxWindow* calendar = picker->CalendarWindow();
    const wxDateTime before = picker->GetValue();
    ClickAt(calendar, wxPoint(calendar->GetClientSize().x / 2, calendar->GetClientSize().y * 7 / 10));
    ASSERT_TRUE(PumpUntil([&] { return !picker->IsCalendarShown(); })) << "the calendar closes on the day";
    EXPECT_NE(picker->GetValue(), before);
    Pump(20);
    ExpectTidyLayout(dlg);
    if (ScreenshotTakenBefore())
        GTEST_SKIP() << "the picture needs a process of its own (run through ctest)";
    EXPECT_FALSE(SaveScreenshot(&dlg, "date_range_day_picked").empty()) << "screenshot not saved";
}

// The main dialog with two stores' trees opened by clicks on their expanders, as a user opens them.
class MainDialogScreenshot : public ReportDlgTest {};

TEST_F(MainDialogScreenshot, DialogIsSavedAndTidy)
{
    ShowAndPump(dlg.get());
    for (const char* path : {"Archive\\", "Mailbox\\", "Mailbox\\Inbox\\"}) {
        ClickExpander(tree, Item(path));
        ASSERT_TRUE(PumpUntil([&] { return tree->IsExpanded(Item(path)); })) << path;
    }
    tree->ScrollTo(Item("Mailbox\\"));
    Pump(3);
    for (const auto& item : ItemsBelow(tree->GetRootItem()))
        EXPECT_TRUE(tree->GetCheck(item)) << "opening ticks nothing: " << tree->GetItemText(item);
    ExpectTidyLayout(*dlg);
    if (ScreenshotTakenBefore())
        GTEST_SKIP() << "layout checked; the picture needs a process of its own (run through ctest)";
    EXPECT_FALSE(SaveScreenshot(dlg.get(), "main_dialog").empty()) << "screenshot not saved";
}

} // namespace
