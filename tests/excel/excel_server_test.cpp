/*
 * Drives the built-in spreadsheet automation server through IDispatch by member name, as a client
 * would, and checks its rules on names, argument types, sheets, selection, cell values and saving.
 * Files it saves are read back with DumpXlsx and compared cell by cell; tests that need this are
 * skipped where openpyxl is unavailable. The fixture creates a fresh application for each test,
 * and at tear-down it requires the live dispatch-object count to be back where it started, so
 * every object a test fetches must be released by then. Shell open requests are captured into
 * opened, so tests can check which saved files the server asks to open.
 */
#include "platform/com/class_registry.h"
#include "platform/com/dispatch_object.h"
#include "platform/excel/excel_server.h"
#include "platform/excel/workbook_model.h"
#include "platform/shell/shell.h"

#include "tests/excel/server_calls.h"
#include "tests/report/report_test_files.h"
#include "tests/report/xlsx_dump.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Passed as the Template argument of Workbooks.Add; this is the only template value that yields a
// workbook.
constexpr short kWorksheetTemplate = -4167;

class ExcelServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The count is taken before the application exists, so TearDown catches any object that
        // the server or the test keeps alive.
        m_live = CDispatchObject::LiveObjects();
        app.reset(CreateSpreadsheetApplication());
    }
    void TearDown() override
    {
        // The test body's locals are gone by now, so releasing the application should bring the
        // count back to its start.
        app.reset();
        EXPECT_EQ(CDispatchObject::LiveObjects(), m_live) << "the server leaked objects";
    }

    DispatchPtr NewWorkbook()
    {
        auto books = GetObjectByName(app.get(), L"Workbooks");
        // Template is passed as a named argument, and Add is invoked as a method, unlike the
        // property reads in the other helpers.
        return GetObjectByName(books.get(), L"Add", {}, {{L"Template", DispArg(kWorksheetTemplate)}}, DISPATCH_METHOD);
    }
    // Sheets are addressed by a 1-based short index; an index past the end fails with
    // DISP_E_BADINDEX.
    static DispatchPtr Sheet(IDispatch* book, int n) { return GetObjectByName(book, L"Worksheets", {DispArg(short(n))}); }
    static DispatchPtr Cell(IDispatch* sheet, int row, int column)
    {
        // Row and column are sent as doubles; row 0 lies outside the sheet and fails.
        return GetObjectByName(sheet, L"Cells", {DispArg(double(row)), DispArg(double(column))});
    }
    // Select is invoked as a property get, and the server accepts it in that form.
    static HRESULT Select(IDispatch* object) { return CallByName(object, L"Select", DISPATCH_PROPERTYGET, {}); }
    static HRESULT SetText(IDispatch* sheet, int row, int column, const wxString& text, bool asText = true)
    {
        auto cell = Cell(sheet, row, column);
        // Setting NumberFormat to "@" first makes the cell keep its text; without it the server
        // turns numeric text such as "12" into a number.
        if (asText)
            PutByName(cell.get(), L"NumberFormat", DispArg(wxString("@")));
        return PutByName(cell.get(), L"Value", DispArg(text));
    }
    static std::vector<wxString> SheetNames(IDispatch* book)
    {
        std::vector<wxString> names;
        auto sheets = GetObjectByName(book, L"Worksheets");
        COleVariant count;
        // Count comes back in a variant whose lVal is read directly, and sheet indices run from 1
        // to Count.
        CallByName(sheets.get(), L"Count", DISPATCH_PROPERTYGET, {}, {}, &count);
        for (int i = 1; i <= count.lVal; ++i)
            names.push_back(GetTextByName(Sheet(book, i).get(), L"Name"));
        return names;
    }
    static HRESULT SaveAs(IDispatch* book, const std::string& path)
    {
        // FileName is the only named argument sent; the server refuses format, password and backup
        // options.
        return CallByName(book, L"SaveAs", DISPATCH_METHOD, {}, {{L"FileName", DispArg(wxString(path))}});
    }
    struct FileId {
        ino_t inode = 0;
        uint64_t size = 0;
    };
    // A write goes to a new file renamed over the old one: a new inode is a new write.
    static FileId Identify(const std::string& path)
    {
        struct stat st {};
        // If stat fails, the path is reported and the zero-filled FileId is returned.
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return FileId{st.st_ino, static_cast<uint64_t>(st.st_size)};
    }
    static WorkbookDump Dump(const std::string& path)
    {
        WorkbookDump dump;
        std::string error;
        // A file that cannot be read back fails the test with DumpXlsx's error message, and an
        // empty dump is returned.
        EXPECT_TRUE(DumpXlsx(path, dump, error)) << error;
        return dump;
    }

    DispatchPtr app;
    // Each test writes into its own temporary folder, so Entries can show that no stray files are
    // left behind.
    TempDir folder;
    std::vector<std::string> opened;
    // Every path the server hands to the shell is appended to opened instead of being opened.
    shell::ScopedOpenRecorder recorder{[this](const std::string& target) { opened.push_back(target); }};

private:
    long m_live = 0;
};

