// The report job against the memory backend of the store server, with the selection taken from
// the tree loader as the main dialog takes it.
#include "app/report_app.h"

#include "platform/com/class_registry.h"
#include "platform/com/dispatch_object.h"
#include "platform/excel/excel_server.h"
#include "platform/rdo/dispids.h"
#include "platform/shell/shell.h"
#include "tests/app/report_job_fixture.h"
#include "tests/report/xlsx_dump.h"
#include "tests/support/memory_backend.h"
#include "tests/support/mixed_case_folder.h"
#include "tests/support/store_builder.h"
#include "store/outlook_store.h"
#include "tools/runner_support.h"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

class StoreJobTest : public ReportJobTest {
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

    // Reports the folders as the workbook "stats.xlsx", read in full, and reads it back.
    void RunWorkbook(const std::vector<std::string>& paths, WorkbookDump& dump)
    {
        ScopedAutomationClass excel(L"Excel.Application", CreateSpreadsheetApplication);
        Select(paths);
        reportPath = dir.File("stats");
        Run(false);
        ASSERT_EQ(dialog.LastCaption(), "Process completed successfully");
        std::string error;
        ASSERT_TRUE(DumpXlsx(dir.File("stats.xlsx"), dump, error)) << error;
    }

    long liveAtStart = CDispatchObject::LiveObjects();
    MemoryServer server;
    int sessions = 0;
    ScopedAutomationClass redemption{L"Redemption.RDOSession", [this] {
                                         ++sessions;
                                         return server();
                                     }};
};

Statuses NewStoreDone(const std::string& folderPart)
{
    return {"Processing...", "Opening Store...", "Opening Store Success...", "Processing folder..." + folderPart,
            "Done"};
}

Statuses KeptStoreDone(const std::string& folderPart)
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
    EXPECT_EQ(grid.rows[0].statuses, NewStoreDone("Inbox\\"));
    EXPECT_EQ(grid.rows[1].statuses, KeptStoreDone("Sent Items\\"));
    EXPECT_EQ(grid.rows[2].statuses, KeptStoreDone("Empty\\"));
    EXPECT_EQ(dialog.events, JobEndEvents("Process completed successfully"));
    EXPECT_EQ(opened, std::vector<std::string>{reportPath});
}

TEST_F(StoreJobTest, ARowShowsTheFolderRecord)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Empty\\"});
    Run();
    ASSERT_EQ(grid.rows.size(), 2u);
    using namespace report_grid;
    // Column 7 holds a number, not a text.
    EXPECT_EQ(grid.Texts(0), (std::vector<std::string>{"Alpha\\Inbox\\", "3", "4 Kb", "Email (2) , Task (1)", "2", "1",
                                                        "2", "", "Done"}));
    EXPECT_EQ(grid.rows[0].cells[EmbeddedCount].value, 1);
    EXPECT_EQ(grid.rows[0].cells[Status].colour, (RgbColour{0, 255, 0}));
    EXPECT_EQ(grid.Texts(1), (std::vector<std::string>{"Alpha\\Empty\\", "0", "0 Kb", "", "0", "0", "0", "", "Done"}));
    EXPECT_EQ(grid.rows[1].cells[EmbeddedCount].value, 0);

    const std::string report = ReportText();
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
    EXPECT_EQ(grid.rows[2].statuses, NewStoreDone("Sent Items\\"));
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
    EXPECT_EQ(grid.rows[2].statuses, NewStoreDone("Sent Items\\"));
    EXPECT_EQ(grid.Text(2, report_grid::ItemCount), "1");

    // The summary holds the two counted folders, numbered 1 and 2; the skipped one is named below it.
    const std::string summary = SummaryText();
    EXPECT_NE(summary.find("<TR><TD>2</TD>\n<TD>Alpha\\Sent Items\\</TD>"), std::string::npos);
    EXPECT_EQ(summary.find("Beta"), std::string::npos);
    EXPECT_EQ(NotReadText().find("Alpha"), std::string::npos);
    EXPECT_NE(NotReadText().find("<TR><TD>Beta\\Inbox\\</TD>\n<TD>Skipped: store could not be opened</TD>"),
              std::string::npos)
        << NotReadText();
    EXPECT_EQ(dialog.LastCaption(), "Process completed: 1 of 3 folders not read in full (see Status)");
    EXPECT_EQ(app.GetFoldersNotRead(), wxArrayString(1, "Beta\\Inbox\\: Skipped: store could not be opened"));
}

