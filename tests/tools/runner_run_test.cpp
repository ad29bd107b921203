// The runner's report over the memory backend, whose faults stand for a damaged store: what could
// not be listed or read goes to standard error, and the exit status says the report is not whole.
#include "app/report_app.h"
#include "platform/com/class_registry.h"
#include "platform/rdo/dispids.h"
#include "platform/shell/shell.h"
#include "tests/report/report_test_files.h"
#include "tests/support/memory_backend.h"
#include "tests/support/store_builder.h"
#include "tools/runner_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace model;
using rdo::ObjectKind;
namespace id = rdo::dispid;

namespace {

// A stream whose text can be read back.
class Captured {
public:
    Captured() : m_file(std::tmpfile()) {}
    ~Captured() { std::fclose(m_file); }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

    std::FILE* File() const { return m_file; }
    std::string Text() const
    {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string text;
        for (int c; (c = std::fgetc(m_file)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* m_file;
};

StoreModel Mailbox()
{
    return Store("Mailbox")
        .Add(Folder("Inbox").Add(Mail("ok").Size(10)).Add(Mail("bad").Size(10)))
        .Add(Folder("Listless").Add(Mail("hidden").Size(10)))
        .Add(Folder("Tree").Sub(Folder("Hidden").Add(Mail("deep").Size(10))));
}

} // namespace

TEST(RunnerRun, WhatCouldNotBeListedOrReadIsNamedOnStandardErrorAndExitsThree)
{
    const std::string prefix = "report-runner: ";
    const std::string treeLine = prefix + "folders not listed: Mailbox\\Tree\\: subfolders may be missing: " +
                                 InjectedCallFailure(id::FolderFolders, "Tree") + "\n";
    const std::string itemsLine = prefix + "folder not read in full: Mailbox\\Inbox\\: 1 item could not be opened: " +
                                  InjectedFetchFailure("bad") + "\n";
    const std::string listLine = prefix + "folder not read in full: Mailbox\\Listless\\: Skipped: item list could not "
                                          "be read: " +
                                 InjectedCallFailure(id::FolderItems, "Listless") + "\n";
    const struct {
        const char* what;
        std::function<void(MemoryFaults&)> fault;
        bool writable;
        int status;
        std::string err;
        std::string caption;
    } cases[] = {
        {"nothing fails", [](MemoryFaults&) {}, true, 0, "", "Process completed successfully\n"},
        {"the top folder's subfolders", [](MemoryFaults& f) {
             f.FailCall(ObjectKind::Folder, "Top of Personal Folders", id::FolderFolders);
         },
         true, 3,
         prefix + "folders not listed: Mailbox\\: the store's top folder: subfolders may be missing: " +
             InjectedCallFailure(id::FolderFolders, "Top of Personal Folders") + "\n",
         "Process completed: 1 store not listed in full (see the report)\n"},
        {"a subfolder list, an item and an item list", [](MemoryFaults& f) {
             f.FailCall(ObjectKind::Folder, "Tree", id::FolderFolders)
                 .FailFetch(ObjectKind::Item, "bad")
                 .FailCall(ObjectKind::Folder, "Listless", id::FolderItems);
         },
         // The report covers Tree: its list, read again, is named with it.
         true, 3,
         treeLine + itemsLine + listLine + prefix + "folder not read in full: Mailbox\\Tree\\: subfolders may be missing: " +
             InjectedCallFailure(id::FolderFolders, "Tree") + "\n",
         "Process completed: 3 of 3 folders not read in full (see Status)\n"},
        {"an item read in part and what the lists could not vouch for", [](MemoryFaults& f) {
             f.FailCall(ObjectKind::Item, "ok", id::MailSize)
                 .ListGaps("Inbox", rdo::FolderList::Items, "1 row lost")
                 .ListGaps("Tree", rdo::FolderList::SubFolders, "2 rows lost");
         },
         true, 3,
         prefix + "folders not listed: Mailbox\\Tree\\: subfolders may be missing: 2 rows lost\n" + prefix +
             "folder not read in full: Mailbox\\Inbox\\: 1 item is damaged: " + InjectedCallFailure(id::MailSize, "ok") +
             "; items may be missing: 1 row lost\n" + prefix + "folder not read in full: Mailbox\\Tree\\: subfolders may be missing: 2 rows lost\n",
         "Process completed: 2 of 4 folders not read in full (see Status)\n"},
        // A report that cannot be written says more than what was not read.
        {"an item, and the report not written", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Item, "bad"); }, false,
         1, itemsLine, "Report could not be written: "},
    };
    ScopedOleInit ole;
    shell::ScopedOpenRecorder noViewer([](const std::string&) {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryServer server(Mailbox());
        c.fault(server.Faults());
        ScopedAutomationClass redemption(L"Redemption.RDOSession", server);
        TempDir dir;
        runner::Options options;
        options.output = dir.File(c.writable ? "report.html" : "missing/report.html");
        CReportApp app;
        Captured out, err;

        EXPECT_EQ(runner::Run(app, options, out.File(), err.File()), c.status);
        EXPECT_EQ(err.Text(), c.err);
        EXPECT_NE(out.Text().find(c.caption), std::string::npos) << out.Text();
    }
}

// A folder asked for that is not reported, being missing or in a store that cannot be logged on
// to or opened, is named with its row's status, and the report is not whole.
TEST(RunnerRun, FoldersAskedForButSkippedAreNamedOnStandardErrorAndExitThree)
{
    const std::string prefix = "report-runner: folder not read in full: ";
    const struct {
        const char* what;
        std::vector<wxString> folders;
        std::function<void(MemoryFaults&)> afterListing;
        std::string err;
    } cases[] = {
        {"every folder found", {"Mailbox\\Inbox\\"}, [](MemoryFaults&) {}, ""},
        // The path's missing level cannot be made, as in a file store.
        {"a folder not found", {"Mailbox\\Inbox\\", "Mailbox\\Nowhere\\"},
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Folders, "Top of Personal Folders", id::FoldersAdd); },
         prefix + "Mailbox\\Nowhere\\: Skipped: folder not found\n"},
        {"a store not in the profile", {"Elsewhere\\Inbox\\"}, [](MemoryFaults&) {},
         prefix + "Elsewhere\\Inbox\\: Skipped: store could not be opened\n"},
        {"the logon fails", {"Mailbox\\Inbox\\"},
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Session, "", id::SessionLogon); },
         prefix + "Mailbox\\Inbox\\: Skipped: logon failed: injected failure of the logon\n"},
    };
    ScopedOleInit ole;
    shell::ScopedOpenRecorder noViewer([](const std::string&) {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryServer server(Mailbox());
        // The store tree is listed with the first session; the faults hold from the second on.
        int sessions = 0;
        ScopedAutomationClass redemption(L"Redemption.RDOSession", [&] {
            if (++sessions == 2)
                c.afterListing(server.Faults());
            return server();
        });
        TempDir dir;
        runner::Options options;
        for (const wxString& folder : c.folders)
            options.folders.Add(folder);
        options.output = dir.File("report.html");
        CReportApp app;
        Captured out, err;

        EXPECT_EQ(runner::Run(app, options, out.File(), err.File()), c.err.empty() ? 0 : 3);
        EXPECT_EQ(err.Text(), c.err);
        const std::string caption = c.err.empty() ? "Process completed successfully\n"
                                                  : "Process completed: 1 of " + std::to_string(c.folders.size()) +
                                                        " folder" + (c.folders.size() == 1 ? "" : "s") +
                                                        " not read in full (see Status)\n";
        EXPECT_NE(out.Text().find(caption), std::string::npos) << out.Text();
    }
}

