// The main dialog's period controls, "Generate Report" with its refusals, the settings it writes
// and the file-name rules, closing, the banner and About, on the memory store server.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/statbmp.h>

#include "app/period_controls.h"
#include "platform/shell/shell.h"
#include "tests/app/dialog_expectations.h"
#include "tests/app/report_dlg_fixture.h"
#include "tests/report/report_test_files.h"
#include "tests/support/tree_actions.h"

namespace {


// Helpers for the period part of the dialog: reading the radio buttons, switching to manual mode
// as a click would, adding ranges through the range dialog, and reading the date list row by row.
class ReportDlgPeriodTest : public ReportDlgTest {
protected:
    wxRadioButton* Radio(int id) const { return dlg->Control<wxRadioButton>(id); }

    // SetValue alone sends no event in wxWidgets, so the radio's click event is built and
    // processed by hand to make the dialog run its mode switch.
    void ChooseManual()
    {
        Radio(IDC_MANUAL_PERIOD)->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, IDC_MANUAL_PERIOD);
        click.SetEventObject(Radio(IDC_MANUAL_PERIOD));
        Radio(IDC_MANUAL_PERIOD)->ProcessWindowEvent(click);
    }

    // Presses Add and answers the range dialog with start and end; wxTEST_DIALOG fails the test if
    // the expected dialog does not appear.
    void AddRange(const char* start, const char* end)
    {
        wxTEST_DIALOG(Press(IDC_ADD_RANGE), ExpectDateRange(start, end));
    }

    // Each row as its two columns joined by a space, for example "2024-01-01 2024-01-31".
    std::vector<std::string> DateRows() const
    {
        std::vector<std::string> rows;
        for (long row = 0; row < dates->GetItemCount(); ++row)
            rows.push_back((dates->GetItemText(row, 0) + " " + dates->GetItemText(row, 1)).utf8_string());
        return rows;
    }

    // Only the selected state is set, which is what Remove reads when it looks for rows to delete.
    void SelectDateRow(long row) { dates->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

    // The enabled state of the combo, the date list, Add and Remove.
    std::vector<bool> Enabled() const
    {
        return {dlg->FindWindow(IDC_PERIOD_COMBO)->IsEnabled(), dates->IsEnabled(),
                dlg->FindWindow(IDC_ADD_RANGE)->IsEnabled(), dlg->FindWindow(IDC_REMOVE_RANGE)->IsEnabled()};
    }
};

// The combo has 11 entries with "All Time" selected, and predefined mode enables only the combo.
// The greyed date list shows as cell colour equal to the list's background and not white.
TEST_F(ReportDlgPeriodTest, StartsPredefinedWithAllTimeAndTheRadioButtonsSwitchTheControls)
{
    EXPECT_TRUE(Radio(IDC_PREDEFINED_PERIOD)->GetValue());
    EXPECT_FALSE(Radio(IDC_MANUAL_PERIOD)->GetValue());
    auto* combo = dlg->Control<wxChoice>(IDC_PERIOD_COMBO);
    ASSERT_EQ(combo->GetCount(), 11u);
    EXPECT_EQ(combo->GetStringSelection(), "All Time");
    EXPECT_EQ(combo->GetString(10), "Latest 3 Year items");
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(dates->GetColumnCount(), 2);
    EXPECT_EQ(dates->GetBackgroundColour(), dates->OnGetCellBkColor(0, 0)) << "greyed out";
    EXPECT_NE(dates->OnGetCellBkColor(0, 0), *wxWHITE);

    // A real click on the radio button, as the user makes it.
    ShowExpanded();
    wxWindow* manual = Radio(IDC_MANUAL_PERIOD);
    // The click lands 8 pixels from the left edge at half the height, on the radio button itself,
    // so the mode switch runs through real mouse input.
    ClickAt(manual, wxPoint(8, manual->GetClientSize().y / 2));
    EXPECT_TRUE(Radio(IDC_MANUAL_PERIOD)->GetValue());
    // Manual mode flips all four: the combo turns off, the list, Add and Remove turn on, and the
    // cells turn white.
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(dates->OnGetCellBkColor(0, 0), *wxWHITE);

    wxWindow* predefined = Radio(IDC_PREDEFINED_PERIOD);
    ClickAt(predefined, wxPoint(8, predefined->GetClientSize().y / 2));
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false}));
}

