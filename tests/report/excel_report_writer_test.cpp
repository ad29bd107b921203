/*
 * Tests the spreadsheet report writer in two ways. It writes a real workbook through the
 * registered spreadsheet server, reads it back with DumpXlsx and checks each cell, merge and
 * hyperlink. It also swaps in FakeExcelObject and checks the journal of automation calls for save
 * order, file suffix and failure handling. ExcelReportWriterTest replaces the message box and the
 * shell opener with recorders, so nothing blocks or launches. Its TearDown checks that every
 * dispatch object made during a test has been released.
 */
#include "report/excel_report_writer.h"

#include "platform/com/class_registry.h"
#include "platform/excel/excel_server.h"
#include "platform/shell/shell.h"
#include "platform/ui/app_message_box.h"

#include "tests/report/fake_excel.h"
#include "tests/report/report_test_files.h"
#include "tests/report/xlsx_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {
using Lines = std::vector<std::string>;

// Builds a throwaway sender and passes its address to the folder. The expected rows show that a
// second call with the same name and email adds into the earlier entry: 1000 + 24 mail bytes give
// "1024 byte" over 2 mails.
void AddSender(CFolderStats& folder, const char* name, const char* email, uint64_t mailSize, int attachments,
               uint64_t attachmentSize)
{
    CSenderStats candidate;
    candidate.SetSenderName(wxString::FromUTF8(name));
    candidate.SetSenderEmail(wxString::FromUTF8(email));
    candidate.AddMailSize(mailSize);
    candidate.AddAttachmentCount(attachments);
    candidate.AddAttachmentSize(attachmentSize);
    folder.AddSender(&candidate);
}

void AddAttachmentType(CFolderStats& folder, const char* type, uint64_t size)
{
    CAttachmentTypeStats candidate;
    candidate.SetTypeName(type);
    candidate.AddTotalSize(size);
    folder.AddAttachmentType(&candidate);
}

// Each AddItemType call counts one item, so the type is added count times; 12 calls for "Email"
// show as "Email (12)".
void AddItemTypes(CFolderStats& folder, const char* type, int count)
{
    CItemTypeStats candidate;
    candidate.SetTypeName(type);
    for (int i = 0; i < count; ++i)
        folder.AddItemType(&candidate);
}

// One folder with senders, attachment types and item types, one with nothing at all.
FolderStatsList TwoFolders()
{
    FolderStatsList list;
    auto inbox = std::make_unique<CFolderStats>();
    // The trailing backslash is dropped from the shown name "Store\Inbox" in both the summary row
    // and the detail title.
    inbox->SetFolderName("Store\\Inbox\\");
    inbox->AddItemCount(15);
    // 2097152 bytes are expected as "2048 Kb"; the 1536 attachment bytes below are expected as "2
    // Kb".
    inbox->AddTotalSize(2097152);
    inbox->AddUnreadCount(15);
    inbox->AddAttachmentCount(4);
    inbox->AddShortcutCount(1);
    inbox->AddAttachmentSize(1536);
    AddItemTypes(*inbox, "Email", 12);
    AddItemTypes(*inbox, "Contact", 3);
    AddSender(*inbox, "Ann", "ann@example.org", 1000, 2, 600);
    AddSender(*inbox, "Bob", "", 0, 0, 0);
    // Same name and email as the first sender, so it merges: 2 mails, 4 attachments, 600 + 600 =
    // 1200 attachment bytes shown as "1 Kb".
    AddSender(*inbox, "Ann", "ann@example.org", 24, 2, 600);
    // Markup characters in a sender name must reach the cell unchanged.
    AddSender(*inbox, "<Carol & Co>", "carol@example.org", 5000, 0, 0);
    AddAttachmentType(*inbox, ".pdf", 1000);
    AddAttachmentType(*inbox, ".zip", 0);
    // A repeated type merges with the first ".pdf": count 2 and 2000 bytes, shown as "2 Kb".
    AddAttachmentType(*inbox, ".pdf", 1000);
    list.push_back(std::move(inbox));

    auto empty = std::make_unique<CFolderStats>();
    // Both trailing backslashes are dropped, giving "Store\Empty".
    empty->SetFolderName("Store\\Empty\\\\");
    list.push_back(std::move(empty));
    return list;
}

