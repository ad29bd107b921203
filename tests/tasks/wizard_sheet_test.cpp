// The wizard's sheet (start folder, help, the four close confirmations), the check-box button
// and the sample windows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>

#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>

#include "res/resource.h"
#include "tasks/check_box_button.h"
#include "tasks/dlg_wizard0_page.h"
#include "tasks/dlg_wizard1_page.h"
#include "tasks/dlg_wizard5_page.h"
#include "tasks/quarvix_prop_sheet.h"
#include "tasks/sample_bars.h"
#include "tasks/sample_report_grid.h"
#include "tests/tasks/wizard_fixture.h"

#include "platform/shell/shell.h"

namespace {

const char* const kCloseQuestion = "Do you really want to close the task creation wizard?";
const char* const kNoHelp = "Dovrelle.chm file not exist, please reinstall software ";

// Changes the current directory for a test and puts the old one back.
class ScopedCurrentDir {
public:
    // The old directory is taken before the change and restored in the destructor; a failed chdir
    // is reported as a test failure and nothing is thrown.
    explicit ScopedCurrentDir(const std::string& dir) : m_old(wxGetCwd()) { EXPECT_EQ(::chdir(dir.c_str()), 0); }
    ~ScopedCurrentDir() { EXPECT_EQ(::chdir(m_old.utf8_str()), 0); }

private:
    wxString m_old;
};

TEST(QuarvixPropSheet, RemembersTheCurrentDirectoryEndingWithASlash)
{
    TempDir scratch;
    // File("") gives the scratch directory itself, ending with "/".
    const std::string dir = scratch.File("");
    struct Case {
        std::string cwd;
        std::string startFolder;
    };
    // Neither case expects a slash to be added when the path already ends with one, so "/" stays
    // "/".
    const Case cases[] = {
        {"/", "/"},
        {dir, dir}, // File("") already ends with "/"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cwd);
        ScopedCurrentDir cd(c.cwd);
        CQuarvixPropSheet sheet;
        // The start folder is a static that each new sheet sets, so every case builds its own
        // sheet.
        EXPECT_EQ(CQuarvixPropSheet::s_strStartFolder, c.startFolder);
    }
}

TEST(QuarvixPropSheet, AnUnreadableCurrentDirectoryGivesNoFolderNotTheRoot)
{
    TempDir scratch;
    // The directory is created, entered and then deleted, so the current directory can no longer
    // be read; the sheet then keeps an empty start folder, not "/", and help reports the missing
    // file.
    const std::string gone = scratch.File("gone");
    std::filesystem::create_directory(gone);
    ScopedCurrentDir cd(gone);
    std::filesystem::remove(gone);
    CQuarvixPropSheet sheet;
    EXPECT_EQ(CQuarvixPropSheet::s_strStartFolder, "");
    wxTEST_DIALOG(sheet.WinHelp(0, 0), ExpectMessage(kNoHelp));
}

TEST(QuarvixPropSheet, EveryHelpRouteOpensTheFileOfTheStartFolder)
{
    TempDir withHelp;
    TempDir elsewhere;
    std::ofstream(withHelp.File("Dovrelle.chm")) << "help";
    std::vector<std::string> opened;
    // The recorder receives each open request in place of the shell, so the test sees the paths
    // that would have been opened.
    shell::ScopedOpenRecorder recorder([&opened](const std::string& target) { opened.push_back(target); });

    ScopedCurrentDir inHelp(withHelp.File(""));
    CQuarvixPropSheet sheet;
    sheet.Init();
    // The file is looked for where the sheet was built, not where the process is now.
    ScopedCurrentDir away(elsewhere.File(""));
    // Three routes, the ID_HELP command, SendHelp and WinHelp with any arguments, each open the
    // same full path under the start folder.
    sheet.Command(ui::ID_HELP);
    sheet.SendHelp();
    sheet.WinHelp(42, 7);
    const std::string path = withHelp.File("Dovrelle.chm");
    EXPECT_EQ(opened, (std::vector<std::string>{path, path, path}));
}

TEST(QuarvixPropSheet, EveryHelpRouteSaysWhenTheFileIsMissing)
{
    TempDir empty;
    ScopedCurrentDir cd(empty.File(""));
    // Any open request fails the test, since the help file is absent.
    shell::ScopedOpenRecorder recorder([](const std::string& target) { ADD_FAILURE() << "opened " << target; });
    CQuarvixPropSheet sheet;
    sheet.Init();
    wxTEST_DIALOG(sheet.Command(ui::ID_HELP), ExpectMessage(kNoHelp));
    wxTEST_DIALOG(sheet.SendHelp(), ExpectMessage(kNoHelp));
    wxTEST_DIALOG(sheet.WinHelp(0, 0), ExpectMessage(kNoHelp));
    EXPECT_TRUE(sheet.IsShown() || !sheet.IsModal()) << "the sheet stays";
}

// A wizard on its name page with a name typed in.
class CloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildSheet(sheet, {&namePage, &modePage}, SheetMode::Wizard);
        Type(namePage, IDC_TASK_NAME, "Keep me");
    }

    void ExpectStillOpen()
    {
        EXPECT_TRUE(sheet.IsShown());
        EXPECT_EQ(sheet.GetReturnCode(), 0);
        EXPECT_EQ(sheet.GetActivePage(), &namePage);
        // The typed name is still there, so declining the close did not rebuild or reset the page.
        EXPECT_EQ(namePage.Control<wxTextCtrl>(IDC_TASK_NAME)->GetValue(), "Keep me");
    }

    TaskFolderFixture folder;
    CDlgWizard1Page namePage{folder.task};
    CDlgWizard0Page modePage{folder.task};
    CQuarvixPropSheet sheet;
};