TEST_F(StoreJobTest, EveryLogonFailingSkipsEveryFolder)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Sent Items\\"});
    server.Faults().FailCall(ObjectKind::Session, "", rdo::dispid::SessionLogon);
    Run();
    EXPECT_EQ(sessions, 2);
    for (const auto& row : grid.rows)
        EXPECT_EQ(row.statuses, (Statuses{"Processing...", "Skipped: logon failed: injected failure of the logon"}));
    EXPECT_EQ(dialog.LastCaption(), "Process completed: 2 of 2 folders not read in full (see Status)");
    const wxString notRead[] = {"Alpha\\Inbox\\: Skipped: logon failed: injected failure of the logon",
                                "Alpha\\Sent Items\\: Skipped: logon failed: injected failure of the logon"};
    EXPECT_EQ(app.GetFoldersNotRead(), wxArrayString(2, notRead));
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
    EXPECT_EQ(SummaryText().find("Gone"), std::string::npos);
    // The store itself names no folder to read: asked for and not read, as the other two.
    const wxString notRead[] = {"Alpha\\: Skipped: no folder in path", "Alpha\\Gone\\: Skipped: folder not found",
                                "\\Inbox\\: Skipped: store could not be opened"};
    EXPECT_EQ(app.GetFoldersNotRead(), wxArrayString(3, notRead));
    EXPECT_EQ(dialog.LastCaption(), "Process completed: 3 of 4 folders not read in full (see Status)");
}

TEST_F(StoreJobTest, TheOnlyFolderNotFoundStillWritesTheReport)
{
    Select({"Alpha\\Gone\\"});
    server.Faults().FailCall(ObjectKind::Folders, "Top of Personal Folders", rdo::dispid::FoldersAdd);
    Run();
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.Status(0), "Skipped: folder not found");
    EXPECT_TRUE(std::filesystem::exists(reportPath));
    EXPECT_EQ(dialog.events, JobEndEvents("Process completed: 1 of 1 folder not read in full (see Status)"));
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
    EXPECT_EQ(grid.rows[3].statuses, NewStoreDone("Inbox\\"));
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
    EXPECT_EQ(grid.rows[0].statuses, NewStoreDone("Inbox\\"));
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

TEST_F(StoreJobTest, AStopFromAnotherThreadReachesTheRunningWalk)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Sent Items\\"});
    std::mutex lock;
    std::condition_variable changed;
    bool walking = false;
    bool stopped = false;
    progress.onPosition = [&](int) {
        std::unique_lock guard(lock);
        walking = true;
        changed.notify_all();
        changed.wait(guard, [&] { return stopped; });
    };
    std::thread worker([&] {
        ScopedOleInit workerOle;
        Run();
    });
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return walking; });
    }
    app.SetStop(true); // the UI thread, while the worker is inside the walk
    {
        std::lock_guard guard(lock);
        stopped = true;
    }
    changed.notify_all();
    worker.join();

    EXPECT_EQ(progress.positions, std::vector<int>{33});
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.Status(0), "Done");
    EXPECT_EQ(dialog.LastCaption(), "Process aborted by user");
}

namespace {

// The folder whose figures must come out whole, in a store of its own.
class MixedCaseJobTest : public StoreJobTest {
protected:
    MixedCaseJobTest() : StoreJobTest({Store("Mailbox").Add(MixedCaseFolder())}) {}
};

// The texts of row's cells from column first to last, "" for an empty cell.
std::vector<std::string> RowTexts(const DumpSheet& sheet, int row, char first, char last)
{
    std::vector<std::string> texts;
    for (char column = first; column <= last; ++column) {
        const auto it = sheet.cells.find(std::string(1, column) + std::to_string(row));
        texts.push_back(it == sheet.cells.end() ? std::string() : it->second.value);
    }
    return texts;
}

} // namespace

