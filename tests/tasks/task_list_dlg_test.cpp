// The task list dialog's commands, with stand-ins for the windows it opens.
#include "tests/tasks/task_list_fixture.h"

#include "tests/support/screenshot.h"

namespace {

// Rows read "NAME|description" with the name upper-cased; the listing runs a, b, c, so the rows
// run c, b, a.
TEST_F(TaskListDlgTest, ListsTasksInReverseListingOrderInCapitals)
{
    WriteTask("a.QRVB", "alpha", "first");
    WriteTask("b.QRVB", "Beta two", "");
    WriteTask("c.QRVB", "gamma", "third");
    WriteBytes((taskFolder / "d.QRVB").string(), ""); // names no task: not listed
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"GAMMA|third", "BETA TWO|", "ALPHA|first"}));
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    ASSERT_EQ(dlg->TaskList().GetColumnCount(), 2);
    dlg->TaskList().GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "Task Name");
    EXPECT_EQ(dlg->GetTitle(), "Dovrelle");
}

TEST_F(TaskListDlgTest, AnEmptyOrMissingFolderOffersANewTask)
{
    // An empty task folder and a removed one must lead to the same question, and each answer is
    // tried with each.
    for (const bool missing : {false, true}) {
        for (const int answer : {wxID_NO, wxID_YES}) {
            SCOPED_TRACE(testing::Message() << "missing " << missing << " answer " << answer);
            // The folder is removed again before the later runs; remove_all on a folder already
            // gone is no error.
            if (missing)
                fs::remove_all(taskFolder);
            // The counters are cleared per run so each expectation counts only this run's wizard;
            // with wizardFinishes false even a Yes saves nothing, which keeps the list empty.
            wizardRuns = 0;
            wizardFinishes = false;
            Make();
            // The question is expected while events are pumped after Make, not during
            // construction.
            wxTEST_DIALOG(Pump(), ExpectMessage(kNoTask, answer));
            EXPECT_EQ(wizardRuns, answer == wxID_YES ? 1 : 0);
            EXPECT_TRUE(Rows().empty());
        }
    }
}

TEST_F(TaskListDlgTest, ClickLoadsTheTaskAndShowsItsSummary)
{
    WriteTask("a.QRVB", "alpha", "first", "Mailbox\\Inbox\\");
    WriteTask("b.QRVB", "beta", "second", "Archive\\Sent Items\\");
    Open();
    info.m_action.m_nAction = 4; // left over from an earlier task: the click resets it
    // Row 1 is alpha because rows run in reverse listing order; the non-zero action set above
    // shows the click clears it before loading.
    ClickRow(1);
    EXPECT_EQ(dlg->GetSelectionMark(), 1);
    EXPECT_EQ(info.m_strTaskName, "alpha");
    EXPECT_EQ(info.m_action.m_nAction, 0);
    ASSERT_EQ(info.m_arrFolderPaths.size(), 1u);
    EXPECT_EQ(info.m_arrFolderPaths[0], "Mailbox\\Inbox\\");
    // The details box holds exactly the loaded record's summary.
    EXPECT_EQ(dlg->Details().GetValue(), info.FormatSummary());
    EXPECT_TRUE(dlg->Details().GetValue().Contains("alpha"));

    // Empty space: nothing is selected; the record is reset, the summary stays.
    const wxString summary = dlg->Details().GetValue();
    ClickRow(-1);
    EXPECT_EQ(dlg->GetSelectionMark(), -1);
    // A fresh record with only the data folder copied is what the reset must leave, compared
    // through Describe so every field counts.
    CTaskInfo reset;
    reset.m_strDataFolder = info.m_strDataFolder;
    EXPECT_EQ(Describe(info), Describe(reset));
    EXPECT_EQ(dlg->Details().GetValue(), summary);
}