struct ClosePath {
    const char* what;
    void (*act)(CQuarvixPropSheet&);
};

// Four routes each lead to the same question: the close box, Cancel, Esc, and a sent close
// message.
const ClosePath kClosePaths[] = {
    {"close box (SC_CLOSE)", [](CQuarvixPropSheet& s) { s.Close(); }},
    {"Cancel button", [](CQuarvixPropSheet& s) { Press(s, ui::IDCANCEL); }},
    {"Esc", [](CQuarvixPropSheet& s) {
         // Esc is delivered as a char-hook event with the sheet as the event object.
         wxKeyEvent key(wxEVT_CHAR_HOOK);
         key.m_keyCode = WXK_ESCAPE;
         key.SetEventObject(&s);
         s.ProcessWindowEvent(key);
     }},
    {"WM_CLOSE sent", [](CQuarvixPropSheet& s) { s.SendClose(); }},
};

TEST_F(CloseTest, NoKeepsTheSheetAsItWas)
{
    for (const ClosePath& path : kClosePaths) {
        SCOPED_TRACE(path.what);
        wxTEST_DIALOG(path.act(sheet), ExpectMessage(kCloseQuestion, wxID_NO));
        ExpectStillOpen();
    }
    // Posted, the question comes in the pre-translation; No swallows the message.
    sheet.PostClose();
    wxTEST_DIALOG(Pump(3), ExpectMessage(kCloseQuestion, wxID_NO));
    ExpectStillOpen();
}

TEST_F(CloseTest, OtherSystemCommandsAskNothing)
{
    // A system command other than SC_CLOSE passes without the question.
    EXPECT_NO_MESSAGE(sheet.SysCommand(0xF020 /* SC_MINIMIZE */));
    // The command is compared as it arrives: SC_CLOSE with its low bits set is another command.
    EXPECT_NO_MESSAGE(sheet.SysCommand(ui::SC_CLOSE | 2));
    ExpectStillOpen();
}

TEST(QuarvixPropSheetClose, YesEndsTheSheetAsCancelledOnEveryPath)
{
    for (const ClosePath& path : kClosePaths) {
        SCOPED_TRACE(path.what);
        // Each path gets a fresh sheet, because Yes ends the one it is asked on.
        TaskFolderFixture folder;
        CDlgWizard1Page namePage(folder.task);
        CQuarvixPropSheet sheet;
        BuildSheet(sheet, {&namePage}, SheetMode::Wizard);
        wxTEST_DIALOG(path.act(sheet), ExpectMessage(kCloseQuestion, wxID_YES));
        // Yes ends the sheet as cancelled: IDCANCEL and hidden.
        EXPECT_EQ(sheet.GetReturnCode(), ui::IDCANCEL);
        EXPECT_FALSE(sheet.IsShown());
    }
}

