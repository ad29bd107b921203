// One piece of damage in a written store, each reported by report-runner as a user runs it: the
// folder that holds the damage says what could not be read instead of "Done", the runner names
// it on standard error and exits 3, and every figure that was read is the undamaged store's.
#include "platform/pst/ndb.h"
#include "tests/report/report_test_files.h"
#include "tests/support/damaged_stores.h"
#include "tests/support/hostile_stores.h"
#include "tests/support/pst_writer.h"
#include "tests/support/run_tool.h"
#include "tests/support/store_builder.h"
#include "tests/tools/report_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace model;
using namespace report_figures;

namespace {

// A few folders of mails with attachments of every kind that a damaged part can hide.
StoreModel Mailbox()
{
    return Store("Mailbox")
        .Add(Folder("Inbox")
                 .Add(Mail("Quarterly figures")
                          .From("Ann", "SMTP", "ann@example.com")
                          .Size(12000)
                          .Attach(attach::ByValue("report.pdf", 30000))
                          .Attach(attach::ByValue("chart.png", 2000)))
                 .Add(Mail("Lunch on Friday").From("Bob", "SMTP", "bob@example.com").Read(false).Size(3000))
                 .Add(Mail("Forwarded thread")
                          .From("Cy", "SMTP", "cy@example.com")
                          .Size(9000)
                          .Attach(attach::Embedded(
                              Mail("Original thread").Size(5000).Attach(attach::ByValue("notes.txt", 700)))))
                 .Add(Mail("Plan").From("Ann", "SMTP", "ann@example.com").Size(4000).Attach(
                     attach::ByValue("plan.docx", 8000))))
        .Add(Folder("Projects")
                 .Add(Mail("Design review")
                          .From("Dee", "SMTP", "dee@example.com")
                          .Size(7000)
                          .Attach(attach::ByValue("drawing.pdf", 20000))
                          .Attach(attach::ByReference("\\\\server\\share\\model.xlsx", 40000)))
                 .Add(Mail("Status").Read(false).Size(2500))
                 .Sub(Folder("Archive").Add(Mail("Old status").Size(1500).Attach(attach::ByValue("old.zip", 5000)))))
        .Add(Folder("Calendar", "IPF.Appointment")
                 .Add(Appointment("Standup", FileTime::Utc(2025, 5, 6, 9), FileTime::Utc(2025, 5, 6, 9, 15))
                          .Attach(attach::ByValue("agenda.txt", 300))));
}

// What report-runner printed and wrote for one run over every folder (or the folders given).
struct Report {
    int status = -1;
    std::string out, err;
    std::map<std::string, std::vector<std::string>> rows; // grid rows by folder path: the cells after it
    std::map<std::string, Figures> summary;               // the HTML report's
};

// The grid's columns after the folder: items, size, types, read, unread, attachments, embedded, status.
constexpr size_t kGridItems = 0;
constexpr size_t kGridStatus = 7;

Report RunReport(const TempDir& dir, const std::string& store, const std::vector<std::string>& folders = {})
{
    const std::string profile = dir.File("profile");
    const std::string html = dir.File("report.html");
    std::ofstream(profile, std::ios::trunc) << store << "\n";
    std::vector<std::string> argv = {PEL_REPORT_RUNNER, "--profile", profile, "--html", html};
    for (const std::string& folder : folders)
        argv.insert(argv.end() - 2, {"--folder", folder});
    const testing_support::ToolResult run = testing_support::RunTool(argv);
    Report report{run.status, run.out, run.err, {}, HtmlSummary(html)};
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');)
            cells.push_back(cell);
        if (!line.empty() && line.back() == '\t')
            cells.emplace_back();
        if (cells.size() == 9)
            report.rows[cells[0]] = std::vector<std::string>(cells.begin() + 1, cells.end());
    }
    return report;
}

// The store `write` puts at path, reported whole.
Report WriteAndReport(const TempDir& dir, const std::string& path, const std::function<void(const std::string&)>& write)
{
    write(path);
    return RunReport(dir, path);
}

