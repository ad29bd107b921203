// The wizard's period page, its last: the main dialog's period controls on the page, Finish in
// both modes, the refusal of manual mode without a range, and Back.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>

#include "app/period_controls.h"
#include "tests/app/dialog_expectations.h"
#include "tests/tasks/new_task_wizard.h"

namespace {

using RowList = std::vector<std::string>;

class PeriodPageTest : public NewTaskWizardTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first and fills the earlier pages; GoToPeriod then walks
        // the wizard to the period page.
        NewTaskWizardTest::SetUp();
        GoToPeriod();
        dates = periodPage.Control<wxListCtrl>(IDC_WIZARD_DATE_LIST);
        // What an earlier task left in the record.
        CTimePeriod& period = app.m_taskInfo.m_timePeriod;
        // Manual mode, period 9 and one range: a store replaces these values, while a refusal or
        // Back leaves 9 and "2000-01-01" in place.
        period.m_bUsePredefined = 0;
        period.m_nPeriod = 9;
        period.m_arrStartDates.Add("2000-01-01");
        period.m_arrEndDates.Add("2000-01-02");
    }

    void ClickOn(int id)
    {
        wxWindow* control = periodPage.GetWindow()->FindWindow(id);
        // A real mouse click rather than SetValue, so the page's own click handling switches the
        // enabled controls.
        ClickAt(control, wxPoint(8, control->GetClientSize().y / 2));
    }

    void AddRange(const char* start, const char* end)
    {
        // Add opens a date-range dialog, which wxTEST_DIALOG fills with the given start and end.
        wxTEST_DIALOG(PressButton(periodPage.GetWindow()->FindWindow(IDC_WIZARD_ADD_RANGE)),
                      ExpectDateRange(start, end));
    }

    RowList DateRows() const
    {
        RowList rows;
        for (long row = 0; row < dates->GetItemCount(); ++row)
            rows.push_back((dates->GetItemText(row, 0) + " " + dates->GetItemText(row, 1)).utf8_string());
        return rows;
    }

    std::vector<bool> Enabled() const
    {
        std::vector<bool> enabled;
        // The flags come in this order: period choice, date list, Add, Remove.
        for (int id : {IDC_PERIOD_COMBO, IDC_WIZARD_DATE_LIST, IDC_WIZARD_ADD_RANGE, IDC_WIZARD_REMOVE_RANGE})
            enabled.push_back(periodPage.GetWindow()->FindWindow(id)->IsEnabled());
        return enabled;
    }

    const CTimePeriod& Stored() const { return app.m_taskInfo.m_timePeriod; }

    wxListCtrl* dates = nullptr;
};

TEST_F(PeriodPageTest, StartsPredefinedWithAllTimeAndOffersBackAndFinish)
{
    EXPECT_EQ(OfferedButtons(sheet), "Back Finish");
    EXPECT_TRUE(periodPage.Control<wxRadioButton>(IDC_PREDEFINED_PERIOD)->GetValue());
    auto* periods = periodPage.Control<wxChoice>(IDC_PERIOD_COMBO);
    // The choice starts on "All Time" with 11 entries, even though the record holds period 9.
    EXPECT_EQ(periods->GetStringSelection(), "All Time") << "not the record's period";
    EXPECT_EQ(periods->GetCount(), 11u);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false}));
    ASSERT_EQ(dates->GetColumnCount(), 2);
    wxListItem column;
    dates->GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "Start date");
    EXPECT_EQ(dates->GetColumnWidth(0), 200) << "wider than the main dialog's";
    EXPECT_GE(dates->GetColumnWidth(1), 200) << "the last column fills the list";
    EXPECT_EQ(periodPage.GetWindow()->FindWindow(IDC_WIZARD_ADD_RANGE)->GetToolTipText(), "Add date range");
    EXPECT_EQ(periodPage.GetWindow()->FindWindow(IDC_WIZARD_REMOVE_RANGE)->GetToolTipText(), "Remove date range");

    ClickOn(IDC_MANUAL_PERIOD);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true, true}));
    ClickOn(IDC_PREDEFINED_PERIOD);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(PeriodPageTest, FinishInPredefinedModeStoresTheIndexAndNoRangesWhateverTheListHolds)
{
    // A range is listed in manual mode before the switch back, to show that predefined Finish
    // stores index 4 and empties both date arrays whatever the list holds.
    ClickOn(IDC_MANUAL_PERIOD);
    AddRange("2024-01-01", "2024-01-31");
    ClickOn(IDC_PREDEFINED_PERIOD);
    periodPage.Control<wxChoice>(IDC_PERIOD_COMBO)->SetSelection(4); // "Latest 1 month items"
    EXPECT_NO_MESSAGE(Press(sheet, ui::ID_WIZFINISH));
    EXPECT_EQ(sheet.GetReturnCode(), ui::ID_WIZFINISH);
    EXPECT_EQ(Stored().m_bUsePredefined, 1);
    EXPECT_EQ(Stored().m_nPeriod, 4);
    EXPECT_TRUE(Stored().m_arrStartDates.empty());
    EXPECT_TRUE(Stored().m_arrEndDates.empty());
}

