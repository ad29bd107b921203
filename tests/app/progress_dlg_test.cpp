// The progress dialog running real reports on its worker thread against the memory store server:
// rows and figures, Stop with Yes and No, the confirmation closing itself, closing refused while
// the job runs, Save Report's names and file, and the layout.
#include "app/progress_dlg.h"

#include "app/report_app.h"
#include "app/stop_confirm_dlg.h"
#include "platform/com/class_registry.h"
#include "platform/excel/excel_server.h"
#include "platform/rdo/server.h"
#include "platform/shell/shell.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/report_grid.h"
#include "report/utf16_text.h"
#include "res/resource.h"
#include "tests/rdo/scoped_env.h"
#include "tests/report/report_test_files.h"
#include "tests/support/gui_actions.h"
#include "tests/support/damaged_stores.h"
#include "tests/support/held_opener.h"
#include "tests/support/memory_backend.h"
#include "tests/support/modal_expect.h"
#include "tests/support/pst_writer.h"
#include "tests/support/recorded_opens.h"
#include "tests/support/sample_stores.h"
#include "tests/support/screenshot.h"
#include "tests/support/store_builder.h"
#include "tools/runner_support.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace model;
using rdo::ObjectKind;
using Texts = std::vector<std::string>;

namespace {

const FileTime kMarch = FileTime::Utc(2024, 3, 10, 12);

// Alpha's Big folder holds kBigItems mails; the walk can be held at the one named "hold".
constexpr int kBigItems = 40;
constexpr int kHoldAt = 10; // its position, counted from 1

StoreModel Alpha()
{
    FolderModel big = Folder("Big");
    for (int i = 1; i <= kBigItems; ++i)
        big.Add(Mail(i == kHoldAt ? "hold" : "mail " + std::to_string(i)).Size(100).Dated(kMarch));
    return Store("Alpha")
        .Add(Folder("Inbox")
                 .Add(Mail("one")
                          .From("Ann", "SMTP", "ann@example.com")
                          .Read(false)
                          .Size(1000)
                          .Dated(kMarch)
                          .Attach(attach::ByValue("plan.pdf", 500))
                          .Attach(attach::Embedded(Mail("forwarded").Size(10))))
                 .Add(Mail("two <b> & co").From("Ann", "SMTP", "ann@example.com").Size(3000).Dated(kMarch))
                 .Add(Task("three").Size(100).Dated(kMarch)))
        .Add(std::move(big))
        .Add(Folder("Empty"));
}

StoreModel Beta()
{
    return Store("Beta").Add(Folder("Inbox").Add(Mail("five").Size(50).Dated(kMarch)));
}

// Rows of the fixture's folders once counted, as the store model gives them.
const Texts kInboxRow{"Alpha\\Inbox\\", "3", "4 Kb", "Email (2) , Task (1)", "2", "1", "2", "1", "Done"};
const Texts kEmptyRow{"Alpha\\Empty\\", "0", "0 Kb", "", "0", "0", "0", "0", "Done"};
const Texts kBetaRow{"Beta\\Inbox\\", "1", "50 byte", "Email (1)", "1", "0", "0", "0", "Done"};
Texts BigRow(int counted)
{
    const std::string n = std::to_string(counted);
    const int kb = (counted * 100 + 512) / 1024;
    return {"Alpha\\Big\\", n, counted * 100 <= 1024 ? std::to_string(counted * 100) + " byte" : std::to_string(kb) + " Kb",
            "Email (" + n + ")", n, "0", "0", "0", "Done"};
}

// Holds the worker where it fetches an item until the test opens it (or half a minute passes,
// so that a failing test cannot hang).
class Gate {
public:
    void Hold()
    {
        std::unique_lock lock(m_lock);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; });
    }
    bool Reached()
    {
        std::lock_guard guard(m_lock);
        return m_reached;
    }
    void Open()
    {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
};

// Save Report's folder chooser answered with a folder (cancelled when it is empty).
class ChooseFolder : public ui::ScopedFolderChooser {
public:
    explicit ChooseFolder(const std::string& folder)
        : ScopedFolderChooser([folder](const wxString& title) {
              EXPECT_EQ(title, "Select location to save Report file");
              return wxString::FromUTF8(folder);
          })
    {
    }
};

class ProgressDlgTest : public ::testing::Test {
protected:
    ProgressDlgTest() : server({Alpha(), Beta()}) {}

    ~ProgressDlgTest() override { gate.Open(); }