TEST(ExcelServerRegistry, AnswersOnlyUnderTheUnversionedProgId)
{
    // Registers the server under its unversioned ProgID for this test only and revokes it at the
    // end; the versioned ProgIDs must not resolve.
    RegisterSpreadsheetServer();
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
    for (const wchar_t* versioned : {L"Excel.Application.10", L"Excel.Application.11", L"Excel.Application.12",
                                     L"Excel.Application.14"})
        EXPECT_TRUE(FAILED(CLSIDFromProgID(versioned, &clsid))) << wxString(versioned);
    RevokeAutomationClass(L"Excel.Application");
}

TEST_F(ExcelServerTest, NamesItDoesNotKnowFailInGetIDsOfNames)
{
    auto book = NewWorkbook();
    auto sheet = Sheet(book.get(), 1);
    auto cell = Cell(sheet.get(), 1, 1);
    auto font = GetObjectByName(cell.get(), L"Font");
    ASSERT_TRUE(font);
    // Each case gives a member name and sometimes one parameter name; the last name is the unknown
    // one, either a member the object lacks or a parameter the member lacks.
    const std::pair<IDispatch*, std::vector<const wchar_t*>> cases[] = {
        {app.get(), {L"Quit"}},          {book.get(), {L"Close"}},    {sheet.get(), {L"Delete"}},
        {cell.get(), {L"Clear"}},        {font.get(), {L"Italic"}},   {book.get(), {L"SaveAs", L"Local"}},
        {sheet.get(), {L"Move", L"Count"}},
    };
    for (const auto& [object, names] : cases) {
        std::vector<DISPID> ids(names.size());
        auto raw = const_cast<LPOLESTR*>(names.data());
        // The last name must fail at lookup, so a client sees the error before any Invoke is made.
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, raw, static_cast<UINT>(names.size()), 0x800, ids.data()),
                  DISP_E_UNKNOWNNAME)
            << wxString(names.back());
    }
}

