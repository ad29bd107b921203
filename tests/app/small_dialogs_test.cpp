#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>

#include "app/date_range_dlg.h"
#include "app/report_format_dlg.h"
#include "app/stop_confirm_dlg.h"
#include "res/resource.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

namespace {

wxDateTime Date(int year, wxDateTime::Month month, int day)
{
    return wxDateTime(day, month, year);
}

void ClickOnButton(ui::KitDialog& dlg, int id)
{
    wxWindow* button = dlg.FindWindow(id);
    ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
}

// The visible buttons of a dialog, by label.
std::vector<wxString> VisibleButtons(const wxWindow& dlg)
{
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
        if (c.accepted) {
            PressButton(dlg.FindWindow(ui::IDOK));
            EXPECT_EQ(dlg.GetReturnCode(), ui::IDOK);
            EXPECT_EQ(dlg.m_dtStart, c.start);
            EXPECT_EQ(dlg.m_dtEnd, c.end);
        } else {
            wxTEST_DIALOG(PressButton(dlg.FindWindow(ui::IDOK)),
                          ExpectMessage("The start date cannot be greater than end date"));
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
    dlg.CallAfter([&dlg] { ClickOnButton(dlg, ui::IDOK); });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dlg.m_dtStart.Format("%Y-%m-%d"), wxDateTime::Today().Format("%Y-%m-%d"));
    EXPECT_EQ(dlg.m_dtEnd.Format("%Y-%m-%d"), wxDateTime::Today().Format("%Y-%m-%d"));
}

TEST(DateRangeDlg, CancelLeavesTheValuesUnset)
{
    CDateRangeDlg dlg;
    dlg.Init();
    PressButton(dlg.FindWindow(ui::IDCANCEL));
    EXPECT_EQ(dlg.GetReturnCode(), ui::IDCANCEL);
    EXPECT_EQ(dlg.m_dtEnd, wxDateTime(30, wxDateTime::Dec, 1899));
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
    for (wxWindow* child : dlg.GetChildren())
        asked = asked || child->GetLabel() == "Do you really want to stop the process?";
    EXPECT_TRUE(asked);
}

} // namespace