    // Selects folders by display path as the main dialog would, after listing the stores.
    // With problems given, what the tree fill could not list goes there instead of a message.
    void Select(const std::vector<std::string>& paths, CReportApp::StoreTreeProblems* problems = nullptr)
    {
        runner::FolderListing listing;
        runner::TreeLists lists;
        ASSERT_TRUE(
            app.LoadStoreTree(&listing, &lists.storeNames, &lists.storeIds, &lists.entryIds, &lists.items, problems));
        wxArrayString folders;
        for (const std::string& path : paths)
            folders.Add(wxString::FromUTF8(path));
        runner::SelectFolders(folders, lists, app.m_taskInfo);
    }

    void HoldAtBigFolder()
    {
        server.Faults().OnFetch(ObjectKind::Item, "hold", [this] { gate.Hold(); });
    }

    // Runs the dialog modally with script played on its first turn; the dialog's result.
    int Run(CProgressDlg& dlg, const std::function<void()>& script, bool html = true)
    {
        dlg.SetReportTarget(wxString::FromUTF8(reportPath), html);
        dlg.CallAfter([&] {
            script();
            if (dlg.IsModal())
                dlg.EndModal(-1); // the script left it open: end the run so the test can go on
        });
        return dlg.DoModal();
    }

    static bool WaitForEnd(CProgressDlg& dlg)
    {
        return PumpUntil([&] { return !dlg.IsBusy(); });
    }

    Texts Row(CProgressDlg& dlg, int row) const
    {
        Texts cells;
        for (int c = 0; c < dlg.Grid()->GetNumberCols(); ++c)
            cells.push_back(dlg.Grid()->GetItemText(row, c).utf8_string());
        return cells;
    }

    static wxString Label(CProgressDlg& dlg, int id) { return dlg.FindWindow(id)->GetLabel(); }

    ScopedOleInit ole;
    CReportApp app;
    MemoryServer server;
    ScopedAutomationClass redemption{L"Redemption.RDOSession", [this] { return server(); }};
    Gate gate;
    TempDir dir;
    std::string reportPath = dir.File("report.html");
    RecordedOpens opened;
};

TEST_F(ProgressDlgTest, AnHtmlReportRunsToTheEndAndFinishClosesTheDialog)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Big\\", "Alpha\\Empty\\", "Beta\\Inbox\\"});
    CProgressDlg dlg(nullptr, app);
    const int result = Run(dlg, [&] {
        ASSERT_TRUE(WaitForEnd(dlg));
        ASSERT_EQ(dlg.Grid()->GetNumberRows(), 4);
        EXPECT_EQ(Row(dlg, 0), kInboxRow);
        EXPECT_EQ(Row(dlg, 1), BigRow(kBigItems));
        EXPECT_EQ(Row(dlg, 2), kEmptyRow);
        EXPECT_EQ(Row(dlg, 3), kBetaRow);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(dlg.Grid()->GetCellTextColour(row, 8), wxColour(0, 255, 0)) << "row " << row;

        EXPECT_EQ(dlg.GetTitle(), "Process completed successfully");
        EXPECT_EQ(Label(dlg, IDC_STOP), "Finish");
        EXPECT_TRUE(dlg.FindWindow(IDC_STOP)->IsEnabled());
        EXPECT_TRUE(dlg.FindWindow(IDC_SAVE_REPORT)->IsEnabled());
        EXPECT_FALSE(dlg.FindWindow(IDC_PROGRESS_BAR)->IsShown());
        EXPECT_FALSE(dlg.FindWindow(IDC_STATUS_LINE)->IsShown());
        EXPECT_TRUE(std::filesystem::exists(reportPath));
        EXPECT_EQ(opened.Targets(), std::vector<std::string>{reportPath});
        PressButton(dlg.FindWindow(IDC_STOP));
    });
    EXPECT_EQ(result, ui::IDCANCEL);
}

TEST_F(ProgressDlgTest, AWorkbookReportIsSavedAndOpened)
{
    RegisterSpreadsheetServer();
    Select({"Alpha\\Inbox\\", "Beta\\Inbox\\"});
    CProgressDlg dlg(nullptr, app);
    reportPath = dir.File("book");
    Run(
        dlg,
        [&] {
            ASSERT_TRUE(WaitForEnd(dlg));
            EXPECT_EQ(Row(dlg, 0), kInboxRow);
            EXPECT_EQ(Row(dlg, 1), kBetaRow);
            EXPECT_EQ(dlg.GetTitle(), "Process completed successfully");
            dlg.Close();
        },
        false);
    const std::string book = reportPath + ".xlsx";
    EXPECT_TRUE(std::filesystem::exists(book));
    EXPECT_EQ(opened.Targets(), std::vector<std::string>{book});
    RevokeAutomationClass(L"Excel.Application");
}