TEST_F(ExcelServerTest, WrongArgumentsFailInInvoke)
{
    auto book = NewWorkbook();
    auto sheet = Sheet(book.get(), 1);
    auto cell = Cell(sheet.get(), 1, 1);
    auto font = GetObjectByName(cell.get(), L"Font");
    auto links = GetObjectByName(sheet.get(), L"Hyperlinks");
    IDispatch* s = sheet.get();
    // Each case names the call it makes and the HRESULT expected: wrong types give
    // DISP_E_TYPEMISMATCH, bad indices or range texts give DISP_E_BADINDEX, and values the server
    // rejects give DISP_E_EXCEPTION. A read-only property gives DISP_E_MEMBERNOTFOUND, and a put
    // sent without the DISPID_PROPERTYPUT name gives DISP_E_PARAMNOTOPTIONAL.
    const struct {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    } cases[] = {
        {"Cells with a text row", [&] { return CallByName(s, L"Cells", DISPATCH_PROPERTYGET, {DispArg(L"one"), DispArg(1.0)}); },
         DISP_E_TYPEMISMATCH},
        {"Cells outside the sheet", [&] { return CallByName(s, L"Cells", DISPATCH_PROPERTYGET, {DispArg(0.0), DispArg(1.0)}); },
         DISP_E_EXCEPTION},
        {"Worksheets by object", [&] { return CallByName(book.get(), L"Worksheets", DISPATCH_PROPERTYGET, {DispArg(s)}); },
         DISP_E_TYPEMISMATCH},
        {"Worksheets past the end", [&] { return CallByName(book.get(), L"Worksheets", DISPATCH_PROPERTYGET, {DispArg(short(2))}); },
         DISP_E_BADINDEX},
        {"Name put with an object", [&] { return PutByName(s, L"Name", DispArg(app.get())); }, DISP_E_TYPEMISMATCH},
        {"Move after a number", [&] { return CallByName(s, L"Move", DISPATCH_PROPERTYGET, {}, {{L"After", DispArg(3)}}); },
         DISP_E_TYPEMISMATCH},
        {"link anchored on text",
         [&] { return CallByName(links.get(), L"Add", DISPATCH_METHOD, {}, {{L"Anchor", DispArg(L"A1")}, {L"Address", DispArg(L"")}}); },
         DISP_E_TYPEMISMATCH},
        {"colour index 57", [&] { return PutByName(font.get(), L"ColorIndex", DispArg(short(57))); }, DISP_E_EXCEPTION},
        {"font size as words", [&] { return PutByName(font.get(), L"Size", DispArg(L"big")); }, DISP_E_TYPEMISMATCH},
        {"value put with an object", [&] { return PutByName(cell.get(), L"Value", DispArg(s)); }, DISP_E_TYPEMISMATCH},
        {"Address is read-only", [&] { return PutByName(cell.get(), L"Address", DispArg(L"$B$2")); }, DISP_E_MEMBERNOTFOUND},
        {"Range of nonsense", [&] { return CallByName(s, L"Range", DISPATCH_PROPERTYGET, {DispArg(L"1A")}); }, DISP_E_BADINDEX},
        {"a put without the put DISPID", [&] { return CallByName(cell.get(), L"Value", DISPATCH_PROPERTYPUT, {DispArg(L"x")}); },
         DISP_E_PARAMNOTOPTIONAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(ExcelServerTest, WorkbooksComeFromTheWorksheetTemplateOnly)
{
    auto books = GetObjectByName(app.get(), L"Workbooks");
    // Any other Template makes Add fail; only kWorksheetTemplate yields a workbook, and that
    // workbook has the single sheet Sheet1.
    EXPECT_EQ(CallByName(books.get(), L"Add", DISPATCH_METHOD, {}, {{L"Template", DispArg(short(-4109))}}), DISP_E_EXCEPTION);
    auto book = NewWorkbook();
    ASSERT_TRUE(book);
    EXPECT_EQ(SheetNames(book.get()), std::vector<wxString>{"Sheet1"});
    // The application reports its Version as the text 16.0.
    EXPECT_EQ(GetTextByName(app.get(), L"Version"), "16.0");
}

TEST_F(ExcelServerTest, SheetsAddGoesInFrontOfTheActiveSheetAndMoveAfterPutsItLast)
{
    auto book = NewWorkbook();
    auto sheets = GetObjectByName(book.get(), L"Sheets");
    // Round n selects sheet n-1, the last one, and Add puts the new sheet in front of it, so index
    // n-1 is now Sheetn; Move After the selected sheet then puts the new one back at the end.
    for (int round = 2; round <= 3; ++round) {
        auto last = Sheet(book.get(), round - 1);
        ASSERT_EQ(Select(last.get()), S_OK);
        auto added = GetObjectByName(sheets.get(), L"Add");
        ASSERT_TRUE(added);
        EXPECT_EQ(GetTextByName(Sheet(book.get(), round - 1).get(), L"Name"), wxString::Format("Sheet%d", round));
        ASSERT_EQ(CallByName(added.get(), L"Move", DISPATCH_PROPERTYGET, {}, {{L"After", DispArg(last.get())}}), S_OK);
    }
    EXPECT_EQ(SheetNames(book.get()), (std::vector<wxString>{"Sheet1", "Sheet2", "Sheet3"}));
}

TEST_F(ExcelServerTest, SheetNamesFollowTheSpreadsheetRules)
{
    auto book = NewWorkbook();
    auto first = Sheet(book.get(), 1);
    auto sheets = GetObjectByName(book.get(), L"Sheets");
    // The first sheet may not take a case variant of this sheet's name, so "sheet2" is refused
    // below.
    auto second = GetObjectByName(sheets.get(), L"Add"); // "Sheet2"
    const struct {
        wxString name;
        bool accepted;
    } cases[] = {
        {"Main Report", true},   {"", false},           {wxString('x', 31), true}, {wxString('x', 32), false},
        {"a/b", false},          {"a[1]", false},       {"'quoted", false},        {"History", false},
        {"sheet2", false},       {"Detail of S. No. 1", true},
    };
    // Names are refused when they are empty, longer than 31 characters, contain / or [ ], start
    // with an apostrophe, equal History, or match another sheet's name in any case; accepted
    // renames stay in place for the cases that follow.
    for (const auto& c : cases)
        EXPECT_EQ(SUCCEEDED(PutByName(first.get(), L"Name", DispArg(c.name))), c.accepted) << c.name;
    // A sheet may rename itself to a case variant of its own name, even though the same name was
    // refused for the other sheet.
    EXPECT_EQ(PutByName(second.get(), L"Name", DispArg(wxString("SHEET2"))), S_OK) << "its own name in other letters";
}

TEST_F(ExcelServerTest, RangesSelectOnlyOnTheActiveSheetAndMoveTheActiveCell)
{
    auto book = NewWorkbook();
    auto first = Sheet(book.get(), 1);
    auto sheets = GetObjectByName(book.get(), L"Sheets");
    auto second = GetObjectByName(sheets.get(), L"Add"); // now the active sheet
    // The added sheet is active, so a cell of the first sheet cannot be selected until that sheet
    // is selected.
    EXPECT_EQ(Select(Cell(first.get(), 2, 3).get()), DISP_E_EXCEPTION);
    ASSERT_EQ(Select(first.get()), S_OK);
    ASSERT_EQ(Select(Cell(first.get(), 2, 3).get()), S_OK);
    EXPECT_EQ(GetTextByName(GetObjectByName(app.get(), L"ActiveCell").get(), L"Address"), "$C$2");

    // The corners may come in any order: the range runs from top-left to bottom-right, $A$1:$AD$2,
    // and selecting it moves the active cell to its top-left.
    auto range = GetObjectByName(first.get(), L"Range", {DispArg(L"$AD$2"), DispArg(L"$A$1")});
    EXPECT_EQ(GetTextByName(range.get(), L"Address"), "$A$1:$AD$2");
    ASSERT_EQ(Select(range.get()), S_OK);
    EXPECT_EQ(GetTextByName(GetObjectByName(app.get(), L"ActiveCell").get(), L"Address"), "$A$1");

    auto other = NewWorkbook(); // the first workbook is no longer the active one
    // Selecting a sheet also requires its workbook to be the active one.
    EXPECT_EQ(Select(first.get()), DISP_E_EXCEPTION);
    EXPECT_EQ(Select(Sheet(other.get(), 1).get()), S_OK);
}

TEST_F(ExcelServerTest, TextFormattedCellsKeepTextAndOthersTakeNumbers)
{
    auto book = NewWorkbook();
    auto sheet = Sheet(book.get(), 1);
    const struct {
        const char* text;
        bool textFormat;
        VARTYPE stored;
    } cases[] = {{"012", true, VT_BSTR}, {"12", false, VT_R8}, {"12 apples", false, VT_BSTR}, {"-1.5", true, VT_BSTR}};
    int row = 1;
    for (const auto& c : cases) {
        ASSERT_EQ(SetText(sheet.get(), row, 1, c.text, c.textFormat), S_OK);
        COleVariant value;
        CallByName(Cell(sheet.get(), row, 1).get(), L"Value", DISPATCH_PROPERTYGET, {}, {}, &value);
        EXPECT_EQ(value.vt, c.stored) << c.text;
        ++row;
    }
    // Putting an empty string clears the cell, which then reads back as VT_EMPTY, not as an empty
    // string.
    ASSERT_EQ(PutByName(Cell(sheet.get(), 1, 1).get(), L"Value", DispArg(wxString())), S_OK);
    COleVariant cleared;
    CallByName(Cell(sheet.get(), 1, 1).get(), L"Value", DISPATCH_PROPERTYGET, {}, {}, &cleared);
    EXPECT_EQ(cleared.vt, VT_EMPTY);
}

TEST_F(ExcelServerTest, SaveAsWritesWhatOpenpyxlReadsBack)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    auto book = NewWorkbook();
    auto sheet = Sheet(book.get(), 1);
    ASSERT_EQ(PutByName(sheet.get(), L"Name", DispArg(wxString("Main Report"))), S_OK);
    // Merges A1:AD2 and gives A1 its font before the text goes in, so the formatting must survive
    // setting the value.
    auto title = GetObjectByName(sheet.get(), L"Range", {DispArg(L"A1"), DispArg(L"AD2")});
    ASSERT_EQ(PutByName(title.get(), L"MergeCells", DispArg(true)), S_OK);
    auto font = GetObjectByName(Cell(sheet.get(), 1, 1).get(), L"Font");
    ASSERT_EQ(PutByName(font.get(), L"Bold", DispArg(true)), S_OK);
    ASSERT_EQ(PutByName(font.get(), L"Size", DispArg(short(17))), S_OK);
    ASSERT_EQ(PutByName(font.get(), L"Name", DispArg(wxString("Times New Roman"))), S_OK);
    ASSERT_EQ(SetText(sheet.get(), 1, 1, "Title"), S_OK);
    // C4 gets colour index 5 and "12" as text; D4 gets "12" as a number and keeps the default
    // font.
    ASSERT_EQ(PutByName(GetObjectByName(Cell(sheet.get(), 4, 3).get(), L"Font").get(), L"ColorIndex", DispArg(short(5))), S_OK);
    ASSERT_EQ(SetText(sheet.get(), 4, 3, "12"), S_OK);
    ASSERT_EQ(SetText(sheet.get(), 4, 4, "12", false), S_OK);
    // Markup characters, quotes, a tab and a character beyond the BMP must come back from the file
    // unchanged.
    const wxString hostile = wxString::FromUTF8("<b>&amp; \"q\" 'a' tab\there \xF0\x9F\x98\x80");
    ASSERT_EQ(SetText(sheet.get(), 5, 1, hostile), S_OK);
    // A control character that XML cannot hold directly.
    ASSERT_EQ(SetText(sheet.get(), 6, 1, "bell\a"), S_OK);

    auto links = GetObjectByName(sheet.get(), L"Hyperlinks");
    auto anchor = GetObjectByName(sheet.get(), L"Range", {DispArg(L"$B$5"), DispArg(L"$B$5")});
    // A link inside the workbook: an empty Address, a SubAddress pointing to a cell on Sheet2, and
    // an anchor on B5.
    ASSERT_EQ(CallByName(links.get(), L"Add", DISPATCH_METHOD, {},
                         {{L"TextToDisplay", DispArg(L"Inbox")},
                          {L"ScreenTip", DispArg(L"r.xlsx - 'Sheet2'")},
                          {L"SubAddress", DispArg(L"'Sheet2'!A1")},
                          {L"Address", DispArg(L"")},
                          {L"Anchor", DispArg(anchor.get())}}),
              S_OK);
    auto sheets = GetObjectByName(book.get(), L"Sheets");
    auto second = GetObjectByName(sheets.get(), L"Add");
    // The added sheet is active and is moved after the first one, so the file holds Main Report
    // then Sheet2, with Sheet2 active.
    ASSERT_EQ(CallByName(second.get(), L"Move", DISPATCH_PROPERTYGET, {}, {{L"After", DispArg(sheet.get())}}), S_OK);

    const std::string path = folder.File("r.xlsx");
    ASSERT_EQ(SaveAs(book.get(), path), S_OK);
    const WorkbookDump dump = Dump(path);
    EXPECT_EQ(dump.SheetNames(), (std::vector<std::string>{"Main Report", "Sheet2"}));
    const DumpSheet* main = dump.Find("Main Report");
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->active);
    EXPECT_TRUE(dump.Find("Sheet2")->active);
    EXPECT_EQ(main->merges, std::vector<std::string>{"A1:AD2"});
    const DumpCell& a1 = main->cells.at("A1");
    EXPECT_EQ(a1.value, "Title");
    // Type s is a string cell and n a number, so text format keeps C4's "12" a string while D4's
    // becomes a number.
    EXPECT_EQ(a1.type, "s");
    EXPECT_EQ(a1.format, "@");
    EXPECT_TRUE(a1.bold);
    EXPECT_EQ(a1.size, "17");
    EXPECT_EQ(a1.font, "Times New Roman");
    EXPECT_EQ(a1.colour, "-");
    EXPECT_EQ(main->cells.at("C4").colour, "FF0000FF");
    EXPECT_EQ(main->cells.at("C4").type, "s");
    EXPECT_EQ(main->cells.at("D4").type, "n");
    EXPECT_EQ(main->cells.at("D4").font, "Calibri");
    EXPECT_EQ(main->cells.at("A5").value, std::string(hostile.utf8_str()));
    // XML cannot carry it: the file spells it as spreadsheet programs read it back.
    EXPECT_EQ(main->cells.at("A6").value, "bell_x0007_");
    const DumpLink& link = main->links.at("B5");
    EXPECT_EQ(link.location, "'Sheet2'!A1");
    EXPECT_EQ(link.tooltip, "r.xlsx - 'Sheet2'");
    EXPECT_EQ(link.display, "Inbox");
    // The anchor cell takes the link's display text as its value.
    EXPECT_EQ(main->cells.at("B5").value, "Inbox");
}

// Cells keep their texts packed; what comes back out must be what went in, character for character,
// including what no UTF-8 can carry.
TEST(WorkbookText, GivesBackEveryCharacterItWasGiven)
{
    // Built with an explicit length so that the NUL stays inside the string.
    const std::wstring nul(L"a\0b", 3);
    const struct {
        const char* what;
        std::wstring text;
        // Cases marked false hold values that have no UTF-8 form, so for them only the wide text
        // is compared.
        bool unicode; // then its bytes are its UTF-8
    } cases[] = {
        {"empty", L"", true},
        {"ASCII with a NUL", nul, true},
        {"Latin-1 and CJK", L"caf\u00E9 \u4E2D\u0416", true},
        {"beyond the BMP", L"\U0001F600\U0010FFFF", true},
        {"noncharacters", L"\uFFFE\uFFFF", true},
        {"lone surrogates", std::wstring{wchar_t(0xD800), L'x', wchar_t(0xDFFF)}, false},
        {"past Unicode", std::wstring{wchar_t(0x110000), wchar_t(0x3FFFFFF), wchar_t(0x7FFFFFFF)}, false},
        {"negative wchar_t", std::wstring{wchar_t(-1), L'z'}, false},
    };
    // A workbook's pool keeps long texts as shared levels: each case also goes in long, behind a
    // path that the others share, and with backslashes around it.
    const auto pool = std::make_shared<xl::TextPool>();
    // Each case is tried bare, behind a long shared prefix that ends in a run of backslashes, and
    // twice behind it with trailing backslashes, so both short storage and pooled levels are
    // exercised.
    const std::wstring folders = L"Mailbox\\" + std::wstring(300, L'n') + L"\\\\\\Inbox\\";
    for (const auto& c : cases) {
        for (const std::wstring& form : {c.text, folders + c.text, folders + c.text + L"\\" + c.text + L"\\"}) {
            SCOPED_TRACE(std::string(c.what) + (form.size() > c.text.size() ? ", pooled" : ""));
            const wxString given(form);
            // Both a standalone Text and one interned in the shared pool must give back the exact
            // wide string, length included, so embedded NULs and invalid code points survive.
            for (const xl::Text& text : {xl::Text(given), pool->Intern(given)}) {
                EXPECT_EQ(text.empty(), given.empty());
                EXPECT_EQ(text.Wide(), given);
                EXPECT_EQ(text.Wide().length(), given.length());
                if (c.unicode) {
                    EXPECT_EQ(text.Bytes(), given.utf8_string());
                }
            }
            // Interned and standalone Texts of the same string compare equal.
            EXPECT_TRUE(pool->Intern(given) == xl::Text(given));
        }
    }
    // Texts that share the long prefix but differ in their last character must not compare equal.
    EXPECT_FALSE(pool->Intern(wxString(folders + L"a")) == pool->Intern(wxString(folders + L"b")));
}

// A thousand paths below one long chain, as a report writes them twice (a row and a sheet's title),
// keep the chain once.
TEST(WorkbookText, APoolKeepsTheLevelsOfLongTextsOnce)
{
    std::wstring chain = L"Store\\";
    // Each level adds 255 characters plus a backslash until the chain reaches at least 32000
    // characters.
    while (chain.size() < 32000)
        chain += std::wstring(255, L'n') + L'\\';
    const auto pool = std::make_shared<xl::TextPool>();
    for (int i = 0; i < 1000; ++i) {
        const std::wstring path = chain + L"Folder " + std::to_wstring(i);
        const xl::Text row = pool->Intern(wxString(path));
        // Each path also goes in inside a longer title text, so each one is interned twice.
        pool->Intern(wxString(L"Report of \"" + path + L"\" folder detail"));
        ASSERT_EQ(row.Wide(), wxString(path));
    }
    // The bound is the chain twice plus 64 bytes per path, about 128000 for a 32000-character
    // chain; keeping each of the 2000 texts whole would need about 2000 chains.
    EXPECT_LT(pool->KeptBytes(), 2 * chain.size() + 1000 * 64);
}

// A link shares its display text with its cell; the cell changing later leaves the link's own.
TEST_F(ExcelServerTest, ALinkKeepsItsDisplayWhenItsCellChanges)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    auto book = NewWorkbook();
    auto sheet = Sheet(book.get(), 1);
    auto links = GetObjectByName(sheet.get(), L"Hyperlinks");
    // Two links with the same display text, on A1 and on A2.
    for (const wchar_t* address : {L"$A$1", L"$A$2"}) {
        auto anchor = GetObjectByName(sheet.get(), L"Range", {DispArg(address), DispArg(address)});
        ASSERT_EQ(CallByName(links.get(), L"Add", DISPATCH_METHOD, {},
                             {{L"TextToDisplay", DispArg(L"Inbox")},
                              {L"SubAddress", DispArg(L"'Sheet1'!C1")},
                              {L"Address", DispArg(L"")},
                              {L"Anchor", DispArg(anchor.get())}}),
                  S_OK);
    }
    ASSERT_EQ(SetText(sheet.get(), 1, 1, "Inbox"), S_OK); // the same text again
    // A2 now holds different text, but its link must keep "Inbox".
    ASSERT_EQ(SetText(sheet.get(), 2, 1, "Outbox"), S_OK);
    const std::string path = folder.File("l.xlsx");
    ASSERT_EQ(SaveAs(book.get(), path), S_OK);
    const WorkbookDump dump = Dump(path);
    const DumpSheet* main = dump.Find("Sheet1");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->cells.at("A1").value, "Inbox");
    EXPECT_EQ(main->links.at("A1").display, "Inbox");
    EXPECT_EQ(main->cells.at("A2").value, "Outbox");
    EXPECT_EQ(main->links.at("A2").display, "Inbox");
}

