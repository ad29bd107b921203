/*
 * Tests CExcelAutomation against a fake Excel application registered under an Excel ProgID, mostly
 * by comparing the journal of dispatch calls that the fake keeps, which state->Take() hands back
 * and empties. The fixture sends every message box into messages instead of a dialog, and on
 * tear-down checks that the engine released each dispatch object it made and balanced its OLE
 * start-ups. A test reads the journal after one engine call to see exactly which calls that step
 * made, in which order and with which arguments. The last test drives a spreadsheet server and
 * reads the saved xlsx file back.
 */
#include "report/excel_automation.h"

#include "platform/com/class_registry.h"
#include "platform/excel/excel_server.h"
#include "platform/shell/shell.h"
#include "platform/ui/app_message_box.h"

#include "tests/report/fake_excel.h"
#include "tests/report/report_test_files.h"
#include "tests/report/xlsx_dump.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
using Lines = std::vector<std::string>;

// One captured message box, compared as a whole. PrintTo lets gtest print a mismatch readably.
struct Shown {
    wxString text;
    wxString caption; // empty: the application's name
    long style;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& m, std::ostream* os)
    {
        *os << "{\"" << m.text << "\", \"" << m.caption << "\", style " << m.style << "}";
    }
};

// The engine's texts are compared exactly, so these must match it character for character,
// spelling included.
const Shown kNotInstalled{"Microsoft Excel should be installed on the system to generate report in Excel format.",
                          "Failed", wxOK | wxICON_ERROR};
const Shown kCannotStart{"Cannot start an instance of Excel for Automation.", "Failed", wxOK | wxICON_ERROR};
const Shown kVisibilityFailed{"Failled while setting the visibility of instance.", "", wxOK};
const Shown kAlreadyRunning{"Instance of Excel is Allready running.", "", wxOK};

class ExcelAutomationTest : public ::testing::Test {
protected:
    // The recorder answers wxID_OK, so no dialog ever blocks a test.
    void SetUp() override
    {
        ui::SetAppMessageBox([this](const wxString& text, const wxString& caption, long style) {
            messages.push_back(Shown{text, caption, style});
            return wxID_OK;
        });
    }
    // The engine is destroyed before counting, so its references count as released. m_live is
    // declared before engine, so its baseline is taken before the engine makes any object.
    void TearDown() override
    {
        ui::SetAppMessageBox({});
        engine.reset();
        EXPECT_EQ(CDispatchObject::LiveObjects(), m_live) << "a reference was not released";
        EXPECT_FALSE(IsOleInitialized()) << "the OLE start-ups were not balanced";
    }

    // Stays registered for the whole test. The fake shares state, which lets a test set failures
    // and read the journal.
    void UseFake() { m_excel.emplace(L"Excel.Application", FakeExcelFactory(state)); }
    // Started, with a new workbook whose worksheet is the active one; the journal emptied.
    void StartWithWorkbook()
    {
        UseFake();
        ASSERT_TRUE(engine->StartExcel());
        ASSERT_TRUE(engine->NewWorkbook());
        ASSERT_TRUE(engine->SelectWorksheet(1));
        state->Take();
    }

    std::shared_ptr<FakeExcelState> state = std::make_shared<FakeExcelState>();
    std::vector<Shown> messages;

private:
    long m_live = CDispatchObject::LiveObjects();
    std::optional<ScopedAutomationClass> m_excel;

protected:
    std::unique_ptr<CExcelAutomation> engine = std::make_unique<CExcelAutomation>();
};

// The calls with which every range operation finds the range between (3,5) and (4,6).
const Lines kRangeC5D6 = {
    "Sheet1.Cells get (R8:5, R8:3)",  "Cell(5,3).Select get", "Application.ActiveCell get", "ActiveCell.Address get",
    "Sheet1.Cells get (R8:6, R8:4)",  "Cell(6,4).Select get", "Application.ActiveCell get", "ActiveCell.Address get",
    "Sheet1.Range get (BSTR:$D$6, BSTR:$C$5)", "Range($D$6,$C$5).Select get",
};

