/*
 * Drives the date-range, report-format and stop-confirmation dialogs as a user would, through
 * button presses, simulated mouse clicks and keys, and checks their return codes and the values
 * they leave in their members. Modal runs are driven by work queued with CallAfter before DoModal,
 * so it runs once the modal loop is pumping events. Message boxes are expected through
 * wxTEST_DIALOG. The date picker's drop-down calendar is reached through its wxComboCtrl child and
 * clicked at fractions of its size, and the event loop is pumped until the calendar shows or
 * hides.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>

#include <wx/combo.h>

#include "app/date_range_dlg.h"
#include "platform/ui/date_picker.h"
#include "app/report_format_dlg.h"
#include "app/stop_confirm_dlg.h"
#include "res/resource.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

namespace {

// Takes the year first so the cases read in ISO order, then passes the values on in wxDateTime's
// own day, month, year order.
wxDateTime Date(int year, wxDateTime::Month month, int day)
{
    return wxDateTime(day, month, year);
}

void ClickOnButton(ui::KitDialog& dlg, int id)
{
    wxWindow* button = dlg.FindWindow(id);
    // A real mouse click at the centre of the button's client area. Unlike PressButton, it goes
    // through the platform's event path, which is what a running modal loop sees.
    ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
}

// The visible buttons of a dialog, by label.
std::vector<wxString> VisibleButtons(const wxWindow& dlg)
{
    // Only direct children are looked at, in GetChildren order, and hidden buttons are skipped.
    std::vector<wxString> labels;
    for (wxWindow* child : dlg.GetChildren())
        if (dynamic_cast<wxButton*>(child) && child->IsShown())
            labels.push_back(child->GetLabel());
    return labels;
}

TEST(DateRangeDlg, StartLaterThanEndIsRefusedEqualDatesAccepted)
{
    struct Case {
        wxDateTime start, end;
        bool accepted;
    };
    // Equal dates and a range across a year boundary are accepted. A start one day or one year
    // past the end is refused.
    const Case cases[] = {
        {Date(2024, wxDateTime::Mar, 10), Date(2024, wxDateTime::Mar, 9), false},
        {Date(2024, wxDateTime::Mar, 10), Date(2024, wxDateTime::Mar, 10), true},
        {Date(2023, wxDateTime::Dec, 31), Date(2024, wxDateTime::Jan, 1), true},
        {Date(2025, wxDateTime::Jan, 1), Date(2024, wxDateTime::Dec, 31), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.FormatISODate() + " .. " + c.end.FormatISODate());
        CDateRangeDlg dlg;
        dlg.Init();
        auto* start = dlg.Control<wxDatePickerCtrl>(IDC_START_DATE);
        auto* end = dlg.Control<wxDatePickerCtrl>(IDC_END_DATE);
        start->SetValue(c.start);
        end->SetValue(c.end);
        // On acceptance, the dialog copies both pickers' values into m_dtStart and m_dtEnd
        // unchanged.
        if (c.accepted) {
            PressButton(dlg.FindWindow(ui::IDOK));
            EXPECT_EQ(dlg.GetReturnCode(), ui::IDOK);
            EXPECT_EQ(dlg.m_dtStart, c.start);
            EXPECT_EQ(dlg.m_dtEnd, c.end);
        } else {
            wxTEST_DIALOG(PressButton(dlg.FindWindow(ui::IDOK)),
                          ExpectMessage("The start date cannot be greater than end date"));
            // A return code of 0 means the dialog never ended: the refusal only shows the message.
            EXPECT_EQ(dlg.GetReturnCode(), 0) << "the dialog stays open";
            EXPECT_EQ(start->GetValue(), c.start) << "the pickers are left as they were";
            EXPECT_EQ(end->GetValue(), c.end);
        }
    }
}

TEST(DateRangeDlg, OkAtOnceGivesTodayAsAOneDayRange)
{
    CDateRangeDlg dlg;
    EXPECT_EQ(dlg.m_dtStart, wxDateTime(30, wxDateTime::Dec, 1899)) << "OLE date 0.0 before the dialog ran";
    // The click is queued so it runs inside DoModal's loop. Clicked straight away, it would happen
    // before the dialog exists on screen.
    dlg.CallAfter([&dlg] { ClickOnButton(dlg, ui::IDOK); });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    // The dates are compared as formatted days so that any time of day in the values does not
    // matter.
    EXPECT_EQ(dlg.m_dtStart.Format("%Y-%m-%d"), wxDateTime::Today().Format("%Y-%m-%d"));
    EXPECT_EQ(dlg.m_dtEnd.Format("%Y-%m-%d"), wxDateTime::Today().Format("%Y-%m-%d"));
}

TEST(DateRangeDlg, CancelLeavesTheValuesUnset)
{
    CDateRangeDlg dlg;
    dlg.Init();
    PressButton(dlg.FindWindow(ui::IDCANCEL));
    EXPECT_EQ(dlg.GetReturnCode(), ui::IDCANCEL);
    // Cancel copies nothing, so the end date keeps the default it had before the dialog ran.
    EXPECT_EQ(dlg.m_dtEnd, wxDateTime(30, wxDateTime::Dec, 1899));
}

// The drop-down calendar of a date picker, as the user drives it: the button beside the date
// drops it down, a day is clicked in it.
class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg.Init();
        picker = dynamic_cast<ui::DatePicker*>(dlg.FindWindow(IDC_START_DATE));
        ASSERT_NE(picker, nullptr);
        // A fixed mid-month date means a click near the middle of the calendar lands on a
        // different day of the same month.
        picker->SetValue(Date(2024, wxDateTime::Mar, 13));
        ShowAndPump(&dlg);
    }

    void DropDown()
    {
        wxComboCtrl* combo = nullptr;
        for (wxWindow* child : picker->GetChildren())
            if ((combo = dynamic_cast<wxComboCtrl*>(child)))
                break;
        ASSERT_NE(combo, nullptr);
        const wxSize size = combo->GetClientSize();
        // Clicks the middle of the drop-down button at the right edge: for a width of 120 and a
        // button 20 wide, x is 120 - 10 = 110.
        ClickAt(combo, wxPoint(size.x - combo->GetButtonSize().x / 2, size.y / 2));
        ASSERT_TRUE(PumpUntil([&] { return picker->IsCalendarShown(); })) << "the button drops the calendar down";
        Pump(30); // mapped and drawn before it is clicked
    }

    // A point of the calendar, as fractions of its width and height.
    void ClickCalendar(double x, double y)
    {
        wxWindow* calendar = picker->CalendarWindow();
        const wxSize size = calendar->GetClientSize();
        // The fractions are truncated to pixels: 0.5 of a width of 201 gives x = 100.
        ClickAt(calendar, wxPoint(int(size.x * x), int(size.y * y)));
    }

    CDateRangeDlg dlg;
    ui::DatePicker* picker = nullptr;
};

// A click on a day picks it and closes the calendar, also when that day was picked already;
// the arrows turn the page and leave it open.
TEST_F(DatePickerTest, ADayPickedClosesTheCalendarAPageTurnDoesNot)
{
    DropDown();
    ClickCalendar(0.5, 0.7); // a day of the third week or so: in the month shown
    ASSERT_TRUE(PumpUntil([&] { return !picker->IsCalendarShown(); })) << "closed by the day picked";
    const wxDateTime picked = picker->GetValue();
    // The pick must change the value, which shows that the click landed on a day other than the
    // preset 13th.
    EXPECT_NE(picked, Date(2024, wxDateTime::Mar, 13));
    EXPECT_EQ(picked.GetMonth(), wxDateTime::Mar);
    EXPECT_EQ(picked.GetYear(), 2024);

    DropDown();
    ClickCalendar(0.5, 0.7); // the day picked just now
    EXPECT_TRUE(PumpUntil([&] { return !picker->IsCalendarShown(); })) << "closed by the same day again";
    EXPECT_EQ(picker->GetValue(), picked);

    DropDown();
    ClickCalendar(0.03, 0.06); // the arrow at the top left: the month before
    // The test waits until the picker's value has moved to February, the month before March.
    EXPECT_TRUE(PumpUntil([&] { return picker->GetValue().GetMonth() == wxDateTime::Feb; }));
    Pump(20);
    EXPECT_TRUE(picker->IsCalendarShown()) << "a page turn leaves the calendar open";
    ClickCalendar(0.5, 0.6);
    EXPECT_TRUE(PumpUntil([&] { return !picker->IsCalendarShown(); }));
    EXPECT_EQ(picker->GetValue().GetMonth(), wxDateTime::Feb);

    // The keyboard: Enter takes the day it is on.
    DropDown();
    picker->CalendarWindow()->SetFocus();
    Pump(5);
    // Return is sent to whichever window has the focus, which is why the calendar is focused and
    // pumped first.
    wxUIActionSimulator().Char(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !picker->IsCalendarShown(); }));
    // The Return key must close only the calendar, not reach the dialog's default button.
    EXPECT_EQ(dlg.GetReturnCode(), 0) << "the dialog itself stays open";
}

// The picker lets go of its calendar's signals however it ends: on its own here, with its dialog
// in the other tests.
TEST_F(DatePickerTest, DestroyedOnItsOwn)
{
    DropDown();
    picker->Destroy();
    // Destroy defers the deletion, so the pump lets it happen before the lookup.
    Pump();
    EXPECT_EQ(dlg.FindWindow(IDC_START_DATE), nullptr);
}

TEST(ReportFormatDlg, ShowsOkCancelAndTwoChoicesExcelFirst)
{
    CReportFormatDlg dlg;
    dlg.Init();
    EXPECT_EQ(dlg.GetTitle(), "Report Format");
    EXPECT_EQ(VisibleButtons(dlg), (std::vector<wxString>{"OK", "Cancel"}));
    EXPECT_TRUE(dlg.Control<wxRadioButton>(IDC_FORMAT_EXCEL)->IsShown());
    EXPECT_TRUE(dlg.Control<wxRadioButton>(IDC_FORMAT_HTML)->IsShown());
    EXPECT_FALSE(dlg.Control<wxCheckBox>(IDC_HTML_CHECK)->IsShown());
    // Excel is the checked choice when nothing has been touched, which gives format 0.
    EXPECT_TRUE(dlg.Control<wxRadioButton>(IDC_FORMAT_EXCEL)->GetValue());
}

TEST(ReportFormatDlg, OkAnswersTheCheckedFormatCancelExchangesNothing)
{
    struct Case {
        const char* what;
        int pick;      // radio index chosen before the button, -1: untouched
        int button;    // the button pressed
        int result;
        int format;
    };
    // Cancel after picking HTML leaves m_nFormat at 0, so the choice is not copied out.
    const Case cases[] = {
        {"OK at once", -1, ui::IDOK, ui::IDOK, 0},
        {"HTML then OK", 1, ui::IDOK, ui::IDOK, 1},
        {"HTML then the visible Cancel", 1, IDC_FORMAT_CANCEL, ui::IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReportFormatDlg dlg;
        dlg.Init();
        if (c.pick >= 0)
            ui::SetRadioIndex(&dlg, IDC_FORMAT_EXCEL, c.pick);
        PressButton(dlg.FindWindow(c.button));
        EXPECT_EQ(dlg.GetReturnCode(), c.result);
        EXPECT_EQ(dlg.m_nFormat, c.format);
    }
}

TEST(ReportFormatDlg, ModalRunAnswersHtmlWhenItsButtonIsClicked)
{
    CReportFormatDlg dlg;
    dlg.CallAfter([&dlg] {
        wxWindow* html = dlg.FindWindow(IDC_FORMAT_HTML);
        // Clicks 8 pixels in from the left edge, on the radio mark rather than its label text,
        // before pressing OK in the same queued call.
        ClickAt(html, wxPoint(8, html->GetClientSize().y / 2));
        ClickOnButton(dlg, ui::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dlg.m_nFormat, 1);
}

TEST(StopConfirmDlg, CaptionIsTheProductNameYesIsOkEverythingElseCancel)
{
    struct Case {
        const char* what;
        void (*act)(CStopConfirmDlg&);
        int result;
    };
    // Only Yes answers IDOK. The No button, the close box and a close posted from outside all
    // answer IDCANCEL.
    const Case cases[] = {
        {"Yes", [](CStopConfirmDlg& d) { ClickOnButton(d, ui::IDOK); }, ui::IDOK},
        {"No", [](CStopConfirmDlg& d) { ClickOnButton(d, ui::IDCANCEL); }, ui::IDCANCEL},
        {"close box", [](CStopConfirmDlg& d) { d.Close(); }, ui::IDCANCEL},
        {"WM_CLOSE posted by its creator", [](CStopConfirmDlg& d) { d.PostClose(); }, ui::IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStopConfirmDlg dlg;
        dlg.CallAfter([&dlg, &c] {
            // The title is checked inside the modal loop, once the dialog is running.
            EXPECT_EQ(dlg.GetTitle(), "Pelmarine");
            c.act(dlg);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
    }
}

TEST(StopConfirmDlg, AsksTheQuestionWithYesAndNo)
{
    CStopConfirmDlg dlg;
    dlg.Init();
    EXPECT_EQ(VisibleButtons(dlg), (std::vector<wxString>{"Yes", "No"}));
    bool asked = false;
    // Only the direct children's labels are searched for the question text.
    for (wxWindow* child : dlg.GetChildren())
        asked = asked || child->GetLabel() == "Do you really want to stop the process?";
    EXPECT_TRUE(asked);
}

} // namespace