TEST_F(TaskListDlgTest, AddFinishedSavesOneFileAndListsItAddCancelledChangesNothing)
{
    WriteTask("a.QRVB", "alpha", "first");
    Open();
    ClickRow(0);
    const wxString summary = dlg->Details().GetValue();

    // A wizard that does not finish leaves no file and no message, and keeps the list and the
    // summary as they were.
    wizardFinishes = false;
    Press(IDC_ADD_TASK); // no message
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(TaskFiles(), std::vector<std::string>{"a.QRVB"});
    EXPECT_EQ(Rows(), std::vector<std::string>{"ALPHA|first"});
    EXPECT_EQ(dlg->Details().GetValue(), summary);

    wizardFinishes = true;
    // The File menu's Add Task runs the same command; finishing saves taskInfo.QRVB, puts the new
    // task first and empties the summary.
    wxTEST_DIALOG(Choose(0, "&Add Task"), ExpectMessage(kCreated));
    EXPECT_EQ(wizardRuns, 2);
    EXPECT_EQ(TaskFiles(), (std::vector<std::string>{"a.QRVB", "taskInfo.QRVB"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"WEEKLY|every week", "ALPHA|first"}));
    EXPECT_EQ(dlg->Details().GetValue(), "");
}

TEST_F(TaskListDlgTest, ATaskThatCannotBeSavedIsReportedWithFolderAndReason)
{
    fs::remove_all(taskFolder);
    Make();
    // After Yes the wizard runs, and saving into the missing folder is reported with the folder
    // path and the system's reason text.
    wxTEST_DIALOG(Pump(), ExpectMessage(kNoTask, wxID_YES),
                  ExpectMessageWith({"could not be saved", U8(info.GetTaskFolder()), "No such file or directory"}));
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_FALSE(fs::exists(taskFolder)) << "the task folder is never created";
}