TEST_F(PeriodPageTest, FinishInManualModeStoresTheRangesNewestFirstAndTheListsIndex)
{
    // Index 2 is chosen before the switch to manual, and the test shows it is still stored next to
    // m_bUsePredefined 0.
    periodPage.Control<wxChoice>(IDC_PERIOD_COMBO)->SetSelection(2);
    ClickOn(IDC_MANUAL_PERIOD);
    AddRange("2024-01-01", "2024-01-31");
    AddRange("2024-02-01", "2024-02-29");
    AddRange("2024-03-10", "2024-03-10"); // one day
    // A new range goes to the top of the list, and an exact repeat is dropped. The list therefore
    // reads 02-01/02-28, 03-10/03-10, 02-01/02-29, 01-01/01-31, and the stored arrays keep that
    // order.
    AddRange("2024-02-01", "2024-02-29"); // listed already: left out
    AddRange("2024-02-01", "2024-02-28"); // the same start with another end is another range
    EXPECT_EQ(DateRows(), (RowList{"2024-02-01 2024-02-28", "2024-03-10 2024-03-10", "2024-02-01 2024-02-29",
                                   "2024-01-01 2024-01-31"}));
    EXPECT_NO_MESSAGE(Press(sheet, ui::ID_WIZFINISH));
    EXPECT_EQ(sheet.GetReturnCode(), ui::ID_WIZFINISH);
    EXPECT_EQ(Stored().m_bUsePredefined, 0);
    EXPECT_EQ(Stored().m_nPeriod, 2);
    EXPECT_EQ(Strings(Stored().m_arrStartDates), (RowList{"2024-02-01", "2024-03-10", "2024-02-01", "2024-01-01"}));
    EXPECT_EQ(Strings(Stored().m_arrEndDates), (RowList{"2024-02-28", "2024-03-10", "2024-02-29", "2024-01-31"}));
}

TEST_F(PeriodPageTest, ManualModeWithoutARangeIsRefusedAndTheRecordKeepsItsPeriod)
{
    ClickOn(IDC_MANUAL_PERIOD);
    wxTEST_DIALOG(Press(sheet, ui::ID_WIZFINISH), ExpectMessage("Please add date range to search duplicates."));
    // A return code of 0 with the sheet still shown means the refused Finish did not end the
    // wizard.
    EXPECT_EQ(sheet.GetReturnCode(), 0);
    EXPECT_TRUE(sheet.IsShown());
    EXPECT_EQ(sheet.GetActivePage(), &periodPage);
    EXPECT_EQ(Stored().m_nPeriod, 9);
    EXPECT_EQ(Strings(Stored().m_arrStartDates), RowList{"2000-01-01"});

    // Next, which a sheet may press though the page offers none, refuses the same way.
    wxTEST_DIALOG(sheet.PressButton(ui::PSBTN_NEXT), ExpectMessage("Please add date range to search duplicates."));
    EXPECT_EQ(sheet.GetActivePage(), &periodPage);
}

TEST_F(PeriodPageTest, RemoveDeletesTheSelectedRowsAndSaysSoWhenThereAreNone)
{
    ClickOn(IDC_MANUAL_PERIOD);
    wxWindow* remove = periodPage.GetWindow()->FindWindow(IDC_WIZARD_REMOVE_RANGE);
    // Remove with no row selected gives a message. After three adds the list is March, February,
    // January, so selecting rows 0 and 2 removes March and January and leaves February.
    wxTEST_DIALOG(PressButton(remove), ExpectMessage("Please select a date range to remove."));
    AddRange("2024-01-01", "2024-01-31");
    AddRange("2024-02-01", "2024-02-29");
    AddRange("2024-03-01", "2024-03-31");
    dates->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    dates->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_NO_MESSAGE(PressButton(remove));
    EXPECT_EQ(DateRows(), RowList{"2024-02-01 2024-02-29"});
}

TEST_F(PeriodPageTest, BackReturnsToTheFolderPageStoringNothingAndThePageKeepsItsRows)
{
    ClickOn(IDC_MANUAL_PERIOD);
    AddRange("2024-01-01", "2024-01-31");
    // Back stores nothing, which is why period 9 and the old range remain.
    Press(sheet, ui::ID_WIZBACK);
    EXPECT_EQ(sheet.GetActivePage(), &folderPage);
    EXPECT_EQ(OfferedButtons(sheet), "Back Next");
    EXPECT_EQ(Stored().m_nPeriod, 9);
    EXPECT_EQ(Strings(Stored().m_arrStartDates), RowList{"2000-01-01"});

    Press(sheet, ui::ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActivePage(), &periodPage);
    // Coming back through Next finds manual mode and the added row kept by the page itself.
    EXPECT_TRUE(periodPage.Control<wxRadioButton>(IDC_MANUAL_PERIOD)->GetValue());
    EXPECT_EQ(DateRows(), RowList{"2024-01-01 2024-01-31"});
}

TEST_F(PeriodPageTest, AWholeRunLeavesTheTaskInTheRecord)
{
    // Finish straight from the period page stores its defaults, predefined and period 0; the
    // search mode set here stays 0, and the action page is never initialised.
    app.m_taskInfo.m_nSearchMode = 0;
    EXPECT_NO_MESSAGE(Press(sheet, ui::ID_WIZFINISH));
    const CTaskInfo& task = app.m_taskInfo;
    EXPECT_EQ(task.m_strTaskName, "Weekly");
    EXPECT_EQ(task.m_strTaskDescription, "Weekly duplicates");
    EXPECT_EQ(Strings(task.m_arrFolderPaths), kAllFolders);
    EXPECT_EQ(task.m_timePeriod.m_bUsePredefined, 1);
    EXPECT_EQ(task.m_timePeriod.m_nPeriod, 0);
    EXPECT_EQ(task.m_nSearchMode, 0) << "unchanged";
    EXPECT_FALSE(actionPage.IsInitialised()) << "the wizard ends before the last three pages";
}

} // namespace