TEST_F(ExcelServerTest, MergingTakesInOverlappingAreasAndKeepsTheTopLeftValue)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    auto book = NewWorkbook();
    auto sheet = Sheet(book.get(), 1);
    SetText(sheet.get(), 1, 1, "kept");
    SetText(sheet.get(), 2, 2, "dropped");
    // A1:B2 and B2:C3 overlap in B2 and so merge into A1:C3; E1:F1 stays separate.
    for (auto [from, to] : {std::pair{L"A1", L"B2"}, std::pair{L"B2", L"C3"}, std::pair{L"E1", L"F1"}}) {
        auto range = GetObjectByName(sheet.get(), L"Range", {DispArg(from), DispArg(to)});
        ASSERT_EQ(PutByName(range.get(), L"MergeCells", DispArg(true)), S_OK);
    }
    const std::string path = folder.File("m.xlsx");
    ASSERT_EQ(SaveAs(book.get(), path), S_OK);
    const WorkbookDump dump = Dump(path);
    const DumpSheet& s = dump.sheets.at(0);
    EXPECT_EQ(s.merges, (std::vector<std::string>{"A1:C3", "E1:F1"}));
    EXPECT_EQ(s.cells.at("A1").value, "kept");
    // Values other than the top-left one are dropped, so B2 has no cell in the file at all.
    EXPECT_EQ(s.cells.count("B2"), 0u);
}

