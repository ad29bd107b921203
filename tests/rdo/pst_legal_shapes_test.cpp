// What a mail program could write passes the pass's budget whole, in every form: folder chains and
// trees whose paths reach the 32,767-character limit, long names, many siblings at the deepest
// level, blocks that inflate as far as the format lets them. What the budget exists for (crafted
// files sharing one long name among many folders) is refused, and whatever a refusal leaves out
// is named: no folder leaves the tree without a word, no mail counts twice, no bad block is read
// once per row it holds.
#include "platform/rdo/pst_store.h"
#include "tests/rdo/store_walk.h"
#include "tests/report/report_test_files.h"
#include "tests/report/xlsx_dump.h"
#include "tests/support/hostile_stores.h"
#include "tests/support/legal_stores.h"
#include "tests/support/pff_reference/pff_store.h"
#include "tests/support/run_tool.h"
#include "tests/support/store_builder.h"
#include "tests/tools/report_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace hostile = pst::hostile;
namespace legal = pst::legal;

std::vector<std::string> Utf8(const std::vector<wxString>& texts)
{
    std::vector<std::string> out;
    for (const wxString& t : texts)
        out.push_back(t.utf8_string());
    return out;
}

// "" when the lists are equal, else where they first differ (folder names can be long).
std::string Difference(const std::vector<std::string>& ours, const std::vector<std::string>& theirs)
{
    const auto [a, b] = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
    if (a == ours.end() && b == theirs.end())
        return "";
    auto shown = [](const std::vector<std::string>& list, auto at) {
        return at == list.end() ? std::string("(end)") : "\"" + at->substr(0, 40) + "\"";
    };
    return std::to_string(ours.size()) + " against " + std::to_string(theirs.size()) + "; first at " +
           std::to_string(a - ours.begin()) + ": " + shown(ours, a) + " against " + shown(theirs, b);
}

std::string FirstError(const walk::Tally& tally) { return tally.errors.empty() ? "(none)" : tally.errors.front(); }