// Two stores of one name, the second's top folder list failing so that it shows no folder: the
// report of every folder names that store once, below its summary and in its caption, beside the
// other store's folders of the same paths.
TEST(RunnerRun, AStoreShowingNoFolderBesideOneOfItsNameIsNamedOnce)
{
    StoreModel other = Mailbox();
    other.root.name = "Other top";
    MemoryServer server({Mailbox(), other});
    server.Faults().FailCall(ObjectKind::Folder, "Other top", id::FolderFolders);
    ScopedOleInit ole;
    shell::ScopedOpenRecorder noViewer([](const std::string&) {});
    ScopedAutomationClass redemption(L"Redemption.RDOSession", [&] { return server(); });
    TempDir dir;
    runner::Options options;
    options.output = dir.File("report.html");
    CReportApp app;
    Captured out, err;
    EXPECT_EQ(runner::Run(app, options, out.File(), err.File()), 3);
    const std::string text = out.Text();
    EXPECT_NE(text.find("\nProcess completed: 1 store not listed in full (see the report)\n"), std::string::npos) << text;
    const std::string bytes = ReadBytes(options.output.utf8_string());
    ASSERT_GT(bytes.size(), 2u);
    const std::string report = wxString(bytes.data() + 2, wxMBConvUTF16LE(), bytes.size() - 2).utf8_string(); // after the BOM
    const std::string entry = "<TR><TD>Mailbox\\</TD>\n<TD>the store's top folder: subfolders may be missing: " +
                              InjectedCallFailure(id::FolderFolders, "Other top") + "</TD>";
    const size_t at = report.find(entry);
    EXPECT_NE(at, std::string::npos) << report;
    EXPECT_EQ(report.find(entry, at + 1), std::string::npos) << "named once";
}