// The same range added twice is listed once, and each new range goes to the top, so the rows read
// newest first.
TEST_F(ReportDlgPeriodTest, ARangeIsListedOnceAndTheNewestComesFirst)
{
    ChooseManual();
    AddRange("2024-01-01", "2024-01-31");
    AddRange("2024-01-01", "2024-01-31");
    EXPECT_EQ(DateRows(), (std::vector<std::string>{"2024-01-01 2024-01-31"}));
    AddRange("2024-02-01", "2024-02-29");
    AddRange("2024-01-01", "2024-02-29"); // overlapping ranges are fine
    AddRange("2024-03-10", "2024-03-10"); // one day
    EXPECT_EQ(DateRows(), (std::vector<std::string>{"2024-03-10 2024-03-10", "2024-01-01 2024-02-29",
                                                    "2024-02-01 2024-02-29", "2024-01-01 2024-01-31"}));
    wxTEST_DIALOG(Press(IDC_ADD_RANGE), ExpectDateRange("2025-01-01", "2025-01-02", ui::IDCANCEL));
    EXPECT_EQ(DateRows().size(), 4u) << "a cancelled dialog adds nothing";
}

TEST_F(ReportDlgPeriodTest, RemoveDeletesTheSelectedRowsAndSaysSoWhenThereAreNone)
{
    ChooseManual();
    wxTEST_DIALOG(Press(IDC_REMOVE_RANGE), ExpectMessage("Please select a date range to remove."));
    AddRange("2024-01-01", "2024-01-31");
    AddRange("2024-02-01", "2024-02-29");
    AddRange("2024-03-01", "2024-03-31");
    wxTEST_DIALOG(Press(IDC_REMOVE_RANGE), ExpectMessage("Please select a date range to remove."));
    EXPECT_EQ(DateRows().size(), 3u);

    // Rows 0 and 2 are selected, so only the middle row, the February range, should remain.
    SelectDateRow(0);
    SelectDateRow(2);
    Press(IDC_REMOVE_RANGE); // no message: any expected box would fail the test
    EXPECT_EQ(DateRows(), (std::vector<std::string>{"2024-02-01 2024-02-29"}));
}

// A range is still in the list and stale start dates sit in the settings, yet predefined mode
// clears both date arrays and stores the combo index 4.
TEST_F(ReportDlgPeriodTest, PredefinedModeWritesThePeriodIndexAndNoRanges)
{
    ChooseManual();
    AddRange("2024-01-01", "2024-01-31"); // ignored once predefined is chosen again
    Radio(IDC_PREDEFINED_PERIOD)->SetValue(true);
    dlg->Control<wxChoice>(IDC_PERIOD_COMBO)->SetSelection(4);
    app.m_taskInfo.m_timePeriod.m_arrStartDates.Add("stale");

    // Format 1 is HTML, and the name chosen in the save dialog, Report in the temp folder, gets
    // .html added.
    wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(1), ExpectSaveDialog(kHtmlFilter, wxFileName::GetTempDir() + "/Report"));
    const CTaskInfo& settings = app.m_taskInfo;
    EXPECT_EQ(Strings(settings.m_arrFolderPaths), kAllFolders);
    EXPECT_EQ(settings.m_arrStoreIds.size(), kAllFolders.size());
    EXPECT_EQ(settings.m_arrEntryIds.size(), kAllFolders.size());
    // Entry ids are written in the order of the dialog's selected folders; index 2 is
    // Mailbox\Inbox\Projects\2024\.
    EXPECT_EQ(settings.m_arrEntryIds[2], dlg->Folders().GetSelectedFolders().entryIds[2]);
    EXPECT_EQ(settings.m_timePeriod.m_bUsePredefined, 1);
    EXPECT_EQ(settings.m_timePeriod.m_nPeriod, 4);
    EXPECT_TRUE(settings.m_timePeriod.m_arrStartDates.empty());
    EXPECT_TRUE(settings.m_timePeriod.m_arrEndDates.empty());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].path, (wxFileName::GetTempDir() + "/Report.html").utf8_string());
    EXPECT_TRUE(launches[0].isHtml);
}