Lines Join(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// For each set of registered ProgIDs, only the fake that was started journals the Visible put.
// With .14 and .12 both present, for example, only .12 does. The registrations live for one
// iteration.
TEST_F(ExcelAutomationTest, StartUpTriesTheProgIdsInOrder)
{
    const struct {
        std::vector<const wchar_t*> registered;
        size_t started; // index into registered
    } cases[] = {
        {{L"Excel.Application"}, 0},
        {{L"Excel.Application", L"Excel.Application.10"}, 1},
        {{L"Excel.Application.14", L"Excel.Application.12"}, 1},
        {{L"Excel.Application.14", L"Excel.Application.11", L"Excel.Application"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<FakeExcelState>> states;
        std::vector<std::unique_ptr<ScopedAutomationClass>> classes;
        for (const wchar_t* progId : c.registered) {
            states.push_back(std::make_shared<FakeExcelState>());
            classes.push_back(std::make_unique<ScopedAutomationClass>(progId, FakeExcelFactory(states.back())));
        }
        // A separate engine, so the fixture's own engine and fake are not involved.
        CExcelAutomation started;
        EXPECT_TRUE(started.StartExcel());
        for (size_t i = 0; i < states.size(); ++i)
            EXPECT_EQ(states[i]->Take(), i == c.started ? Lines{"Application.Visible put BOOL:-1"} : Lines{})
                << wxString(c.registered[i]);
    }
    EXPECT_TRUE(messages.empty());
}

// Each case registers its class, or none, for one iteration and uses a fresh engine. A failing
// call and an unknown name for Visible both lead to the same message.
TEST_F(ExcelAutomationTest, StartUpFailuresTellTheUser)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<ScopedAutomationClass>()> setUp;
        Shown shown;
    } cases[] = {
        {"no class", [] { return nullptr; }, kNotInstalled},
        {"the class makes no object",
         [] { return std::make_unique<ScopedAutomationClass>(L"Excel.Application", [] { return nullptr; }); },
         kCannotStart},
        {"Visible cannot be set",
         [this] {
             state->failCalls = {"Application.Visible"};
             return std::make_unique<ScopedAutomationClass>(L"Excel.Application", FakeExcelFactory(state));
         },
         kVisibilityFailed},
        {"Visible is an unknown name",
         [this] {
             state->failNames = {"Application.Visible"};
             return std::make_unique<ScopedAutomationClass>(L"Excel.Application", FakeExcelFactory(state));
         },
         kVisibilityFailed},
    };
    for (const auto& c : cases) {
        messages.clear();
        auto registered = c.setUp();
        CExcelAutomation failing;
        EXPECT_FALSE(failing.StartExcel()) << c.what;
        EXPECT_EQ(messages, std::vector<Shown>{c.shown}) << c.what;
    }
}

// A second start reports that Excel is running, still succeeds, and puts Visible a second time.
TEST_F(ExcelAutomationTest, ASecondStartSaysExcelRunsAndMakesItVisibleAgain)
{
    UseFake();
    ASSERT_TRUE(engine->StartExcel());
    EXPECT_TRUE(engine->StartExcel());
    EXPECT_EQ(messages, std::vector<Shown>{kAlreadyRunning});
    EXPECT_EQ(state->Take(), (Lines{"Application.Visible put BOOL:-1", "Application.Visible put BOOL:-1"}));
}

TEST_F(ExcelAutomationTest, NewWorkbookAddsOneFromTheWorksheetTemplate)
{
    UseFake();
    ASSERT_TRUE(engine->StartExcel());
    state->Take();
    // Before a workbook exists, the count is -1 and Save fails, both without making any call.
    EXPECT_EQ(engine->GetWorksheetCount(), -1);
    EXPECT_FALSE(engine->Save());
    EXPECT_TRUE(state->Take().empty()) << "nothing is asked before there is a workbook";
    ASSERT_TRUE(engine->NewWorkbook());
    EXPECT_EQ(state->Take(), (Lines{"Application.Workbooks get", "Workbooks.Add method Template=I2:-4167",
                                    "Workbook.Worksheets get (I2:1)"}));
}

// With 3 sheets, n=1 selects Sheet3 and n=3 selects Sheet1, that is sheet count+1-n. An n outside
// 1..3 stops after the count.
TEST_F(ExcelAutomationTest, SelectWorksheetCountsFromTheEnd)
{
    StartWithWorkbook();
    state->worksheetCount = 3;
    const Lines count = {"Workbook.Worksheets get", "Worksheets.Count get"};
    const struct {
        int n;
        bool selected;
        Lines calls;
    } cases[] = {
        {1, true, Join(count, {"Workbook.Worksheets get (I2:3)", "Sheet3.Select get"})},
        {3, true, Join(count, {"Workbook.Worksheets get (I2:1)", "Sheet1.Select get"})},
        {0, false, count},
        {-1, false, count},
        {4, false, count},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine->SelectWorksheet(c.n), c.selected) << c.n;
        EXPECT_EQ(state->Take(), c.calls) << c.n;
    }
    state->countIsLong = false;
    EXPECT_EQ(engine->GetWorksheetCount(), -1) << "a count that is no long integer";
}

