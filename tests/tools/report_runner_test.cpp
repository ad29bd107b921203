// The headless runner on the sample mailbox, written as a PST file and read through the file
// backend: the HTML report and the workbook must show, for every folder, the figures that the
// store model itself gives.
#include "tests/report/report_test_files.h"
#include "tests/report/xlsx_dump.h"
#include "tests/support/damaged_stores.h"
#include "tests/support/pst_writer.h"
#include "tests/support/run_tool.h"
#include "tests/support/sample_stores.h"
#include "tests/support/store_builder.h"
#include "tests/tools/report_figures.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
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
        EXPECT_NE(run.out.find("Process completed: 1 store left out (see the report)\n"), std::string::npos);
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
         "report-runner: folders not read in full: '" + scratch.File("Mailbox.pst") +
             "': Mailbox\\: the store's own properties cannot be read, so its name is the file's: "},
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

// A folder its parent lists twice is shown once; the repeat keeps its place under the name its row
// gives, and its row is skipped with the reason, which makes the report not whole.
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

    const std::string repeat = store.displayName + "\\Inbox\\\t\t\t\t\t\t\t\t";
    const size_t row = run.out.find(repeat);
    ASSERT_NE(row, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(repeat, row + 1), std::string::npos) << "one repeat, one row";
    const std::string status = run.out.substr(row + repeat.size(), run.out.find('\n', row) - row - repeat.size());
    // The cause first; the row shows the folder, and the store's file is not needed to read it.
    EXPECT_EQ(status.rfind("Skipped: the folder is listed before, as subfolder ", 0), 0u) << status;
    EXPECT_EQ(status.find(path), std::string::npos) << status;
    EXPECT_EQ(run.err, "report-runner: folder not read in full: " + repeat.substr(0, repeat.find('\t')) + ": " + status + "\n");
}

namespace {

uint64_t Le64(const std::string& bytes, size_t at)
{
    uint64_t v = 0;
    for (size_t i = 8; i-- > 0;)
        v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return v;
}

std::string Hex(size_t n)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%zX", n);
    return text;
}

// What the runner printed: the grid's rows cut at every tab, and the caption after them.
struct Printed {
    std::vector<std::vector<std::string>> rows;
    std::string caption;
};

Printed Split(const std::string& out)
{
    Printed printed;
    std::vector<std::string> lines;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    if (lines.empty())
        return printed;
    printed.caption = lines.back();
    lines.pop_back();
    for (const std::string& line : lines) {
        std::vector<std::string>& cells = printed.rows.emplace_back();
        for (size_t at = 0;; at = line.find('\t', at) + 1) {
            cells.push_back(line.substr(at, line.find('\t', at) - at));
            if (line.find('\t', at) == std::string::npos)
                break;
        }
    }
    return printed;
}

// The workbook's list of folders not read in full below the summary; nullopt when it has none.
std::optional<std::vector<NotRead>> WorkbookNotRead(const WorkbookDump& dump)
{
    const DumpSheet* sheet = dump.Find("Main Report");
    if (!sheet)
        return std::nullopt;
    auto text = [&](char column, int row) {
        const auto cell = sheet->cells.find(column + std::to_string(row));
        return cell == sheet->cells.end() ? std::string("(empty)") : cell->second.value;
    };
    for (const auto& [at, cell] : sheet->cells) {
        if (cell.value != "Folders not read in full")
            continue;
        const int title = std::stoi(at.substr(1));
        EXPECT_EQ(at[0], 'A');
        EXPECT_EQ(text('B', title + 2), "Folder Name");
        EXPECT_EQ(text('C', title + 2), "Reason");
        std::vector<NotRead> folders;
        for (int row = title + 3; text('B', row) != "(empty)"; ++row)
            folders.push_back({text('B', row), text('C', row)});
        return folders;
    }
    return std::nullopt;
}

// The last row of the summary sheet that holds anything.
int LastUsedRow(const DumpSheet& sheet)
{
    int last = 0;
    for (const auto& [at, cell] : sheet.cells)
        last = std::max(last, std::stoi(at.substr(at.find_first_of("0123456789"))));
    return last;
}

} // namespace