// When the desktop has no program that opens the finished report, the dialog says where it was
// saved, for either format; the report itself is complete.
TEST_F(ProgressDlgTest, WhenNoProgramOpensTheReportTheDialogSaysWhereItIs)
{
    RegisterSpreadsheetServer();
    shell::SetOpenRecorder({});
    TempDir noPrograms;
    ScopedEnv path("PATH", noPrograms.File("").c_str());
    Select({"Beta\\Inbox\\"});
    const struct {
        bool html;
        std::string chosen;
        std::string saved;
    } cases[] = {{true, dir.File("report.html"), dir.File("report.html")},
                 {false, dir.File("book"), dir.File("book.xlsx")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        reportPath = c.chosen;
        CProgressDlg dlg(nullptr, app);
        Run(
            dlg,
            [&] {
                wxTEST_DIALOG(EXPECT_TRUE(WaitForEnd(dlg)),
                              ExpectMessage(wxString::FromUTF8("The report was saved as " + c.saved +
                                                               ", but no program could open it.")));
                EXPECT_EQ(dlg.GetTitle(), "Process completed successfully");
                dlg.Close();
            },
            c.html);
        EXPECT_TRUE(std::filesystem::exists(c.saved));
    }
    RevokeAutomationClass(L"Excel.Application");
}

TEST_F(ProgressDlgTest, StopAnsweredYesEndsTheFolderEarlyAndWritesNothing)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Big\\", "Alpha\\Empty\\", "Beta\\Inbox\\"});
    HoldAtBigFolder();
    CProgressDlg dlg(nullptr, app);
    Run(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] { return gate.Reached(); }));
        // The bar and the status line follow the walk: it stands at the held item.
        auto* bar = dlg.Control<wxGauge>(IDC_PROGRESS_BAR);
        EXPECT_TRUE(PumpUntil([&] { return bar->GetValue() == kHoldAt * 100 / kBigItems; }))
            << "the bar shows " << bar->GetValue();
        EXPECT_TRUE(dlg.Control<wxTextCtrl>(IDC_STATUS_LINE)->GetValue().StartsWith("mail "));
        EXPECT_EQ(Label(dlg, IDC_STOP), "Stop");
        EXPECT_EQ(dlg.GetTitle(), "Collecting data...");
        EXPECT_FALSE(dlg.FindWindow(IDC_SAVE_REPORT)->IsEnabled());
        wxTEST_DIALOG(PressButton(dlg.FindWindow(IDC_STOP)), ExpectAnswer<CStopConfirmDlg>(ui::IDOK));
        EXPECT_EQ(app.m_bStop, 1);
        gate.Open();
        ASSERT_TRUE(WaitForEnd(dlg));
        // The folder being counted ends after the item it was at; no row follows it.
        ASSERT_EQ(dlg.Grid()->GetNumberRows(), 2);
        EXPECT_EQ(Row(dlg, 0), kInboxRow);
        EXPECT_EQ(Row(dlg, 1), BigRow(kHoldAt));
        EXPECT_EQ(dlg.GetTitle(), "Process aborted by user");
        EXPECT_EQ(Label(dlg, IDC_STOP), "Finish");
        PressButton(dlg.FindWindow(IDC_STOP));
    });
    EXPECT_FALSE(std::filesystem::exists(reportPath));
    EXPECT_TRUE(opened.Targets().empty());
}

TEST_F(ProgressDlgTest, StopAnsweredNoChangesNothing)
{
    Select({"Alpha\\Big\\", "Beta\\Inbox\\"});
    HoldAtBigFolder();
    CProgressDlg dlg(nullptr, app);
    Run(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] { return gate.Reached(); }));
        wxTEST_DIALOG(PressButton(dlg.FindWindow(IDC_STOP)), ExpectAnswer<CStopConfirmDlg>(ui::IDCANCEL));
        EXPECT_EQ(app.m_bStop, 0);
        gate.Open();
        ASSERT_TRUE(WaitForEnd(dlg));
        EXPECT_EQ(Row(dlg, 0), BigRow(kBigItems));
        EXPECT_EQ(Row(dlg, 1), kBetaRow);
        EXPECT_EQ(dlg.GetTitle(), "Process completed successfully");
        dlg.Close();
    });
    EXPECT_EQ(opened.Targets(), std::vector<std::string>{reportPath});
}