// Each write packs only the sheets that changed; what it writes must still be the whole workbook.
TEST_F(ExcelServerTest, EverySaveAsWritesTheWholeCurrentWorkbook)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    auto book = NewWorkbook();
    auto first = Sheet(book.get(), 1);
    SetText(first.get(), 1, 1, "one");
    const std::string path = folder.File("s.xlsx");
    ASSERT_EQ(SaveAs(book.get(), path), S_OK);

    auto sheets = GetObjectByName(book.get(), L"Sheets");
    auto second = GetObjectByName(sheets.get(), L"Add");
    // A second sheet is added and filled after the first save, and the next save must write both
    // sheets.
    CallByName(second.get(), L"Move", DISPATCH_PROPERTYGET, {}, {{L"After", DispArg(first.get())}});
    SetText(second.get(), 2, 2, "two");
    ASSERT_EQ(SaveAs(book.get(), path), S_OK);
    WorkbookDump dump = Dump(path);
    EXPECT_EQ(dump.SheetNames(), (std::vector<std::string>{"Sheet1", "Sheet2"}));
    EXPECT_EQ(dump.sheets.at(0).cells.at("A1").value, "one");
    EXPECT_EQ(dump.sheets.at(1).cells.at("B2").value, "two");
    EXPECT_TRUE(dump.sheets.at(1).active);

    // Selecting the first sheet changes which sheet is active, and the rewrite must carry that
    // while keeping Sheet2's unchanged cell.
    ASSERT_EQ(Select(first.get()), S_OK);
    SetText(first.get(), 1, 1, "changed");
    ASSERT_EQ(SaveAs(book.get(), path), S_OK);
    dump = Dump(path);
    EXPECT_EQ(dump.sheets.at(0).cells.at("A1").value, "changed");
    EXPECT_TRUE(dump.sheets.at(0).active);
    EXPECT_FALSE(dump.sheets.at(1).active);
    EXPECT_EQ(dump.sheets.at(1).cells.at("B2").value, "two");
}