// The last sheet (Sheet3) is selected, a sheet is added, and the recount finds it as number 4,
// which the fake names NewSheet. It is moved after Sheet3, and the final recount gives the
// returned 4.
TEST_F(ExcelAutomationTest, AddWorksheetMovesTheNewSheetBehindTheLastOne)
{
    StartWithWorkbook();
    state->worksheetCount = 3;
    EXPECT_EQ(engine->AddWorksheet(), 4);
    EXPECT_EQ(state->Take(), (Lines{
                                 "Application.Workbooks get",
                                 "Workbook.Worksheets get",
                                 "Worksheets.Count get",
                                 "Workbook.Worksheets get (I2:3)",
                                 "Sheet3.Select get",
                                 "Workbook.Sheets get",
                                 "Sheets.Add get",
                                 "Workbook.Worksheets get",
                                 "Worksheets.Count get",
                                 "Workbook.Worksheets get (I2:4)",
                                 "Sheet4.Select get",
                                 "NewSheet.Move get After=DISPATCH:Sheet3",
                                 "Workbook.Worksheets get",
                                 "Worksheets.Count get",
                             }));
    ASSERT_TRUE(engine->SetSheetName("Detail of S. No. 1"));
    EXPECT_EQ(state->Take(), Lines{"NewSheet.Name put BSTR:Detail of S. No. 1"}) << "the new sheet is the active one";
}

// A failed select answers 0 and any other failed step -1. The count is reset to 3 for each case,
// and the journal ends at the failed call.
TEST_F(ExcelAutomationTest, AddWorksheetFailuresAnswerZeroOrMinusOne)
{
    const struct {
        const char* failing;
        int result;
    } cases[] = {
        {"Application.Workbooks", -1}, {"Sheet3.Select", 0},  {"Workbook.Sheets", -1},
        {"Sheets.Add", -1},            {"Sheet4.Select", 0},  {"NewSheet.Move", -1},
    };
    StartWithWorkbook();
    for (const auto& c : cases) {
        state->worksheetCount = 3;
        state->failCalls = {c.failing};
        EXPECT_EQ(engine->AddWorksheet(), c.result) << c.failing;
        EXPECT_TRUE(state->Take().back().ends_with("-> fails")) << "nothing is called after " << c.failing;
    }
}

// Arguments are column then row, so (2,5) becomes Cells get (R8:5, R8:2). Each of the two puts
// fetches the cell again.
TEST_F(ExcelAutomationTest, SetCellTextFormatsTheCellAsTextBeforeTheValue)
{
    UseFake();
    ASSERT_TRUE(engine->StartExcel());
    EXPECT_FALSE(engine->SetCellText(2, 5, "early")) << "no workbook yet";
    ASSERT_TRUE(engine->NewWorkbook());
    EXPECT_FALSE(engine->SetCellText(2, 5, "early")) << "no active worksheet yet";
    ASSERT_TRUE(engine->SelectWorksheet(1));
    state->Take();

    EXPECT_FALSE(engine->SetCellText(2, 5, ""));
    EXPECT_TRUE(state->Take().empty()) << "an empty text makes no call";
    EXPECT_TRUE(engine->SetCellText(2, 5, "0012"));
    EXPECT_EQ(state->Take(), (Lines{"Sheet1.Cells get (R8:5, R8:2)", "Cell(5,2).NumberFormat put BSTR:@",
                                    "Sheet1.Cells get (R8:5, R8:2)", "Cell(5,2).Value put BSTR:0012"}));

    state->failCalls = {"Cell(5,2).NumberFormat"};
    EXPECT_FALSE(engine->SetCellText(2, 5, "0012"));
    // The two lines are the Cells get and the failed NumberFormat put.
    EXPECT_EQ(state->Take().size(), 2u) << "the value is not written after a failed format";
}