TEST_F(MixedCaseJobTest, TheHtmlReportShowsOneSenderPerNameAndAddressOneTypePerExtensionAndNoWrappedSize)
{
    Select({"Mailbox\\Mixed\\"});
    Run();
    ASSERT_EQ(dialog.LastCaption(), "Process completed successfully");
    const std::string report = ReportText();
    EXPECT_NE(report.find("<TR><TD>1</TD>\n<TD>Mailbox\\Mixed\\</TD>\n<TD>7</TD>\n<TD>410 byte</TD>\n"
                          "<TD>Email (7)</TD>\n<TD>7</TD>\n<TD>0</TD>\n<TD>3</TD>\n<TD>0</TD>\n<TD>0</TD>\n"
                          "<TD>100 byte</TD>\n</TR>\n"),
              std::string::npos)
        << report;
    // Each list whole: its header, its rows, the end of its table.
    EXPECT_NE(report.find("<TH>Attachment Size</TH>\n"
                          "<TR><TD>1</TD>\n<TD>Ann</TD>\n<TD>Ann@X.org</TD>\n<TD>3</TD>\n<TD>300 byte</TD>\n"
                          "<TD>2</TD>\n<TD>100 byte</TD>\n</TR>\n"
                          "<TR><TD>2</TD>\n<TD>Unknown...</TD>\n<TD>Eve@X.org</TD>\n<TD>2</TD>\n<TD>60 byte</TD>\n"
                          "<TD>1</TD>\n<TD>0 Kb</TD>\n</TR>\n"
                          "<TR><TD>3</TD>\n<TD>Cem</TD>\n<TD>ANN@x.org</TD>\n<TD>2</TD>\n<TD>50 byte</TD>\n"
                          "<TD>0</TD>\n<TD>0 Kb</TD>\n</TR>\n"
                          "</TABLE BORDER=1>\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("<TH>Total Attachment Type size</TH>\n"
                          "<TR><TD>1</TD>\n<TD>.GIF</TD>\n<TD>3</TD>\n<TD>100 byte</TD>\n</TR>\n"
                          "</TABLE BORDER=1>\n"),
              std::string::npos)
        << report;
}

TEST_F(MixedCaseJobTest, TheWorkbookReadBackShowsTheSameFigures)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    WorkbookDump dump;
    ASSERT_NO_FATAL_FAILURE(RunWorkbook({"Mailbox\\Mixed\\"}, dump));
    ASSERT_EQ(dump.SheetNames(), (std::vector<std::string>{"Main Report", "Detail of S. No. 1"}));
    const DumpSheet& main = dump.sheets.at(0);
    EXPECT_EQ(RowTexts(main, 5, 'A', 'K'), (std::vector<std::string>{"1", "Mailbox\\Mixed", "7", "410 byte", "Email (7)",
                                                                      "7", "0", "3", "0", "0", "100 byte"}));
    const DumpSheet& detail = dump.sheets.at(1);
    const std::vector<std::string> none(7);
    EXPECT_EQ(RowTexts(detail, 8, 'B', 'H'),
              (std::vector<std::string>{"1", "Ann", "Ann@X.org", "3", "300 byte", "2", "100 byte"}));
    EXPECT_EQ(RowTexts(detail, 9, 'B', 'H'),
              (std::vector<std::string>{"2", "Unknown...", "Eve@X.org", "2", "60 byte", "1", "0 Kb"}));
    EXPECT_EQ(RowTexts(detail, 10, 'B', 'H'),
              (std::vector<std::string>{"3", "Cem", "ANN@x.org", "2", "50 byte", "0", "0 Kb"}));
    EXPECT_EQ(RowTexts(detail, 11, 'B', 'H'), none);
    EXPECT_EQ(RowTexts(detail, 12, 'A', 'A'), std::vector<std::string>{"Attachment Type List"});
    EXPECT_EQ(RowTexts(detail, 16, 'B', 'E'), (std::vector<std::string>{"1", ".GIF", "3", "100 byte"}));
    EXPECT_EQ(RowTexts(detail, 17, 'B', 'H'), none);
}