// A workbook built sheet by sheet with a Save after each, as the report writer builds one. Written
// at every save, the file would cost the square of the sheets; the saves write it only as it has
// grown, each file they leave is a whole workbook as some save had it, and closing writes the last.
TEST_F(ExcelServerTest, SavesAfterEverySheetWriteWholeWorkbooksOnlyAsTheyGrow)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    // 200 sheets of 8 rows each, with a save after every sheet.
    constexpr int kSheets = 200;
    auto book = NewWorkbook();
    const std::string path = folder.File("grown.xlsx");
    ASSERT_EQ(SaveAs(book.get(), path), S_OK);
    auto sheets = GetObjectByName(book.get(), L"Sheets");
    FileId last = Identify(path);
    std::vector<int> writtenAt; // the sheet count of each save that wrote
    uint64_t bytes = 0;
    for (int n = 2; n <= kSheets; ++n) {
        auto sheet = GetObjectByName(sheets.get(), L"Add"); // in front, and active
        for (int row = 1; row <= 8; ++row)
            SetText(sheet.get(), row, 1, wxString::Format("sheet %d row %d", n, row));
        // Save without arguments writes to the path given by the earlier SaveAs.
        ASSERT_EQ(CallByName(book.get(), L"Save", DISPATCH_METHOD, {}), S_OK);
        const FileId now = Identify(path);
        if (now.inode == last.inode)
            continue; // not written: the file is the one an earlier save left
        last = now;
        writtenAt.push_back(n);
        bytes += now.size;
        const WorkbookDump dump = Dump(path);
        // A written file holds exactly the sheets the workbook had at that save: the newest first
        // and active, and Sheet1 last.
        ASSERT_EQ(dump.sheets.size(), size_t(n)) << "the workbook of the save that wrote it";
        EXPECT_TRUE(dump.sheets.at(0).active);
        EXPECT_EQ(dump.sheets.at(0).cells.at("A8").value, std::string(wxString::Format("sheet %d row 8", n).utf8_str()));
        EXPECT_EQ(dump.sheets.back().name, "Sheet1");
    }
    const uint64_t lastWritten = last.size;
    // A save per sheet writing the whole file would come to about kSheets / 2 times the last file.
    EXPECT_GE(writtenAt.size(), 5u) << "the file follows the saves as the workbook grows";
    EXPECT_LE(writtenAt.size(), 40u) << "writes grow geometrically: about log(kSheets) of them";
    // Writes that grow geometrically add up to a constant multiple of the last file, here at most
    // 12.
    EXPECT_LE(bytes, 12 * lastWritten) << "what the saves write stays linear in the workbook";
    ASSERT_FALSE(writtenAt.empty());
    // With kSheets at 200, the last write must have come at 150 sheets or more.
    EXPECT_GE(writtenAt.back() * 4, kSheets * 3) << "the file lags the saves by at most a part of the workbook";

    // Releasing sheets, book and application in turn closes the server, which writes the pending
    // 200-sheet workbook.
    sheets.reset();
    book.reset();
    app.reset();
    const WorkbookDump closed = Dump(path);
    EXPECT_EQ(closed.sheets.size(), size_t(kSheets)) << "closing writes what the last save left pending";
}