TEST_F(CloseTest, PostedCloseAsksInThePreTranslationAndAgainInTheHandler)
{
    sheet.PostClose();
    // The posted close is asked twice, once before dispatch and once in the close handler. Yes
    // then No keeps the sheet; only two Yes answers end it with IDCANCEL.
    wxTEST_DIALOG(Pump(3), ExpectMessage(kCloseQuestion, wxID_YES), ExpectMessage(kCloseQuestion, wxID_NO));
    ExpectStillOpen();

    sheet.PostClose();
    wxTEST_DIALOG(Pump(3), ExpectMessage(kCloseQuestion, wxID_YES), ExpectMessage(kCloseQuestion, wxID_YES));
    EXPECT_EQ(sheet.GetReturnCode(), ui::IDCANCEL);
}

TEST_F(CloseTest, PostedCloseForAControlIsAskedAboutToo)
{
    // A close posted to the name edit, not to the sheet, is still caught and asked about.
    sheet.PostClose(namePage.Control<wxTextCtrl>(IDC_TASK_NAME));
    wxTEST_DIALOG(Pump(3), ExpectMessage(kCloseQuestion, wxID_NO));
    ExpectStillOpen();
}

TEST(QuarvixPropSheetClose, ModalRunCancelledWithYes)
{
    TaskFolderFixture folder;
    CDlgWizard1Page namePage(folder.task);
    CQuarvixPropSheet sheet;
    sheet.AddPage(&namePage);
    sheet.SetWizardMode();
    // CallAfter runs the press once DoModal's loop is running, so the answer Yes ends the modal
    // run with IDCANCEL.
    sheet.CallAfter([&sheet] {
        wxTEST_DIALOG(Press(sheet, ui::IDCANCEL), ExpectMessage(kCloseQuestion, wxID_YES));
    });
    EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
}

TEST(CheckBoxButton, AClickTogglesItWithoutTellingTheParent)
{
    TaskFolderFixture folder;
    CDlgWizard5Page page(folder.task);
    ui::PropertySheet sheet;
    BuildSheet(sheet, {&page}, SheetMode::Wizard);
    Pump(20);
    std::vector<int> heard;
    // Checkbox events from the boxes reach this handler on the page window, so it records which
    // boxes report their clicks.
    page.GetWindow()->Bind(wxEVT_CHECKBOX, [&heard](wxCommandEvent& event) { heard.push_back(event.GetId()); });

    auto* attachments = page.Control<CCheckBoxButton>(IDC_COMPARE_ATTACHMENTS);
    ASSERT_NE(attachments, nullptr) << "the attachment box is the check-box button";
    auto* senderName = page.Control<wxCheckBox>(IDC_COMPARE_SENDER_NAME);
    for (wxCheckBox* box : {static_cast<wxCheckBox*>(attachments), senderName}) {
        ASSERT_FALSE(box->GetValue());
        // The click lands half the client height in from the left and top, on each box's square.
        ClickAt(box, wxPoint(box->GetClientSize().y / 2, box->GetClientSize().y / 2));
        EXPECT_TRUE(box->GetValue()) << box->GetLabel() << " toggled by the click";
    }
    // The check-box button toggles its value but raises no wxEVT_CHECKBOX for its page, while the
    // plain box does.
    EXPECT_EQ(heard, std::vector<int>{IDC_COMPARE_SENDER_NAME}) << "only the plain box tells its page";
}

TEST(WizardClasses, EachPageIsMadeByItsClassNameFromItsTemplate)
{
    struct Case {
        const char* className;
        int templateId;
    };
    const Case cases[] = {
        {"CDlgWizard0Page", 149}, {"CDlgWizard1Page", 129}, {"CDlgWizard2Page", 130}, {"CDlgWizard3Page", 131},
        {"CDlgWizard4Page", 132}, {"CDlgWizard5Page", 133}, {"CDlgWizard6Page", 145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // Each page is created from its class name alone, and all share the same caption and 440
        // by 214 template size.
        std::unique_ptr<wxObject> object(wxCreateDynamicObject(c.className));
        auto* page = dynamic_cast<ui::PropertyPage*>(object.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Template().id, c.templateId);
        EXPECT_STREQ(page->Template().caption, "Task Creation Wizard");
        EXPECT_EQ(page->Template().width, 440);
        EXPECT_EQ(page->Template().height, 214);
        EXPECT_EQ(wxString(page->GetClassInfo()->GetClassName()), c.className);
    }
    CQuarvixPropSheet sheet;
    EXPECT_EQ(wxString(sheet.GetClassInfo()->GetClassName()), "CQuarvixPropSheet");
}

class SampleWindows : public ::testing::Test {
protected:
    // The frame is destroyed in TearDown, and wxWidgets destroys the bars created as its children
    // along with it.
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "samples", wxDefaultPosition, wxSize(400, 300)); }
    void TearDown() override { frame->Destroy(); }

    template <class Bar>
    Bar* Place()
    {
        auto* bar = new Bar(frame, wxID_ANY);
        frame->Show();
        // Each bar is sized to 200 by 150 after the frame is shown, and the pump lets its children
        // be laid out to its client size.
        bar->SetSize(10, 10, 200, 150);
        Pump(3);
        return bar;
    }

    wxFrame* frame = nullptr;
};