class DamagedFolderJobTest : public StoreJobTest {
protected:
    DamagedFolderJobTest()
        : StoreJobTest({Store("Gamma")
                            .Add(Folder("Inbox")
                                     .Add(Mail("in").Size(10).Dated(kMarch))
                                     .Sub(Folder("Broken")
                                              .Add(Mail("lost").Size(10).Dated(kMarch))
                                              .Sub(Folder("Below").Add(Mail("kept").Size(10).Dated(kMarch)))))
                            .Add(Folder("Gone").Add(Mail("away").Size(10).Dated(kMarch)))
                            .Add(Folder("Sent Items").Add(Mail("out").Size(10).Dated(kMarch)))})
    {
        // Broken's name cannot be read; Gone cannot be fetched at all.
        server.Faults()
            .FailCall(ObjectKind::Folder, "Broken", rdo::dispid::FolderName)
            .FailFetch(ObjectKind::Folder, "Gone");
    }
};

// A folder that cannot be read keeps its row, which says it was skipped and why; the folders
// around it and below it are counted.
TEST_F(DamagedFolderJobTest, ItsRowIsSkippedWithTheReasonAndTheOthersAreCounted)
{
    Select({});
    Run();
    const std::string unreadable = kUnreadableFolderText.utf8_string();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Gamma\\Inbox\\", "Done"},
        {"Gamma\\Inbox\\" + unreadable + "\\", "Skipped: injected failure of call " +
                                                   std::to_string(rdo::dispid::FolderName) + " of 'Broken'"},
        {"Gamma\\Inbox\\" + unreadable + "\\Below\\", "Done"},
        // A stand-in cannot be asked again: the tree fill's word that its subfolders are not listed stands.
        {"Gamma\\" + unreadable + "\\", "Skipped, and its subfolders are not listed: injected failure to fetch 'Gone'"},
        {"Gamma\\Sent Items\\", "Done"},
    };
    ASSERT_EQ(grid.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const std::vector<std::string> texts = grid.Texts(i);
        EXPECT_EQ(texts[report_grid::FolderName], expected[i].first);
        EXPECT_EQ(texts[report_grid::Status], expected[i].second);
        EXPECT_EQ(texts[report_grid::ItemCount], expected[i].second == "Done" ? "1" : "");
    }
    EXPECT_EQ(app.GetFoldersNotRead(),
              wxArrayString(2, std::array<wxString, 2>{wxString::FromUTF8(expected[1].first + ": " + expected[1].second),
                                                      wxString::FromUTF8(expected[3].first + ": " + expected[3].second)}
                                   .data()));
    EXPECT_EQ(dialog.LastCaption(), "Process completed: 2 of 5 folders not read in full (see Status)");
    // Nothing was created in the store's place of a folder that could not be found.
    ASSERT_EQ(server.Stores().size(), 1u);
    EXPECT_EQ(server.Stores()[0].root.subfolders.size(), 3u);
    EXPECT_EQ(server.Stores()[0].root.subfolders[0].subfolders.size(), 1u);
}

// A report is never written over a store of the profile: the job refuses, the caption says why,
// and the store's file is untouched. A workbook's refusal covers the name the writer would give.
TEST_F(StoreJobTest, AReportIsNotWrittenOverAStore)
{
    const std::string store = dir.File("mine.pst");
    WriteBytes(store, "!BDN store");
    app.SetStoreFileTest([&](const wxString& path) { return path.utf8_string() == store; });
    Select({"Alpha\\Empty\\"});
    reportPath = store;
    Run(true);
    EXPECT_EQ(dialog.LastCaption(), "Report could not be written: " + store + " ('" + store + "' is a store of the profile)");
    EXPECT_EQ(ReadBytes(store), "!BDN store");
    EXPECT_TRUE(opened.empty());

    // The workbook writer appends .xlsx (or .xls): a chosen name that becomes the store's is refused.
    const std::string workbookStore = dir.File("book.xlsx");
    WriteBytes(workbookStore, "!BDN");
    app.SetStoreFileTest([&](const wxString& path) { return path.utf8_string() == workbookStore; });
    EXPECT_NE(app.ReportTargetProblem(wxString::FromUTF8(dir.File("book")), false), "");
    EXPECT_EQ(app.ReportTargetProblem(wxString::FromUTF8(dir.File("book")), true), "");
    EXPECT_EQ(app.ReportTargetProblem(wxString::FromUTF8(dir.File("other")), false), "");
}

