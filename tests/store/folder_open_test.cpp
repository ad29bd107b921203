// Opening a store by its store ID and a folder by its entry ID or by walking its path.
#include "tests/store/reader_fixture.h"

#include "platform/rdo/dispids.h"

#include <gtest/gtest.h>

using namespace model;
using rdo::ObjectKind;
namespace id = rdo::dispid;

namespace {

StoreModel Mailbox()
{
    // The Inbox holds a nested Projects folder; Reports and REPORTS differ only in letter case, to
    // show which one a case-insensitive lookup picks.
    return Store("Mailbox")
        .Add(Folder("Inbox").Add(Mail("in inbox")).Sub(Folder("Projects").Add(Mail("p1")).Add(Mail("p2"))))
        .Add(Folder("Reports").Add(Mail("upper")))
        .Add(Folder("REPORTS").Add(Mail("lower 1")).Add(Mail("lower 2")));
}

// The folder names of a store as an indented outline, with each created folder's class.
void Outline(const FolderModel& folder, int depth, std::string& out)
{
    for (const FolderModel& sub : folder.subfolders) {
        // Two spaces of indent per depth and the class in parentheses, e.g. "  Projects
        // (IPF.Note)" for a folder one level below the top.
        out += std::string(2 * depth, ' ') + sub.name + " (" + sub.containerClass + ")\n";
        Outline(sub, depth + 1, out);
    }
}

class FolderOpen : public ReaderTest {
protected:
    // The ids map is filled once, at construction, from the model tree and keyed by full path with
    // a trailing backslash.
    FolderOpen() : ReaderTest({Mailbox()}), ids(TreeIds()) {}

    void SetUp() override
    {
        ASSERT_TRUE(reader.Logon());
        // The store is opened by the store ID recorded for Inbox.
        ASSERT_TRUE(reader.OpenStore(ids.at("Mailbox\\Inbox\\").storeId));
        // Logon and OpenStore calls are cleared, so a test counts only its own calls.
        log->calls.clear();
    }

    std::string StoreOutline() const
    {
        std::string out;
        // Reads the server's copy of the first store, so the outline shows folders that the reader
        // has created.
        Outline(server.Stores().at(0).root, 0, out);
        return out;
    }

    // The name and item count of the folder GetFolder finds, or "(none)".
    std::string Open(const wxString& path, const wxString& entryId = wxString())
    {
        CRdoFolder folder;
        if (!reader.GetFolder(path, &folder, "", entryId)) {
            // A failed GetFolder must also leave the folder without a dispatch.
            EXPECT_EQ(folder.m_lpDispatch, nullptr);
            return "(none)";
        }
        CRdoItems items(folder.GetItems());
        // E.g. "Projects 2": the folder's name and how many items it holds.
        return folder.GetName().utf8_string() + " " + std::to_string(items.GetItemCount());
    }

    // The outline before any test adds folders; tests compare against it to show nothing was
    // created.
    const std::string original = "Inbox (IPF.Note)\n  Projects (IPF.Note)\nReports (IPF.Note)\nREPORTS (IPF.Note)\n";
    std::map<wxString, FolderIds> ids;
    COutlookStore reader;
};

} // namespace

TEST_F(FolderOpen, OpensAStoreOnlyByAKnownId)
{
    // A second reader, with its own logon, that has no store open yet.
    COutlookStore other;
    ASSERT_TRUE(other.Logon());
    log->calls.clear();
    EXPECT_FALSE(other.OpenStore(""));
    // An empty store ID fails before any OpenStoreByID call reaches the session.
    EXPECT_EQ(log->Count(ObjectKind::Session, id::SessionOpenStoreByID), 0u);
    EXPECT_FALSE(other.OpenStore("no such store"));
    EXPECT_TRUE(other.OpenStore(ids.at("Mailbox\\Inbox\\").storeId));
    // A failed open after a successful one leaves no store open, so the GetFolder below fails even
    // with a valid entry ID.
    EXPECT_FALSE(other.OpenStore("no such store")) << "a failed open leaves no store open";
    CRdoFolder folder;
    EXPECT_FALSE(other.GetFolder("Inbox\\", &folder, "", ids.at("Mailbox\\Inbox\\").entryId));
}

TEST_F(FolderOpen, ByEntryIdWithoutReadingThePath)
{
    // A known entry ID wins over a path that does not exist: the root folder is never read and
    // nothing is created.
    EXPECT_EQ(Open("Nowhere\\Else\\", ids.at("Mailbox\\Inbox\\Projects\\").entryId), "Projects 2");
    EXPECT_EQ(log->Count(ObjectKind::Store, id::StoreRootFolder), 0u);
    EXPECT_EQ(StoreOutline(), original);
}

TEST_F(FolderOpen, ByPathWhenTheEntryIdIsEmptyOrUnknown)
{
    // Path components are matched without regard to letter case.
    EXPECT_EQ(Open("inbox\\PROJECTS\\"), "Projects 2");
    // An unknown entry ID falls back to walking the path.
    EXPECT_EQ(Open("Inbox\\Projects\\", "00DEAD"), "Projects 2");
    // Only components that end in a backslash are walked, so this stops at Inbox, which holds 1
    // item.
    EXPECT_EQ(Open("Inbox\\Projects"), "Inbox 1") << "text after the last backslash is not walked";
    EXPECT_EQ(Open("reports\\"), "Reports 1") << "the first of two names that differ in case";
    EXPECT_EQ(Open("REPORTS\\"), "Reports 1");
    EXPECT_EQ(StoreOutline(), original);
}

