// The report job against the memory backend of the store server, with the selection taken from
// the tree loader as the main dialog takes it.
#include "app/report_app.h"

#include "platform/com/class_registry.h"
#include "platform/com/dispatch_object.h"
#include "platform/rdo/dispids.h"
#include "platform/shell/shell.h"
#include "tests/app/report_sinks.h"
#include "tests/report/report_test_files.h"
#include "tests/support/memory_backend.h"
#include "tests/support/store_builder.h"
#include "tools/runner_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace model;
using rdo::ObjectKind;
using Statuses = std::vector<std::string>;

namespace {

const FileTime kMarch = FileTime::Utc(2024, 3, 10, 12);
const FileTime kMay = FileTime::Utc(2024, 5, 10, 12);

StoreModel Alpha(const RecordKey* key = nullptr)
{
    StoreModel store = key ? Store("Alpha", *key) : Store("Alpha");
    return store
        .Add(Folder("Inbox")
                 .Add(Mail("one")
                          .From("Ann", "SMTP", "ann@example.com")
                          .Read(false)
                          .Size(1000)
                          .Dated(kMarch)
                          .Attach(attach::ByValue("plan.pdf", 500))
                          .Attach(attach::Embedded(Mail("forwarded").Size(10))))
                 .Add(Mail("two").From("Ann", "SMTP", "ann@example.com").Size(3000).Dated(kMay))
                 .Add(Task("three").Size(100).Dated(kMarch)))
        .Add(Folder("Sent Items").Add(Mail("four").Size(20).Dated(kMarch)))
        .Add(Folder("Empty"));
}

StoreModel Beta()
{
    return Store("Beta").Add(Folder("Inbox").Add(Mail("five").Size(50).Dated(kMarch)));
}

std::string ReportText(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += bytes[i];
    return text;
}

class StoreJobTest : public ::testing::Test {
protected:
    explicit StoreJobTest(std::vector<StoreModel> stores = {Alpha(), Beta()}) : server(std::move(stores)) {}

    ~StoreJobTest() override
    {
        EXPECT_EQ(g_pCurrentSession, nullptr);
        EXPECT_EQ(CDispatchObject::LiveObjects(), liveAtStart) << "server objects leaked";
    }

    // Lists the stores as the main dialog does and selects the listed folders by display path,
    // in the order given; "Store\\" paths take the store ID of the store's first folder.
    void Select(const std::vector<std::string>& paths)
    {
        runner::FolderListing listing;
        runner::TreeLists lists;
        ASSERT_TRUE(app.LoadStoreTree(&listing, &lists.storeNames, &lists.storeIds, &lists.entryIds, &lists.items));
        wxArrayString folders;
        for (const std::string& path : paths)
            folders.Add(wxString::FromUTF8(path));
        runner::SelectFolders(folders, lists, app.m_taskInfo);
        sessions = 0;
    }

    void Run(bool html = true) { app.GenerateReport(&grid, &progress, &status, &dialog, reportPath, html); }

    ScopedOleInit ole;
    long liveAtStart = CDispatchObject::LiveObjects();
    MemoryServer server;
    int sessions = 0;
    ScopedAutomationClass redemption{L"Redemption.RDOSession", [this] {
                                         ++sessions;
                                         return server();
                                     }};
    CReportApp app;
    RecordingGrid grid;
    RecordingProgress progress;
    RecordingStatus status;
    RecordingDialog dialog;
    TempDir dir;
    std::string reportPath = dir.File("report.html");
    std::vector<std::string> opened;
    shell::ScopedOpenRecorder openRecorder{[this](const std::string& target) { opened.push_back(target); }};
};

const Statuses kNewStoreDone(const std::string& folderPart)
{
    return {"Processing...", "Opening Store...", "Opening Store Success...", "Processing folder..." + folderPart,
            "Done"};
}

const Statuses kKeptStoreDone(const std::string& folderPart)
{
    return {"Processing...", "Processing folder..." + folderPart, "Done"};
}

} // namespace

TEST_F(StoreJobTest, ConsecutiveFoldersOfOneStoreShareOneLogon)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Sent Items\\", "Alpha\\Empty\\"});
    Run();
    EXPECT_EQ(sessions, 1);
    ASSERT_EQ(grid.rows.size(), 3u);
    EXPECT_EQ(grid.rows[0].statuses, kNewStoreDone("Inbox\\"));
    EXPECT_EQ(grid.rows[1].statuses, kKeptStoreDone("Sent Items\\"));
    EXPECT_EQ(grid.rows[2].statuses, kKeptStoreDone("Empty\\"));
    EXPECT_EQ(dialog.events, JobEndEvents("Process completed successfully"));
    EXPECT_EQ(opened, std::vector<std::string>{reportPath});
}