TEST_F(ProgressDlgTest, TheOpenQuestionClosesAsNoWhenTheFolderLoopEnds)
{
    Select({"Alpha\\Big\\"});
    HoldAtBigFolder();
    CProgressDlg dlg(nullptr, app);
    bool asked = false;
    bool closedByItself = false;
    Run(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] { return gate.Reached(); }));
        // The question is shown for real; while it waits, the walk goes on and the loop ends.
        dlg.CallAfter([&] {
            CStopConfirmDlg* question = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* open = dynamic_cast<CStopConfirmDlg*>(window); open && open->IsModal())
                    question = open;
            asked = question != nullptr;
            gate.Open();
            if (!question)
                return;
            closedByItself = PumpUntil([&] { return !question->IsModal(); }, std::chrono::seconds(20));
            if (!closedByItself)
                question->EndModal(ui::IDOK);
        });
        PressButton(dlg.FindWindow(IDC_STOP));
        EXPECT_TRUE(asked);
        EXPECT_TRUE(closedByItself);
        ASSERT_TRUE(WaitForEnd(dlg));
        EXPECT_EQ(app.m_bStop, 0);
        EXPECT_EQ(Row(dlg, 0), BigRow(kBigItems));
        EXPECT_EQ(dlg.GetTitle(), "Process completed successfully");
        dlg.Close();
    });
    EXPECT_EQ(opened.Targets(), std::vector<std::string>{reportPath});
}

TEST_F(ProgressDlgTest, EscAndTheCloseBoxAreRefusedWhileTheJobRunsAndEndTheDialogAfter)
{
    struct Case {
        const char* what;
        std::function<void(CProgressDlg&)> act;
    };
    const auto escape = [](CProgressDlg& dlg) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(&dlg);
        dlg.ProcessWindowEvent(key);
    };
    const Case cases[] = {
        {"Esc", escape},
        {"close box", [](CProgressDlg& dlg) { dlg.Close(); }},
    };
    Select({"Alpha\\Big\\"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gate held;
        server.Faults().OnFetch(ObjectKind::Item, "hold", [&] { held.Hold(); });
        CProgressDlg dlg(nullptr, app);
        const int result = Run(dlg, [&] {
            ASSERT_TRUE(PumpUntil([&] { return held.Reached(); }));
            c.act(dlg);
            Pump(3);
            EXPECT_TRUE(dlg.IsModal()) << "ended while the job runs";
            held.Open();
            ASSERT_TRUE(WaitForEnd(dlg));
            c.act(dlg);
        });
        held.Open();
        EXPECT_EQ(result, ui::IDCANCEL);
    }
}

TEST_F(ProgressDlgTest, SaveReportTakesTheFirstFreeNameAndWritesTheGridAsUtf16)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Empty\\"});
    CProgressDlg dlg(nullptr, app);
    TempDir saves;
    Run(dlg, [&] {
        ASSERT_TRUE(WaitForEnd(dlg));
        const auto save = [&] {
            const ChooseFolder chosen(saves.File(""));
            PressButton(dlg.FindWindow(IDC_SAVE_REPORT));
        };
        save();
        save();
        save();
        EXPECT_EQ(saves.Entries(), (Texts{"HtmlReport(0).html", "HtmlReport(1).html", "HtmlReport.html"}));
        std::filesystem::remove(saves.File("HtmlReport(0).html"));
        save();
        EXPECT_EQ(saves.Entries(), (Texts{"HtmlReport(0).html", "HtmlReport(1).html", "HtmlReport.html"}));
        std::filesystem::remove(saves.File("HtmlReport(0).html"));
        save();
        EXPECT_EQ(saves.Entries(), (Texts{"HtmlReport(0).html", "HtmlReport(1).html", "HtmlReport.html"}));

        // The toolbar's button saves too; cancelling the chooser saves nothing.
        wxCommandEvent tool(wxEVT_TOOL, ID_SAVE_REPORT);
        {
            const ChooseFolder cancelled("");
            dlg.ProcessWindowEvent(tool);
        }
        EXPECT_EQ(saves.Entries().size(), 3u);

        const std::string bytes = ReadBytes(saves.File("HtmlReport.html"));
        EXPECT_EQ(bytes, "\xFF\xFE" + EncodeUtf16Le(dlg.Grid()->ExportToHtml())) << "the mark, then the grid's HTML";
        const std::string text = ReadBytes(saves.File("HtmlReport(1).html"));
        EXPECT_EQ(text.substr(0, 6), std::string("\xFF\xFE<\0T\0", 6));
        dlg.Close();
    });
    EXPECT_EQ(opened.Targets(), (Texts{reportPath, saves.File("HtmlReport.html"), saves.File("HtmlReport(0).html"),
                               saves.File("HtmlReport(1).html"), saves.File("HtmlReport(0).html"),
                               saves.File("HtmlReport(0).html")}));
}