// What one cell must hold: a text cell in the text format, default font unless said.
struct Want {
    std::string at;
    std::string text; // "re:" followed by a pattern for texts that vary
    bool bold = false;
    // When set, the cell's colour must be "FF0000FF"; otherwise the dump must report "-", meaning
    // no colour.
    bool blue = false;
    std::string size = "11";
    std::string font = "Calibri";
};

// Titles are bold Times New Roman cells; the tests pass size 17 for sheet titles and 14 for list
// titles.
Want Title(const std::string& at, const std::string& text, const std::string& size)
{
    return Want{at, text, true, false, size, "Times New Roman"};
}

// Columns are made by incrementing a char, so header runs must stay within the single letters A to
// Z.
std::vector<Want> Headers(int row, char first, std::initializer_list<const char*> texts)
{
    std::vector<Want> wants;
    char column = first;
    for (const char* text : texts)
        wants.push_back(Want{std::string(1, column++) + std::to_string(row), text, true});
    return wants;
}

// A row of plain cells from column first on; a text starting with '*' is highlighted, "" is no cell.
std::vector<Want> Row(int row, char first, std::initializer_list<const char*> texts)
{
    std::vector<Want> wants;
    char column = first;
    for (std::string text : texts) {
        const std::string at = std::string(1, column++) + std::to_string(row);
        // An empty text still advances the column, so that cell is left out of the wants and
        // ExpectCells then requires it to be absent.
        if (text.empty())
            continue;
        // Highlighting follows the leading '*', which is stripped; the expectations mark nonzero
        // counts and sizes this way.
        const bool blue = text[0] == '*';
        wants.push_back(Want{at, blue ? text.substr(1) : text, false, blue});
    }
    return wants;
}

std::vector<Want> Join(std::initializer_list<std::vector<Want>> parts)
{
    std::vector<Want> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The sheet holds exactly these cells, each as wanted.
void ExpectCells(const DumpSheet& sheet, const std::vector<Want>& wants)
{
    // Collects every wanted address so the second loop can flag any cell that holds something
    // unasked for.
    std::set<std::string> wanted;
    for (const Want& w : wants) {
        wanted.insert(w.at);
        auto it = sheet.cells.find(w.at);
        if (it == sheet.cells.end()) {
            ADD_FAILURE() << sheet.name << "!" << w.at << " is missing";
            continue;
        }
        const DumpCell& c = it->second;
        // rfind with position 0 tests only for the "re:" prefix; the rest is matched against the
        // whole value with regex_match.
        if (w.text.rfind("re:", 0) == 0)
            EXPECT_TRUE(std::regex_match(c.value, std::regex(w.text.substr(3)))) << sheet.name << "!" << w.at << ": " << c.value;
        else
            EXPECT_EQ(c.value, w.text) << sheet.name << "!" << w.at;
        // Every report cell must be a shared string stored with the text format "@", including the
        // numbers.
        EXPECT_EQ(c.type, "s") << sheet.name << "!" << w.at;
        EXPECT_EQ(c.format, "@") << sheet.name << "!" << w.at;
        EXPECT_EQ(c.bold, w.bold) << sheet.name << "!" << w.at;
        EXPECT_EQ(c.colour, w.blue ? "FF0000FF" : "-") << sheet.name << "!" << w.at;
        EXPECT_EQ(c.size, w.size) << sheet.name << "!" << w.at;
        EXPECT_EQ(c.font, w.font) << sheet.name << "!" << w.at;
    }
    for (const auto& [at, cell] : sheet.cells)
        EXPECT_TRUE(wanted.count(at)) << sheet.name << "!" << at << " should be empty but holds '" << cell.value << "'";
}

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class ExcelReportWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any message box text is recorded and answered with OK, so a failing write never waits on
        // a dialog.
        ui::SetAppMessageBox([this](const wxString& text, const wxString&, long) {
            shown.push_back(std::string(text.utf8_str()));
            return wxID_OK;
        });
    }
    void TearDown() override
    {
        ui::SetAppMessageBox({});
        // Live dispatch objects must be back to the count taken when the fixture was built, so
        // every object the writer obtained must have been released.
        EXPECT_EQ(CDispatchObject::LiveObjects(), m_live);
    }

    CExcelReportWriter writer;
    TempDir folder;
    std::vector<std::string> shown;
    std::vector<std::string> opened;
    shell::ScopedOpenRecorder recorder{[this](const std::string& target) { opened.push_back(target); }};