// A save too small to be due is written when the server closes, unless the workbook changed after
// it: a file holds only a workbook as a save had it.
TEST_F(ExcelServerTest, ClosingWritesAPendingSaveOfAnUnchangedWorkbook)
{
    PEL_SKIP_WITHOUT_OPENPYXL();
    // Runs once with the workbook left as last saved and once with it changed after that save.
    for (const bool changedAfter : {false, true}) {
        opened.clear();
        app.reset(CreateSpreadsheetApplication());
        // Visible makes closing hand the saved file to the shell, which is checked below through
        // opened.
        ASSERT_EQ(PutByName(app.get(), L"Visible", DispArg(true)), S_OK);
        auto book = NewWorkbook();
        auto bulk = Sheet(book.get(), 1);
        for (int row = 1; row <= 300; ++row)
            SetText(bulk.get(), row, 1, wxString::Format("row %d of %d", row * 7919 % 1000, row));
        bulk.reset();
        // The added sheet goes in front, so it becomes sheet 1 and the first sheet in the dump.
        auto sheet = GetObjectByName(GetObjectByName(book.get(), L"Sheets").get(), L"Add"); // sheet 1
        SetText(sheet.get(), 1, 1, "written");
        const std::string path = folder.File(changedAfter ? "changed.xlsx" : "unchanged.xlsx");
        ASSERT_EQ(SaveAs(book.get(), path), S_OK);
        const FileId written = Identify(path);
        SetText(sheet.get(), 1, 1, "saved");
        ASSERT_EQ(CallByName(book.get(), L"Save", DISPATCH_METHOD, {}), S_OK);
        // The Save leaves the file exactly as SaveAs wrote it.
        ASSERT_EQ(Identify(path).inode, written.inode) << "a one-cell change is not due yet";
        if (changedAfter)
            SetText(sheet.get(), 1, 1, "never saved");
        sheet.reset();
        book.reset();
        app.reset();
        ASSERT_EQ(opened, std::vector<std::string>{path});
        // If unchanged, the pending save is written at close with "saved"; if changed after it,
        // nothing is written and the file keeps "written".
        EXPECT_EQ(Dump(path).sheets.at(0).cells.at("A1").value, changedAfter ? "written" : "saved") << path;
    }
}