TEST_F(StoreJobTest, ARowShowsTheFolderRecord)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Empty\\"});
    Run();
    ASSERT_EQ(grid.rows.size(), 2u);
    using namespace report_grid;
    const std::vector<std::pair<int, std::string>> inbox = {
        {FolderName, "Alpha\\Inbox\\"}, {ItemCount, "3"},   {TotalSize, "4 Kb"}, {ItemTypes, "Email (2) , Task (1)"},
        {ReadCount, "2"},               {UnreadCount, "1"}, {AttachmentCount, "2"}, {Status, "Done"},
    };
    for (const auto& [column, text] : inbox)
        EXPECT_EQ(grid.Text(0, column), text) << "column " << column;
    const RecordedCell& embedded = grid.rows[0].cells[EmbeddedCount];
    EXPECT_EQ(embedded.value, 1);
    EXPECT_EQ(embedded.text, ""); // a number, not a text
    EXPECT_EQ(grid.rows[0].cells[Status].colour, (RgbColour{0, 255, 0}));

    const std::vector<std::pair<int, std::string>> empty = {
        {ItemCount, "0"}, {TotalSize, "0 Kb"}, {ItemTypes, ""}, {ReadCount, "0"},
        {UnreadCount, "0"}, {AttachmentCount, "0"}, {Status, "Done"},
    };
    for (const auto& [column, text] : empty)
        EXPECT_EQ(grid.Text(1, column), text) << "column " << column;
    EXPECT_EQ(grid.rows[1].cells[EmbeddedCount].value, 0);

    const std::string report = ReportText(reportPath);
    EXPECT_NE(report.find("<TR><TD>1</TD>\n<TD>Alpha\\Inbox\\</TD>\n<TD>3</TD>\n<TD>4 Kb</TD>\n"
                          "<TD>Email (2) , Task (1)</TD>\n"),
              std::string::npos);
    EXPECT_NE(report.find("<TR><TD>2</TD>\n<TD>Alpha\\Empty\\</TD>\n<TD>0</TD>\n"), std::string::npos);
}

TEST_F(StoreJobTest, AStoreThatComesBackGetsANewReader)
{
    Select({"Alpha\\Inbox\\", "Beta\\Inbox\\", "Alpha\\Sent Items\\"});
    Run();
    EXPECT_EQ(sessions, 3);
    ASSERT_EQ(grid.rows.size(), 3u);
    EXPECT_EQ(grid.rows[2].statuses, kNewStoreDone("Sent Items\\"));
    EXPECT_EQ(grid.Text(1, report_grid::ItemCount), "1");
}

TEST_F(StoreJobTest, AFailedStoreIsSkippedAndTheStoreBeforeItOpensAgain)
{
    Select({"Alpha\\Inbox\\", "Beta\\Inbox\\", "Alpha\\Sent Items\\"});
    server.Faults().FailFetch(ObjectKind::Store, "Beta");
    Run();
    EXPECT_EQ(sessions, 3);
    ASSERT_EQ(grid.rows.size(), 3u);
    EXPECT_EQ(grid.rows[1].statuses,
              (Statuses{"Processing...", "Opening Store...", "Skipped: store could not be opened"}));
    EXPECT_EQ(grid.Text(1, report_grid::ItemCount), "");
    EXPECT_EQ(grid.rows[2].statuses, kNewStoreDone("Sent Items\\"));
    EXPECT_EQ(grid.Text(2, report_grid::ItemCount), "1");

    // The report holds the two counted folders, numbered 1 and 2, and no trace of the skipped one.
    const std::string report = ReportText(reportPath);
    EXPECT_NE(report.find("<TR><TD>2</TD>\n<TD>Alpha\\Sent Items\\</TD>"), std::string::npos);
    EXPECT_EQ(report.find("Beta"), std::string::npos);
    EXPECT_EQ(dialog.LastCaption(), "Process completed successfully");
}

TEST_F(StoreJobTest, EveryLogonFailingSkipsEveryFolder)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Sent Items\\"});
    server.Faults().FailCall(ObjectKind::Session, "", rdo::dispid::SessionLogon);
    Run();
    EXPECT_EQ(sessions, 2);
    for (const auto& row : grid.rows)
        EXPECT_EQ(row.statuses, (Statuses{"Processing...", "Skipped: logon failed"}));
    EXPECT_EQ(dialog.LastCaption(), "Process completed successfully");
}