private:
    // This is captured at construction, before SetUp and before a derived fixture registers its
    // fake server.
    long m_live = CDispatchObject::LiveObjects();
};

TEST_F(ExcelReportWriterTest, TwoFoldersReadBackAsLaidOut)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    // The real spreadsheet application factory is registered under the ProgID for this test only.
    ScopedAutomationClass server(L"Excel.Application", CreateSpreadsheetApplication);
    const FolderStatsList folders = TwoFolders();
    // The name is given without a suffix; the writer appends ".xlsx" for the server's version, and
    // that is the file read back.
    ASSERT_TRUE(writer.WriteExcelReport(folder.File("stats"), &folders));
    const std::string path = folder.File("stats.xlsx");
    EXPECT_EQ(opened, std::vector<std::string>{path}) << "the workbook stays open";

    WorkbookDump dump;
    std::string error;
    ASSERT_TRUE(DumpXlsx(path, dump, error)) << error;
    EXPECT_EQ(dump.SheetNames(), (std::vector<std::string>{"Main Report", "Detail of S. No. 1", "Detail of S. No. 2"}));
    // The last detail sheet is the active one in the saved file.
    EXPECT_TRUE(dump.sheets.at(2).active) << "the file is as the last detail sheet's save left it";

    const DumpSheet& main = dump.sheets.at(0);
    ExpectCells(main, Join({
                          {Title("A1",
                                 "re:Main report of OST/PST folder\\(s\\) details created at "
                                 "\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d{4} ",
                                 "17")},
                          Headers(4, 'A',
                                  {"S No", "Folder Name", "Total Item Count", "Total Item Size", "Item's Type",
                                   "Number of Read Item", "Number of Unread Item", "Total Attachment Count",
                                   "Embedded Attachment Count", "Shortcut Attachment Count", "Total Attachment Size"}),
                          Row(5, 'A',
                              {"1", "Store\\Inbox", "*15", "*2048 Kb", "Email (12) , Contact (3)", "0", "*15", "*4", "0",
                               "*1", "*2 Kb"}),
                          Row(6, 'A', {"2", "Store\\Empty", "0", "0 Kb", "", "0", "0", "0", "0", "0", "0 Kb"}),
                      }));
    // The title occupies A1 merged across to AD2.
    EXPECT_EQ(main.merges, std::vector<std::string>{"A1:AD2"});
    ASSERT_EQ(main.links.size(), 2u);
    // The folder-name cells B5 and B6 link to A1 of "Detail of S. No. 1" and "Detail of S. No. 2".
    // Each link shows the cell's own text, and its tooltip names the file and the sheet.
    for (int n : {1, 2}) {
        const DumpLink& link = main.links.at("B" + std::to_string(4 + n));
        const std::string sheet = "Detail of S. No. " + std::to_string(n);
        EXPECT_EQ(link.location, "'" + sheet + "'!A1");
        EXPECT_EQ(link.tooltip, "stats.xlsx - '" + sheet + "'");
        EXPECT_EQ(link.display, main.cells.at("B" + std::to_string(4 + n)).value);
        EXPECT_TRUE(dump.Find(sheet)) << "the link leads to an existing sheet";
    }

    const auto senderHeader = Headers(7, 'B',
                                      {"S No", "Sender Name", "Sender Email", "Total Mails", "Total Mail Size",
                                       "Attachment Count", "Attachment Size"});
    const DumpSheet& first = dump.sheets.at(1);
    // Sender rows begin at row 8 under the row-7 header. The attachment type title comes two rows
    // after the last sender row (10 + 2 = 12), and its header three rows below that (15).
    ExpectCells(first, Join({
                           {Title("A1", "Report of \"Store\\Inbox\" folder detail", "17"),
                            Title("A4", "Sender Name List", "14"), Title("A12", "Attachment Type List", "14")},
                           senderHeader,
                           Row(8, 'B', {"1", "Ann", "ann@example.org", "*2", "*1024 byte", "*4", "*1 Kb"}),
                           Row(9, 'B', {"2", "Bob", "", "*1", "0 Kb", "0", "0 Kb"}),
                           Row(10, 'B', {"3", "<Carol & Co>", "carol@example.org", "*1", "*5 Kb", "0", "0 Kb"}),
                           Headers(15, 'B',
                                   {"S No", "Attachment Type Name", "Attachment Type Count", "Total Attachment Type size"}),
                           Row(16, 'B', {"1", ".pdf", "*2", "*2 Kb"}),
                           Row(17, 'B', {"2", ".zip", "*1", "0 Kb"}),
                       }));
    EXPECT_EQ(first.merges, Sorted({"A1:AD2", "A4:AD5", "A12:AD13"}));

    const DumpSheet& second = dump.sheets.at(2);
    // With no senders, the attachment title falls at 7 + 2 = 9 and its header at 12, and no value
    // rows follow.
    ExpectCells(second, Join({
                            {Title("A1", "Report of \"Store\\Empty\" folder detail", "17"),
                             Title("A4", "Sender Name List", "14"), Title("A9", "Attachment Type List", "14")},
                            senderHeader,
                            Headers(12, 'B',
                                    {"S No", "Attachment Type Name", "Attachment Type Count", "Total Attachment Type size"}),
                        }));
    EXPECT_EQ(second.merges, Sorted({"A1:AD2", "A4:AD5", "A9:AD10"}));
    EXPECT_TRUE(second.links.empty());
}