TEST_F(ExcelServerTest, SavesItCannotDoFailAndLeaveNoFileBehind)
{
    auto book = NewWorkbook();
    // Save before any SaveAs has no file name and fails.
    EXPECT_EQ(CallByName(book.get(), L"Save", DISPATCH_METHOD, {}), DISP_E_EXCEPTION) << "no file name yet";
    // A missing folder fails, and so does a path that is a directory, which is left in place.
    EXPECT_EQ(SaveAs(book.get(), folder.File("missing/r.xlsx")), DISP_E_EXCEPTION);
    std::filesystem::create_directory(folder.File("taken"));
    EXPECT_EQ(SaveAs(book.get(), folder.File("taken")), DISP_E_EXCEPTION);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("taken")));
    // Each refused option fails the whole SaveAs, even when the file name is valid.
    const std::pair<const wchar_t*, DispArg> refused[] = {
        {L"FileFormat", DispArg(short(-4143))},
        {L"Password", DispArg(L"secret")},
        {L"CreateBackup", DispArg(true)},
    };
    for (const auto& [name, value] : refused)
        EXPECT_EQ(CallByName(book.get(), L"SaveAs", DISPATCH_METHOD, {},
                             {{L"FileName", DispArg(wxString(folder.File("r.xlsx")))}, {name, value}}),
                  DISP_E_EXCEPTION)
            << wxString(name);
    // None of the failed saves leaves a file, so only the directory made above remains.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"taken"});
}

TEST_F(ExcelServerTest, AFailedSaveKeepsTheLastGoodWorkbook)
{
    auto book = NewWorkbook();
    auto sheet = Sheet(book.get(), 1);
    SetText(sheet.get(), 1, 1, "first");
    const std::string path = folder.File("r.xlsx");
    ASSERT_EQ(SaveAs(book.get(), path), S_OK);
    const std::string good = ReadBytes(path);
    ASSERT_FALSE(good.empty());

    // Rows 2 to 199 make the new workbook far larger than the 200-byte file size limit set below.
    for (int row = 2; row < 200; ++row)
        SetText(sheet.get(), row, 1, wxString::Format("row %d", row));
    // Files may not grow past a few bytes: the write of the new workbook fails half way.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that going past the limit makes the write fail instead of ending the
    // process; both the limit and the handler are restored right after the call.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const HRESULT hr = CallByName(book.get(), L"Save", DISPATCH_METHOD, {});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    // The earlier file is unchanged byte for byte, and no other file is left in the folder.
    EXPECT_EQ(ReadBytes(path), good);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"r.xlsx"});
}

TEST_F(ExcelServerTest, ReleasingAVisibleApplicationOpensItsSavedWorkbooks)
{
    const struct {
        bool visible;
        bool saved;
        size_t opens;
    } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const auto& c : cases) {
        opened.clear();
        app.reset(CreateSpreadsheetApplication());
        ASSERT_EQ(PutByName(app.get(), L"Visible", DispArg(c.visible)), S_OK);
        auto book = NewWorkbook();
        const std::string path = folder.File("open.xlsx");
        if (c.saved) {
            ASSERT_EQ(SaveAs(book.get(), path), S_OK);
        }
        // The open happens only when the workbook, the last reference, is released.
        app.reset();
        EXPECT_TRUE(opened.empty()) << "the workbook still holds the application";
        book.reset();
        ASSERT_EQ(opened.size(), c.opens) << "visible " << c.visible << " saved " << c.saved;
        if (c.opens) {
            EXPECT_EQ(opened[0], path);
        }
    }
}

} // namespace
