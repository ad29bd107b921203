/*
 * Tests the property sheet in wizard and tabbed modes, and the paths that close it. LogPage
 * appends each page hook as "caption:hook" to one shared log and answers from its public fields. A
 * test can therefore make a page refuse a move, an apply, a finish or a cancel, then compare the
 * exact hook order. SheetTest adds three such pages, chooses the mode before Init, and shows the
 * sheet without a modal loop; TakeLog empties the log between steps. CountingSheet counts the
 * cancel, close, system-command and help paths and can swallow queued messages in
 * PreTranslateMessage.
 */
#include "platform/ui/property_sheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

namespace {

using ui::ControlDef;
using ui::Kind;

// Ids 100 and 101 are reused on every page, so a test can find the same control on any page by id.
constexpr ControlDef kShortControls[] = {
    {100, Kind::Text, "Short", {10, 10, 60, 8}},
    {101, Kind::Button, "Go", {10, 30, 50, 14}},
};
// A label far too long for its box: the units of the whole sheet must grow for it.
constexpr ControlDef kLongControls[] = {
    {100, Kind::Text, "A label that needs much more room than its template gives", {10, 10, 60, 8}},
    {101, Kind::Button, "Go", {10, 30, 50, 14}},
};
// Pages A and B share the short controls. The ids 201 to 203 are template ids, which a wizard
// handler can return to jump to that page.
constexpr ui::DialogTemplate kPageA{201, "Page A", 200, 80, kShortControls};
constexpr ui::DialogTemplate kPageB{202, "Page B", 200, 80, kShortControls};
constexpr ui::DialogTemplate kPageC{203, "Page C", 200, 80, kLongControls};

// Records every hook in one log and answers as it is told.
class LogPage : public ui::PropertyPage {
public:
    LogPage(const ui::DialogTemplate& tpl, std::vector<std::string>& log) : PropertyPage(tpl), m_log(log) {}

    // kDefaultPage lets the sheet move to the neighbouring page. A test may set kStayOnPage to
    // keep the page, or a template id to jump to that page.
    int nextResult = ui::kDefaultPage;
    int backResult = ui::kDefaultPage;
    bool finish = true;
    bool apply = true;
    bool killActive = true;
    bool queryCancel = true;
    std::function<void()> onNext; // runs inside OnWizardNext

    void OnInitDialog() override { Log("init"); }
    bool OnSetActive() override
    {
        Log("active");
        return true;
    }
    bool OnKillActive() override
    {
        Log("kill");
        return killActive;
    }
    int OnWizardNext() override
    {
        Log("next");
        if (onNext)
            onNext();
        return nextResult;
    }
    int OnWizardBack() override
    {
        Log("back");
        return backResult;
    }
    bool OnWizardFinish() override
    {
        Log("finish");
        return finish;
    }
    bool OnApply() override
    {
        Log("apply");
        return apply;
    }
    bool OnQueryCancel() override
    {
        Log("querycancel");
        return queryCancel;
    }
    void OnReset() override { Log("reset"); }

private:
    // Each entry is prefixed with the page's template caption, so "Page A:next" names both the
    // page and the hook.
    void Log(const char* hook) { m_log.push_back(std::string(Template().caption) + ":" + hook); }