// Where no program opens the saved grid (no opener at all, or one that finds no program for
// it), the dialog says where the file went, as it does for the report.
TEST_F(ProgressDlgTest, SaveReportSaysWhereTheFileWentWhenNoProgramOpensIt)
{
    Select({"Beta\\Inbox\\"});
    CProgressDlg dlg(nullptr, app);
    TempDir saves, noOpener, failingOpener;
    WriteBytes(failingOpener.File("xdg-open"), "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(failingOpener.File("xdg-open"), std::filesystem::perms::owner_all);
    const struct {
        const TempDir& programs;
        std::string saved;
    } cases[] = {{noOpener, saves.File("HtmlReport.html")}, {failingOpener, saves.File("HtmlReport(0).html")}};
    Run(dlg, [&] {
        ASSERT_TRUE(WaitForEnd(dlg)); // the report itself went to the recorder
        shell::SetOpenRecorder({});
        for (const auto& c : cases) {
            SCOPED_TRACE(c.saved);
            ScopedEnv path("PATH", c.programs.File("").c_str());
            const ChooseFolder chosen(saves.File(""));
            const ExpectMessage notOpened(
                wxString::FromUTF8("The report was saved as " + c.saved + ", but no program could open it."));
            wxTEST_DIALOG(PressButton(dlg.FindWindow(IDC_SAVE_REPORT));
                          EXPECT_TRUE(PumpUntil([&] { return notOpened.Shown(); })), notOpened);
            EXPECT_EQ(ReadBytes(c.saved), "\xFF\xFE" + EncodeUtf16Le(dlg.Grid()->ExportToHtml()));
        }
        dlg.Close();
    });
}

// The opener may keep running while the viewer it started is open: Save Report comes back at once
// and the dialog stays live, hearing the opener's answer whenever it comes.
TEST_F(ProgressDlgTest, SaveReportComesBackBeforeTheOpenerAnswersAndHearsItLater)
{
    Select({"Beta\\Inbox\\"});
    CProgressDlg dlg(nullptr, app);
    TempDir saves;
    const HeldOpener failing(3), succeeding(0);
    Run(dlg, [&] {
        ASSERT_TRUE(WaitForEnd(dlg));
        shell::SetOpenRecorder({});
        const ChooseFolder chosen(saves.File(""));
        {
            // The opener cannot answer until released, which happens only once the press is over.
            ScopedEnv path("PATH", failing.Folder().c_str());
            const ExpectMessage notOpened(wxString::FromUTF8("The report was saved as " + saves.File("HtmlReport.html") +
                                                             ", but no program could open it."));
            wxTEST_DIALOG(PressButton(dlg.FindWindow(IDC_SAVE_REPORT));
                          EXPECT_TRUE(PumpUntil([&] { return failing.Pid() > 0; }));
                          EXPECT_FALSE(notOpened.Shown()) << "told before the opener answered";
                          EXPECT_TRUE(shell::PathExists(saves.File("HtmlReport.html"))) << "saved at once";
                          failing.Release();
                          EXPECT_TRUE(PumpUntil([&] { return notOpened.Shown(); })), notOpened);
            EXPECT_TRUE(failing.Gone());
        }
        {
            // An opener that answers success, however late, leaves the dialog silent.
            ScopedEnv path("PATH", succeeding.Folder().c_str());
            UnexpectedDialogGuard silent;
            PressButton(dlg.FindWindow(IDC_SAVE_REPORT));
            ASSERT_TRUE(PumpUntil([&] { return succeeding.Pid() > 0; }));
            succeeding.Release();
            EXPECT_TRUE(PumpUntil([&] { return succeeding.Gone(); })) << "the dialog took the answer";
        }
        EXPECT_EQ(saves.Entries(), (Texts{"HtmlReport(0).html", "HtmlReport.html"}));
        dlg.Close();
    });
}

// A dialog ended or destroyed before its opener answers tells nobody, and leaves no opener
// unreaped.
TEST_F(ProgressDlgTest, AnOpenerThatAnswersAfterTheDialogEndedIsReapedSilently)
{
    Select({"Beta\\Inbox\\"});
    TempDir saves;
    const ChooseFolder chosen(saves.File(""));
    const HeldOpener afterClose(3), afterDestroy(3);
    {
        CProgressDlg dlg(nullptr, app);
        Run(dlg, [&] {
            UnexpectedDialogGuard silent;
            ASSERT_TRUE(WaitForEnd(dlg));
            shell::SetOpenRecorder({});
            ScopedEnv path("PATH", afterClose.Folder().c_str());
            PressButton(dlg.FindWindow(IDC_SAVE_REPORT));
            ASSERT_TRUE(PumpUntil([&] { return afterClose.Pid() > 0; }));
            dlg.Close();
        });
        UnexpectedDialogGuard silent;
        afterClose.Release();
        EXPECT_TRUE(PumpUntil([&] { return afterClose.Gone(); }));
    }
    UnexpectedDialogGuard silent;
    auto dlg = std::make_unique<CProgressDlg>(nullptr, app);
    dlg->SetReportTarget(wxString::FromUTF8(reportPath), true);
    {
        const shell::ScopedOpenRecorder report([](const std::string&) {});
        dlg->Init();
        dlg->Show();
        ASSERT_TRUE(WaitForEnd(*dlg));
    }
    {
        ScopedEnv path("PATH", afterDestroy.Folder().c_str());
        PressButton(dlg->FindWindow(IDC_SAVE_REPORT));
    }
    ASSERT_TRUE(PumpUntil([&] { return afterDestroy.Pid() > 0; }));
    dlg.reset();
    afterDestroy.Release();
    EXPECT_TRUE(PumpUntil([&] { return afterDestroy.Gone(); }));
}

TEST_F(ProgressDlgTest, SaveReportWaitsForTheJobAndSaysWhenTheFileCannotBeMade)
{
    Select({"Alpha\\Big\\"});
    HoldAtBigFolder();
    CProgressDlg dlg(nullptr, app);
    Run(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] { return gate.Reached(); }));
        wxCommandEvent tool(wxEVT_TOOL, ID_SAVE_REPORT);
        wxTEST_DIALOG(dlg.ProcessWindowEvent(tool), ExpectMessage("Please wait while current process finish"));
        gate.Open();
        ASSERT_TRUE(WaitForEnd(dlg));

        // A "folder" that is a file: nothing can be made in it, whoever runs the test.
        WriteBytes(dir.File("plain"), "x");
        const ChooseFolder file(dir.File("plain"));
        wxTEST_DIALOG(dlg.ProcessWindowEvent(tool), ExpectMessage("The report could not be saved: " + dir.File("plain/HtmlReport.html") +
                                    ": Not a directory"));
        dlg.Close();
    });
    EXPECT_EQ(opened.Targets(), std::vector<std::string>{reportPath});
}