// The corners go in as (column,row) pairs, (3,5) and (4,6), which become $C$5 and $D$6. Each
// operation journals those ten lines before its own. AddHyperlink's texts map to Address,
// SubAddress, ScreenTip and TextToDisplay, and the journal lists named arguments in reverse.
TEST_F(ExcelAutomationTest, RangeOperationsSelectBothCornersAndPutOnTheRangeOrItsFont)
{
    StartWithWorkbook();
    const struct {
        const char* what;
        std::function<bool()> call;
        Lines tail;
    } cases[] = {
        {"merge", [&] { return engine->MergeCells(3, 5, 4, 6); }, {"Range($D$6,$C$5).MergeCells put BOOL:-1"}},
        {"bold", [&] { return engine->SetBold(3, 5, 4, 6, false); },
         {"Range($D$6,$C$5).Font get", "Font.Bold put BOOL:0"}},
        {"size", [&] { return engine->SetFontSize(3, 5, 4, 6, 17); },
         {"Range($D$6,$C$5).Font get", "Font.Size put I2:17"}},
        {"font", [&] { return engine->SetFontName(3, 5, 4, 6, "Times New Roman"); },
         {"Range($D$6,$C$5).Font get", "Font.Name put BSTR:Times New Roman"}},
        {"colour", [&] { return engine->SetFontColorIndex(3, 5, 4, 6, 5); },
         {"Range($D$6,$C$5).Font get", "Font.ColorIndex put I2:5"}},
        {"link",
         [&] { return engine->AddHyperlink(3, 5, 4, 6, "", "'Detail of S. No. 1'!A1", "r.xlsx - 'Detail of S. No. 1'", "Inbox"); },
         {"Sheet1.Hyperlinks get",
          "Hyperlinks.Add method TextToDisplay=BSTR:Inbox ScreenTip=BSTR:r.xlsx - 'Detail of S. No. 1' "
          "SubAddress=BSTR:'Detail of S. No. 1'!A1 Address=BSTR: Anchor=DISPATCH:Range($D$6,$C$5)"}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(state->Take(), Join(kRangeC5D6, c.tail)) << c.what;
    }
}

TEST_F(ExcelAutomationTest, ARangeOperationEndsAtTheFirstFailure)
{
    StartWithWorkbook();
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string lastCall;
    } cases[] = {
        {"Address is an unknown name", [&] { state->failNames = {"ActiveCell.Address"}; },
         "ActiveCell.Address unknown name"},
        {"Address answers no text", [&] { state->addressIsText = false; }, "ActiveCell.Address get"},
        {"the cell cannot be selected", [&] { state->failCalls = {"Cell(5,3).Select"}; }, "Cell(5,3).Select get -> fails"},
        {"the range cannot be made", [&] { state->failCalls = {"Sheet1.Range"}; },
         "Sheet1.Range get (BSTR:$D$6, BSTR:$C$5) -> fails"},
    };
    // A fresh fake state per case. The last journal line shows where SetBold stopped.
    for (const auto& c : cases) {
        *state = FakeExcelState{};
        c.arrange();
        EXPECT_FALSE(engine->SetBold(3, 5, 4, 6, true)) << c.what;
        const Lines calls = state->Take();
        ASSERT_FALSE(calls.empty()) << c.what;
        EXPECT_EQ(calls.back(), c.lastCall) << c.what;
    }
}

// With the second SaveAs argument true the format is left out; with false FileFormat is added.
TEST_F(ExcelAutomationTest, SaveAsNamesFiveArgumentsOrSixWithAFormat)
{
    StartWithWorkbook();
    const std::string five = "Workbook.SaveAs method CreateBackup=BOOL:0 ReadOnlyRecommended=BOOL:0 "
                             "WriteResPassword=BSTR: Password=BSTR: FileName=BSTR:/r/stats.xlsx";
    EXPECT_TRUE(engine->SaveAs("/r/stats.xlsx", true, -4143, "", "", false, false));
    EXPECT_TRUE(engine->SaveAs("/r/stats.xlsx", false, -4143, "", "", false, false));
    EXPECT_TRUE(engine->Save());
    EXPECT_EQ(state->Take(), (Lines{five, five + " FileFormat=I2:-4143", "Workbook.Save method"}));
    state->failCalls = {"Workbook.SaveAs"};
    EXPECT_FALSE(engine->SaveAs("/r/stats.xlsx", true, -4143, "", "", false, false));
}