    // Reference into the fixture's log. The fixture declares log before the pages, so the log
    // exists when the pages are constructed with it.
    std::vector<std::string>& m_log;
};

// A sheet with three logged pages, built but not run modally.
class SheetTest : public ::testing::Test {
protected:
    void Build(bool wizard)
    {
        for (LogPage* page : {&a, &b, &c})
            sheet.AddPage(page);
        if (wizard)
            sheet.SetWizardMode();
        // Wizard mode is chosen before Init builds the sheet. Init initialises only the first
        // page, as the first wizard test checks.
        sheet.Init();
        sheet.Show();
    }
    // std::exchange returns the entries gathered so far and leaves the log empty for the next
    // step.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    LogPage a{kPageA, log};
    LogPage b{kPageB, log};
    LogPage c{kPageC, log};
    ui::PropertySheet sheet;
};

using Log = std::vector<std::string>;

// A click on a tab, as the user makes it (a vetoed change is undone only for real clicks).
void ClickTab(wxNotebook* tabs, int index)
{
    // Pumps first so the notebook is laid out. It then scans the top 40 pixels in 4-pixel steps
    // for a point whose hit test gives the wanted tab, and clicks 4 pixels further in so the click
    // lands inside the tab rather than on its edge.
    Pump();
    for (int y = 2; y < 40; y += 4)
        for (int x = 2; x < tabs->GetSize().x; x += 4)
            if (tabs->HitTest(wxPoint(x, y)) == index) {
                ClickAt(tabs, wxPoint(x + 4, y + 4));
                return;
            }
    ADD_FAILURE() << "no tab " << index;
}

TEST_F(SheetTest, WizardWalksForwardAndBackInitialisingEachPageOnce)
{
    Build(true);
    EXPECT_EQ(TakeLog(), (Log{"Page A:init", "Page A:active"})) << "only the first page is initialised";
    EXPECT_EQ(sheet.GetTitle(), "Page A") << "a wizard shows its page's caption";

    sheet.PressButton(ui::PSBTN_NEXT);
    // Next asks page A first and lets it go through the kill hook; only then is B initialised and
    // activated.
    EXPECT_EQ(TakeLog(), (Log{"Page A:next", "Page A:kill", "Page B:init", "Page B:active"}));
    sheet.PressButton(ui::PSBTN_BACK);
    EXPECT_EQ(TakeLog(), (Log{"Page B:back", "Page B:kill", "Page A:active"}));
    sheet.PressButton(ui::PSBTN_NEXT);
    EXPECT_EQ(TakeLog(), (Log{"Page A:next", "Page A:kill", "Page B:active"})) << "no second init";
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetTitle(), "Page B");
}