std::string StatusOf(const Report& report, const std::string& folder)
{
    const auto row = report.rows.find(folder);
    return row == report.rows.end() ? "(no row)" : row->second[kGridStatus];
}

// A figure as a number: a count, or a size text back in bytes ("3 Kb" is 3072). Sizes are
// rounded as they are shown, which keeps their order, so bounds hold on these too.
uint64_t Amount(const Figures& figures, Column column)
{
    const std::string& text = figures.at(column);
    uint64_t n = std::stoull(text);
    return text.find(" Kb") != std::string::npos ? n * 1024 : n;
}

std::string Joined(const std::map<std::string, Figures>& summary, const std::string& folder)
{
    const auto row = summary.find(folder);
    if (row == summary.end())
        return "(no row)";
    std::string text;
    for (const std::string& figure : row->second)
        text += (text.empty() ? "" : " | ") + figure;
    return text;
}

FolderModel Without(FolderModel folder, const std::string& subject)
{
    std::erase_if(folder.items, [&](const ItemModel& item) { return item.Subject() == subject; });
    return folder;
}

struct DamageCase {
    const char* name;
    // Writes the store to a path with the part named damaged.
    std::function<void(const StoreModel&, const std::string&, const std::string&)> write;
    std::string part;
    std::string folder;                   // the top-level folder that holds the damage
    std::string mail;                     // the mail in it whose part is damaged
    std::vector<std::string> reasonParts; // what the folder's status says failed
    // The bytes the damage changes in the undamaged file: a block's checksum, or a node
    // entry's data block ID.
    size_t changedField = 4;
    // Nothing but the damaged part is read through damage: every other folder is "Done". A
    // damaged node index page is read, and may be named, for each folder reached through it.
    bool othersDone = true;
    // The report reads the damaged part. An embedded message is counted by its attachment's own
    // properties and never opened: damage inside it changes no figure, and nothing is named.
    bool read = true;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamageCases : public ::testing::TestWithParam<DamageCase> {
protected:
    TempDir dir;
    const StoreModel store = Mailbox();
};

} // namespace

// The control: the undamaged store is read whole, every row "Done", and its figures are the model's.
TEST(DamageCasesControl, TheUndamagedStoreIsReadWhole)
{
    TempDir dir;
    const StoreModel store = Mailbox();
    const std::string path = dir.File("Mailbox.pst");
    pst::WriteStore(store, path);
    const Report report = RunReport(dir, path);
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.err, "");
    std::map<std::string, Figures> expected;
    ExpectedFolders(store.root, store.displayName + "\\", expected);
    EXPECT_EQ(report.summary, expected);
    ASSERT_EQ(report.rows.size(), expected.size()) << report.out;
    for (const auto& [folder, cells] : report.rows)
        EXPECT_EQ(cells[kGridStatus], "Done") << folder;
}