// A report that is not whole says so in its caption, in both report files below the summary and
// in each row, cause first; one that is whole is as it always was. Every row the runner prints
// has nine cells, whatever the folder names hold.
TEST_F(ReportRunnerTest, AReportThatIsNotWholeSaysSoWhereTheUserLooks)
{
    const std::string sample = scratch.File("mailbox.pst");
    const std::string bytes = ReadBytes(sample);
    // The node index page that Sent Items', Drafts' and Deleted Items' mails are found through.
    const std::string zeroed = scratch.File("zeroed.pst");
    WriteBytes(zeroed, bytes);
    const size_t page = pst::damaged::ZeroNodeIndexPage(zeroed, 0x2029C4);
    auto copy = [&](const std::string& name, const std::string& content) {
        const std::string path = scratch.File(name);
        WriteBytes(path, content);
        return path;
    };
    auto written = [&](const std::string& name, const StoreModel& model) {
        const std::string path = scratch.File(name);
        pst::WriteStore(model, path);
        return path;
    };
    const std::string longName(16375, 'x');
    struct Case {
        const char* what;
        std::function<std::string()> store; // writes the store; its file
        std::vector<std::string> folders;
        int status;
        size_t rows;
        size_t notRead; // rows not read in full, which the caption counts
        // Further checks of what was printed and of the HTML report, given the store's file.
        std::function<void(const std::string& file, const Printed&, const std::string& err, const std::string& html)> check;
        size_t cutTitles = 0; // detail sheets whose title is longer than a cell holds
        // What the lists below the summary name after the rows not read in full (lists above the
        // folders, stores left out), given the store's file; the caption when that is not only
        // the rows' count.
        std::function<std::vector<NotRead>(const std::string& file)> beyondRows = nullptr;
        std::string caption = "";
    };
    // Nodes of the sample whose node index page, zeroed, cuts the top folder's list, cuts the
    // subfolder list of Deleted Items (and lists of three folders that also lose items), or makes
    // the top folder itself unreadable.
    auto zeroedFor = [&](const std::string& name, uint64_t nid, size_t& at) {
        const std::string path = scratch.File(name);
        WriteBytes(path, bytes);
        at = pst::damaged::ZeroNodeIndexPage(path, nid);
        return path;
    };
    size_t topListPage = 0, deletedPage = 0, topFolderPage = 0;
    const std::string topListCut = zeroedFor("top list.pst", 0x8042, topListPage);
    const std::string deletedCut = zeroedFor("deleted list.pst", 0x8122, deletedPage);
    const std::string topUnreadable = zeroedFor("top folder.pst", 0x122, topFolderPage);
    auto lost = [](size_t at) {
        return "the B-tree page at " + Hex(at) + " has the wrong type; the node index, which stands in for it, is "
               "damaged too (1 page lost)";
    };
    const Case cases[] = {
        {"a node index page zeroed", [&] { return zeroed; },
         {}, 3, expected.size(), 3,
         [&](const std::string& file, const Printed& printed, const std::string&, const std::string&) {
             // Items that were counted are not said to be unread: they are damaged, or could not be opened.
             const std::regex reason("[0-9]+ items? ((is|are) damaged|could not be opened(, [0-9]+ items? (is|are) "
                                     "damaged)?): the B-tree page at " + Hex(page) + " has the wrong type");
             for (const auto& row : printed.rows) {
                 if (row.at(8) != "Done") {
                     EXPECT_TRUE(std::regex_match(row.at(8), reason)) << row.at(0) << ": " << row.at(8);
                 }
                 EXPECT_EQ(row.at(8).find(file), std::string::npos) << row.at(8);
             }
         }},
        {"the sample whole", [&] { return sample; }, {}, 0, expected.size(), 0,
         [&](const std::string&, const Printed& printed, const std::string& err, const std::string& html) {
             for (const auto& row : printed.rows)
                 EXPECT_EQ(row.at(8), "Done") << row.at(0);
             EXPECT_EQ(err, "");
             EXPECT_EQ(HtmlSummary(html), expected);
         }},
        {"a path with no folder", [&] { return sample; }, {"Mailbox\\"}, 3, 1, 1,
         [&](const std::string&, const Printed& printed, const std::string& err, const std::string&) {
             EXPECT_EQ(printed.rows.at(0), (std::vector<std::string>{"Mailbox\\", "", "", "", "", "", "", "",
                                                                     "Skipped: no folder in path"}));
             EXPECT_EQ(err, "report-runner: folder not read in full: Mailbox\\: Skipped: no folder in path\n");
         }},
        {"names holding control characters",
         [&] {
             return written("controls.pst", Store("Mailbox").Add(Folder("Inbox")
                                                                     .Sub(Folder(std::string("nul\0here", 8)))
                                                                     .Sub(Folder("tab\there"))
                                                                     .Sub(Folder("line\nbreak"))
                                                                     .Sub(Folder("cr\rhere\x7F"))));
         },
         {}, 0, 5, 0,
         [&](const std::string&, const Printed& printed, const std::string&, const std::string&) {
             std::vector<std::string> names;
             for (const auto& row : printed.rows)
                 names.push_back(row.at(0));
             EXPECT_EQ(names, (std::vector<std::string>{"Mailbox\\Inbox\\", "Mailbox\\Inbox\\nul\u2400here\\",
                                                         "Mailbox\\Inbox\\tab\u2409here\\",
                                                         "Mailbox\\Inbox\\line\u240Abreak\\",
                                                         "Mailbox\\Inbox\\cr\u240Dhere\u2421\\"}));
         }},
        // Every folder is listed, through a page that fails its checksum: named as such, never as not listed.
        {"an unused byte of the block index's root page changed",
         [&] {
             std::string changed = bytes;
             const size_t root = Le64(bytes, 240);
             const size_t used = static_cast<uint8_t>(bytes.at(root + 488)) * static_cast<uint8_t>(bytes.at(root + 490));
             changed.at(root + used + 1) ^= 0x5A;
             return copy("flipped.pst", changed);
         },
         {}, 3, expected.size(), expected.size(),
         [&](const std::string& file, const Printed& printed, const std::string& err, const std::string&) {
             for (const auto& row : printed.rows)
                 EXPECT_EQ(row.at(8).rfind("items were read through a damaged part of the file", 0), 0u) << row.at(8);
             EXPECT_EQ(err.find("folders not listed"), std::string::npos) << err;
             EXPECT_NE(err.find("report-runner: read through a damaged part: '" + file + "': Mailbox\\: the store's top "
                                "folder: subfolders were listed through a damaged part of the file that could not be "
                                "checked ("),
                       std::string::npos)
                 << err;
         }},
        // Inbox and its subfolders are not listed: the report names the top folder's list.
        {"the top folder's list cut", [&] { return topListCut; }, {}, 3, expected.size() - 7, 0,
         [&](const std::string& file, const Printed& printed, const std::string& err, const std::string&) {
             for (const auto& row : printed.rows)
                 EXPECT_EQ(row.at(0).rfind("Mailbox\\Inbox\\", 0), std::string::npos) << row.at(0);
             EXPECT_EQ(err, "report-runner: folders not listed: '" + file + "': Mailbox\\: the store's top folder: "
                            "subfolders may be missing: " + lost(topListPage) + "\n");
         },
         0, [&](const std::string& file) {
             return std::vector<NotRead>{{"Mailbox\\ (" + file + ")",
                                          "the store's top folder: subfolders may be missing: " + lost(topListPage)}};
         },
         "Process completed: 1 store not listed in full (see the report)"},
        // Deleted Items lost no item, but its subfolders: its row is not "Done".
        {"a reported folder's list cut", [&] { return deletedCut; }, {}, 3, expected.size(), 4,
         [&](const std::string&, const Printed& printed, const std::string&, const std::string&) {
             for (const auto& row : printed.rows) {
                 if (row.at(0) == "Mailbox\\Deleted Items\\")
                     EXPECT_EQ(row.at(8), "subfolders may be missing: " + lost(deletedPage));
                 else if (row.at(8) != "Done")
                     EXPECT_EQ(row.at(8), "items and subfolders may be missing: " + lost(deletedPage)) << row.at(0);
             }
         }},
        // The store is left out of the tree; a report of every folder names it.
        {"the top folder unreadable", [&] { return topUnreadable; }, {}, 3, 0, 0, nullptr, 0,
         [&](const std::string& file) {
             return std::vector<NotRead>{{"top folder (" + file + ")",
                                          "left out: the store's top folder cannot be read: the B-tree page at " +
                                              Hex(topFolderPage) + " has the wrong type"}};
         },
         "Process completed: 1 store left out (see the report)"},
        {"a file cut short", [&] { return copy("cut.pst", bytes.substr(0, bytes.size() / 2)); }, {}, 3, 0, 0,
         [&](const std::string& file, const Printed&, const std::string& err, const std::string&) {
             EXPECT_EQ(err, "report-runner: store left out: '" + file + "': the file is cut short: it ends at byte " +
                                std::to_string(bytes.size() / 2) + " but its header says it holds " +
                                std::to_string(Le64(bytes, 184)) + " bytes\n");
         },
         0,
         [&](const std::string& file) {
             return std::vector<NotRead>{{"(a store of the profile)", "left out: '" + file + "': the file is cut short: it "
                                          "ends at byte " + std::to_string(bytes.size() / 2) +
                                          " but its header says it holds " + std::to_string(Le64(bytes, 184)) + " bytes"}};
         },
         "Process completed: 1 store left out (see the report)"},
        // The deepest path fits a cell, its sheet's title does not.
        {"a path as long as a cell holds",
         [&] {
             return written("long.pst", Store("Mailbox").Add(Folder(longName).Sub(Folder(longName))));
         },
         {}, 0, 2, 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.store();
        std::ofstream(profile, std::ios::trunc) << file << "\n";
        std::vector<std::string> args;
        for (const std::string& folder : c.folders)
            args.insert(args.end(), {"--folder", folder});
        const std::string html = scratch.File("report.html");
        std::vector<std::string> htmlArgs = args;
        htmlArgs.insert(htmlArgs.end(), {"--html", html});
        const auto run = Runner(htmlArgs);
        EXPECT_EQ(run.status, c.status) << run.err;
        const Printed printed = Split(run.out);
        ASSERT_EQ(printed.rows.size(), c.rows) << run.out;
        std::vector<NotRead> notRead;
        for (const auto& row : printed.rows) {
            EXPECT_EQ(row.size(), 9u) << row.at(0);
            if (row.at(8) != "Done")
                notRead.push_back({row.at(0), row.at(8)});
        }
        EXPECT_EQ(notRead.size(), c.notRead) << run.out;
        const std::string caption = !c.caption.empty() ? c.caption
                                    : c.notRead == 0   ? std::string("Process completed successfully")
                                                       : "Process completed: " + std::to_string(c.notRead) + " of " +
                                                           std::to_string(c.rows) + " folder" + (c.rows == 1 ? "" : "s") +
                                                           " not read in full (see Status)";
        EXPECT_EQ(printed.caption, caption);
        const std::vector<NotRead> rowsNotRead = notRead;
        if (c.beyondRows)
            for (const NotRead& more : c.beyondRows(file))
                notRead.push_back(more);
        // The HTML report names each of them with its row's status; a whole one has no such list.
        if (notRead.empty()) {
            EXPECT_EQ(HtmlNotRead(html), std::nullopt);
        } else {
            EXPECT_EQ(HtmlNotRead(html), notRead);
        }
        // What the user reads names the store's file at most once and no object by its number.
        const std::regex internalNumber("(folder|item|node|subfolder) [0-9]+ of|folder [0-9]+");
        auto readable = [&](const std::string& text) {
            size_t files = 0;
            for (size_t at = text.find(file); at != std::string::npos; at = text.find(file, at + 1))
                ++files;
            EXPECT_LE(files, 1u) << text;
            EXPECT_FALSE(std::regex_search(text, internalNumber)) << text;
        };
        for (const NotRead& entry : notRead)
            readable(entry.folder + ": " + entry.reason);
        for (size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1)
            readable(run.err.substr(at, run.err.find('\n', at) - at));
        // A folder not read in full is set apart in the summary, and its own section says so at
        // its top; the others are as they were.
        const std::string text = HtmlReportText(html);
        size_t partial = 0;
        for (const NotRead& entry : rowsNotRead) {
            if (!HtmlSummary(html).count(entry.folder))
                continue;
            ++partial;
            EXPECT_NE(text.find("\n<TD>" + entry.folder + "</TD>\n"), std::string::npos);
            EXPECT_NE(text.find("<P><FONT COLOR=#B00000><B>This folder was not read in full: " + entry.reason + "</B>"),
                      std::string::npos)
                << entry.folder;
        }
        size_t setApart = 0;
        for (size_t at = text.find("<TR BGCOLOR="); at != std::string::npos; at = text.find("<TR BGCOLOR=", at + 1))
            ++setApart;
        EXPECT_EQ(setApart, partial);
        if (c.check)
            c.check(file, printed, run.err, html);

        if (!OpenpyxlMissing().empty())
            continue;
        std::vector<std::string> xlsxArgs = args;
        xlsxArgs.insert(xlsxArgs.end(), {"--xlsx", scratch.File("report.xlsx")});
        const auto book = Runner(xlsxArgs);
        EXPECT_EQ(book.status, c.status) << book.err;
        EXPECT_EQ(book.out, run.out);
        WorkbookDump dump;
        std::string error;
        ASSERT_TRUE(DumpXlsx(scratch.File("report.xlsx"), dump, error)) << error;
        ASSERT_NE(dump.Find("Main Report"), nullptr);
        const DumpSheet& summary = *dump.Find("Main Report");
        if (notRead.empty()) {
            EXPECT_EQ(WorkbookNotRead(dump), std::nullopt);
            // Nothing below the summary's rows.
            EXPECT_EQ(LastUsedRow(summary), std::max<int>(4, 4 + static_cast<int>(c.rows))) << "rows" << c.rows;
        } else {
            for (NotRead& folder : notRead)
                folder.folder = WithoutTrailingBackslash(folder.folder);
            EXPECT_EQ(WorkbookNotRead(dump), notRead);
        }
        // Each folder's sheet says at its top whether it was read in full.
        for (int row = 5; summary.cells.count("B" + std::to_string(row)); ++row) {
            const std::string name = summary.cells.at("B" + std::to_string(row)).value;
            const DumpSheet* detail = dump.Find("Detail of S. No. " + std::to_string(row - 4));
            ASSERT_NE(detail, nullptr);
            const auto note = detail->cells.find("A3");
            const auto entry = std::find_if(rowsNotRead.begin(), rowsNotRead.end(),
                                            [&](const NotRead& n) { return WithoutTrailingBackslash(n.folder) == name; });
            const std::string shown = note == detail->cells.end() ? std::string("(none)") : note->second.value;
            EXPECT_EQ(shown, entry == rowsNotRead.end() ? std::string("(none)")
                                                        : "This folder was not read in full: " + entry->reason)
                << name;
        }
        // A text longer than a cell holds is cut and says so; the summary's links stay.
        for (const DumpSheet& sheet : dump.sheets)
            for (const auto& [at, cell] : sheet.cells)
                EXPECT_LE(wxString::FromUTF8(cell.value).length(), 32767u) << sheet.name << "!" << at;
        size_t cutTitles = 0;
        for (int row = 5; summary.cells.count("B" + std::to_string(row)); ++row) {
            const std::string at = "B" + std::to_string(row);
            EXPECT_EQ(summary.links.count(at), 1u) << at;
            const std::string name = summary.cells.at(at).value; // every name here is ASCII
            const DumpSheet* detail = dump.Find("Detail of S. No. " + std::to_string(row - 4));
            ASSERT_NE(detail, nullptr);
            const std::string title = detail->cells.at("A1").value;
            const std::string whole = "Report of \"" + name + "\" folder detail";
            // Compared whole, shown by length and end: the texts run to pages.
            const std::string shown = std::to_string(title.size()) + " bytes ending in " +
                                      title.substr(title.size() < 24 ? 0 : title.size() - 24);
            if (whole.size() > 32767) {
                ++cutTitles;
                EXPECT_TRUE(title == whole.substr(0, 32766) + "\u2026") << shown;
            } else {
                EXPECT_TRUE(title == whole) << shown;
            }
        }
        EXPECT_EQ(cutTitles, c.cutTitles);
    }
}
