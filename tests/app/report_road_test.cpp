// The whole road of a report from the main dialog over the sample stores that the build writes,
// read through the file backend: every folder ticked, "Generate Report", the format and the file,
// the progress dialog running the job on its worker thread, the file written and handed to the
// desktop. The dialog's grid must say what the same job says without windows.
#include "app/progress_dlg.h"
#include "app/report_app.h"
#include "app/report_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/excel/excel_server.h"
#include "platform/rdo/server.h"
#include "platform/shell/shell.h"
#include "platform/ui/report_grid.h"
#include "res/resource.h"
#include "tests/app/dialog_expectations.h"
#include "tests/app/report_job_fixture.h"
#include "tests/app/watch_progress.h"
#include "tests/rdo/scoped_env.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"
#include "tests/support/recorded_opens.h"
#include "tests/support/sample_stores.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Rows = GridRows;

const std::string kSampleDir = PEL_SAMPLE_STORES_DIR;

// Items of every folder of the models, by display path.
void CountItems(const model::FolderModel& folder, const std::string& path, std::map<std::string, size_t>& counts)
{
    for (const model::FolderModel& sub : folder.subfolders) {
        const std::string subPath = path + sub.name + "\\";
        counts[subPath] = sub.items.size();
        CountItems(sub, subPath, counts);
    }
}

class ReportRoadTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const std::string mailbox = kSampleDir + "/mailbox.pst", archive = kSampleDir + "/archive.pst";
        if (!std::ifstream(mailbox) || !std::ifstream(archive))
            GTEST_SKIP() << "no sample stores in " << kSampleDir << " (the build writes them)";
        std::ofstream(profile) << mailbox << "\n" << archive << "\n";
        RegisterSpreadsheetServer();
    }
    void TearDown() override { RevokeAutomationClass(L"Excel.Application"); }

    // The rows the same job gives without windows, with the settings the main dialog wrote.
    Rows HeadlessRows()
    {
        CReportApp headless;
        headless.m_taskInfo = GetReportApp().m_taskInfo;
        RecordingGrid grid;
        shell::ScopedOpenRecorder quiet([](const std::string&) {});
        headless.GenerateReport(&grid, nullptr, nullptr, nullptr, wxString::FromUTF8(dir.File("headless.html")), true);
        Rows rows;
        for (size_t r = 0; r < grid.rows.size(); ++r) {
            rows.push_back(grid.Texts(r));
            if (const auto& value = grid.rows[r].cells[report_grid::EmbeddedCount].value)
                rows.back()[report_grid::EmbeddedCount] = std::to_string(*value);
        }
        return rows;
    }

    ScopedOleInit ole;
    TempDir dir;
    std::string profile = dir.File("profile");
    ScopedEnv env{"PELMARINE_PROFILE", profile.c_str()};
    ScopedAutomationClass redemption{L"Redemption.RDOSession",
                                     [] { return rdo::NewSessionObject(rdo::OpenProfileSession); }};
    RecordedOpens opened;
};

TEST_P(ReportRoadTest, EveryTickedFolderIsCountedAndTheReportIsWrittenAndOpened)
{
    const bool html = GetParam();
    // The program's own application object and launcher, as start-up makes them.
    CReportDlg main(nullptr, GetReportApp());
    main.Init();
    Pump(3);

    Rows rows;
    std::string caption;
    const std::string chosen = dir.File(html ? "road.html" : "road");
    wxTEST_DIALOG(PressButton(main.FindWindow(ui::IDOK)), ExpectFormat(html ? 1 : 0),
                  ExpectSaveDialog(html ? kHtmlFilter : kExcelFilter, wxString::FromUTF8(chosen)),
                  WatchProgress(rows, caption));

    EXPECT_EQ(caption, "Process completed successfully");
    // The item counts do not depend on the moment the stores were written.
    const auto now = model::FileTime::FromTimePoint(std::chrono::system_clock::now());
    std::map<std::string, size_t> counts;
    for (const model::StoreModel& store : {model::SampleMailbox(now), model::SampleArchive(now)})
        CountItems(store.root, store.displayName + "\\", counts);
    ASSERT_GE(counts.size(), 10u) << "the sample stores have many folders";
    ASSERT_EQ(rows.size(), counts.size()) << "one row per folder of the stores";
    for (const auto& row : rows) {
        SCOPED_TRACE(row[report_grid::FolderName]);
        EXPECT_EQ(row[report_grid::Status], "Done");
        ASSERT_EQ(counts.count(row[report_grid::FolderName]), 1u);
        const size_t items = counts[row[report_grid::FolderName]];
        EXPECT_EQ(row[report_grid::ItemCount], std::to_string(items)) << "All Time counts every item";
        EXPECT_EQ(std::stoul(row[report_grid::ReadCount]) + std::stoul(row[report_grid::UnreadCount]), items);
    }
    EXPECT_EQ(rows, HeadlessRows()) << "the dialog shows what the job found";

    const std::string file = html ? chosen : chosen + ".xlsx";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(opened.Targets(), std::vector<std::string>{file});
}

INSTANTIATE_TEST_SUITE_P(HtmlAndWorkbook, ReportRoadTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Html" : "Workbook"; });

} // namespace