TEST_P(DamageCases, TheFolderSaysWhatWasNotReadAndKeepsWhatWas)
{
    const DamageCase& c = GetParam();
    const std::string controlPath = dir.File("control.pst");
    pst::WriteStore(store, controlPath);
    const Report control = RunReport(dir, controlPath);
    ASSERT_EQ(control.status, 0) << control.err;

    const std::string path = dir.File("damaged.pst");
    c.write(store, path, c.part);
    const Report damaged = RunReport(dir, path);
    const std::string folder = store.displayName + "\\" + c.folder + "\\";
    SCOPED_TRACE(folder + " shows " + Joined(damaged.summary, folder) + "; undamaged " + Joined(control.summary, folder));

    if (!c.read) {
        EXPECT_EQ(damaged.status, 0) << damaged.err;
        EXPECT_EQ(damaged.out, control.out);
        return;
    }
    // The folder's row names a reason, and so does the runner.
    const std::string status = StatusOf(damaged, folder);
    EXPECT_NE(status, "Done") << damaged.out;
    EXPECT_NE(status, "(no row)") << damaged.out;
    for (const std::string& part : c.reasonParts)
        EXPECT_NE(status.find(part), std::string::npos) << "'" << part << "' in: " << status;
    EXPECT_EQ(damaged.status, 3) << damaged.err;
    EXPECT_NE(damaged.err.find("report-runner: folder not read in full: " + folder + ": " + status + "\n"),
              std::string::npos)
        << damaged.err;

    // Every other folder as the control has it.
    EXPECT_EQ(damaged.summary.size(), control.summary.size()) << damaged.out;
    for (const auto& [other, figures] : control.summary) {
        if (other == folder)
            continue;
        const auto shown = damaged.summary.find(other);
        EXPECT_TRUE(shown != damaged.summary.end() && shown->second == figures) << other;
        if (c.othersDone) {
            EXPECT_EQ(StatusOf(damaged, other), "Done") << other;
        }
    }

    // The damaged mail still counts, as the item and type it is; the folder's other mails give
    // all they gave, and nothing is counted that the undamaged store does not hold.
    ASSERT_TRUE(damaged.summary.count(folder) && damaged.rows.count(folder)) << damaged.out;
    const Figures got = damaged.summary.at(folder);
    const Figures whole = control.summary.at(folder);
    const Figures others = Expected(Without(*store.root.Find(c.folder), c.mail));
    EXPECT_EQ(got[kItems], whole[kItems]);
    EXPECT_EQ(damaged.rows.at(folder)[kGridItems], whole[kItems]);
    EXPECT_EQ(got[kTypes], whole[kTypes]);
    for (Column column : {kSize, kRead, kUnread, kAttachments, kEmbedded, kShortcuts, kAttachmentSize}) {
        SCOPED_TRACE("column " + std::to_string(column) + ": " + got[column] + " of " + whole[column]);
        EXPECT_LE(Amount(others, column), Amount(got, column));
        EXPECT_LE(Amount(got, column), Amount(whole, column));
    }
}

// The fixture itself: the damaged file is the undamaged one with one field changed, so that
// what the report says it could not read comes from that part alone.
TEST_P(DamageCases, TheStoreDiffersFromTheUndamagedOneInOneField)
{
    const DamageCase& c = GetParam();
    pst::WriteStore(store, dir.File("control.pst"));
    c.write(store, dir.File("damaged.pst"), c.part);
    const std::string whole = ReadBytes(dir.File("control.pst"));
    const std::string damaged = ReadBytes(dir.File("damaged.pst"));
    ASSERT_EQ(damaged.size(), whole.size());
    const auto first = std::mismatch(whole.begin(), whole.end(), damaged.begin()).first;
    ASSERT_TRUE(first != whole.end()) << "nothing was damaged";
    const auto last = std::mismatch(whole.rbegin(), whole.rend(), damaged.rbegin()).first.base();
    EXPECT_LE(static_cast<size_t>(last - first), c.changedField);
}