TEST_F(StoreJobTest, FoldersWithoutAFolderPartOrNotFoundAreSkipped)
{
    // Alpha\ names the store itself; Alpha\Gone\ is looked up by path, and its level cannot be
    // made; a path that begins with a backslash has no store part at all.
    Select({"Alpha\\Inbox\\", "Alpha\\", "Alpha\\Gone\\", "\\Inbox\\"});
    server.Faults().FailCall(ObjectKind::Folders, "Top of Personal Folders", rdo::dispid::FoldersAdd);
    Run();
    EXPECT_EQ(sessions, 2);
    ASSERT_EQ(grid.rows.size(), 4u);
    EXPECT_EQ(grid.rows[1].statuses, (Statuses{"Processing...", "Skipped: no folder in path"}));
    EXPECT_EQ(grid.rows[2].statuses, (Statuses{"Processing...", "Processing folder...Gone\\", "Skipped: folder not found"}));
    EXPECT_EQ(grid.rows[3].statuses,
              (Statuses{"Processing...", "Opening Store...", "Skipped: store could not be opened"}));
    for (size_t row = 1; row < 4; ++row)
        EXPECT_EQ(grid.Text(row, report_grid::ItemCount), "") << "row " << row;
    EXPECT_EQ(ReportText(reportPath).find("Gone"), std::string::npos);
}

TEST_F(StoreJobTest, TheOnlyFolderNotFoundStillWritesTheReport)
{
    Select({"Alpha\\Gone\\"});
    server.Faults().FailCall(ObjectKind::Folders, "Top of Personal Folders", rdo::dispid::FoldersAdd);
    Run();
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.Status(0), "Skipped: folder not found");
    EXPECT_TRUE(std::filesystem::exists(reportPath));
    EXPECT_EQ(dialog.events, JobEndEvents("Process completed successfully"));
}

TEST_F(StoreJobTest, TheSameStoreNameWithAnotherIdGetsANewReader)
{
    RecordKey otherKey{};
    otherKey.fill(0x5A);
    server = MemoryServer(std::vector<StoreModel>{Alpha(), Alpha(&otherKey)});
    Select({});
    ASSERT_EQ(app.m_taskInfo.m_arrFolderPaths.size(), 6u);
    ASSERT_NE(app.m_taskInfo.m_arrStoreIds[0], app.m_taskInfo.m_arrStoreIds[3]);
    Run();
    EXPECT_EQ(sessions, 2);
    ASSERT_EQ(grid.rows.size(), 6u);
    EXPECT_EQ(grid.rows[3].statuses, kNewStoreDone("Inbox\\"));
}

TEST_F(StoreJobTest, AStopDuringAWalkKeepsThePartialRowAndWritesNothing)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Sent Items\\"});
    bool readerPublished = false;
    progress.onPosition = [&](int) {
        {
            std::lock_guard guard(g_currentSessionLock);
            readerPublished = g_pCurrentSession != nullptr;
        }
        app.SetStop(true); // as the UI thread does when the user confirms Stop
    };
    Run();
    EXPECT_TRUE(readerPublished);
    EXPECT_EQ(progress.positions, std::vector<int>{33}); // no item after the stop
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0].statuses, kNewStoreDone("Inbox\\"));
    EXPECT_EQ(grid.Text(0, report_grid::ItemCount), "1");
    EXPECT_FALSE(std::filesystem::exists(reportPath));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialog.events, JobEndEvents("Process aborted by user"));
}

TEST_F(StoreJobTest, TheDateRangesReachTheWalk)
{
    Select({"Alpha\\Inbox\\"});
    CTimePeriod& period = app.m_taskInfo.m_timePeriod;
    period.m_bUsePredefined = 0;
    period.m_arrStartDates.Add("2024-05-01");
    period.m_arrEndDates.Add("2024-05-31");
    Run();
    EXPECT_EQ(grid.Text(0, report_grid::ItemCount), "1");
    EXPECT_EQ(grid.Text(0, report_grid::ItemTypes), "Email (1)");
}

TEST_F(StoreJobTest, AFailedWriterNamesThePathAfterAFullLoop)
{
    Select({"Alpha\\Inbox\\"});
    reportPath = dir.File("no/such/folder/report.html");
    Run();
    EXPECT_EQ(grid.Status(0), "Done");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialog.events, JobEndEvents("Report could not be written: " + reportPath));
}