// Manual mode still writes the combo index as it stands, 2 here. The ranges follow the list order,
// which is newest first, so February comes before January.
TEST_F(ReportDlgPeriodTest, ManualModeWritesTheRangesInListOrderAndTheComboAsItStands)
{
    dlg->Control<wxChoice>(IDC_PERIOD_COMBO)->SetSelection(2);
    ChooseManual();
    AddRange("2024-01-01", "2024-01-31");
    AddRange("2024-02-01", "2024-02-29");
    const wxString book = wxFileName::GetTempDir() + "/Book1";
    // Format 0 is the workbook, and the chosen name Book1 gets .xlsx appended.
    wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(0), ExpectSaveDialog(kExcelFilter, book));
    const CTimePeriod& period = app.m_taskInfo.m_timePeriod;
    EXPECT_EQ(period.m_bUsePredefined, 0);
    EXPECT_EQ(period.m_nPeriod, 2);
    EXPECT_EQ(Strings(period.m_arrStartDates), (std::vector<std::string>{"2024-02-01", "2024-01-01"}));
    EXPECT_EQ(Strings(period.m_arrEndDates), (std::vector<std::string>{"2024-02-29", "2024-01-31"}));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].path, (book + ".xlsx").utf8_string()) << "the workbook's ending is settled here";
    EXPECT_FALSE(launches[0].isHtml);

    // The dialog is as it was and can run the next report.
    EXPECT_EQ(Rows(), kAllFolders);
    EXPECT_EQ(DateRows().size(), 2u);
    // A second run on the same dialog, this time as HTML with the same name, launches again.
    wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(1), ExpectSaveDialog(kHtmlFilter, book));
    EXPECT_EQ(launches.size(), 2u);
}

TEST_F(ReportDlgPeriodTest, GenerateRefusesWithoutFoldersOrRangesAndStopsWhenAQuestionIsCancelled)
{
    // Settings from an earlier report, to see what a refusal leaves.
    app.m_taskInfo.m_arrFolderPaths.Add("Earlier\\");
    // Pump lets the posted list update run, so the selected list is empty before Generate is
    // pressed.
    Press(IDC_UNSELECT_ALL);
    Pump(3);
    wxTEST_DIALOG(Press(ui::IDOK), ExpectMessage("Please select folder(s) to generate report."));
    Press(IDC_SELECT_ALL);
    Pump(3);
    ChooseManual();
    // With the folders back but manual mode and no ranges, Generate refuses again.
    wxTEST_DIALOG(Press(ui::IDOK), ExpectMessage("Please add date range to generate report."));
    EXPECT_EQ(Strings(app.m_taskInfo.m_arrFolderPaths), (std::vector<std::string>{"Earlier\\"}))
        << "a refusal writes nothing";

    // Format or file dialog cancelled: no report, but the settings are written already.
    AddRange("2024-01-01", "2024-01-31");
    // Cancelling the format question stops before the save dialog, yet the folder settings are
    // already written.
    wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(1, false));
    EXPECT_EQ(Strings(app.m_taskInfo.m_arrFolderPaths), kAllFolders);
    // A save dialog answered with an empty name ends the run without a launch.
    wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(0), ExpectSaveDialog(kExcelFilter, ""));
    EXPECT_TRUE(launches.empty());
}