TEST_F(FolderOpen, PathsWithoutComponentsFindNothing)
{
    // A leading backslash makes the first component empty, and a path without a backslash has no
    // component; both find nothing and create nothing.
    for (const char* path : {"\\Inbox\\", "Inbox", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Open(path), "(none)");
    }
    EXPECT_EQ(StoreOutline(), original);
    log->calls.clear();
    EXPECT_EQ(Open(""), "(none)");
    // An empty path with an empty entry ID returns before any call to the store.
    EXPECT_TRUE(log->calls.empty()) << "an empty entry ID and an empty path make no call";
}

TEST_F(FolderOpen, CreatesMissingLevelsAsEmptyMailFolders)
{
    // The unknown entry ID falls back to the path, and the missing level is created empty under
    // Inbox.
    EXPECT_EQ(Open("Inbox\\Gone\\", "00DEAD"), "Gone 0");
    EXPECT_EQ(Open("Inbox\\New\\Deeper\\"), "Deeper 0");
    EXPECT_EQ(StoreOutline(), "Inbox (IPF.Note)\n"
                              "  Projects (IPF.Note)\n"
                              "  Gone (IPF.Note)\n"
                              "  New (IPF.Note)\n"
                              "    Deeper (IPF.Note)\n"
                              "Reports (IPF.Note)\n"
                              "REPORTS (IPF.Note)\n");
    // Created folders stay and are found again.
    EXPECT_EQ(Open("INBOX\\new\\deeper\\"), "Deeper 0");
    // Gone, New and Deeper make three Add calls; the case-changed walk at the end finds New and
    // Deeper and adds nothing.
    EXPECT_EQ(log->Count(ObjectKind::Folders, id::FoldersAdd), 3u);
}

TEST_F(FolderOpen, CreatedFoldersTakeTheClassOfTheMessageClass)
{
    CRdoFolder folder;
    // The message class is given in lower case, yet the created folder gets the class
    // IPF.Appointment.
    ASSERT_TRUE(reader.GetFolder("Meetings\\", &folder, "ipm.appointment", ""));
    // The new folder hangs directly below the root, since the path has one component.
    EXPECT_EQ(server.Stores().at(0).root.Find("Meetings")->containerClass, "IPF.Appointment");
}

TEST_F(FolderOpen, ARefusedCreationEndsTheWalkKeepingTheLevelsAbove)
{
    // The double backslash asks for a folder with an empty name, which the store refuses.
    EXPECT_EQ(Open("Inbox\\\\Projects\\"), "(none)") << "the store refuses a folder without a name";
    // Adding below A is made to fail, so A is created, B is not, and A stays.
    server.Faults().FailCall(ObjectKind::Folders, "A", id::FoldersAdd);
    EXPECT_EQ(Open("Inbox\\A\\B\\"), "(none)");
    EXPECT_EQ(StoreOutline(), "Inbox (IPF.Note)\n"
                              "  Projects (IPF.Note)\n"
                              "  A (IPF.Note)\n"
                              "Reports (IPF.Note)\n"
                              "REPORTS (IPF.Note)\n");
}

TEST_F(FolderOpen, ALevelThatCannotBeListedCountsAsMissing)
{
    // Listing Inbox's subfolders fails, so Projects is taken as missing and an Add is tried, which
    // the store refuses because Projects already exists.
    server.Faults().FailCall(ObjectKind::Folders, "Inbox", id::FoldersGetFirst);
    EXPECT_EQ(Open("Inbox\\Projects\\"), "(none)") << "taken as missing, and the store refuses a second Projects";
    // Here the level is also taken as missing, but the Add succeeds because no Other exists yet.
    EXPECT_EQ(Open("Inbox\\Other\\"), "Other 0");
    EXPECT_EQ(StoreOutline(), "Inbox (IPF.Note)\n"
                              "  Projects (IPF.Note)\n"
                              "  Other (IPF.Note)\n"
                              "Reports (IPF.Note)\n"
                              "REPORTS (IPF.Note)\n");
}

TEST_F(FolderOpen, FailuresOfTheRootOrOfAFoundLevelFindNothing)
{
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        {"root fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Store, "Mailbox", id::StoreRootFolder); }},
        {"no root", [](MemoryFaults& f) { f.NoObject(ObjectKind::Store, "Mailbox", id::StoreRootFolder); }},
        {"top level fails",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Top of Personal Folders", id::FolderFolders); }},
        {"found level's subfolders fail", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Projects", id::FolderFolders); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the faults of the previous case before this case's fault is set.
        c.fault(ResetFaults());
        EXPECT_EQ(Open("Inbox\\Projects\\"), "(none)");
    }
    EXPECT_EQ(StoreOutline(), original);
}

TEST_F(FolderOpen, AnEntryIdThatFailsFallsBackToThePath)
{
    // A failed OpenFolderByEntryID falls back to the path, so Inbox (1 item) opens rather than
    // Projects.
    server.Faults().FailCall(ObjectKind::Store, "Mailbox", id::StoreOpenFolderByEntryID);
    EXPECT_EQ(Open("Inbox\\", ids.at("Mailbox\\Inbox\\Projects\\").entryId), "Inbox 1");
    // The same happens when the call succeeds but returns no folder.
    ResetFaults().NoObject(ObjectKind::Store, "Mailbox", id::StoreOpenFolderByEntryID);
    EXPECT_EQ(Open("Inbox\\", ids.at("Mailbox\\Inbox\\Projects\\").entryId), "Inbox 1");
}