size_t Mentioning(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void ModelNames(const model::FolderModel& folder, std::vector<std::string>& out)
{
    for (const model::FolderModel& sub : folder.subfolders) {
        out.push_back(sub.name);
        ModelNames(sub, out);
    }
}

walk::Tally WalkOf(rdo::StoreSource& store)
{
    walk::Walker walker;
    walker.Store(store);
    return walker.Result();
}

// The runner's report of every folder of the store at `path`, as HTML.
testing_support::ToolResult RunReport(const TempDir& dir, const std::string& path, const std::string& report)
{
    std::ofstream(dir.File("profile")) << path << "\n";
    return testing_support::RunTool({PEL_REPORT_RUNNER, "--profile", dir.File("profile"), "--html", report});
}

struct Shape {
    const char* name; // a test name
    std::function<model::StoreModel()> build;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// The shapes stores of healthy mailboxes were refused in, and chains to the path limit, scaled to
// be written and read in a few seconds.
const std::vector<Shape> kShapes = {
    {"ChainOf60With200CharNames", [] { return legal::FolderChain(60, 200); }},
    {"ChainOf500With60CharNames", [] { return legal::FolderChain(500, 60); }},
    {"ChainToThePathLimitWith255CharNames", [] { return legal::ChainToPathLimit(255, 1); }},
    {"ChainToThePathLimitWith100SiblingsAtItsEnd", [] { return legal::ChainToPathLimit(255, 100); }},
    {"ChainOf400With1CharNamesAnd1000SiblingsAtItsEnd", [] { return legal::FolderChain(400, 1, 1000); }},
    {"BinaryTreeOfDepth8With255CharNames", [] { return legal::BinaryTree(8, 255); }},
};

// Forms libpff reads the tables of (it loses those of compressed files).
bool LibpffReads(const legal::Form& form) { return !form.options.compress; }

} // namespace

class PstLegalShapes : public ::testing::TestWithParam<Shape> {};

// Every folder of the shape is read, in every form, with nothing named and the budget never met:
// the names of the model, and of libpff where it reads the form.
TEST_P(PstLegalShapes, EveryFolderIsReadInEveryForm)
{
    const model::StoreModel store = GetParam().build();
    std::vector<std::string> names;
    ModelNames(*store.root.Find("Inbox"), names);
    names.insert(names.begin(), "Inbox");
    for (const legal::Form& form : legal::Forms()) {
        SCOPED_TRACE(form.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        pst::WriteStore(store, path, form.options);
        const walk::Tally ours = walk::OfFile(path);
        EXPECT_EQ(ours.failures, 0) << FirstError(ours);
        EXPECT_EQ(ours.named, 0);
        EXPECT_EQ(ours.items, static_cast<int>(store.root.TotalItems()));
        if (form.options.format == pst::Format::Ansi) {
            EXPECT_EQ(ours.folderNames.size(), names.size());
        } else {
            EXPECT_EQ(Difference(Utf8(ours.folderNames), names), "");
        }
        if (LibpffReads(form)) {
            rdo::PffStore pff(wxString::FromUTF8(path), 1252);
            const walk::Tally theirs = WalkOf(pff);
            EXPECT_EQ(theirs.failures, 0) << FirstError(theirs);
            EXPECT_EQ(Difference(Utf8(ours.folderNames), Utf8(theirs.folderNames)), "");
            EXPECT_EQ(ours.items, theirs.items);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PstLegalShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The runner over a shape in one form: a program and a report of long paths, so the shapes are
// smaller than above and take turns at the forms.
struct RunnerCase {
    Shape shape;
    size_t form; // of legal::Forms()
};
const std::vector<RunnerCase> kRunnerCases = {
    {kShapes[0], 0}, {kShapes[0], 1}, {kShapes[0], 2}, {kShapes[0], 3},
    {kShapes[2], 0},
    {{"ChainOf100With1CharNamesAnd1000SiblingsAtItsEnd", [] { return legal::FolderChain(100, 1, 1000); }}, 3},
    {kShapes[5], 1},
};

void PrintTo(const RunnerCase& c, std::ostream* out) { *out << c.shape.name << " in form " << c.form; }

class PstLegalShapesReported : public ::testing::TestWithParam<RunnerCase> {};

// The runner (a tree fill and a report, each a pass of its own) reports every folder with the
// model's figures and exits 0.
TEST_P(PstLegalShapesReported, TheRunnerReportsEveryFolder)
{
    const model::StoreModel store = GetParam().shape.build();
    const legal::Form form = legal::Forms().at(GetParam().form);
    std::map<std::string, report_figures::Figures> expected;
    report_figures::ExpectedFolders(store.root, store.displayName + "\\", expected);
    TempDir dir;
    const std::string path = dir.File("store.pst");
    pst::WriteStore(store, path, form.options);
    const std::string report = dir.File("report.html");
    const testing_support::ToolResult run = RunReport(dir, path, report);
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    EXPECT_EQ(run.err, "");
    const std::map<std::string, report_figures::Figures> shown = report_figures::HtmlSummary(report);
    EXPECT_EQ(shown.size(), expected.size());
    // ANSI files hold the names' characters outside their code page as '?'.
    if (form.options.format != pst::Format::Ansi) {
        size_t differing = 0;
        for (const auto& [folder, figures] : expected) {
            const auto it = shown.find(folder);
            differing += it == shown.end() || it->second != figures;
        }
        EXPECT_EQ(differing, 0u);
    }
}

std::string FormTestName(const legal::Form& form)
{
    std::string name = form.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PstLegalShapesReported, ::testing::ValuesIn(kRunnerCases), [](const auto& info) {
    return std::string(info.param.shape.name) + "_" + FormTestName(legal::Forms().at(info.param.form));
});

namespace pst::legal {
void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }
} // namespace pst::legal

class PstPathLimit : public ::testing::TestWithParam<legal::Form> {};

// A folder whose path is one character past the limit's 32,767 (a path of the limit itself is read
// with the shapes above) is refused, named with its reason, and so are its subfolders.
TEST_P(PstPathLimit, APathPastTheLimitIsNamedWithEverythingBelowIt)
{
    const legal::Form& form = GetParam();
    TempDir dir;
    const std::string past = dir.File("past.pst");
    // One folder past the limit, with a chain of two below it.
    model::StoreModel store = legal::ChainToPathLimit(255, 1, 1);
    legal::Deepest(store).Sub(model::Folder("below").Sub(model::Folder("further")));
    pst::WriteStore(store, past, form.options);
    const std::string report = dir.File("report.html");
    const testing_support::ToolResult run = RunReport(dir, past, report);
    EXPECT_EQ(run.status, 3) << run.err.substr(0, 2000);
    const std::vector<std::string> err = Lines(run.err);
    // Once by the tree fill, once by the report at the folder whose list it cuts.
    EXPECT_EQ(Mentioning(err, "1 subfolder is not listed, nor what lies below: its path would be longer than 32,767 characters"), 2u)
        << run.err.substr(0, 2000);
    // Every folder within the limit is reported.
    std::map<std::string, report_figures::Figures> expected;
    report_figures::ExpectedFolders(store.root, store.displayName + "\\", expected);
    const std::map<std::string, report_figures::Figures> shown = report_figures::HtmlSummary(report);
    size_t within = 0, missing = 0;
    for (const auto& [folder, figures] : expected) {
        if (wxString::FromUTF8(folder).length() - 1 > legal::kMaxPathChars)
            continue;
        ++within;
        missing += shown.count(folder) == 0;
    }
    EXPECT_EQ(within, expected.size() - 3);
    if (form.options.format != pst::Format::Ansi) {
        EXPECT_EQ(missing, 0u);
    }
    EXPECT_GE(shown.size(), within);
}

INSTANTIATE_TEST_SUITE_P(Forms, PstPathLimit, ::testing::ValuesIn(legal::Forms()),
                         [](const auto& info) { return FormTestName(info.param); });

// Folders a pass does not hand out, each named once where its list is, with the reason and what
// lies below, in the saved report, its caption and on stderr alike: a chain deeper than the levels
// read (the store is not damaged), a path past the limit, and a folder its parent lists twice.
TEST(PstRefusals, AreNamedInTheReportTheCaptionAndStderr)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
        std::string reason;       // of the one folder named not read in full
        std::string folderEnd;    // how that folder's path ends
    } cases[] = {
        {"a chain deeper than the levels read",
         [](const std::string& p) { pst::WriteStore(legal::FolderChain(600, 1), p); },
         "1 subfolder is not listed, nor what lies below: the folder tree goes deeper than the 512 levels read", "\\"},
        {"a path past the limit",
         [](const std::string& p) {
             model::StoreModel store = legal::ChainToPathLimit(255, 1, 1);
             legal::Deepest(store).Sub(model::Folder("below").Sub(model::Folder("further")));
             pst::WriteStore(store, p);
         },
         "1 subfolder is not listed, nor what lies below: its path would be longer than 32,767 characters", "\\"},
        // Refused together, they cost one entry, not a row and a line each.
        {"200 folders past the path limit", [](const std::string& p) { pst::WriteStore(legal::ChainToPathLimit(255, 200, 1), p); },
         "200 subfolders are not listed, nor what lies below: its path would be longer than 32,767 characters", "\\"},
        {"a folder listed twice",
         [](const std::string& p) {
             pst::WriteOptions options;
             options.foldersListedTwice = {"Inbox"};
             pst::WriteStore(model::Store("Mailbox").Add(model::Folder("Inbox").Add(model::Mail("One"))), p, options);
         },
         "Skipped: the folder is listed before, as subfolder 0", "Mailbox\\Inbox\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        c.write(path);
        const std::string html = dir.File("report.html");
        const testing_support::ToolResult run = RunReport(dir, path, html);
        EXPECT_EQ(run.status, 3) << run.err.substr(0, 2000);
        EXPECT_EQ(Mentioning(Lines(run.err), c.reason), run.err.find("folders not listed") == std::string::npos ? 1u : 2u)
            << "the tree fill's line and the report's: " << run.err.substr(0, 2000);
        const std::vector<std::string> out = Lines(run.out);
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out.back(), "Process completed: 1 of " + std::to_string(out.size() - 1) + " folders not read in full (see Status)");
        const auto notRead = report_figures::HtmlNotRead(html);
        ASSERT_TRUE(notRead.has_value());
        ASSERT_EQ(notRead->size(), 1u);
        EXPECT_EQ(notRead->front().reason, c.reason);
        const std::string& folder = notRead->front().folder;
        EXPECT_EQ(folder.substr(folder.size() - std::min(folder.size(), std::string(c.folderEnd).size())), c.folderEnd);
        EXPECT_EQ(report_figures::HtmlReportText(html).find("(folder name cannot be read)"), std::string::npos);

        // The workbook names it the same way, below its summary.
        if (!OpenpyxlMissing().empty())
            continue;
        const std::string xlsx = dir.File("report.xlsx");
        std::ofstream(dir.File("profile")) << path << "\n";
        const testing_support::ToolResult book =
            testing_support::RunTool({PEL_REPORT_RUNNER, "--profile", dir.File("profile"), "--xlsx", xlsx});
        EXPECT_EQ(book.status, 3);
        EXPECT_EQ(Lines(book.out).back(), out.back());
        WorkbookDump dump;
        std::string error;
        ASSERT_TRUE(DumpXlsx(xlsx, dump, error)) << error;
        const DumpSheet* main = dump.Find("Main Report");
        ASSERT_NE(main, nullptr);
        size_t named = 0;
        for (const auto& [cell, value] : main->cells)
            named += value.value == c.reason;
        EXPECT_EQ(named, 1u);
    }
}

// A folder whose node names a parent that does not list it is not lost: it counts where it is
// found, with what lies below it, once.
TEST(PstRefusals, AFolderItsNamedParentDoesNotListCountsWhereItIsFound)
{
    TempDir dir;
    const std::string path = dir.File("store.pst");
    hostile::FolderItsParentDoesNotList(path);
    const std::string html = dir.File("report.html");
    const testing_support::ToolResult run = RunReport(dir, path, html);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::map<std::string, std::string> items;
    for (const auto& [folder, figures] : report_figures::HtmlSummary(html))
        items[folder] = figures.at(report_figures::kItems);
    EXPECT_EQ(items, (std::map<std::string, std::string>{
                         {"Mailbox\\Inbox\\", "0"}, {"Mailbox\\Sub\\", "2"}, {"Mailbox\\Sub\\Below\\", "1"}}));
    EXPECT_EQ(Lines(run.out).back(), "Process completed successfully");
}

// Ten chains of ten folders sharing one property context with a 3,000-character name: 300,000
// characters of names and 1.6 million of paths from a file of a few tens of KB. The budget refuses
// some, and every folder it leaves out is named: each refusal once, at the folder whose list it cuts,
// with how many subfolders it leaves out (each with the rest of its chain below it).
TEST(PstSharedParts, ChainsSharingALongNameAreRefusedAndNamed)
{
    constexpr int kChains = 10, kLevels = 10, kChars = 3000;
    TempDir dir;
    const std::string path = dir.File("store.pst");
    hostile::ChainsSharingOneName(path, kChains, kLevels, kChars);
    {
        rdo::PstStore store(wxString::FromUTF8(path), 1252);
        const walk::Tally tally = WalkOf(store);
        EXPECT_LT(tally.folders, 1 + kChains * kLevels) << "the budget refuses some";
        EXPECT_GT(Mentioning(tally.errors, pstfile::kOverBudget), 0u) << FirstError(tally);
        const pstfile::NodeDatabase& ndb = store.Database();
        EXPECT_LE(ndb.WorkDone().names, ndb.PassBudget().names + kChars);
        EXPECT_LE(ndb.WorkDone().paths, ndb.PassBudget().paths + 32767);
    }
    const std::string report = dir.File("report.html");
    const testing_support::ToolResult run = RunReport(dir, path, report);
    EXPECT_EQ(run.status, 3) << run.err.substr(0, 2000);
    const std::string name(kChars, 'N');
    auto levelsAbove = [&](const std::string& line) {
        int levels = 0;
        for (size_t at = line.find(name + "\\"); at != std::string::npos; at = line.find(name + "\\", at + name.size()))
            ++levels;
        return levels;
    };
    // The tree fill's rows (one per folder it listed) and its refusals account for every folder.
    const std::vector<std::string> out = Lines(run.out);
    const int rows = static_cast<int>(std::count_if(out.begin(), out.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; }));
    int hidden = 0, refusals = 0;
    const std::string marker = " not listed, nor what lies below: " + std::string(pstfile::kOverBudget);
    for (const std::string& line : Lines(run.err)) {
        if (line.rfind("report-runner: folders not listed: ", 0) != 0 || line.find(marker) == std::string::npos)
            continue;
        const size_t count = line.rfind(": ", line.find(marker)) + 2;
        const int refused = std::stoi(line.substr(count));
        hidden += refused * (kLevels - levelsAbove(line));
        ++refusals;
    }
    EXPECT_GT(refusals, 0);
    EXPECT_EQ(rows + hidden, kChains * kLevels) << "every folder is listed or named below a refusal";
    // In the report, each refusal is named at its folder's row only (the chains share their paths).
    int named = 0;
    for (const std::string& line : out)
        named += line.find(marker) != std::string::npos;
    EXPECT_EQ(named, refusals - (run.err.find("top folder: ") != std::string::npos ? 1 : 0));
    EXPECT_EQ(report_figures::HtmlReportText(report).find("(folder name cannot be read)"), std::string::npos);
}

// Five mails listed by the tables of three normal folders ("Copy 1" and "Copy 2" before Inbox)
// whose nodes name no folder: the mail itself, no node at all, a folder the index cannot find.
// Each counts once, in "Copy 1"; the other folders name each one, and the runner says so.
TEST(PstSharedParts, AMailOfNoFolderCountsOnce)
{
    const uint32_t copy1 = hostile::kInbox + 0x20;
    const std::string countedThere = "the item is counted in folder " + std::to_string(copy1);
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
    } cases[] = {
        {"its node names itself", [](const std::string& p) { hostile::MailsOfThemselves(p, 5, 2); }},
        {"its node names no node", [](const std::string& p) { hostile::MailsOfNoFolder(p, 5, 2, 0); }},
        {"its node names a folder the index lacks",
         [](const std::string& p) { hostile::MailsOfNoFolder(p, 5, 2, hostile::CraftedFolder(0x777)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.pst");
        c.write(path);
        const walk::Tally tally = walk::OfFile(path);
        EXPECT_EQ(tally.items, 5);
        EXPECT_EQ(Utf8(tally.subjects), (std::vector<std::string>{"Mail 1", "Mail 2", "Mail 3", "Mail 4", "Mail 5"}));
        EXPECT_EQ(tally.named, 10);
        EXPECT_EQ(Mentioning(tally.errors, countedThere), 10u) << FirstError(tally);

        const std::string report = dir.File("report.html");
        const testing_support::ToolResult run = RunReport(dir, path, report);
        EXPECT_EQ(run.status, 3) << run.err;
        const std::map<std::string, report_figures::Figures> shown = report_figures::HtmlSummary(report);
        std::map<std::string, std::string> items;
        for (const auto& [folder, figures] : shown)
            items[folder] = figures.at(report_figures::kItems);
        EXPECT_EQ(items, (std::map<std::string, std::string>{
                             {"Mailbox\\Copy 1\\", "5"}, {"Mailbox\\Copy 2\\", "0"}, {"Mailbox\\Inbox\\", "0"}}));
        const std::vector<std::string> err = Lines(run.err);
        EXPECT_EQ(Mentioning(err, "Copy 2"), 1u) << run.err;
        EXPECT_EQ(Mentioning(err, "Inbox"), 1u) << run.err;
        EXPECT_EQ(Mentioning(err, "Copy 1"), 0u) << run.err;
    }
}

// An attachment table's rows in three blocks, the middle one failing its checksum: that block is
// paid for as a whole one is, and only once, however many rows it holds.
TEST(PstSharedParts, ABadRowBlockIsPaidForOnce)
{
    constexpr size_t kRowBytes = 5; // the row ID and the cell bitmap
    for (int rows : {10, 1000}) {
        SCOPED_TRACE(std::to_string(rows) + " rows a block");
        TempDir dir;
        const std::string bad = dir.File("bad.pst"), whole = dir.File("whole.pst");
        hostile::AttachmentRowsWithBadBlock(bad, 3, rows, 1);
        hostile::AttachmentRowsInBlocks(whole, 3, rows);
        // What the pass has paid once the mail's attachment table is open and its middle block's
        // first row was asked for, and the store.
        struct Opened {
            std::unique_ptr<rdo::PstStore> store;
            std::shared_ptr<rdo::MessageSource> mail;
            uint64_t paid;
        };
        auto open = [&](const std::string& path) {
            Opened o{std::make_unique<rdo::PstStore>(wxString::FromUTF8(path), 1252), nullptr, 0};
            o.mail = o.store->RootFolder()->SubFolder(0)->Item(0);
            EXPECT_EQ(o.mail->AttachmentCount(), 3 * rows);
            o.paid = o.store->Database().WorkDone().bytes;
            return o;
        };
        auto fails = [](rdo::MessageSource& mail, int index) {
            try {
                mail.Attachment(index);
                return false;
            } catch (const rdo::BackendError& e) {
                return std::string(e.what()).find("fails its checksum") != std::string::npos;
            }
        };
        const Opened w = open(whole);
        Opened b = open(bad);
        EXPECT_GE(b.paid, w.paid) << "the bad block is paid for as a whole one";
        EXPECT_GE(b.paid, 3 * rows * kRowBytes);
        for (int i = rows; i < 2 * rows; ++i)
            ASSERT_TRUE(fails(*b.mail, i)) << i;
        EXPECT_LT(b.store->Database().WorkDone().bytes - b.paid, rows * kRowBytes) << "the bad block was paid for again";
    }
}

// Mails whose transport headers inflate from compressed blocks as far as the format allows (64 KB
// each): every header is read whole, up to the 1 MiB a report reads, with nothing named.
TEST(PstSharedParts, HeadersInflatingAsFarAsTheFormatAllowsAreRead)
{
    constexpr int kMails = 20;
    TempDir dir;
    const std::string path = dir.File("store.pst");
    hostile::MailsWithInflatingHeaders(path, kMails, 1 << 20);
    ASSERT_LT(std::filesystem::file_size(path), uint64_t(kMails) << 20) << "the headers inflate past the file";
    const walk::Tally tally = walk::OfFile(path);
    EXPECT_EQ(tally.items, kMails);
    EXPECT_EQ(tally.failures, 0) << FirstError(tally);
    EXPECT_EQ(tally.named, 0);
}