INSTANTIATE_TEST_SUITE_P(
    OneDamagedPart, DamageCases,
    ::testing::Values(
        DamageCase{"MessageProperties", pst::damaged::MessageProperties, "Quarterly figures", "Inbox",
                   "Quarterly figures", {"fails its checksum"}},
        DamageCase{"AttachmentTable", pst::damaged::AttachmentTable, "Design review", "Projects", "Design review",
                   {"fails its checksum"}},
        DamageCase{"AttachmentProperties", pst::damaged::AttachmentProperties, "report.pdf", "Inbox",
                   "Quarterly figures", {"fails its checksum"}},
        DamageCase{"EmbeddedMessage", pst::damaged::EmbeddedMessage, "Original thread", "Inbox", "Forwarded thread",
                   {}, 4, true, false},
        // The donor is read, smaller and with fewer attachments than the mail whose entry names
        // its data: whatever of it is counted stays within the bounds above.
        DamageCase{"NodeEntryNamesOthersData",
                   [](const StoreModel& s, const std::string& path, const std::string& subject) {
                       pst::damaged::NodeEntryNamesOthersData(s, path, subject, "Plan");
                   },
                   "Quarterly figures", "Inbox", "Quarterly figures", {"page", "checksum"}, 8, false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Inbox and "Copy 1" have one contents table, the same blocks: whichever folder is reported
// first, the three mails are counted once, in Inbox, which their nodes name as their parent, and
// Copy 1 refuses each of them for that (named), so that its row reads the same in either order.
class SharedContentsTable : public ::testing::TestWithParam<bool> {};

TEST_P(SharedContentsTable, EachMailIsCountedOnceInTheFolderThatHoldsIt)
{
    TempDir dir;
    const std::string path = dir.File("Mailbox.pst");
    pst::hostile::ContentsTablesShared(path, 1);
    const std::string inbox = "Mailbox\\Inbox\\", copy = "Mailbox\\Copy 1\\";
    const bool copyFirst = GetParam();
    const std::vector<std::string> order = copyFirst ? std::vector{copy, inbox} : std::vector{inbox, copy};
    const Report report = RunReport(dir, path, order);
    for (const std::string& folder : order)
        ASSERT_TRUE(report.rows.count(folder)) << report.out;

    EXPECT_EQ(report.rows.at(inbox)[kGridItems], "3") << report.out;
    EXPECT_EQ(StatusOf(report, inbox), "Done") << report.out;
    EXPECT_EQ(report.rows.at(copy)[kGridItems], "0") << report.out;
    const std::string status = StatusOf(report, copy);
    EXPECT_EQ(status, "3 items could not be opened: its node names another folder as its parent") << report.out;
    EXPECT_NE(report.err.find("report-runner: folder not read in full: " + copy + ": " + status + "\n"),
              std::string::npos)
        << report.err;
    EXPECT_EQ(report.status, 3) << report.err;
}

INSTANTIATE_TEST_SUITE_P(BothOrders, SharedContentsTable, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CopyFirst" : "InboxFirst");
                         });

// Small crafted stores whose parts are shared or repeated past what the file holds, as report-runner
// reports them: each refusal is named in its folder's row (not "Done") and on standard error with
// exit 3, and no folder counts more than the file holds.
TEST(CraftedStoresReported, WhatIsRefusedIsNamedAndNothingIsCountedTwice)
{
    constexpr size_t kGridAttachments = 5;
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
        // The folder whose row names the refusal ("" when the refusal is a subfolder's, named on
        // standard error only), what it says, and its figures ("" not checked).
        std::string folder, reason, items, attachments;
        // Figures of other folders: path and items.
        std::map<std::string, std::string> otherItems;
    } cases[] = {
        {"40 mails whose data tree names one index block 8,189 times",
         [](const std::string& p) { pst::hostile::InnerBlockNamedOften(p, 40, 8189); }, "Inbox",
         "names one block twice", "40", "0", {}},
        {"2,000 mails naming one subnode tree of 16,000 attachments",
         [](const std::string& p) { pst::hostile::MailsSharingAttachments(p, 2000, 16000); }, "Inbox",
         pstfile::kOverBudget, "", "", {}},
        {"5 mails of no folder listed by three folders",
         [](const std::string& p) { pst::hostile::MailsOfNoFolder(p, 5, 2, 0); }, "Inbox",
         "whose table lists it too", "0", "0",
         {{"Mailbox\\Copy 1\\", "5"}, {"Mailbox\\Copy 2\\", "0"}}},
        {"a sender name of two blocks of 32 KiB",
         [](const std::string& p) { pst::hostile::SenderInBlocks(p, {32768, 32768}, true); }, "Inbox",
         "larger than 32768 bytes", "1", "0", {}},
        // The table lists 30 attachments, all counted; the ten of the bad block are named as not read,
        // the others read whole.
        {"an attachment table with one unreadable row block of three",
         [](const std::string& p) { pst::hostile::AttachmentRowsWithBadBlock(p, 3, 10, 1); }, "Inbox",
         "fails its checksum", "1", "30", {}},
        {"a chain of 100 folders sharing a name of 16,000 characters",
         [](const std::string& p) { pst::hostile::FoldersSharingOneName(p, 100, true, 16000); }, "",
         "its path would be longer than 32,767 characters", "", "", {{"Mailbox\\Inbox\\", "1"}}},
        {"5,000 folders side by side sharing a name of 16,000 characters",
         [](const std::string& p) { pst::hostile::FoldersSharingOneName(p, 5000, false, 16000); }, "",
         pstfile::kOverBudget, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("Mailbox.pst");
        const Report report = WriteAndReport(dir, path, c.write);
        EXPECT_EQ(report.status, 3) << report.err;
        EXPECT_NE(report.err.find(c.reason), std::string::npos) << report.err.substr(0, 2000);
        if (!c.folder.empty()) {
            const std::string folder = "Mailbox\\" + c.folder + "\\";
            ASSERT_TRUE(report.rows.count(folder)) << report.out.substr(0, 2000);
            const std::string status = StatusOf(report, folder);
            EXPECT_NE(status.find(c.reason), std::string::npos) << status;
            EXPECT_NE(report.err.find("report-runner: folder not read in full: " + folder + ": " + status + "\n"),
                      std::string::npos)
                << report.err.substr(0, 2000);
            if (!c.items.empty()) {
                EXPECT_EQ(report.rows.at(folder)[kGridItems], c.items);
            }
            if (!c.attachments.empty()) {
                EXPECT_EQ(report.rows.at(folder)[kGridAttachments], c.attachments);
            }
            // Whatever is counted stays within what one pass may hand out.
            const uint64_t objects = pstfile::Budget::For(std::filesystem::file_size(path)).objects;
            EXPECT_LE(std::stoull(report.rows.at(folder)[kGridAttachments]), objects);
            EXPECT_LE(std::stoull(report.rows.at(folder)[kGridItems]), objects);
        }
        for (const auto& [other, items] : c.otherItems) {
            ASSERT_TRUE(report.rows.count(other)) << report.out.substr(0, 2000);
            EXPECT_EQ(report.rows.at(other)[kGridItems], items) << other;
        }
    }
}

namespace {
// The sender names and addresses of MailsWithLongSenders' first `mails` mails: how each cell starts,
// and its length.
std::vector<std::pair<std::string, size_t>> LongSenders(int mails)
{
    std::vector<std::pair<std::string, size_t>> cells;
    for (int n = 1; n <= mails; ++n) {
        cells.emplace_back("Sender " + std::to_string(n) + " of the long names Sender", 32768);
        cells.emplace_back("sender" + std::to_string(n) + ".long.address.sender", 32768);
    }
    return cells;
}
} // namespace

// What a report writes of each folder's lists (senders' names and addresses, attachment types,
// item types) is charged each time it is written, against an allowance that follows the file's
// size: a sender that the mails of many folders share, one block in the file, is listed until the
// allowance ends, and the folders past it are still counted and name why their lists are cut.
// Senders of their own, as long as the format lets them be, are listed whole, as is a store a
// mail program writes.
TEST(ListTextsReported, WhatIsWrittenPerFolderStaysWithinTheFileAndLegalListsPassWhole)
{
    // The allowance report_job.cpp documents: characters per byte of the file, and a base.
    constexpr uint64_t kCharsPerByte = 32, kCharsBase = 64 << 10;
    const std::string shared(16384, 'S'); // 32 KiB of UTF-16
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
        int folders;
        // Whole: the sender cells the report lists (the first characters of each, and its length).
        std::vector<std::pair<std::string, size_t>> senders;
        bool whole;
    } cases[] = {
        {"400 folders whose mails share one sender name and address of 32 KiB",
         [](const std::string& p) { pst::hostile::MailsSharingOneSender(p, 32768, 400); }, 400, {}, false},
        {"one folder of 20 mails, each with a sender name and address of 32,768 characters of its own",
         [](const std::string& p) { pst::hostile::MailsWithLongSenders(p, 1, 20, 32768); }, 1, LongSenders(20), true},
        {"20 folders of one such mail each",
         [](const std::string& p) { pst::hostile::MailsWithLongSenders(p, 20, 1, 32768); }, 20, LongSenders(20), true},
        {"a store a mail program writes", [](const std::string& p) { pst::WriteStore(Mailbox(), p); }, 4,
         {{"Ann", 3}, {"ann@example.com", 15}, {"Bob", 3}, {"Cy", 2}, {"Dee", 3}, {"dee@example.com", 15}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("Mailbox.pst");
        const Report report = WriteAndReport(dir, path, c.write);
        const std::string html = HtmlReportText(dir.File("report.html"));
        if (c.whole) {
            ASSERT_EQ(report.rows.size(), static_cast<size_t>(c.folders)) << report.out.substr(0, 2000);
            EXPECT_EQ(report.status, 0) << report.err.substr(0, 2000);
            EXPECT_EQ(report.err, "");
            for (const auto& [folder, cells] : report.rows)
                EXPECT_EQ(cells[kGridStatus], "Done") << folder;
            EXPECT_EQ(HtmlNotRead(dir.File("report.html")), std::nullopt);
            for (const auto& [start, length] : c.senders) {
                const size_t at = html.find("<TD>" + start);
                ASSERT_NE(at, std::string::npos) << start;
                EXPECT_EQ(html.find("</TD>", at) - at - 4, length) << start;
            }
            continue;
        }
        EXPECT_EQ(report.status, 3) << report.err.substr(0, 2000);
        const std::string cell = "<TD>" + shared + "</TD>";
        size_t listed = 0;
        for (size_t at = html.find(cell); at != std::string::npos; at = html.find(cell, at + cell.size()))
            ++listed;
        // Name and address, once each per folder that lists the sender.
        EXPECT_EQ(listed % 2, 0u);
        listed /= 2;
        EXPECT_GT(listed, 0u);
        EXPECT_LT(listed, static_cast<size_t>(c.folders));
        EXPECT_LE(listed * 2 * shared.size(), kCharsBase + kCharsPerByte * std::filesystem::file_size(path));
        // The folders before the allowance ends are whole; every later one is counted, cut and
        // named, on its row, on standard error and in the report's list.
        const auto notRead = HtmlNotRead(dir.File("report.html"));
        ASSERT_TRUE(notRead.has_value());
        EXPECT_EQ(notRead->size(), c.folders - listed);
        // The crafted folders share one name: their rows are told apart by their order.
        const std::string folder = "Mailbox\\Shared\\";
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(report.out);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream fields(line);
            for (std::string text; std::getline(fields, text, '\t');)
                cells.push_back(text);
            if (!cells.empty() && cells[0] == folder)
                rows.push_back(cells);
        }
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.folders)) << report.out.substr(0, 2000);
        size_t done = 0;
        for (const std::vector<std::string>& cells : rows) {
            ASSERT_EQ(cells.size(), 9u);
            EXPECT_EQ(cells[1 + kGridItems], "1");
            const std::string& status = cells[1 + kGridStatus];
            if (status == "Done") {
                EXPECT_EQ(done++, &cells - rows.data()) << "a folder listed whole after the allowance ended";
                EXPECT_EQ(cells[3], "Email (1)"); // the item types
                continue;
            }
            EXPECT_TRUE(status == std::string("1 of its senders and types is not listed: ") + pstfile::kOverBudget ||
                        status == std::string("2 of its senders and types are not listed: ") + pstfile::kOverBudget)
                << status;
            EXPECT_NE(report.err.find("report-runner: folder not read in full: " + folder + ": " + status + "\n"),
                      std::string::npos);
            EXPECT_TRUE(std::count(notRead->begin(), notRead->end(), NotRead{folder, status})) << status;
        }
        for (const auto& [path, figures] : report.summary)
            EXPECT_EQ(figures[kItems], path == folder ? "1" : "0") << path;
        EXPECT_EQ(done, listed);
        // The empty Inbox is asked for too.
        EXPECT_NE(report.out.find("Process completed: " + std::to_string(c.folders - listed) + " of " +
                                  std::to_string(c.folders + 1) + " folders not read in full"),
                  std::string::npos)
            << report.out.substr(report.out.size() > 300 ? report.out.size() - 300 : 0);
    }
}