TEST(ExcelReportPath, SuffixFollowsTheVersionAndAnExtensionStaysInFront)
{
    // Each case pairs a chosen name and a version string with the exact expected path. A matching
    // suffix is kept in any case ("stats.XLSX"), while another extension stays in front of the
    // added one. A dot in a directory name does not count as an extension. An unlisted version
    // form such as "16.0.1" gets ".xls".
    const struct {
        const char* chosen;
        const char* version;
        const char* final;
    } cases[] = {
        {"/r/stats", "16.0", "/r/stats.xlsx"},         {"/r/stats.XLSX", "16.0", "/r/stats.XLSX"},
        {"/r/stats.xlsx", "11.0", "/r/stats.xlsx.xls"}, {"/r/stats.xls", "12.0", "/r/stats.xls.xlsx"},
        {"/r.old/stats", "11.0", "/r.old/stats.xls"},   {"/r/stats", "16.0.1", "/r/stats.xls"},
        {"/r/stats", "17.0", "/r/stats.xls"},           {"/r/stats", "20.0", "/r/stats.xlsx"},
        {".xlsx", "16.0", ".xlsx.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExcelReportPath(c.chosen, c.version), c.final) << c.chosen << " with " << c.version;
}

class ExcelReportWriterCallsTest : public ExcelReportWriterTest {
protected:
    // The state is shared by every fake object. fake is declared after it so the factory captures
    // a live pointer; its registration happens after the base fixture has taken its live-object
    // count.
    std::shared_ptr<FakeExcelState> state = std::make_shared<FakeExcelState>();
    ScopedAutomationClass fake{L"Excel.Application", FakeExcelFactory(state)};

    const std::string saveAs = "Workbook.SaveAs method CreateBackup=BOOL:0 ReadOnlyRecommended=BOOL:0 "
                               "WriteResPassword=BSTR: Password=BSTR:";
    const std::string save = "Workbook.Save method";

    // The saves among calls, without the file name.
    static Lines Saves(const Lines& calls)
    {
        Lines saves;
        for (const auto& line : calls)
            if (line.rfind("Workbook.Save", 0) == 0)
                saves.push_back(line.substr(0, line.find(" FileName")));
        return saves;
    }
};

TEST_F(ExcelReportWriterCallsTest, SavesOnceWithItsNameThenAfterTheSummaryAndEveryDetailSheet)
{
    const FolderStatsList none;
    EXPECT_TRUE(writer.WriteExcelReport("/r/stats", nullptr));
    // A null list and an empty list give the same three save lines: the SaveAs and two Saves.
    EXPECT_EQ(Saves(state->Take()), (Lines{saveAs, save, save}));
    EXPECT_TRUE(writer.WriteExcelReport("/r/stats", &none));
    EXPECT_EQ(Saves(state->Take()), (Lines{saveAs, save, save}));

    const FolderStatsList two = TwoFolders();
    EXPECT_TRUE(writer.WriteExcelReport("/r/stats", &two));
    const Lines calls = state->Take();
    // Two folders add one Save each to the three of an empty report, so five lines in all.
    EXPECT_EQ(Saves(calls), (Lines{saveAs, save, save, save, save}));
    Lines names;
    for (const auto& line : calls)
        if (line.rfind("Sheet", 0) == 0 && line.find(".Name put") != std::string::npos)
            names.push_back(line);
    // Each detail sheet is named after it was selected as the last one.
    EXPECT_EQ(names, (Lines{"Sheet1.Name put BSTR:Main Report", "Sheet2.Name put BSTR:Detail of S. No. 1",
                            "Sheet3.Name put BSTR:Detail of S. No. 2"}));
    // The journal must end with the summary sheet being selected, after every save.
    EXPECT_EQ(calls.back(), "Sheet1.Select get") << "the summary sheet is selected last, after the last save";
}

TEST_F(ExcelReportWriterCallsTest, TheVersionChoosesTheSuffixOfTheSavedName)
{
    const struct {
        const char* version;
        const char* saved;
    } cases[] = {{"16.0", "FileName=BSTR:/r/stats.xlsx"}, {"11.0", "FileName=BSTR:/r/stats.xlsx.xls"}};
    for (const auto& c : cases) {
        // The fake's Application.Version returns this text, which picks the suffix added to the
        // chosen "/r/stats.xlsx".
        state->version = c.version;
        writer.WriteExcelReport("/r/stats.xlsx", nullptr);
        const Lines calls = state->Take();
        auto saveAs = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& l) { return l.find(".SaveAs") != std::string::npos; });
        ASSERT_NE(saveAs, calls.end());
        EXPECT_TRUE(saveAs->ends_with(c.saved)) << *saveAs;
    }
}

