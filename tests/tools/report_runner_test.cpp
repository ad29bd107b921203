// The headless runner on the sample mailbox, written as a PST file and read through the file
// backend: the HTML report and the workbook must show, for every folder, the figures that the
// store model itself gives.
#include "tests/report/report_test_files.h"
#include "tests/report/xlsx_dump.h"
#include "tests/support/pst_writer.h"
#include "tests/support/run_tool.h"
#include "tests/support/sample_stores.h"
#include "tests/tools/report_figures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace model;
using namespace report_figures;

namespace {

// The summary sheet of a workbook: per folder name (no trailing backslash), columns C to K.
std::map<std::string, Figures> WorkbookSummary(const WorkbookDump& dump)
{
    std::map<std::string, Figures> rows;
    const DumpSheet* sheet = dump.Find("Main Report");
    if (!sheet)
        return rows;
    for (int r = 5;; ++r) {
        const auto name = sheet->cells.find("B" + std::to_string(r));
        if (name == sheet->cells.end())
            break;
        Figures figures;
        for (char column = 'C'; column <= 'K'; ++column) {
            const auto cell = sheet->cells.find(column + std::to_string(r));
            figures.push_back(cell == sheet->cells.end() ? "" : cell->second.value);
        }
        rows[name->second.value] = figures;
    }
    return rows;
}

std::string WithoutTrailingBackslash(std::string path)
{
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

class ReportRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pst::WriteStore(store, scratch.File("mailbox.pst"));
        std::ofstream(profile) << scratch.File("mailbox.pst") << "\n";
        ExpectedFolders(store.root, store.displayName + "\\", expected);
        ASSERT_GT(expected.size(), 5u);
    }

    testing_support::ToolResult Runner(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {PEL_REPORT_RUNNER, "--profile", profile};
        argv.insert(argv.end(), args.begin(), args.end());
        return testing_support::RunTool(argv);
    }

    TempDir scratch;
    const StoreModel store = SampleMailbox(FileTime::Utc(2026, 3, 14, 9));
    const std::string profile = scratch.File("profile");
    std::map<std::string, Figures> expected;
};

} // namespace

TEST_F(ReportRunnerTest, TheHtmlReportShowsTheModelsFigures)
{
    const std::string report = scratch.File("report.html");
    const auto run = Runner({"--html", report});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(HtmlSummary(report), expected);

    // A row per folder as it was finished, then the caption.
    const std::string lastLine = "Process completed successfully\n";
    ASSERT_GE(run.out.size(), lastLine.size());
    EXPECT_EQ(run.out.substr(run.out.size() - lastLine.size()), lastLine);
    size_t rows = 0;
    for (size_t at = run.out.find("\tDone\n"); at != std::string::npos; at = run.out.find("\tDone\n", at + 1))
        ++rows;
    EXPECT_EQ(rows, expected.size());
}

TEST_F(ReportRunnerTest, TheWorkbookShowsTheModelsFigures)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    const auto run = Runner({"--xlsx", scratch.File("report")});
    ASSERT_EQ(run.status, 0) << run.err;
    WorkbookDump dump;
    std::string error;
    ASSERT_TRUE(DumpXlsx(scratch.File("report.xlsx"), dump, error)) << error;
    std::map<std::string, Figures> shown = WorkbookSummary(dump);
    std::map<std::string, Figures> wanted;
    for (const auto& [path, figures] : expected)
        wanted[WithoutTrailingBackslash(path)] = figures;
    EXPECT_EQ(shown, wanted);
}

TEST_F(ReportRunnerTest, GivenFoldersAndAReportThatCannotBeWritten)
{
    const std::string inbox = store.displayName + "\\Inbox\\";
    ASSERT_TRUE(expected.count(inbox));
    const std::string report = scratch.File("missing/report.html");
    const auto run = Runner({"--folder", inbox, "--folder", store.displayName + "\\No such folder", "--html", report});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(inbox + "\t" + expected[inbox][0] + "\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\\No such folder\\\t\t\t\t\t\t\t\tSkipped: folder not found\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Report could not be written: " + report + "\n"), std::string::npos) << run.out;
}