// The tree fill's one message names the stores left out and, after them, the folders below which
// not every folder could be listed, each with the reason; lists read whole through damage under a
// heading of their own.
TEST_F(StoreJobTest, TheTreeFillNamesStoresLeftOutAndFoldersNotListedInOneMessage)
{
    const std::string folders = "Not every folder could be listed:\n"
                                "Alpha\\Sent Items\\: subfolders may be missing: " +
                                InjectedCallFailure(rdo::dispid::FolderFolders, "Sent Items");
    const struct {
        const char* what;
        std::function<void(MemoryFaults&)> fault;
        std::vector<std::string> shown;
    } cases[] = {
        {"nothing fails", [](MemoryFaults&) {}, {}},
        {"a subfolder list fails",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Sent Items", rdo::dispid::FolderFolders); }, {folders}},
        {"and a store is left out",
         [](MemoryFaults& f) {
             f.FailCall(ObjectKind::Folder, "Sent Items", rdo::dispid::FolderFolders).FailFetch(ObjectKind::Store, "Beta");
         },
         {"These stores of the profile are left out:\n" + InjectedFetchFailure("Beta") + "\n\n" + folders}},
        // A list read whole through a part of the file that could not be checked lists every folder.
        {"a subfolder list is read through a damaged part",
         [](MemoryFaults& f) {
             f.ListGapPart("Sent Items", rdo::FolderList::SubFolders, 2, "the B-tree page at 0x4400 fails its checksum");
         },
         {"These folders were listed through a damaged part of the file that could not be checked:\n"
          "Alpha\\Sent Items\\: subfolders were listed through a damaged part of the file that could not be checked (the "
          "B-tree page at 0x4400 fails its checksum)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.Faults() = MemoryFaults();
        c.fault(server.Faults());
        MessageBoxRecorder messages;
        runner::FolderListing listing;
        runner::TreeLists lists;
        EXPECT_TRUE(app.LoadStoreTree(&listing, &lists.storeNames, &lists.storeIds, &lists.entryIds, &lists.items));
        EXPECT_EQ(messages.shown, c.shown);
    }
}

namespace {

// Folders whose items cannot all be read: the item list of one, some items of two others.
class UnreadItemsJobTest : public StoreJobTest {
protected:
    UnreadItemsJobTest()
        : StoreJobTest({Store("Delta")
                            .Add(Folder("Listless").Add(Mail("hidden").Size(10).Dated(kMarch)))
                            .Add(Folder("Gappy")
                                     .Add(Mail("ok1").Size(100).Dated(kMarch))
                                     .Add(Mail("bad1").Size(1000).Dated(kMarch))
                                     .Add(Mail("ok2").Size(200).Dated(kMarch))
                                     .Add(Mail("bad2").Size(1000).Dated(kMarch)))
                            .Add(Folder("One bad").Add(Mail("bad3").Size(1000).Dated(kMarch)).Add(Mail("ok3").Size(30).Dated(kMarch)))
                            .Add(Folder("Whole").Add(Mail("fine").Size(10).Dated(kMarch)))})
    {
        server.Faults()
            .FailCall(ObjectKind::Folder, "Listless", rdo::dispid::FolderItems)
            .FailFetch(ObjectKind::Item, "bad1")
            .FailFetch(ObjectKind::Item, "bad2")
            .FailFetch(ObjectKind::Item, "bad3");
    }
};

} // namespace

// A folder whose item list cannot be read is skipped with the reason, not shown as empty; one
// with items that cannot be read shows the items read and, instead of "Done", how many were not
// and the first reason. A healthy folder after them on the same reader is "Done".
TEST_F(UnreadItemsJobTest, RowsSayWhatCouldNotBeReadAndCountWhatWasRead)
{
    Select({});
    Run();
    const std::string listless =
        "Skipped: item list could not be read: " + InjectedCallFailure(rdo::dispid::FolderItems, "Listless");
    const std::string gappy = "2 items could not be opened: " + InjectedFetchFailure("bad1");
    const std::string oneBad = "1 item could not be opened: " + InjectedFetchFailure("bad3");
    ASSERT_EQ(grid.rows.size(), 4u);
    EXPECT_EQ(grid.Texts(0), (std::vector<std::string>{"Delta\\Listless\\", "", "", "", "", "", "", "", listless}));
    EXPECT_EQ(grid.Texts(1),
              (std::vector<std::string>{"Delta\\Gappy\\", "2", "300 byte", "Email (2)", "2", "0", "0", "", gappy}));
    EXPECT_EQ(grid.rows[1].statuses, (Statuses{"Processing...", "Processing folder...Gappy\\", gappy}))
        << "never Done, not even for a moment";
    EXPECT_EQ(grid.Texts(2),
              (std::vector<std::string>{"Delta\\One bad\\", "1", "30 byte", "Email (1)", "1", "0", "0", "", oneBad}));
    EXPECT_EQ(grid.rows[3].statuses, KeptStoreDone("Whole\\"));
    for (size_t row = 0; row < 3; ++row)
        EXPECT_EQ(grid.rows[row].cells[report_grid::Status].colour, (RgbColour{192, 0, 0})) << "stands out from Done";

    EXPECT_EQ(app.GetFoldersNotRead(),
              wxArrayString(3, std::array<wxString, 3>{"Delta\\Listless\\: " + listless, "Delta\\Gappy\\: " + gappy,
                                                      "Delta\\One bad\\: " + oneBad}
                                   .data()));
    // The summary has the folders that were read, with what was read of them; below it, each
    // folder not read in full with its row's status.
    const std::string summary = SummaryText();
    EXPECT_EQ(summary.find("Listless"), std::string::npos);
    // Set apart from the rows read in full, its texts as they are.
    EXPECT_NE(summary.find("<TR BGCOLOR=#FFE0C0><TD>1</TD>\n<TD>Delta\\Gappy\\</TD>\n<TD>2</TD>\n<TD>300 byte</TD>\n"),
              std::string::npos);
    EXPECT_NE(summary.find("<TR><TD>3</TD>\n<TD>Delta\\Whole\\</TD>\n<TD>1</TD>\n"), std::string::npos);
    EXPECT_EQ(NotReadText(), "<H3>Folders not read in full</H3>\n<TABLE BORDER=1>\n<TR>\n<TH>Folder Name</TH>\n"
                             "<TH>Reason</TH>\n<TR><TD>Delta\\Listless\\</TD>\n<TD>" + listless +
                             "</TD>\n</TR>\n<TR><TD>Delta\\Gappy\\</TD>\n<TD>" + gappy +
                             "</TD>\n</TR>\n<TR><TD>Delta\\One bad\\</TD>\n<TD>" + oneBad + "</TD>\n</TR>\n");
    EXPECT_EQ(dialog.LastCaption(), "Process completed: 3 of 4 folders not read in full (see Status)");

    // The next report starts with none.
    server.Faults() = MemoryFaults();
    grid.rows.clear();
    Run();
    EXPECT_TRUE(app.GetFoldersNotRead().empty());
    EXPECT_EQ(grid.Status(0), "Done");
    EXPECT_EQ(NotReadText(), "");
    EXPECT_EQ(dialog.LastCaption(), "Process completed successfully");
}

namespace {

// Two stores of one name, each with an Inbox; the second's has a mail that cannot be fetched.
class TwinStoresJobTest : public StoreJobTest {
protected:
    TwinStoresJobTest()
        : StoreJobTest({Store("Twin").Add(Folder("Inbox").Add(Mail("fine").Size(10).Dated(kMarch))),
                        Store("Twin").Add(Folder("Inbox").Add(Mail("ok").Size(10).Dated(kMarch)).Add(Mail("broken")))})
    {
        server.Faults().FailFetch(ObjectKind::Item, "broken");
    }
};

} // namespace

// Only the folder not read in full is set apart, though another store's folder has its path.
TEST_F(TwinStoresJobTest, OnlyTheFolderNotReadInFullIsSetApart)
{
    Select({});
    Run();
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.Status(0), "Done");
    const std::string summary = SummaryText();
    EXPECT_NE(summary.find("<TR><TD>1</TD>\n<TD>Twin\\Inbox\\</TD>\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("<TR BGCOLOR=#FFE0C0><TD>2</TD>\n<TD>Twin\\Inbox\\</TD>\n"), std::string::npos) << summary;
}

namespace {

// Folders read in part: items with a read that fails, items not fetched, item lists that cannot
// vouch for every item.
class PartlyReadJobTest : public StoreJobTest {
protected:
    PartlyReadJobTest()
        : StoreJobTest({Store("Echo")
                            .Add(Folder("Partial")
                                     .Add(Mail("p1").Size(100).Dated(kMarch))
                                     .Add(Mail("gone").Size(1000).Dated(kMarch))
                                     .Add(Mail("p2").Size(200).Dated(kMarch)))
                            .Add(Folder("Holey").Add(Mail("h").Size(10).Dated(kMarch)))
                            .Add(Folder("Both").Add(Mail("b1").Size(10).Dated(kMarch)).Add(Mail("b2").Size(20).Dated(kMarch)))
                            .Add(Folder("Whole").Add(Mail("fine").Size(10).Dated(kMarch)))})
    {
        server.Faults()
            .FailCall(ObjectKind::Item, "p1", rdo::dispid::MailSize)
            .FailFetch(ObjectKind::Item, "gone")
            .ListGaps("Holey", rdo::FolderList::Items, "3 rows of its table are lost")
            .FailCall(ObjectKind::Item, "b2", rdo::dispid::MailUnread)
            .FailCall(ObjectKind::Items, "Both", rdo::dispid::ItemsReadGapPart);
    }
};

} // namespace

// An item read in part is counted with what was read and joins the items that could not be read
// in the row; what the item list could not vouch for follows, in its own words. Neither row is
// "Done", and both folders are named as not read in full.
TEST_F(PartlyReadJobTest, RowsSayWhatWasReadInPartAndWhatTheListCouldNotVouchFor)
{
    Select({});
    Run();
    const std::string partial =
        "1 item could not be opened, 1 item is damaged: " + InjectedCallFailure(rdo::dispid::MailSize, "p1");
    const std::string holey = "items may be missing: 3 rows of its table are lost";
    const std::string both = "1 item is damaged: " + InjectedCallFailure(rdo::dispid::MailUnread, "b2") +
                             "; items may be missing: " + InjectedCallFailure(rdo::dispid::ItemsReadGapPart, "Both");
    ASSERT_EQ(grid.rows.size(), 4u);
    // p1's size counts as 0; "gone" is not counted.
    EXPECT_EQ(grid.Texts(0),
              (std::vector<std::string>{"Echo\\Partial\\", "2", "200 byte", "Email (2)", "2", "0", "0", "", partial}));
    EXPECT_EQ(grid.Texts(1), (std::vector<std::string>{"Echo\\Holey\\", "1", "10 byte", "Email (1)", "1", "0", "0", "", holey}));
    EXPECT_EQ(grid.Texts(2), (std::vector<std::string>{"Echo\\Both\\", "2", "30 byte", "Email (2)", "2", "0", "0", "", both}));
    EXPECT_EQ(grid.rows[3].statuses, KeptStoreDone("Whole\\"));
    for (size_t row = 0; row < 3; ++row)
        EXPECT_EQ(grid.rows[row].cells[report_grid::Status].colour, (RgbColour{192, 0, 0})) << "stands out from Done";
    const wxString notRead[] = {"Echo\\Partial\\: " + wxString::FromUTF8(partial), "Echo\\Holey\\: " + holey,
                                "Echo\\Both\\: " + wxString::FromUTF8(both)};
    EXPECT_EQ(app.GetFoldersNotRead(), wxArrayString(3, notRead));
    EXPECT_EQ(dialog.LastCaption(), "Process completed: 3 of 4 folders not read in full (see Status)");
}

namespace {

// Three nested folders of 16,000-character names: the deepest folder's path runs to 48,000
// characters, more than a workbook cell holds.
class LongPathJobTest : public StoreJobTest {
protected:
    static inline const std::string kName = std::string(16000, 'n');
    LongPathJobTest()
        : StoreJobTest({Store("Long").Add(
              Folder(kName).Sub(Folder(kName).Sub(Folder(kName).Add(Mail("deep").Size(10).Dated(kMarch)))))})
    {
    }
};

} // namespace

// The texts are cut to what a cell holds and say so; the folder keeps its row, its link and its sheet.
TEST_F(LongPathJobTest, TextsLongerThanACellHoldsAreCutWithAMarkAndKeepTheirLinks)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    WorkbookDump dump;
    ASSERT_NO_FATAL_FAILURE(RunWorkbook({}, dump));
    const DumpSheet* main = dump.Find("Main Report");
    ASSERT_NE(main, nullptr);
    const std::string path = "Long\\" + kName + "\\" + kName + "\\" + kName;
    // Long\, the three levels and their backslashes, less the last one, as the summary shows paths.
    ASSERT_EQ(path.size(), 48007u);
    const struct {
        std::string sheet;
        std::string at;
        std::string whole;
    } cells[] = {
        {"Main Report", "B5", "Long\\" + kName},
        {"Main Report", "B6", "Long\\" + kName + "\\" + kName},
        {"Main Report", "B7", path},
        {"Detail of S. No. 3", "A1", "Report of \"" + path + "\" folder detail"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.sheet + "!" + c.at);
        const DumpSheet* sheet = dump.Find(c.sheet);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->cells.count(c.at), 1u) << "never left empty";
        const std::string& text = sheet->cells.at(c.at).value;
        const std::string expected = c.whole.size() <= 32767 ? c.whole : c.whole.substr(0, 32766) + "\u2026";
        EXPECT_TRUE(text == expected) << text.size() << " bytes ending in " << text.substr(text.size() - 8);
    }
    for (const char* at : {"B5", "B6", "B7"})
        EXPECT_EQ(main->links.count(at), 1u) << at;
    EXPECT_EQ(main->links.at("B7").location, "'Detail of S. No. 3'!A1");
}

// What the tree fill knew reaches the report through the job itself, so the window's road (the
// tree loader that shows its message) and the runner's report alike: a report of every store the
// tree shows with a folder names the stores it shows none of, each store once, and the caption
// counts stores by what befell them; a report of some stores names only what concerns them.
TEST_F(StoreJobTest, TheTreeFillsStoreFactsReachTheReportCountedByStore)
{
    const std::string top = "Top of Personal Folders";
    const struct {
        const char* what;
        std::function<void(MemoryFaults&)> fault;
        std::vector<std::string> folders; // selected; empty: every folder
        std::string caption;
        size_t entries; // below the summary
    } cases[] = {
        {"a store left out", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Store, "Beta"); }, {},
         "Process completed: 1 store left out (see the report)", 1},
        // One folder of the one store shown covers every store the tree shows.
        {"a store left out, a report of one folder of the other",
         [](MemoryFaults& f) { f.FailFetch(ObjectKind::Store, "Beta"); }, {"Alpha\\Inbox\\"},
         "Process completed: 1 store left out (see the report)", 1},
        // A store shown that the report does not cover: what the tree fill left out concerns it not.
        {"a store left out, a report of one of two stores shown",
         [](MemoryFaults& f) { f.FailFetch(ObjectKind::Store, "Beta"); }, {"Beta\\Inbox\\"},
         "Process completed: 1 of 1 folder not read in full (see Status)", 1 /* its own row, no store */},
        {"one store's top list cut two ways",
         [&](MemoryFaults& f) {
             f.ListGapPart(top, rdo::FolderList::SubFolders, 0, "2 rows lost")
                 .ListGapPart(top, rdo::FolderList::SubFolders, 2, "the B-tree page at 0x4400 fails its checksum");
         },
         {}, "Process completed: 2 stores not listed in full (see the report)", 2},
        // Read whole, the lists hide no folder: the tree fill's message named the damage.
        {"top lists read whole through a damaged part",
         [&](MemoryFaults& f) { f.ListGapPart(top, rdo::FolderList::SubFolders, 2, "the B-tree page at 0x4400 fails its checksum"); },
         {}, "Process completed successfully", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.Faults() = MemoryFaults();
        c.fault(server.Faults());
        MessageBoxRecorder messages;
        grid = RecordingGrid();
        dialog = RecordingDialog();
        Select(c.folders);
        Run();
        EXPECT_EQ(dialog.LastCaption(), c.caption);
        // Each store named once, beside the rows of selected folders not read.
        const std::string notRead = NotReadText();
        size_t stores = 0;
        for (size_t at = notRead.find("<TR><TD>"); at != std::string::npos; at = notRead.find("<TR><TD>", at + 1))
            ++stores;
        EXPECT_EQ(stores, c.entries) << notRead;
    }
}