TEST_F(ProgressDlgTest, ANewDialogClearsTheStopOfTheLastReport)
{
    Select({"Beta\\Inbox\\"});
    app.SetStop(true);
    CProgressDlg dlg(nullptr, app);
    Run(dlg, [&] {
        ASSERT_TRUE(WaitForEnd(dlg));
        EXPECT_EQ(Row(dlg, 0), kBetaRow);
        EXPECT_EQ(dlg.GetTitle(), "Process completed successfully");
        dlg.Close();
    });
}

TEST_F(ProgressDlgTest, ADialogDestroyedWhileTheJobRunsStopsTheJobAndWaitsForIt)
{
    Select({"Alpha\\Big\\", "Beta\\Inbox\\"});
    HoldAtBigFolder();
    auto dlg = std::make_unique<CProgressDlg>(nullptr, app);
    dlg->SetReportTarget(wxString::FromUTF8(reportPath), true);
    dlg->Init();
    ASSERT_TRUE(PumpUntil([&] { return gate.Reached(); }));
    std::thread later([&] {
        wxMilliSleep(50);
        gate.Open();
    });
    dlg.reset();
    later.join();
    EXPECT_EQ(app.m_bStop, 1);
    EXPECT_EQ(g_pCurrentSession, nullptr);
    EXPECT_FALSE(std::filesystem::exists(reportPath));
}

TEST_F(ProgressDlgTest, TheGridHasNineTitledColumns)
{
    CProgressDlg dlg(nullptr, app);
    dlg.SetReportTarget(wxString::FromUTF8(reportPath), true);
    dlg.Init();
    ASSERT_TRUE(WaitForEnd(dlg));
    const Texts titles{"Folder Name",           "Total Item Count",          "Total Item Size",
                       "Item's Type",           "Number of Read Item",       "Number of Unread Item",
                       "Total Attachment Count", "Embedded Attachment Count", "Status"};
    ASSERT_EQ(dlg.Grid()->GetNumberCols(), 9);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(dlg.Grid()->GetColLabelValue(c), titles[static_cast<size_t>(c)]);
        EXPECT_GE(dlg.Grid()->GetColSize(c), c == 0 || c == 8 ? 100 : 50);
    }
    EXPECT_FALSE(dlg.FindWindow(IDC_SAVE_REPORT)->IsShown()) << "the toolbar is the visible way to save";
    EXPECT_TRUE(dlg.SaveToolBar()->IsShown());
    EXPECT_TRUE(dlg.GetIcon().IsOk());
}

TEST_F(ProgressDlgTest, TheLayoutOfA600By400ClientArea)
{
    CProgressDlg dlg(nullptr, app);
    dlg.SetReportTarget(wxString::FromUTF8(reportPath), true);
    dlg.Init();
    ASSERT_TRUE(WaitForEnd(dlg));
    ShowAndPump(&dlg);
    dlg.SetClientSize(600, 400);
    Pump();
    ASSERT_EQ(dlg.GetClientSize(), wxSize(600, 400));
    EXPECT_EQ(dlg.Grid()->GetRect(), wxRect(7, 40, 586, 218));
    // The job has ended: the status line takes the progress bar's room, down to the button.
    EXPECT_EQ(dlg.FindWindow(IDC_STATUS_LINE)->GetRect(), wxRect(7, 268, 586, 87));
    EXPECT_EQ(dlg.FindWindow(IDC_PROGRESS_BAR)->GetRect(), wxRect(7, 298, 586, 20));
    EXPECT_EQ(dlg.FindWindow(IDC_STOP)->GetRect(), wxRect(250, 363, 100, 30));
    const wxRect bar = dlg.SaveToolBar()->GetRect();
    EXPECT_LE(bar.GetBottom(), 39) << "the toolbar stays in the band above the grid";
}