// A version that is not text still answers true, with an empty string; only a failed call answers
// false.
TEST_F(ExcelAutomationTest, VersionIsTheTextExcelAnswers)
{
    UseFake();
    ASSERT_TRUE(engine->StartExcel());
    wxString version = "unset";
    ASSERT_TRUE(engine->GetVersion(version));
    EXPECT_EQ(version, "16.0");
    state->versionIsText = false;
    ASSERT_TRUE(engine->GetVersion(version));
    EXPECT_EQ(version, "");
    state->failCalls = {"Application.Version"};
    EXPECT_FALSE(engine->GetVersion(version));
}

// Selecting 1 picks the last sheet, so each new sheet is named right after it is added, which
// gives Main, Second, Third. SelectWorksheet(3) then picks the first sheet, Main, for the later
// edits. (1,1,3,1) merges A1:C1, text at (2,3) lands in B3 as a string, and the link sits at A4.
// The block ends the engine before the shell-open check.
TEST_F(ExcelAutomationTest, DrivesTheSpreadsheetServer)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    ScopedAutomationClass server(L"Excel.Application", CreateSpreadsheetApplication);
    TempDir folder;
    std::vector<std::string> opened;
    shell::ScopedOpenRecorder recorder([&](const std::string& target) { opened.push_back(target); });
    const std::string path = folder.File("engine.xlsx");
    {
        CExcelAutomation excel;
        ASSERT_TRUE(excel.StartExcel());
        wxString version;
        ASSERT_TRUE(excel.GetVersion(version));
        EXPECT_EQ(version, "16.0");
        ASSERT_TRUE(excel.NewWorkbook());
        ASSERT_TRUE(excel.SelectWorksheet(1));
        ASSERT_TRUE(excel.SetSheetName("Main"));
        for (const char* name : {"Second", "Third"}) {
            ASSERT_GT(excel.AddWorksheet(), 0);
            ASSERT_TRUE(excel.SelectWorksheet(1));
            ASSERT_TRUE(excel.SetSheetName(name));
            ASSERT_TRUE(excel.SetCellText(1, 1, name));
        }
        EXPECT_EQ(excel.GetWorksheetCount(), 3);
        ASSERT_TRUE(excel.SelectWorksheet(3));
        ASSERT_TRUE(excel.MergeCells(1, 1, 3, 1));
        ASSERT_TRUE(excel.SetCellText(2, 3, "12"));
        ASSERT_TRUE(excel.SetFontColorIndex(2, 3, 2, 3, 5));
        ASSERT_TRUE(excel.AddHyperlink(1, 4, 1, 4, "", "'Third'!A1", "tip", "to third"));
        ASSERT_TRUE(excel.SaveAs(wxString(path), true, -4143, "", "", false, false));
        ASSERT_TRUE(excel.Save());
    }
    EXPECT_EQ(opened, std::vector<std::string>{path}) << "the saved workbook is left open";

    WorkbookDump dump;
    std::string error;
    ASSERT_TRUE(DumpXlsx(path, dump, error)) << error;
    EXPECT_EQ(dump.SheetNames(), (std::vector<std::string>{"Main", "Second", "Third"}));
    const DumpSheet& main = dump.sheets.at(0);
    EXPECT_TRUE(main.active);
    EXPECT_EQ(main.merges, std::vector<std::string>{"A1:C1"});
    EXPECT_EQ(main.cells.at("B3").value, "12");
    EXPECT_EQ(main.cells.at("B3").type, "s");
    EXPECT_EQ(main.cells.at("B3").colour, "FF0000FF");
    EXPECT_EQ(main.links.at("A4").location, "'Third'!A1");
    EXPECT_EQ(dump.sheets.at(2).cells.at("A1").value, "Third");
}

} // namespace