TEST_F(SampleWindows, OutputBarHasThreeListsOnTabsThatFillIt)
{
    auto* bar = Place<CSampleOutputBar>();
    wxNotebook* tabs = bar->GetTabs();
    // The notebook has id 1 and its three list pages ids 2 to 4.
    EXPECT_EQ(tabs->GetId(), 1);
    ASSERT_EQ(tabs->GetPageCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->GetPageText(i), wxString::Format("Output %zu", i + 1));
        EXPECT_EQ(tabs->GetPage(i)->GetId(), static_cast<int>(i) + 2);
        EXPECT_NE(dynamic_cast<wxListCtrl*>(tabs->GetPage(i)), nullptr);
    }
    EXPECT_EQ(tabs->GetRect(), wxRect(bar->GetClientSize()));
}

TEST_F(SampleWindows, TreeBarsHoldTheirRootOnePixelInside)
{
    struct Case {
        CSampleTreeBar* bar;
        const char* root;
    };
    // Both tree bar classes are handled through a CSampleTreeBar pointer; each tree has two items
    // under its root and sits one pixel inside the bar on every side.
    const Case cases[] = {{Place<CSampleTreeBar>(), "Root 1"}, {Place<CSampleTreeBar2>(), "Root 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        wxTreeCtrl* tree = c.bar->GetTree();
        EXPECT_EQ(tree->GetId(), 1);
        const wxTreeItemId root = tree->GetRootItem();
        EXPECT_EQ(tree->GetItemText(root), c.root);
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = tree->GetFirstChild(root, cookie);
        EXPECT_EQ(tree->GetItemText(first), "Item 1");
        EXPECT_EQ(tree->GetItemText(tree->GetNextChild(root, cookie)), "Item 2");
        EXPECT_EQ(tree->GetChildrenCount(root), 2u);
        const wxSize size = c.bar->GetClientSize();
        EXPECT_EQ(tree->GetRect(), wxRect(1, 1, size.x - 2, size.y - 2));
    }
}

TEST_F(SampleWindows, ReportGridColumnsGroupedByTheStore)
{
    auto* grid = new CSampleReportGrid(frame, wxID_ANY);
    // The design widths, with Store Name at 0, are floors, because the grid may widen columns.
    const std::pair<const char*, int> columns[] = {
        {"Store Name", 0}, {"Icon", 20},     {"Attachment", 20}, {"From", 150}, {"Subject", 150},
        {"To", 140},       {"Created", 130}, {"Received", 130},  {"Size", 80},
    };
    ASSERT_EQ(grid->GetNumberCols(), static_cast<int>(std::size(columns)));
    for (int i = 0; i < grid->GetNumberCols(); ++i) {
        EXPECT_EQ(grid->GetColLabelValue(i), columns[i].first);
        // The grid widens a column until each word of its title fits; the design width is the floor.
        EXPECT_GE(grid->GetColSize(i), columns[i].second);
    }
    // Column 0, Store Name, is the group column; the Icon and Attachment headers carry images 0
    // and 2, and From's header returns -1.
    EXPECT_EQ(grid->GetGroupColumn(), 0);
    EXPECT_EQ(grid->GetHeaderImage(1), 0);
    EXPECT_EQ(grid->GetHeaderImage(2), 2);
    EXPECT_EQ(grid->GetHeaderImage(3), -1);
    int w = 0, h = 0;
    // Cell images are 16 by 16; the header list holds three images, 12 pixels wide.
    grid->GetCellImages()->GetSize(0, w, h);
    EXPECT_EQ(wxSize(w, h), wxSize(16, 16));
    grid->GetHeaderImages()->GetSize(0, w, h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(grid->GetHeaderImages()->GetImageCount(), 3);
}

} // namespace