// Pictures of the dialog for looking at its layout: while a folder is counted and when the job
// has ended. One per test program run (see screenshot.h).
TEST_F(ProgressDlgTest, ScreenshotWhileCounting)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Big\\", "Alpha\\Empty\\"});
    HoldAtBigFolder();
    CProgressDlg dlg(nullptr, app);
    Run(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] { return gate.Reached(); }));
        if (!ScreenshotTakenBefore()) {
            EXPECT_FALSE(SaveScreenshot(&dlg, "progress_counting").empty());
        }
        gate.Open();
        ASSERT_TRUE(WaitForEnd(dlg));
        dlg.Close();
    });
}

TEST_F(ProgressDlgTest, ScreenshotFinished)
{
    Select({"Alpha\\Inbox\\", "Alpha\\Big\\", "Alpha\\Empty\\", "Beta\\Inbox\\"});
    CProgressDlg dlg(nullptr, app);
    Run(dlg, [&] {
        ASSERT_TRUE(WaitForEnd(dlg));
        if (!ScreenshotTakenBefore()) {
            EXPECT_FALSE(SaveScreenshot(&dlg, "progress_finished").empty());
        }
        dlg.Close();
    });
}

// The file backend over the sample mailbox with the node index page zeroed that Sent Items',
// Drafts' and Deleted Items' mails are found through.
class DamagedStoreDlgTest : public ProgressDlgTest {
protected:
    // nid: a node whose node index page is zeroed.
    explicit DamagedStoreDlgTest(uint64_t nid = 0x2029C4)
    {
        pst::WriteStore(SampleMailbox(FileTime::Utc(2026, 3, 14, 9)), store);
        page = pst::damaged::ZeroNodeIndexPage(store, nid);
        std::ofstream(profile) << store << "\n";
    }

    const std::string store = dir.File("mailbox.pst");
    const std::string profile = dir.File("profile");
    size_t page = 0;
    ScopedEnv env{"PELMARINE_PROFILE", profile.c_str()};
    ScopedAutomationClass fileServer{L"Redemption.RDOSession",
                                     [] { return rdo::NewSessionObject(rdo::OpenProfileSession); }};
};

// The grid row of a folder, or -1.
int RowOf(ui::ReportGrid& grid, const wxString& path)
{
    for (int row = 0; row < grid.GetNumberRows(); ++row)
        if (grid.GetItemText(row, 0) == path)
            return row;
    return -1;
}

// The caption says the report is not whole; a row's reason, wider than its column, can be read
// whole in the status line once the row is selected, and in the tooltip over its status.
TEST_F(DamagedStoreDlgTest, TheCaptionSaysSoAndASelectedRowShowsItsWholeReason)
{
    Select({});
    CProgressDlg dlg(nullptr, app);
    Run(dlg, [&] {
        ASSERT_TRUE(WaitForEnd(dlg));
        Pump();
        EXPECT_EQ(dlg.GetTitle(), "Process completed: 3 of 16 folders not read in full (see Status)");
        ui::ReportGrid& grid = *dlg.Grid();
        const int row = RowOf(grid, "Mailbox\\Sent Items\\");
        ASSERT_GE(row, 0);
        const wxString status = grid.GetItemText(row, 8);
        char expected[128];
        std::snprintf(expected, sizeof expected, "the B-tree page at 0x%zX has the wrong type", page);
        EXPECT_TRUE(status.EndsWith(std::string("items are damaged: ") + expected)) << status;
        EXPECT_EQ(grid.GetColSize(8), 100) << "the column keeps its width";
        auto* line = static_cast<wxTextCtrl*>(dlg.FindWindow(IDC_STATUS_LINE));
        EXPECT_FALSE(line->IsShown()) << "nothing selected yet";

        grid.MakeCellVisible(row, 8);
        Pump();
        const wxRect cell = grid.CellToRect(row, 8);
        const wxPoint inside = grid.CalcScrolledPosition(cell.GetPosition()) + wxPoint(10, cell.height / 2);
        ClickAt(grid.GetGridWindow(), inside);
        ASSERT_TRUE(PumpUntil([&] { return line->IsShown(); }, std::chrono::seconds(5)));
        EXPECT_EQ(line->GetValue(), "Mailbox\\Sent Items\\: " + status);
        EXPECT_FALSE(line->IsEditable());
        EXPECT_EQ(grid.GetGridWindow()->GetToolTipText(), status);
        if (!ScreenshotTakenBefore()) {
            EXPECT_FALSE(SaveScreenshot(&dlg, "progress_damaged_row").empty());
        }
        dlg.Close();
    });
}