TEST_F(ReportRunnerTest, ABadCommandLineIsRefused)
{
    const auto run = Runner({"--period", "11", "--html", scratch.File("r.html")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--period"), std::string::npos);
}

// Each store line that cannot be used is named on standard error with its reason; the store on
// the other line is reported as before, and the exit status says that stores were left out.
TEST_F(ReportRunnerTest, StoresLeftOutAreNamedAndTheExitStatusSaysSo)
{
    const std::string good = scratch.File("mailbox.pst");
    WriteBytes(scratch.File("empty.pst"), "");
    WriteBytes(scratch.File("garbage.pst"), "From: someone\nnot a store\n");
    std::filesystem::create_directory(scratch.File("folder.pst"));
    ASSERT_EQ(::mkfifo(scratch.File("fifo.pst").c_str(), 0600), 0);
    const struct {
        std::string line;
        std::string reason; // what standard error says after "store left out: "
    } cases[] = {
        {scratch.File("missing.pst"), "'" + scratch.File("missing.pst") + "': the file does not exist"},
        {scratch.File("folder.pst"), "'" + scratch.File("folder.pst") + "': not a regular file"},
        {scratch.File("fifo.pst"), "'" + scratch.File("fifo.pst") + "': not a regular file"},
        {scratch.File("empty.pst"), "'" + scratch.File("empty.pst") + "'"}, // the store's own reason names it
        {scratch.File("garbage.pst"), "'" + scratch.File("garbage.pst") + "'"}, // likewise
        {good + "\tcodepage=abc", "profile line 1: code page 'abc' is not valid"},
        {good + "\tcodepage=99999", "'" + good + "': code page 99999 is not available on this system"},
        {"\xC3\x28.pst", "profile line 1: not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(profile, std::ios::trunc) << c.line << "\n" << good << "\n";
        const std::string report = scratch.File("report.html");
        const auto run = Runner({"--html", report});
        EXPECT_EQ(run.status, 3) << run.err;
        const std::string line = "report-runner: store left out: ";
        ASSERT_EQ(run.err.rfind(line, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_NE(run.err.find(c.reason, line.size()), std::string::npos) << run.err;
        EXPECT_EQ(HtmlSummary(report), expected) << "the good store is reported";
        EXPECT_NE(run.out.find("Process completed successfully\n"), std::string::npos);
    }
}

// A profile that gives no store at all is refused with its reason, as is an output path that is
// one of the profile's stores: the store stays as it was.
TEST_F(ReportRunnerTest, AnUnusableProfileOrAStoreAsTheOutputIsRefused)
{
    std::filesystem::create_directory(scratch.File("folder"));
    WriteBytes(scratch.File("blank"), "\n# none\n");
    const struct {
        std::string profile;
        std::string reason;
    } cases[] = {
        {scratch.File("nowhere"), "the profile '" + scratch.File("nowhere") + "' does not exist"},
        {scratch.File("folder"), "the profile '" + scratch.File("folder") + "' is not a regular file"},
        {scratch.File("blank"), "the profile '" + scratch.File("blank") + "' lists no store file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        const auto run = testing_support::RunTool(
            {PEL_REPORT_RUNNER, "--profile", c.profile, "--html", scratch.File("report.html")});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "report-runner: the stores of the profile cannot be listed: " + c.reason + "\n");
    }

    const std::string store = scratch.File("mailbox.pst");
    const std::string before = ReadBytes(store);
    for (const char* format : {"--html", "--xlsx"}) {
        const std::vector<std::string> output = {format, store};
        const auto run = Runner(output);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "report-runner: '" + store + "' is a store of the profile; no report is written over it\n");
    }
    EXPECT_EQ(ReadBytes(store), before);
}

// A store whose tables or message store are damaged is reported whole: each folder's subfolders
// and items come from the node index where its tables cannot be read, and nothing is named.
TEST_F(ReportRunnerTest, DamagedTablesAndMessageStoreAreReportedWholeThroughTheNodeIndex)
{
    // A store whose message store cannot be read is reported whole under its file's name, and
    // says that its own name was lost.
    const struct {
        const char* what;
        std::function<void(pst::WriteOptions&)> damage;
        int status;
        std::string err;
    } cases[] = {
        {"contents tables", [](pst::WriteOptions& o) { o.damagedContentsTables = {"Inbox", "Apollo", "Calendar"}; }, 0, ""},
        {"hierarchy tables", [](pst::WriteOptions& o) { o.damagedHierarchyTables = {"Inbox", "Projects"}; }, 0, ""},
        {"the top folder's hierarchy table",
         [](pst::WriteOptions& o) { o.damagedHierarchyTables = {"Top of Personal Folders"}; }, 0, ""},
        {"the message store", [](pst::WriteOptions& o) { o.damagedMessageStore = true; }, 3,
         "report-runner: folders not read in full: Mailbox\\: the store's own properties cannot be read, so its name is "
         "the file's: "},
    };
    // Without its message store the store goes by its file's name.
    const std::string path = scratch.File(store.displayName + ".pst");
    std::ofstream(profile, std::ios::trunc) << path << "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pst::WriteOptions options;
        c.damage(options);
        pst::WriteStore(store, path, options);
        const std::string report = scratch.File("report.html");
        const auto run = Runner({"--html", report});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(run.err.empty(), c.err.empty()) << run.err;
        EXPECT_EQ(HtmlSummary(report), expected);
    }
}

// A folder its parent lists twice is shown once; the repeat keeps its place as a folder whose name
// cannot be read, and its row is skipped with the reason, which makes the report not whole.
TEST_F(ReportRunnerTest, AFolderListedTwiceIsReportedOnceAndTheRepeatIsSkippedWithTheReason)
{
    const std::string path = scratch.File("twice.pst");
    pst::WriteOptions options;
    options.foldersListedTwice = {"Inbox"};
    pst::WriteStore(store, path, options);
    std::ofstream(profile, std::ios::trunc) << path << "\n";
    const std::string report = scratch.File("report.html");
    const auto run = Runner({"--html", report});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(HtmlSummary(report), expected) << "every folder once, with its figures";

    const std::string repeat = store.displayName + "\\(folder name cannot be read)\\\t\t\t\t\t\t\t\t";
    const size_t row = run.out.find(repeat);
    ASSERT_NE(row, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(repeat, row + 1), std::string::npos) << "one repeat, one row";
    const std::string status = run.out.substr(row + repeat.size(), run.out.find('\n', row) - row - repeat.size());
    // The cause first; the row shows the folder, and the store's file is not needed to read it.
    EXPECT_EQ(status.rfind("Skipped: the folder is listed before, as subfolder ", 0), 0u) << status;
    EXPECT_EQ(status.find(path), std::string::npos) << status;
    EXPECT_EQ(run.err, "report-runner: folder not read in full: " + repeat.substr(0, repeat.find('\t')) + ": " + status + "\n");
}
