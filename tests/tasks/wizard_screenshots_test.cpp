// Shows every page of the new-task wizard (and the tabbed modify-task sheet) on the memory store
// server, saves a picture of it under build/screenshots and checks that the page's and the
// sheet's visible controls fit their texts, stay inside and do not overlap.
#include <gtest/gtest.h>

#include "app/period_controls.h"
#include "tests/support/layout_check.h"
#include "tests/support/screenshot.h"
#include "tests/tasks/new_task_wizard.h"

namespace {

struct Shot {
    int page; // sheet index
    const char* name;
};

const Shot kShots[] = {
    {0, "wizard_0_task_name"}, {1, "wizard_1_search_mode"}, {2, "wizard_2_folders"}, {3, "wizard_3_period"},
    {4, "wizard_4_action"},    {5, "wizard_5_criteria"},    {6, "wizard_6_summary"},
};

void PrintTo(const Shot& shot, std::ostream* out)
{
    *out << shot.name;
}

class WizardScreenshot : public NewTaskWizardTest, public ::testing::WithParamInterface<Shot> {};

void ExpectTidySheet(ui::PropertySheet& sheet, ui::PropertyPage& page)
{
    {
        SCOPED_TRACE("page");
        ExpectTidyLayout(*page.GetWindow());
    }
    SCOPED_TRACE("sheet");
    ExpectTidyLayout(sheet);
}

TEST_P(WizardScreenshot, PageIsSavedAndTidy)
{
    const Shot shot = GetParam();
    if (shot.page > 0) {
        // The pages as a user fills them: a name, the folders, then the page itself.
        GoToFolders();
        tree->ExpandAll();
        if (shot.page > 2)
            Press(sheet, ui::ID_WIZNEXT);
        if (shot.page != sheet.GetActiveIndex()) {
            ASSERT_TRUE(sheet.SetActivePage(shot.page));
        }
    }
    if (shot.page == 3) {
        periodPage.Control<wxRadioButton>(IDC_MANUAL_PERIOD)->SetValue(true);
        periodPage.Period().OnManualPeriod();
        periodPage.Period().AddDateRange("2024-01-01", "2024-01-31");
        periodPage.Period().AddDateRange("2024-02-01", "2024-02-29");
    }
    ShowAndPump(&sheet);
    Pump(5);
    ExpectTidySheet(sheet, *sheet.GetActivePage());
    if (ScreenshotTakenBefore())
        GTEST_SKIP() << "layout checked; the picture needs a process of its own (run through ctest)";
    EXPECT_FALSE(SaveScreenshot(&sheet, shot.name).empty()) << "screenshot not saved";
}

INSTANTIATE_TEST_SUITE_P(Pages, WizardScreenshot, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

// The modify-task sheet: six of the pages as tabs, with OK, Cancel and Apply.
TEST(ModifySheetScreenshot, SheetIsSavedAndTidy)
{
    ScopedOleInit ole;
    MemoryServer server(TwoStores());
    ScopedAutomationClass redemption(L"Redemption.RDOSession", server);
    TaskFolderFixture folder;
    CReportApp app;
    app.m_taskInfo.m_strDataFolder = folder.task.m_strDataFolder;
    CDlgWizard1Page namePage(app.m_taskInfo);
    CDlgWizard2Page folderPage(app);
    CDlgWizard3Page periodPage(app.m_taskInfo);
    CDlgWizard4Page actionPage(app.m_taskInfo);
    CDlgWizard5Page criteriaPage(app.m_taskInfo);
    CDlgWizard6Page summaryPage(app.m_taskInfo);
    ui::PropertySheet sheet;
    BuildSheet(sheet, {&namePage, &folderPage, &periodPage, &actionPage, &criteriaPage, &summaryPage},
               SheetMode::Tabs);
    Type(namePage, IDC_TASK_NAME, "Weekly");
    ShowAndPump(&sheet);
    ExpectTidySheet(sheet, namePage);
    if (ScreenshotTakenBefore())
        GTEST_SKIP() << "layout checked; the picture needs a process of its own (run through ctest)";
    EXPECT_FALSE(SaveScreenshot(&sheet, "modify_sheet").empty()) << "screenshot not saved";
}

} // namespace