TEST_F(TaskListDlgTest, ModifyAddsAFileBesideTheOldOne)
{
    WriteTask("a.QRVB", "alpha", "first");
    Open();
    // Without a selection Modify only warns and never opens the sheet.
    wxTEST_DIALOG(Press(IDC_MODIFY_TASK), ExpectMessage("Select the task."));
    EXPECT_EQ(sheetRuns, 0);

    ClickRow(0);
    const wxString summary = dlg->Details().GetValue();
    // A sheet closed without OK leaves the task files untouched.
    sheetOk = false;
    Press(IDC_MODIFY_TASK); // no message
    EXPECT_EQ(TaskFiles(), std::vector<std::string>{"a.QRVB"});

    ClickRow(0);
    sheetOk = true;
    Press(IDC_MODIFY_TASK); // no message
    EXPECT_EQ(sheetRuns, 2);
    // The changed record is saved as a new file, taskInfo.QRVB, while a.QRVB stays, so two ALPHA
    // rows follow; sheetRuns counts both openings.
    EXPECT_EQ(TaskFiles(), (std::vector<std::string>{"a.QRVB", "taskInfo.QRVB"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ALPHA|changed", "ALPHA|first"}));
    EXPECT_EQ(dlg->Details().GetValue(), summary);
}

TEST_F(TaskListDlgTest, RemoveAsksAndDeletesOnlyOnYes)
{
    WriteTask("a.QRVB", "alpha", "first");
    WriteTask("b.QRVB", "beta", "second");
    Open();
    // Remove with nothing selected only warns.
    wxTEST_DIALOG(Press(IDC_REMOVE_TASK), ExpectMessage("Please select a task to remove."));

    ClickRow(1); // alpha
    // No keeps both files, yet the summary is emptied and the list refilled whatever the answer.
    wxTEST_DIALOG(Press(IDC_REMOVE_TASK), ExpectMessage("Do you want to remove the selected task?", wxID_NO));
    EXPECT_EQ(TaskFiles(), (std::vector<std::string>{"a.QRVB", "b.QRVB"}));
    EXPECT_EQ(dlg->Details().GetValue(), "") << "emptied whatever the answer";
    EXPECT_EQ(dlg->GetSelectionMark(), -1) << "the list was filled again";

    ClickRow(1);
    // The menu's Remove Task asks the same question; Yes deletes alpha's a.QRVB and leaves only
    // beta.
    wxTEST_DIALOG(Choose(0, "&Remove Task"), ExpectMessage("Do you want to remove the selected task?", wxID_YES));
    EXPECT_EQ(TaskFiles(), std::vector<std::string>{"b.QRVB"});
    EXPECT_EQ(Rows(), std::vector<std::string>{"BETA|second"});
}

// Two files of one name are two rows, and each row keeps to its own file: click, run, export and
// remove never reach the other task.
TEST_F(TaskListDlgTest, TwoFilesOfOneNameAreTwoRowsEachWithItsOwnFile)
{
    WriteTask("a.QRVB", "Same", "first", "First\\Inbox\\");
    WriteTask("b.QRVB", "SAME", "second", "Second\\Inbox\\");
    Open();
    // Both names upper-case to SAME, and reverse listing order puts b.QRVB first.
    ASSERT_EQ(Rows(), (std::vector<std::string>{"SAME|second", "SAME|first"}));
    const struct {
        long row;
        const char* file;
        const char* folder;
    } rows[] = {{0, "b.QRVB", "Second\\Inbox\\"}, {1, "a.QRVB", "First\\Inbox\\"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        // Each click must load that row's own file, told apart by the folder path WriteTask put
        // into it.
        ClickRow(r.row);
        ASSERT_EQ(info.m_arrFolderPaths.size(), 1u);
        EXPECT_EQ(info.m_arrFolderPaths[0], r.folder);
        EXPECT_TRUE(dlg->Details().GetValue().Contains(r.folder));

        reports.clear();
        // The save dialog is answered with a path; the reported record must equal a fresh load of
        // the row's file.
        wxTEST_DIALOG(Press(IDC_RUN_TASK), ExpectFile("/tmp/out/report"));
        ASSERT_EQ(reports.size(), 1u);
        CTaskInfo loaded;
        loaded.LoadTaskFile(TaskPath(r.file));
        EXPECT_EQ(reports[0].record, Describe(loaded)) << "the run reports on the row's own task";

        // A new target per row, so the export must leave exactly that row's file name there.
        TempDir target;
        {
            ChooseFolder choose(wxString::FromUTF8(target.File("")));
            Press(IDC_EXPORT_TASK);
        }
        EXPECT_EQ(target.Entries(), std::vector<std::string>{r.file});
    }

    ClickRow(1); // the first task's row
    // Yes deletes a.QRVB, the file behind row 1, and not b.QRVB of the same task name.
    wxTEST_DIALOG(Press(IDC_REMOVE_TASK), ExpectMessage("Do you want to remove the selected task?", wxID_YES));
    EXPECT_EQ(TaskFiles(), std::vector<std::string>{"b.QRVB"}) << "the row's own file went";
    EXPECT_EQ(Rows(), std::vector<std::string>{"SAME|second"});
}

TEST_F(TaskListDlgTest, ImportCopiesAValidFileUnderItsOwnName)
{
    WriteTask("a.QRVB", "alpha", "first");
    TempDir outside;
    const std::string valid = outside.File("valid.QRVB");
    const std::string sameName = outside.File("a.QRVB");
    const std::string invalid = outside.File("invalid.QRVB");
    const std::string emptyFirstLine = outside.File("empty.QRVB");
    // Only the first of these files carries TASK_NAME on its first line without clashing; invalid
    // has the key on its second line, emptyFirstLine has an empty first line, and sameName shares
    // a.QRVB's file name.
    WriteBytes(valid, AsciiUtf16("TASK_NAME alpha\r\nTASK_DISCRIPTION imported\r\n"));
    WriteBytes(sameName, AsciiUtf16("TASK_NAME other\r\n"));
    WriteBytes(invalid, AsciiUtf16("TASK_DISCRIPTION no name\r\nTASK_NAME late\r\n"));
    WriteBytes(emptyFirstLine, AsciiUtf16("\r\nTASK_NAME late\r\n"));
    Open();

    for (const std::string& bad : {invalid, emptyFirstLine}) {
        // A row is selected first so that the emptied summary after a refused import shows.
        ClickRow(0);
        wxTEST_DIALOG(Press(IDC_IMPORT_TASK), ExpectFile(wxString::FromUTF8(bad)),
                      ExpectMessage("File is not valid to import."));
        EXPECT_EQ(TaskFiles(), std::vector<std::string>{"a.QRVB"});
        EXPECT_EQ(dlg->Details().GetValue(), "");
    }

    // a.QRVB is taken, so the copy lands byte for byte under taskInfo.QRVB.
    wxTEST_DIALOG(Press(IDC_IMPORT_TASK), ExpectFile(wxString::FromUTF8(sameName)));
    EXPECT_EQ(ReadBytes((taskFolder / "a.QRVB").string()).find(AsciiUtf16("other")), std::string::npos)
        << "a task file of that name is never replaced";
    EXPECT_EQ(TaskFiles(), (std::vector<std::string>{"a.QRVB", "taskInfo.QRVB"})) << "the next free task file name";
    EXPECT_EQ(ReadBytes((taskFolder / "taskInfo.QRVB").string()), ReadBytes(sameName));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"OTHER|", "ALPHA|first"}));

    // valid.QRVB is free and keeps its name, although alpha is already listed: a duplicate task
    // name becomes another row.
    wxTEST_DIALOG(Choose(0, "&Import Task"), ExpectFile(wxString::FromUTF8(valid)));
    EXPECT_EQ(TaskFiles(), (std::vector<std::string>{"a.QRVB", "taskInfo.QRVB", "valid.QRVB"}));
    EXPECT_EQ(ReadBytes((taskFolder / "valid.QRVB").string()), ReadBytes(valid));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ALPHA|imported", "OTHER|", "ALPHA|first"})) << "a name already listed";

    // Cancelling the file dialog copies nothing.
    wxTEST_DIALOG(Press(IDC_IMPORT_TASK), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_EQ(TaskFiles().size(), 3u);
}

// Saved tasks all carry one of a few file names: importing one that was saved elsewhere is the
// usual case, and it gets the next free name of that form.
TEST_F(TaskListDlgTest, ImportOfATakenTaskFileNameTakesTheNextFreeOne)
{
    // With taskInfo.QRVB and 0taskInfo.QRVB both taken, the import goes to 1taskInfo.QRVB, a
    // leading number before the saved file name.
    WriteTask("taskInfo.QRVB", "here", "kept");
    WriteTask("0taskInfo.QRVB", "here too", "kept");
    TempDir outside;
    const std::string saved = outside.File("taskInfo.QRVB");
    WriteBytes(saved, AsciiUtf16("TASK_NAME from elsewhere\r\n"));
    Open();
    wxTEST_DIALOG(Press(IDC_IMPORT_TASK), ExpectFile(wxString::FromUTF8(saved)));
    EXPECT_EQ(TaskFiles(), (std::vector<std::string>{"0taskInfo.QRVB", "1taskInfo.QRVB", "taskInfo.QRVB"}));
    EXPECT_EQ(ReadBytes((taskFolder / "1taskInfo.QRVB").string()), ReadBytes(saved));
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(TaskListDlgTest, ImportThatCannotBeSavedSaysWhy)
{
    WriteTask("a.QRVB", "alpha", "first");
    TempDir outside;
    const std::string picked = outside.File("b.QRVB");
    WriteBytes(picked, AsciiUtf16("TASK_NAME beta\r\n"));
    Open();
    fs::remove_all(taskFolder); // gone since the list was filled
    // Copying into the removed folder fails; the message names the folder and the system's reason,
    // and the folder is not made again.
    wxTEST_DIALOG(Press(IDC_IMPORT_TASK), ExpectFile(wxString::FromUTF8(picked)),
                  ExpectMessageWith({"could not be imported", U8(info.GetTaskFolder()), "No such file or directory"}));
    EXPECT_FALSE(fs::exists(taskFolder));
}

// Exporting two tasks of one file name into one folder must not lose the first export unasked.
TEST_F(TaskListDlgTest, ExportCopiesTheTaskFileAndAsksBeforeReplacingOneOfItsName)
{
    WriteTask("a.QRVB", "alpha", "first");
    TempDir target;
    Open();
    // Export without a selection only warns.
    wxTEST_DIALOG(Press(IDC_EXPORT_TASK), ExpectMessage("Please select a task to export."));

    ClickRow(0);
    {
        ChooseFolder choose(wxString::FromUTF8(target.File("")));
        Press(IDC_EXPORT_TASK); // nothing of that name there: nothing asked
    }
    const std::string first = ReadBytes((taskFolder / "a.QRVB").string());
    EXPECT_EQ(ReadBytes(target.File("a.QRVB")), first);

    // The task file changes after the first export, so the contents tell which copy the target
    // holds.
    WriteTask("a.QRVB", "alpha", "edited since");
    const std::string edited = ReadBytes((taskFolder / "a.QRVB").string());
    // The first choose below passes the target without its trailing slash, and the question must
    // still come for that same folder.
    const wxString question = "a.QRVB already exists.\nDo you want to replace it?";
    {
        // No leaves the earlier export as it was and says nothing more.
        ChooseFolder choose(wxString::FromUTF8(target.File("")).BeforeLast('/'));
        wxTEST_DIALOG(Choose(0, "&Export Task"), ExpectMessage(question, wxID_NO));
    }
    EXPECT_EQ(ReadBytes(target.File("a.QRVB")), first);
    {
        ChooseFolder choose(wxString::FromUTF8(target.File("")));
        // Yes replaces the earlier copy with the edited file, leaving one entry in the target and
        // the task folder as it was.
        wxTEST_DIALOG(Press(IDC_EXPORT_TASK), ExpectMessage(question, wxID_YES));
    }
    EXPECT_EQ(target.Entries(), std::vector<std::string>{"a.QRVB"});
    EXPECT_EQ(ReadBytes(target.File("a.QRVB")), edited);
    EXPECT_EQ(TaskFiles(), std::vector<std::string>{"a.QRVB"});
}

TEST_F(TaskListDlgTest, RunLoadsTheSelectedTaskAndReportsOnItAsAWorkbook)
{
    WriteTask("a.QRVB", "alpha", "first");
    Open();
    info.m_strTaskName = "left over";
    // Run with no selection resets the record before warning.
    wxTEST_DIALOG(Press(IDC_RUN_TASK), ExpectMessage("Please select a task to run."));
    EXPECT_EQ(info.m_strTaskName, "") << "reset before the message";

    ClickRow(0);
    // The record is cleared so that the name seen after the cancelled save dialog proves the run
    // loaded the file itself.
    info.Reset(); // the run loads the task again
    // Cancelling the save dialog makes no report, though the task is loaded by then.
    wxTEST_DIALOG(Press(IDC_RUN_TASK), ExpectFile("/tmp/out/report.xlsx", wxID_CANCEL));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(info.m_strTaskName, "alpha");

    // A path given without an ending gets ".xlsx"; the report gets the upper-cased name and a
    // record equal to a fresh load.
    wxTEST_DIALOG(Press(IDC_RUN_TASK), ExpectFile("/tmp/out/report"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].path, "/tmp/out/report.xlsx") << "one workbook ending, settled before the report";
    EXPECT_EQ(reports[0].taskName, "ALPHA");
    CTaskInfo loaded;
    loaded.LoadTaskFile(TaskPath("a.QRVB"));
    EXPECT_EQ(reports[0].record, Describe(loaded));
}

TEST_F(TaskListDlgTest, CloseBoxAndMenuAskEscapeAndCloseButtonDoNot)
{
    WriteTask("a.QRVB", "alpha", "first");
    Open();
    // The close box asks; No keeps the dialog shown.
    wxTEST_DIALOG(dlg->Close(), ExpectMessage("Do you really want to close the application?", wxID_NO));
    EXPECT_TRUE(dlg->IsShown());
    // File Close asks too; Yes hides the dialog with wxID_CANCEL as its return code.
    wxTEST_DIALOG(Choose(0, "&Close"), ExpectMessage("Do you really want to close the application?", wxID_YES));
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);

    Open();
    // The Close button and Escape hide the dialog with no question expected.
    Press(IDC_CLOSE_TASK_LIST);
    EXPECT_FALSE(dlg->IsShown());
    Open();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    Pump();
    EXPECT_FALSE(dlg->IsShown());
}

TEST_F(TaskListDlgTest, HelpOpensTheHelpFileOrSaysItIsMissing)
{
    WriteTask("a.QRVB", "alpha", "first");
    std::vector<std::string> opened;
    shell::ScopedOpenRecorder recorder([&](const std::string& target) { opened.push_back(target); });
    // The help file is looked up as helpFolder followed by the file name, so the empty data folder
    // makes it missing.
    helpFolder = wxString::FromUTF8(root.string());
    Open();
    EXPECT_EQ(dlg->HelpFilePath(), helpFolder + "Dovrelle.chm");
    // A missing help file gives the message and opens nothing.
    wxTEST_DIALOG(Choose(1, "&Help"), ExpectMessage("Dovrelle.chm file not exist, please reinstall software "));
    EXPECT_TRUE(opened.empty());

    WriteBytes(root / "Dovrelle.chm", "help");
    dlg->TaskList().SetFocus();
    // F1 is sent with the list focused; once the file exists it goes to the shell opener by its
    // full path.
    wxUIActionSimulator().Char(WXK_F1);
    Pump();
    EXPECT_EQ(opened, std::vector<std::string>{(root / "Dovrelle.chm").string()});
}

TEST_F(TaskListDlgTest, MenuReadsAsDesignedAndOpensTheProductPageAndAbout)
{
    WriteTask("a.QRVB", "alpha", "first");
    std::vector<std::string> opened;
    shell::ScopedOpenRecorder recorder([&](const std::string& target) { opened.push_back(target); });
    Open();
    ui::DialogMenuBar& bar = dlg->MenuBar();
    // Two menus, File and Help, with item labels exactly as listed.
    ASSERT_EQ(bar.GetMenuCount(), 2u);
    EXPECT_EQ(bar.GetTitleButton(0)->GetLabel(), "&File");
    EXPECT_EQ(bar.GetTitleButton(1)->GetLabel(), "&Help");
    const auto texts = [&](std::size_t menu) {
        std::vector<std::string> items;
        for (const wxMenuItem* item : bar.GetMenu(menu)->GetMenuItems())
            items.push_back(U8(item->GetItemLabel()));
        return items;
    };
    EXPECT_EQ(texts(0), (std::vector<std::string>{"&Add Task", "&Remove Task", "&Import Task", "&Export Task",
                                                  "&Close"}));
    EXPECT_EQ(texts(1), (std::vector<std::string>{"&Help", "&Software homepage", "&About"}));
    // The list starts below the menu bar, so the bar hides none of it.
    EXPECT_GE(dlg->TaskList().GetPosition().y, bar.GetSize().y) << "the menu bar covers no control";

    // The homepage item hands the page address to the shell opener; About then runs CAboutDlg
    // modally.
    Choose(1, "&Software homepage");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/dovrelle"});
    wxTEST_DIALOG(Choose(1, "&About"), wxExpectDismissableModal<CAboutDlg>(wxID_OK));
}

TEST_F(TaskListDlgTest, ScreenshotWithTwoTasksAndASummary)
{
    WriteTask("a.QRVB", "Weekly clean-up", "Inbox and sent items, last week");
    WriteTask("b.QRVB", "Archive", "Whole archive store");
    Open();
    ClickRow(1);
    // Every shown child must lie wholly inside the client area, checked before any picture is
    // taken.
    for (wxWindow* child : dlg->GetChildren()) {
        if (child->IsShown()) {
            EXPECT_TRUE(wxRect(dlg->GetClientSize()).Contains(child->GetRect())) << child->GetLabel();
        }
    }
    if (ScreenshotTakenBefore())
        GTEST_SKIP() << "the picture needs a process of its own (run through ctest)";
    EXPECT_FALSE(SaveScreenshot(dlg.get(), "task_list").empty());
}

} // namespace