TEST(ReportDlgPaths, HtmlGetsItsExtensionUnlessTheLastDotStartsHtml)
{
    const struct {
        const char* chosen;
        const char* path;
    } cases[] = {
        {"/tmp/Report.Html", "/tmp/Report.Html"},
        {"/tmp/report.HTML", "/tmp/report.HTML"},
        {"/tmp/Report", "/tmp/Report.html"},
        {"/tmp/report.htm", "/tmp/report.htm.html"},
        {"/tmp/a.b/Report", "/tmp/a.b/Report.html"},
        {"/tmp/report.html.bak", "/tmp/report.html.bak.html"},
        {"/tmp/.html", "/tmp/.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CReportDlg::MakeHtmlPath(c.chosen), c.path) << c.chosen;
}

TEST_F(ReportDlgTest, HtmlPathThroughTheSaveDialog)
{
    // The same rule through the save dialog: the dot in the a.b folder must not count as the
    // file's ending.
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.File("a.b"));
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(1), ExpectSaveDialog(kHtmlFilter, folder + "/Report"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].path, (folder + "/Report.html").utf8_string()) << "a dot in a folder name does not count";
}

// The question before a file is replaced names the file the report will write: the chosen name
// with its ending. No shows the save dialog again; Yes goes on with that name.
TEST_F(ReportDlgTest, ReplaceQuestionNamesTheFileThatWillBeWritten)
{
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.File(""));
    WriteBytes(dir.File("Book1.xlsx"), "old");
    WriteBytes(dir.File("Report.html"), "old");
    // Each case gives the format index, the save dialog's filter, the name typed in, and the file
    // the report would write; "Book1.xls" becomes "Book1.xlsx".
    const struct {
        int format;
        const wxString& filter;
        const char* chosen;
        const char* written;
    } cases[] = {
        {0, kExcelFilter, "Book1", "Book1.xlsx"},
        {0, kExcelFilter, "Book1.xls", "Book1.xlsx"},
        {0, kExcelFilter, "Book1.xlsx", "Book1.xlsx"},
        {1, kHtmlFilter, "Report", "Report.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        launches.clear();
        const wxString question = wxString(c.written) + " already exists.\nDo you want to replace it?";
        // First No: the save dialog opens again, expected with the written name, and an empty
        // answer cancels the run.
        wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(c.format), ExpectSaveDialog(c.filter, folder + c.chosen),
                      ExpectMessage(question, wxID_NO), ExpectSaveDialog(c.filter, "", c.written));
        EXPECT_TRUE(launches.empty()) << "No, then Cancel: no report";
        // Then Yes: the run goes on and launches with the existing file's path.
        wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(c.format), ExpectSaveDialog(c.filter, folder + c.chosen),
                      ExpectMessage(question, wxID_YES));
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].path, (folder + c.written).utf8_string());
    }

    // A name that no file has yet goes on without a question.
    launches.clear();
    wxTEST_DIALOG(Press(ui::IDOK), ExpectFormat(0), ExpectSaveDialog(kExcelFilter, folder + "Book2"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].path, (folder + "Book2.xlsx").utf8_string());
}