TEST_F(ExcelReportWriterCallsTest, NothingIsWrittenWhenExcelCannotStartOrTellItsVersion)
{
    const FolderStatsList two = TwoFolders();
    // When the version query fails, the journal stops right after it, so no workbook is ever
    // created.
    state->failCalls = {"Application.Version"};
    EXPECT_FALSE(writer.WriteExcelReport("/r/stats", &two));
    EXPECT_EQ(state->Take(), (Lines{"Application.Visible put BOOL:-1", "Application.Version get -> fails"}));

    state->failCalls = {"Application.Visible"};
    EXPECT_FALSE(writer.WriteExcelReport("/r/stats", &two));
    // When setting visibility fails, that call is the only one journalled, and the user sees one
    // message.
    EXPECT_EQ(state->Take().size(), 1u);
    EXPECT_EQ(shown, std::vector<std::string>{"Failled while setting the visibility of instance."});
}

TEST_F(ExcelReportWriterCallsTest, ASheetThatCannotBeAddedFailsTheReportAndOverwritesNothing)
{
    const struct {
        const char* what;
        const char* refused;
    } cases[] = {
        {"the sheet is refused", "Sheets.Add"},
        {"the sheet cannot be put behind the last one", "NewSheet.Move"},
    };
    const FolderStatsList two = TwoFolders();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state->failCalls = {c.refused};
        // Sheets.Add raises the count in the fake, so it is reset for each case.
        state->worksheetCount = 1;
        EXPECT_FALSE(writer.WriteExcelReport("/r/stats", &two));
        const Lines calls = state->Take();
        EXPECT_EQ(Saves(calls), (Lines{saveAs, save, save})) << "the summary's saves only";
        const auto refusal = std::find_if(calls.begin(), calls.end(),
                                          [](const std::string& l) { return l.ends_with(" -> fails"); });
        ASSERT_NE(refusal, calls.end());
        // Nothing is named, written or formatted once the sheet is missing.
        for (auto it = refusal + 1; it != calls.end(); ++it)
            EXPECT_EQ(it->find(" put "), std::string::npos) << *it;
    }
}

TEST_F(ExcelReportWriterTest, AWorkbookThatCannotBeSavedIsReported)
{
    ScopedAutomationClass server(L"Excel.Application", CreateSpreadsheetApplication);
    const FolderStatsList two = TwoFolders();
    // The parent directory does not exist, so the save fails. No file appears in the temporary
    // folder, and the shell is never asked to open one.
    EXPECT_FALSE(writer.WriteExcelReport(folder.File("missing/stats"), &two));
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_TRUE(opened.empty()) << "no saved workbook to leave open";
}

} // namespace
