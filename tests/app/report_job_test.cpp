/*
 * Tests the report job when the store server's session object can never be made: the fixture
 * registers a factory for Redemption.RDOSession that counts each request and hands back a null
 * IDispatch. The cases cover an empty selection, a stop set before the run, a report path in a
 * directory that does not exist, failed logons on two folders, a grid whose AddRow throws, and the
 * workbook writer with and without a spreadsheet server. Each case checks the grid rows, how many
 * sessions were asked for, whether the file exists and was opened, and the dialog's last events or
 * caption.
 */
#include "app/report_app.h"

#include "platform/com/class_registry.h"
#include "platform/excel/excel_server.h"
#include "platform/shell/shell.h"
#include "tests/app/report_job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

// Counts the matches of piece in text. The search resumes one character past the start of each
// match, so overlapping matches count too: "aaa" holds "aa" twice.
int CountOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// A store server that cannot be created, counting how often it was asked for.
class NoServerJobTest : public ReportJobTest {
protected:
    int sessionsAsked = 0;
    // The lambda captures this, so each test has its own count starting at 0. The null pointer
    // means no request ever yields a session object.
    ScopedAutomationClass server{L"Redemption.RDOSession", [this] {
                                     ++sessionsAsked;
                                     return static_cast<IDispatch*>(nullptr);
                                 }};
};

} // namespace

TEST_F(NoServerJobTest, AnEmptySelectionStillWritesAndOpensTheReport)
{
    Run();
    EXPECT_TRUE(grid.rows.empty());
    // With nothing selected, no folder is read, so not a single session is requested.
    EXPECT_EQ(sessionsAsked, 0);
    ASSERT_TRUE(std::filesystem::exists(reportPath));
    // "<TR><TD>" opens a table data row, so zero means the report has a table with no folder rows.
    EXPECT_EQ(CountOf(ReportText(), "<TR><TD>"), 0);
    EXPECT_EQ(opened, std::vector<std::string>{reportPath});
    EXPECT_EQ(dialog.events, JobEndEvents("Process completed successfully"));
}

TEST_F(NoServerJobTest, AStopBeforeTheFirstFolderAddsNoRowAndWritesNothing)
{
    Select("Mailbox\\Inbox\\", "S1", "E1");
    // The stop is set before Run, so the job ends before its first folder, with no logon, no row
    // and no file.
    app.SetStop(true);
    Run();
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_EQ(sessionsAsked, 0);
    EXPECT_FALSE(std::filesystem::exists(reportPath));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialog.events, JobEndEvents("Process aborted by user"));
}

TEST_F(NoServerJobTest, AWriterThatFailsNeverEndsInSuccess)
{
    // The "missing" directory is never made under dir, so the writer cannot create the file.
    reportPath = dir.File("missing/report.html");
    Run();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialog.events, JobEndEvents("Report could not be written: " + reportPath));
}

TEST_F(NoServerJobTest, AFailedLogonSkipsTheFolderAndTheNextFolderTriesAgain)
{
    Select("Mailbox\\Inbox\\", "S1", "E1");
    Select("Mailbox\\Sent Items\\", "S1", "E2");
    Run();
    // Two requests for two folders show that a failed logon is not remembered: the second folder
    // tries again.
    EXPECT_EQ(sessionsAsked, 2);
    ASSERT_EQ(grid.rows.size(), 2u);
    for (const auto& row : grid.rows)
        EXPECT_EQ(row.statuses, (std::vector<std::string>{"Processing...", "Skipped: logon failed"}));
    EXPECT_EQ(grid.FolderNames(), (std::vector<std::string>{"Mailbox\\Inbox\\", "Mailbox\\Sent Items\\"}));
    EXPECT_EQ(grid.Text(0, report_grid::ItemCount), "");
    // The report is written without the skipped folders' figures, and names them below.
    EXPECT_EQ(CountOf(SummaryText(), "<TR><TD>"), 0);
    EXPECT_EQ(CountOf(NotReadText(), "<TD>Skipped: logon failed</TD>"), 2) << NotReadText();
    EXPECT_EQ(dialog.LastCaption(), "Process completed: 2 of 2 folders not read in full (see Status)");
    // Whether the job ends in success or failure, it must leave no current session behind.
    EXPECT_EQ(g_pCurrentSession, nullptr);
}

TEST_F(NoServerJobTest, ARowThatCannotBeMadeAbandonsTheReportNotTheProcess)
{
    class FullGrid : public RecordingGrid {
    public:
        // The throw comes at the first row, before any folder is read, and GenerateReport must
        // catch it.
        GridRowHandle AddRow(int) override { throw std::bad_alloc(); }
    } fullGrid;
    Select("Mailbox\\Inbox\\", "S1", "E1");
    // GenerateReport is called directly rather than through Run, so that the throwing grid takes
    // the place of the fixture's grid.
    app.GenerateReport(&fullGrid, &progress, &status, &dialog, reportPath, true);
    EXPECT_FALSE(std::filesystem::exists(reportPath));
    EXPECT_EQ(dialog.LastCaption(), "Report could not be written: " + reportPath);
    EXPECT_EQ(dialog.events.back(), "stop on");
    EXPECT_EQ(g_pCurrentSession, nullptr);
}

TEST_F(NoServerJobTest, TheWorkbookWriterRunsWhenChosen)
{
    ScopedAutomationClass excel(L"Excel.Application", CreateSpreadsheetApplication);
    // The path has no extension. The workbook writer saves to the same name plus ".xlsx", and
    // never to the bare path.
    reportPath = dir.File("stats");
    Run(false);
    const std::string workbook = dir.File("stats.xlsx");
    EXPECT_TRUE(std::filesystem::exists(workbook));
    EXPECT_FALSE(std::filesystem::exists(reportPath));
    EXPECT_EQ(opened, std::vector<std::string>{workbook}); // left visible with the workbook
    EXPECT_EQ(dialog.events, JobEndEvents("Process completed successfully"));
}

TEST_F(NoServerJobTest, AWorkbookWriterThatCannotStartNeverEndsInSuccess)
{
    ScopedAutomationClass noExcel(L"Excel.Application", [] { return static_cast<IDispatch*>(nullptr); });
    MessageBoxRecorder messages;
    reportPath = dir.File("stats");
    Run(false);
    EXPECT_EQ(messages.shown.size(), 1u); // the writer's own start-up message
    // No workbook and no bare file are left behind: the directory stays empty.
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_EQ(dialog.LastCaption(), "Report could not be written: " + reportPath);
}