// Exit, the close box and Esc all lead to the same question. No keeps the return code at 0, and
// Yes ends the dialog with IDCANCEL.
TEST_F(ReportDlgTest, ClosingAsksFirstAndOnlyYesEndsTheDialog)
{
    const struct {
        const char* what;
        void (*act)(CReportDlg&);
    } ways[] = {
        {"Exit", [](CReportDlg& d) { PressButton(d.FindWindow(ui::IDCANCEL)); }},
        {"close box", [](CReportDlg& d) { d.Close(); }},
        {"Esc",
         [](CReportDlg& d) {
             // Esc is sent as a char-hook key event on the dialog, the event that carries a key to
             // the dialog first.
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(&d);
             d.ProcessWindowEvent(key);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // The return code is reset before each way, so a leftover IDCANCEL from the previous way
        // cannot pass the No check.
        dlg->SetReturnCode(0);
        wxTEST_DIALOG(way.act(*dlg), ExpectCloseQuestion(wxID_NO));
        EXPECT_EQ(dlg->GetReturnCode(), 0) << "No keeps it open";
        wxTEST_DIALOG(way.act(*dlg), ExpectCloseQuestion(wxID_YES));
        EXPECT_EQ(dlg->GetReturnCode(), ui::IDCANCEL);
    }
}

TEST_F(ReportDlgTest, CaptionIconAndTooltips)
{
    EXPECT_EQ(dlg->GetTitle(), "Pelmarine");
    EXPECT_TRUE(dlg->GetIcon().IsOk());
    const struct {
        int id;
        const char* tip;
    } tips[] = {
        {ui::IDOK, "Generate report for selected folder(s)"},
        {ui::IDCANCEL, "Exit"},
        {IDC_ABOUT, "About Pelmarine"},
        {IDC_SELECT_ALL, "Select all folders"},
        {IDC_UNSELECT_ALL, "Unselect all folders"},
        {IDC_ADD_RANGE, "Add date range"},
        {IDC_REMOVE_RANGE, "Remove date range"},
    };
    for (const auto& t : tips)
        EXPECT_EQ(dlg->FindWindow(t.id)->GetToolTipText(), t.tip) << t.id;
    // The four small list buttons each carry a bitmap besides their tooltip.
    for (int id : {IDC_SELECT_ALL, IDC_UNSELECT_ALL, IDC_ADD_RANGE, IDC_REMOVE_RANGE})
        EXPECT_TRUE(dlg->Control<wxButton>(id)->GetBitmap().IsOk()) << id;
}

TEST_F(ReportDlgTest, AboutRunsTheAboutBox)
{
    wxTEST_DIALOG(Press(IDC_ABOUT), ExpectAbout());
}

TEST(ReportDlgBanner, TheStripLiesStrictlyInsideItsBounds)
{
    // With a 700 by 600 client the strip is open on every side, covering 130 < x < 640 and 2 < y <
    // 50. So 130 and 640 on x and 2 and 50 on y are off, while (131,3) and (639,49) are on.
    const wxSize client(700, 600);
    const struct {
        wxPoint at;
        bool on;
    } cases[] = {
        {{131, 3}, true},   {{130, 20}, false}, {{639, 49}, true}, {{640, 20}, false},
        {{300, 2}, false},  {{300, 50}, false}, {{300, 30}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CReportDlg::IsOnBannerStrip(client, c.at), c.on) << c.at.x << "," << c.at.y;
}

TEST_F(ReportDlgTest, TheBannerStripShowsTheHandAndOpensTheProductPage)
{
    std::vector<std::string> opened;
    // The shell's open call is replaced by a recorder, so a click collects its target instead of
    // opening it.
    shell::ScopedOpenRecorder recorder([&opened](const std::string& target) { opened.push_back(target); });
    ShowExpanded();
    wxWindow* banner = nullptr;
    // The banner is the static bitmap placed at the dialog's origin.
    for (wxWindow* child : dlg->GetChildren())
        if (child->GetPosition() == wxPoint(0, 0) && dynamic_cast<wxStaticBitmap*>(child))
            banner = child;
    ASSERT_NE(banner, nullptr);
    // The banner is a picture on the dialog: whichever of the two the pointer events reach
    // shows the shape.
    auto PointerShape = [&]() { return banner->GetCursor().IsOk() ? banner->GetCursor() : dlg->GetCursor(); };

    // (200,25) lies on the strip; (100,25) lies left of it, since x must be above 130.
    MoveMouseTo(dlg.get(), wxPoint(200, 25));
    EXPECT_TRUE(PointerShape().IsSameAs(CReportDlg::BannerCursor()));
    ClickAt(dlg.get(), wxPoint(200, 25));
    EXPECT_EQ(opened, std::vector<std::string>{kProductPage.utf8_string()});

    MoveMouseTo(dlg.get(), wxPoint(100, 25));
    EXPECT_FALSE(PointerShape().IsOk()) << "off the strip: the usual pointer";
    ClickAt(dlg.get(), wxPoint(100, 25));
    // Off the strip a click opens nothing, so the count stays at the one open from before.
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