TEST_F(SheetTest, WizardNextAndBackResults)
{
    Build(true);
    a.nextResult = ui::kStayOnPage;
    sheet.PressButton(ui::PSBTN_NEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "refused";

    a.nextResult = kPageC.id;
    sheet.PressButton(ui::PSBTN_NEXT);
    EXPECT_EQ(sheet.GetActivePage(), &c) << "a template id names the page to go to";

    c.backResult = kPageA.id;
    sheet.PressButton(ui::PSBTN_BACK);
    EXPECT_EQ(sheet.GetActivePage(), &a);

    sheet.PressButton(ui::PSBTN_BACK);
    EXPECT_EQ(sheet.GetActivePage(), &a) << "nothing before the first page";

    // A moves to B by default, but B then refuses its kill hook, so the second Next leaves B
    // active.
    a.nextResult = ui::kDefaultPage;
    b.killActive = false;
    sheet.PressButton(ui::PSBTN_NEXT);
    sheet.PressButton(ui::PSBTN_NEXT);
    EXPECT_EQ(sheet.GetActivePage(), &b) << "a page that will not let go stays";
}

TEST_F(SheetTest, NextCountsFromThePageActiveWhenTheHandlerReturns)
{
    Build(true);
    // The handler makes the second page active itself; the default move then goes one further.
    a.onNext = [this] { sheet.SetActivePage(1); };
    TakeLog();
    sheet.PressButton(ui::PSBTN_NEXT);
    EXPECT_EQ(sheet.GetActivePage(), &c);
    EXPECT_EQ(TakeLog(), (Log{"Page A:next", "Page A:kill", "Page B:init", "Page B:active", "Page B:kill",
                              "Page C:init", "Page C:active"}));
}

TEST_F(SheetTest, FinishEndsTheWizardUnlessRefused)
{
    Build(true);
    a.finish = false;
    sheet.PressButton(ui::PSBTN_FINISH);
    EXPECT_TRUE(sheet.IsShown());
    // A refused finish keeps the sheet shown and leaves the return code at 0; an accepted finish
    // sets ID_WIZFINISH.
    EXPECT_EQ(sheet.GetReturnCode(), 0);
    a.finish = true;
    sheet.PressButton(ui::PSBTN_FINISH);
    EXPECT_EQ(sheet.GetReturnCode(), ui::ID_WIZFINISH);
}

TEST_F(SheetTest, WizardButtonsChangeOnALaterTurnAndFinishTakesNextsPlace)
{
    Build(true);
    Pump(2);
    struct Case {
        unsigned flags;
        bool back, next, nextShown, finishShown;
    };
    // Each row gives the flags posted and the expected state. Back and Next are enabled by their
    // own flags, and Finish is shown in place of Next only when its flag is set. Zero flags
    // disable both buttons and keep Next shown.
    const Case cases[] = {
        {ui::PSWIZB_NEXT, false, true, true, false},
        {ui::PSWIZB_BACK | ui::PSWIZB_NEXT, true, true, true, false},
        {ui::PSWIZB_BACK | ui::PSWIZB_FINISH, true, false, false, true},
        {0, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const unsigned before = sheet.GetWizardButtons();
        sheet.PostWizardButtons(c.flags);
        EXPECT_EQ(sheet.GetWizardButtons(), before) << "posted, not sent";
        Pump(2);
        EXPECT_EQ(sheet.GetWizardButtons(), c.flags);
        EXPECT_EQ(sheet.GetButton(ui::ID_WIZBACK)->IsEnabled(), c.back);
        EXPECT_EQ(sheet.GetButton(ui::ID_WIZNEXT)->IsEnabled(), c.next);
        EXPECT_EQ(sheet.GetButton(ui::ID_WIZNEXT)->IsShown(), c.nextShown);
        EXPECT_EQ(sheet.GetButton(ui::ID_WIZFINISH)->IsShown(), c.finishShown);
    }
    EXPECT_EQ(sheet.GetButton(ui::IDOK), nullptr) << "a wizard has no OK";
}

TEST_F(SheetTest, CancelAsksTheActivePageThenResetsTheInitialisedOnes)
{
    Build(true);
    a.queryCancel = false;
    TakeLog();
    sheet.PressButton(ui::PSBTN_CANCEL);
    // A refused query-cancel stops there: no reset runs and the sheet stays shown.
    EXPECT_EQ(TakeLog(), (Log{"Page A:querycancel"}));
    EXPECT_TRUE(sheet.IsShown());

    a.queryCancel = true;
    sheet.PressButton(ui::PSBTN_CANCEL);
    EXPECT_EQ(TakeLog(), (Log{"Page A:querycancel", "Page A:reset"})) << "pages never shown are not reset";
    EXPECT_EQ(sheet.GetReturnCode(), ui::IDCANCEL);
}

TEST_F(SheetTest, TabbedApplyAsksEveryInitialisedPageAndStopsAtARefusal)
{
    Build(false);
    // In tab mode the active page's window sits inside the notebook, so its parent gives the tabs.
    auto* tabs = dynamic_cast<wxNotebook*>(sheet.GetActivePage()->GetWindow()->GetParent());
    ASSERT_NE(tabs, nullptr) << "a sheet without wizard mode has tabs";
    EXPECT_EQ(tabs->GetPageText(2), "Page C");
    wxButton* apply = sheet.GetButton(ui::ID_APPLY_NOW);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->IsEnabled()) << "nothing changed yet";

    ClickTab(tabs, 2);
    EXPECT_EQ(sheet.GetActivePage(), &c);
    c.SetModified();
    EXPECT_TRUE(apply->IsEnabled());

    a.apply = false;
    TakeLog();
    PressButton(apply);
    // Pressing Apply runs C's kill hook before any page is asked to apply. A refuses first, so C
    // is never asked and A is made active again.
    EXPECT_EQ(TakeLog(), (Log{"Page C:kill", "Page A:apply", "Page A:active"}))
        << "the pages after a refusal are not asked; the refusing page is brought to the front";
    EXPECT_EQ(sheet.GetActivePage(), &a);
    EXPECT_EQ(tabs->GetSelection(), 0) << "its tab is the one shown";
    EXPECT_TRUE(apply->IsEnabled());

    a.apply = true;
    PressButton(apply);
    // With A accepting, each initialised page applies in order. Apply is then disabled and C's
    // modified flag is cleared.
    EXPECT_EQ(TakeLog(), (Log{"Page A:kill", "Page A:apply", "Page C:apply"})) << "page B was never shown";
    EXPECT_FALSE(apply->IsEnabled()) << "applied";
    EXPECT_FALSE(c.IsModified());
    EXPECT_TRUE(sheet.IsShown()) << "Apply keeps the sheet open";

    PressButton(sheet.GetButton(ui::IDOK));
    EXPECT_EQ(sheet.GetReturnCode(), ui::IDOK);
}

TEST_F(SheetTest, TabChangeIsVetoedByAPageThatWillNotLetGo)
{
    Build(false);
    auto* tabs = dynamic_cast<wxNotebook*>(a.GetWindow()->GetParent());
    a.killActive = false;
    // A's kill hook refuses, so the click is undone: tab 0 stays selected and B is never
    // initialised.
    ClickTab(tabs, 1);
    EXPECT_EQ(sheet.GetActivePage(), &a);
    EXPECT_EQ(tabs->GetSelection(), 0);
    EXPECT_FALSE(b.IsInitialised());
}

TEST_F(SheetTest, AllPagesShareOneScale)
{
    Build(true);
    // Page C's long label stretched the units; pages A and B were laid out with them too.
    wxWindow* labelA = a.GetWindow()->FindWindow(100);
    wxWindow* labelC = c.GetWindow()->FindWindow(100);
    EXPECT_GE(labelC->GetSize().x, labelC->GetBestSize().x) << "the long label fits";
    // The same ids and template rectangles give A's short label and C's long one the same pixel
    // rectangle, because every page is laid out with the scale page C needed. The long label
    // fitting shows that the scale grew.
    EXPECT_EQ(labelA->GetRect(), labelC->GetRect());
    EXPECT_EQ(a.GetWindow()->GetMinSize(), c.GetWindow()->GetMinSize());
}

// The close paths as a sheet class overrides them.
class CountingSheet : public ui::PropertySheet {
public:
    // Each counter records one overridden path. preTranslated keeps the target window of each
    // WM_CLOSE seen before it is dispatched.
    int cancels = 0, closes = 0, sysCommands = 0, helps = 0, helpInfos = 0;
    bool swallowClose = false;
    std::vector<wxWindow*> preTranslated;

protected:
    void OnCancel() override
    {
        ++cancels;
        PropertySheet::OnCancel();
    }
    void OnClose() override
    {
        ++closes;
        PropertySheet::OnClose();
    }
    void OnSysCommand(unsigned id) override
    {
        ++sysCommands;
        PropertySheet::OnSysCommand(id);
    }
    bool PreTranslateMessage(const ui::QueuedMessage& message) override
    {
        if (message.message == ui::WM_CLOSE)
            preTranslated.push_back(message.window);
        // While swallowClose is set, every queued message that reaches this hook is reported as
        // handled, so a posted close never reaches OnClose.
        return swallowClose;
    }
    void OnHelp() override { ++helps; }
    bool OnHelpInfo() override { return ++helpInfos > 0; }
};

void SendKey(wxWindow* window, int key)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

TEST(PropertySheetClose, EveryPathReachesItsHandler)
{
    std::vector<std::string> log;
    struct Case {
        const char* what;
        void (*act)(CountingSheet&);
        int cancels, closes, sysCommands;
    };
    // Cancel and Esc go through OnCancel, the close box through OnSysCommand, and a WM_CLOSE that
    // is sent or posted through OnClose. Each of these leaves IDCANCEL, while a swallowed posted
    // close leaves 0.
    const Case cases[] = {
        {"Cancel button", [](CountingSheet& s) { PressButton(s.GetButton(ui::IDCANCEL)); }, 1, 0, 0},
        {"Esc", [](CountingSheet& s) { SendKey(&s, WXK_ESCAPE); }, 1, 0, 0},
        {"close box", [](CountingSheet& s) { s.Close(); }, 0, 0, 1},
        {"WM_CLOSE sent", [](CountingSheet& s) { s.SendClose(); }, 0, 1, 0},
        {"WM_CLOSE posted", [](CountingSheet& s) { s.PostClose(); Pump(2); }, 0, 1, 0},
        {"WM_CLOSE posted and swallowed", [](CountingSheet& s) { s.swallowClose = true; s.PostClose(); Pump(2); },
         0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogPage page(kPageA, log);
        CountingSheet sheet;
        sheet.AddPage(&page);
        sheet.SetWizardMode();
        sheet.Init();
        sheet.Show();
        c.act(sheet);
        EXPECT_EQ(sheet.cancels, c.cancels);
        EXPECT_EQ(sheet.closes, c.closes);
        EXPECT_EQ(sheet.sysCommands, c.sysCommands);
        const bool closed = c.cancels + c.closes + c.sysCommands > 0;
        EXPECT_EQ(sheet.GetReturnCode(), closed ? ui::IDCANCEL : 0);
    }
}

TEST(PropertySheetClose, PostedCloseIsPreTranslatedForTheSheetOrAControl)
{
    std::vector<std::string> log;
    LogPage page(kPageA, log);
    CountingSheet sheet;
    sheet.AddPage(&page);
    sheet.Init();
    wxWindow* control = page.GetWindow()->FindWindow(101);
    // The close is posted for a control on the page, so the pre-translate hook records that
    // control as the message's window.
    sheet.PostClose(control);
    Pump(2);
    EXPECT_EQ(sheet.preTranslated, (std::vector<wxWindow*>{control}));
    EXPECT_EQ(sheet.closes, 0) << "a control's WM_CLOSE does not close the sheet";
    sheet.PostClose();
    Pump(2);
    EXPECT_EQ(sheet.preTranslated, (std::vector<wxWindow*>{control, &sheet}));
    EXPECT_EQ(sheet.closes, 1);
}

TEST(PropertySheetClose, HelpCommandAndF1)
{
    CountingSheet sheet;
    sheet.Init();
    sheet.Command(ui::ID_HELP);
    SendKey(&sheet, WXK_F1);
    EXPECT_EQ(sheet.helps, 1);
    EXPECT_EQ(sheet.helpInfos, 1);
}

TEST(PropertySheet, ModalWizardEndsWithFinish)
{
    std::vector<std::string> log;
    LogPage page(kPageA, log);
    ui::PropertySheet sheet;
    sheet.AddPage(&page);
    sheet.SetWizardMode();
    // The buttons are posted before the modal run, so Finish is already shown when the CallAfter
    // click runs inside DoModal.
    sheet.PostWizardButtons(ui::PSWIZB_FINISH);
    sheet.CallAfter([&sheet] {
        wxButton* finish = sheet.GetButton(ui::ID_WIZFINISH);
        ASSERT_TRUE(finish->IsShown());
        ClickAt(finish, wxPoint(finish->GetClientSize().x / 2, finish->GetClientSize().y / 2));
    });
    EXPECT_EQ(sheet.DoModal(), ui::ID_WIZFINISH);
}

TEST(PropertySheet, APageThatGoesFirstLeavesTheSheet)
{
    std::vector<std::string> log;
    ui::PropertySheet sheet;
    LogPage kept(kPageA, log);
    sheet.AddPage(&kept);
    {
        // This page is destroyed at the end of the block while the sheet still holds it, and the
        // sheet then drops it from its page list.
        LogPage gone(kPageB, log);
        sheet.AddPage(&gone);
        sheet.Init();
        EXPECT_EQ(sheet.GetPageCount(), 2);
    }
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0), &kept);
    sheet.PressButton(ui::PSBTN_NEXT); // nothing left to go to
    EXPECT_EQ(sheet.GetActivePage(), &kept);
}

} // namespace