// The node index page that Receipts', Sent Items' and Drafts' lists of items and subfolders, and
// Deleted Items' list of subfolders, are found through, zeroed: reasons longer than a line.
class DamagedListDlgTest : public DamagedStoreDlgTest {
protected:
    DamagedListDlgTest() : DamagedStoreDlgTest(0x8122) {}
};

// The lines text of width `width` takes in dc's font, wrapped at spaces.
int WrappedLines(wxDC& dc, const wxString& text, int width)
{
    int lines = 1;
    wxString current;
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        const wxString longer = current.empty() ? word : current + " " + word;
        if (!current.empty() && dc.GetTextExtent(longer).x > width) {
            ++lines;
            current = word;
        } else {
            current = longer;
        }
    }
    return lines;
}

// At the dialog's default size, a selected row's path and whole reason fit the status line,
// wrapped, between the grid and the button; the grid's columns keep their widths, and a status
// other than "Done" stands out from the green ones.
TEST_F(DamagedListDlgTest, ALongReasonIsShownWholeInTheStatusLineAtTheDefaultSize)
{
    CReportApp::StoreTreeProblems problems;
    Select({}, &problems);
    ASSERT_EQ(problems.unlistedFolders.size(), 4u);
    CProgressDlg dlg(nullptr, app);
    Run(dlg, [&] {
        ASSERT_TRUE(WaitForEnd(dlg));
        Pump();
        EXPECT_EQ(dlg.GetTitle(), "Process completed: 4 of 16 folders not read in full (see Status)");
        ui::ReportGrid& grid = *dlg.Grid();
        const int row = RowOf(grid, "Mailbox\\Inbox\\Receipts\\");
        ASSERT_GE(row, 0);
        char lost[160];
        std::snprintf(lost, sizeof lost, "the B-tree page at 0x%zX has the wrong type; the node index, which stands in "
                                         "for it, is damaged too (1 page lost)", page);
        EXPECT_EQ(grid.GetItemText(row, 8), "items and subfolders may be missing: " + std::string(lost));
        EXPECT_EQ(grid.GetCellTextColour(row, 8), wxColour(192, 0, 0));
        EXPECT_EQ(grid.GetCellTextColour(0, 8), wxColour(0, 255, 0)) << grid.GetItemText(0, 8);

        std::vector<int> widths;
        for (int column = 0; column < grid.GetNumberCols(); ++column)
            widths.push_back(grid.GetColSize(column));
        grid.MakeCellVisible(row, 8);
        grid.SelectRow(row);
        grid.SetGridCursor(row, 8);
        auto* line = static_cast<wxTextCtrl*>(dlg.FindWindow(IDC_STATUS_LINE));
        ASSERT_TRUE(PumpUntil([&] { return line->IsShown(); }, std::chrono::seconds(5)));
        Pump();
        const wxString shown = line->GetValue();
        EXPECT_EQ(shown, "Mailbox\\Inbox\\Receipts\\: items and subfolders may be missing: " + std::string(lost));

        // Within the dialog, below the grid and above the button.
        const wxRect box = line->GetRect();
        const wxRect button = dlg.FindWindow(IDC_STOP)->GetRect();
        EXPECT_GE(box.GetTop(), grid.GetRect().GetBottom());
        EXPECT_LT(box.GetBottom(), button.GetTop());
        EXPECT_LE(box.GetRight(), dlg.GetClientSize().x);
        // Every line the text wraps into has room: more than one, so the wrapping is what shows it.
        wxClientDC dc(line);
        dc.SetFont(line->GetFont());
        const int margins = 16; // the text view's border and padding
        const int lines = WrappedLines(dc, shown, line->GetClientSize().x - margins);
        EXPECT_GE(lines, 2) << "a reason wider than the line";
        EXPECT_LE(lines * dc.GetCharHeight(), line->GetClientSize().y - margins / 2) << lines << " lines";
        for (int column = 0; column < grid.GetNumberCols(); ++column)
            EXPECT_EQ(grid.GetColSize(column), widths.at(static_cast<size_t>(column))) << column;
        EXPECT_EQ(grid.GetColSize(8), 100);
        if (!ScreenshotTakenBefore()) {
            EXPECT_FALSE(SaveScreenshot(&dlg, "progress_damaged_list").empty());
        }
        dlg.Close();
    });
}

} // namespace
