// Logon, logoff and the store tree against the memory server.
#include "tests/store/reader_fixture.h"

#include "platform/rdo/dispids.h"

#include <gtest/gtest.h>

using namespace model;
using rdo::ObjectKind;
namespace id = rdo::dispid;

namespace {

// The main store: Inbox with a two-level branch below it, then one folder per item class and one
// with an empty class. In the rendered tree, Inbox's branch and Plain show image 10, and each
// other folder shows the image of its class.
StoreModel Mailbox()
{
    return Store("Mailbox")
        .Add(Folder("Inbox").Sub(Folder("Projects").Sub(Folder("Alpha"))).Sub(Folder("Zeta")))
        .Add(Folder("Calendar", "IPF.Appointment"))
        .Add(Folder("Contacts", "IPF.Contact"))
        .Add(Folder("Notes", "IPF.StickyNote"))
        .Add(Folder("Journal", "IPF.Journal"))
        .Add(Folder("Tasks", "IPF.Task"))
        .Add(Folder("Plain", ""));
}

// The tree below the Inbox branch: the other folders of the mailbox and the archive.
const std::string kAfterInbox = "  Calendar [1] x\n"
                                "  Contacts [11] x\n"
                                "  Notes [5] x\n"
                                "  Journal [4] x\n"
                                "  Tasks [8] x\n"
                                "  Plain [10] x\n"
                                "Archive [-] x\n"
                                "  2019 [10] x\n";

// What one FillStoreTree call produced. names has one entry per store. storeIds, entryIds and
// items run in step, one entry per folder item, so index i of each describes the same folder.
// leftOut and unlisted hold the problem lines as text for comparison.
struct TreeFill {
    bool ok = false;
    RecordingTree tree;
    wxArrayString names, storeIds, entryIds;
    std::vector<TreeItemHandle> items;
    wxArrayString leftOut;
    std::vector<std::string> unlisted;

    // Gives the tree path of each listed folder item, in listing order, as UTF-8 for comparison
    // with std::string lists. Store rows are not in items, so they never appear here.
    std::vector<std::string> ListedPaths() const
    {
        std::vector<std::string> paths;
        for (TreeItemHandle item : items)
            paths.push_back(tree.PathOf(item).utf8_string());
        return paths;
    }
};

class StoreTree : public ReaderTest {
protected:
    // Two stores by default, so a test can see one store's failure leave the other listed.
    // Subclasses pass their own list.
    explicit StoreTree(std::vector<StoreModel> stores = {Mailbox(), Store("Archive").Add(Folder("2019"))})
        : ReaderTest(std::move(stores))
    {
    }

    // Logs on in a fresh reader on each call, so faults armed before the call apply from logon on.
    // Flattens the problem lists into text: a left-out store reads "path: cause", or just the
    // cause when no path was read, and an unlisted folder reads "path: sentence".
    TreeFill Fill()
    {
        TreeFill fill;
        COutlookStore reader;
        EXPECT_TRUE(reader.Logon());
        // The problem lists are read after the fill whatever ok is, and they are filled even when
        // the fill succeeds.
        fill.ok = reader.FillStoreTree(&fill.tree, &fill.names, &fill.storeIds, &fill.entryIds, &fill.items);
        for (const ReadProblem& store : reader.GetLeftOutStores())
            fill.leftOut.Add((store.folderPath.empty() ? wxString() : store.folderPath + ": ") + store.cause);
        for (const ReadProblem& folder : reader.GetUnlistedFolders())
            fill.unlisted.push_back((folder.folderPath + ": " + ProblemSentence(folder)).utf8_string());
        // The per-folder lists must stay as long as items whatever failed; otherwise index i would
        // pair one folder's IDs with another folder's item.
        EXPECT_EQ(fill.storeIds.size(), fill.items.size());
        EXPECT_EQ(fill.entryIds.size(), fill.items.size());
        return fill;
    }

    // The name of the folder an entry ID opens, in a session of its own.
    wxString FolderNameById(const wxString& storeId, const wxString& entryId)
    {
        COutlookStore reader;
        CRdoFolder folder;
        // Any failed step yields the same marker text, so the caller's name comparison fails
        // visibly instead of reading a folder that was not opened.
        if (!reader.Logon() || !reader.OpenStore(storeId) || !reader.GetFolder("", &folder, "", entryId))
            return "(not found)";
        return folder.GetName();
    }
};

// A profile with no stores at all, for the case where the stores list is read and is empty.
class EmptyProfile : public StoreTree {
protected:
    EmptyProfile() : StoreTree({}) {}
};

} // namespace

// Stores come in model order, each followed depth-first by its folders. Store rows carry no image
// ([-]) and are not folder items, so the eleven listed paths cover folders only, and names holds
// just the two store names.
TEST_F(StoreTree, ListsStoresAndFoldersInOrderWithImagesAndChecks)
{
    const TreeFill fill = Fill();
    EXPECT_TRUE(fill.leftOut.empty());
    EXPECT_TRUE(fill.unlisted.empty());
    ASSERT_TRUE(fill.ok);
    EXPECT_EQ(fill.tree.Render(), "Mailbox [-] x\n"
                                  "  Inbox [10] x\n"
                                  "    Projects [10] x\n"
                                  "      Alpha [10] x\n"
                                  "    Zeta [10] x\n" +
                                      kAfterInbox);
    EXPECT_EQ(fill.names, wxArrayString(2, std::array<wxString, 2>{"Mailbox", "Archive"}.data()));
    EXPECT_EQ(fill.ListedPaths(),
              (std::vector<std::string>{"Mailbox\\Inbox\\", "Mailbox\\Inbox\\Projects\\", "Mailbox\\Inbox\\Projects\\Alpha\\",
                                        "Mailbox\\Inbox\\Zeta\\", "Mailbox\\Calendar\\", "Mailbox\\Contacts\\",
                                        "Mailbox\\Notes\\", "Mailbox\\Journal\\", "Mailbox\\Tasks\\", "Mailbox\\Plain\\",
                                        "Archive\\2019\\"}));
}

TEST_F(StoreTree, TheNthIdsBelongToTheNthFolderItem)
{
    const TreeFill fill = Fill();
    // Eleven items: ten folders in Mailbox and one in Archive.
    ASSERT_EQ(fill.items.size(), 11u);
    for (size_t i = 0; i < fill.items.size(); ++i) {
        SCOPED_TRACE(fill.tree.PathOf(fill.items[i]).utf8_string());
        // Each pair of IDs is opened in a separate session, so the pair must name its folder
        // without the state of the session that listed it.
        EXPECT_EQ(FolderNameById(fill.storeIds[i], fill.entryIds[i]), fill.tree.At(fill.items[i]).text);
    }
    // Index 0 is Inbox and index 9 is Plain, both in Mailbox, while index 10 is Archive's 2019.
    // The store ID therefore follows the store, not the position.
    EXPECT_EQ(fill.storeIds[0], fill.storeIds[9]);
    EXPECT_NE(fill.storeIds[0], fill.storeIds[10]);
}

// No stores is not a failure: ok stays true and every list is empty.
TEST_F(EmptyProfile, ListsNothingAndSucceeds)
{
    const TreeFill fill = Fill();
    EXPECT_TRUE(fill.ok);
    EXPECT_TRUE(fill.tree.nodes.empty());
    EXPECT_TRUE(fill.names.empty());
    EXPECT_TRUE(fill.items.empty());
}

// Any failure before the stores can be counted fails the whole fill and leaves nothing half-filled
// in the tree or the lists.
TEST_F(StoreTree, FailsWhenTheStoresCannotBeListed)
{
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        {"stores collection fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Session, "", id::SessionStores); }},
        {"no stores collection", [](MemoryFaults& f) { f.NoObject(ObjectKind::Session, "", id::SessionStores); }},
        {"store count fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Stores, "", id::StoresCount); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case arms only its own fault, on the fault set from ResetFaults, before the fill
        // logs on.
        c.fault(ResetFaults());
        const TreeFill fill = Fill();
        EXPECT_FALSE(fill.ok);
        EXPECT_TRUE(fill.tree.nodes.empty());
        EXPECT_TRUE(fill.names.empty());
        EXPECT_TRUE(fill.items.empty());
    }
}

// A store that cannot be fetched, named or given a root folder is dropped whole. The fill still
// succeeds and lists Archive exactly as if Mailbox were absent.
TEST_F(StoreTree, LeavesOutAStoreThatCannotBeFetchedNamedOrRooted)
{
    // The line that names the store left out: the server's reason, after the store's name when
    // that could be read.
    const struct {
        const char* what;
        Fault fault;
        const char* start;
    } cases[] = {
        {"fetch fails", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Store, "Mailbox"); }, ""},
        {"name fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Store, "Mailbox", id::StoreDisplayName); }, ""},
        {"root fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Store, "Mailbox", id::StoreRootFolder); },
         "Mailbox: "},
        {"no root", [](MemoryFaults& f) { f.NoObject(ObjectKind::Store, "Mailbox", id::StoreRootFolder); },
         "Mailbox: the store has no folders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(ResetFaults());
        const TreeFill fill = Fill();
        EXPECT_TRUE(fill.ok);
        ASSERT_EQ(fill.leftOut.size(), 1u);
        EXPECT_TRUE(fill.leftOut[0].StartsWith(c.start)) << fill.leftOut[0];
        // "Mailbox: " is nine characters, so a longer line holds text beyond that prefix: a
        // reason, not just a name.
        EXPECT_GT(fill.leftOut[0].length(), std::string("Mailbox: ").size()) << "a reason is given";
        EXPECT_EQ(fill.tree.Render(), "Archive [-] x\n  2019 [10] x\n");
        EXPECT_EQ(fill.names, wxArrayString(1, std::array<wxString, 1>{"Archive"}.data()));
        EXPECT_EQ(fill.ListedPaths(), std::vector<std::string>{"Archive\\2019\\"});
    }
}

// With the store ID read failing on Projects, Projects is drawn but unchecked and not listed.
// Neither Zeta nor any Mailbox folder after Inbox appears, because the failure ends Inbox's
// listing and then the top folder's. Archive is a separate store and is listed in full.
TEST_F(StoreTree, AFailedStoreIdReadEndsTheStoresListingAndKeepsTheListsInStep)
{
    ResetFaults().FailCall(ObjectKind::Folder, "Projects", id::FolderStoreID);
    const TreeFill fill = Fill();
    EXPECT_TRUE(fill.ok);
    // The failure ends every list above it: Inbox's, and the top folder's.
    const std::string cause = "the store ID of Projects cannot be read; it and the folders after it are not listed: " +
                              InjectedCallFailure(id::FolderStoreID, "Projects");
    EXPECT_EQ(fill.unlisted, (std::vector<std::string>{
                                 "Mailbox\\Inbox\\: subfolders may be missing: " + cause,
                                 "Mailbox\\: the store's top folder: subfolders may be missing: the store's listing ended below it: " +
                                     cause}));
    EXPECT_EQ(fill.tree.Render(), "Mailbox [-] x\n"
                                  "  Inbox [10] x\n"
                                  "    Projects [10]\n"
                                  "Archive [-] x\n"
                                  "  2019 [10] x\n");
    // Only Inbox and 2019 are listed. Projects has a tree node but no IDs, which keeps the three
    // lists the same length.
    EXPECT_EQ(fill.ListedPaths(), (std::vector<std::string>{"Mailbox\\Inbox\\", "Archive\\2019\\"}));
}

// A folder that cannot be read stays in the tree, under its name when that can be read, with
// its readable subfolders below it and its siblings after it, and with list entries: an entry ID
// that opens it, none when only its name can be read (the path finds it), or the reason when
// neither can.
TEST_F(StoreTree, AnUnreadableFolderKeepsItsPlaceAndItsSubfolders)
{
    const std::string placeholder = kUnreadableFolderText.utf8_string();
    // When the folder itself cannot be fetched, its subfolders cannot be reached either, so only
    // that case loses Alpha. A failed class read still leaves image 10 on Projects.
    const struct {
        const char* what;
        Fault fault;
        std::string branch;  // the Inbox's subtree
        std::string entryId; // "open": one that opens Projects; "" none; else the reason's start
    } cases[] = {
        {"name fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Projects", id::FolderName); },
         "    " + placeholder + " [10] x\n      Alpha [10] x\n    Zeta [10] x\n", "open"},
        {"class fails",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Projects", id::FolderDefaultItemClass); },
         "    Projects [10] x\n      Alpha [10] x\n    Zeta [10] x\n", "open"},
        {"entry ID fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Projects", id::FolderEntryID); },
         "    Projects [10] x\n      Alpha [10] x\n    Zeta [10] x\n", ""},
        {"fetch fails", [](MemoryFaults& f) { f.FailFetch(ObjectKind::Folder, "Projects"); },
         "    " + placeholder + " [10] x\n    Zeta [10] x\n", kUnreadableEntryIdPrefix.utf8_string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(ResetFaults());
        const TreeFill fill = Fill();
        EXPECT_TRUE(fill.ok);
        EXPECT_EQ(fill.tree.Render(), "Mailbox [-] x\n  Inbox [10] x\n" + c.branch + kAfterInbox);
        // Two nodes are store rows. Every other node, the placeholder included, is a folder item
        // with IDs.
        ASSERT_EQ(fill.items.size(), fill.tree.nodes.size() - 2) << "every folder item is listed";
        // Index 1 is the item in Projects' place, right after Inbox.
        const wxString entryId = fill.entryIds[1];
        if (c.entryId == "open") {
            // The faults are reset first, so the armed fault cannot also stop the lookup by ID.
            ResetFaults();
            EXPECT_EQ(FolderNameById(fill.storeIds[1], entryId), "Projects");
        } else if (c.entryId.empty()) {
            EXPECT_EQ(entryId, "");
        } else {
            EXPECT_TRUE(entryId.StartsWith(wxString::FromUTF8(c.entryId))) << entryId;
            EXPECT_GT(entryId.length(), c.entryId.length()) << "the reason follows";
        }
    }
}

// A subfolder list that cannot be read, or read to its end, ends only that level, and the
// folder is named with what was not listed and why: the top folder's too, whose store then
// shows no folder. A folder without a list simply has no subfolders. A list read to its end is
// asked what it could not vouch for: its sentence (or why it could not be asked) names the folder
// too, the folders it listed staying in the tree.
TEST_F(StoreTree, AnUnreadableSubfolderListEndsOnlyThatLevelAndIsNamed)
{
    // Inbox with no subfolders at all, with the rest of both stores unchanged.
    const std::string inboxOnly = "Mailbox [-] x\n  Inbox [10] x\n" + kAfterInbox;
    // The fault-free rendering, taken before any case arms a fault. The cases that only add gaps
    // to a list must render this same tree.
    const std::string whole = Fill().tree.Render();
    const struct {
        const char* what;
        Fault fault;
        std::string tree;
        std::vector<std::string> unlisted;
    } cases[] = {
        {"next subfolder fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folders, "Inbox", id::FoldersGetNext); },
         "Mailbox [-] x\n  Inbox [10] x\n    Projects [10] x\n      Alpha [10] x\n" + kAfterInbox,
         {"Mailbox\\Inbox\\: subfolders may be missing: the subfolders after Projects cannot be read: " + InjectedCallFailure(id::FoldersGetNext, "Inbox")}},
        {"first subfolder fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folders, "Inbox", id::FoldersGetFirst); },
         inboxOnly, {"Mailbox\\Inbox\\: subfolders may be missing: " + InjectedCallFailure(id::FoldersGetFirst, "Inbox")}},
        {"subfolders fail", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Inbox", id::FolderFolders); },
         inboxOnly, {"Mailbox\\Inbox\\: subfolders may be missing: " + InjectedCallFailure(id::FolderFolders, "Inbox")}},
        {"no subfolders", [](MemoryFaults& f) { f.NoObject(ObjectKind::Folder, "Inbox", id::FolderFolders); },
         inboxOnly, {}},
        // Both stores' top folders have this name.
        {"top folder's subfolders fail",
         [](MemoryFaults& f) { f.FailCall(ObjectKind::Folder, "Top of Personal Folders", id::FolderFolders); },
         "Mailbox [-] x\nArchive [-] x\n",
         {"Mailbox\\: the store's top folder: subfolders may be missing: " + InjectedCallFailure(id::FolderFolders, "Top of Personal Folders"),
          "Archive\\: the store's top folder: subfolders may be missing: " + InjectedCallFailure(id::FolderFolders, "Top of Personal Folders")}},
        {"the list has a gap",
         [](MemoryFaults& f) { f.ListGaps("Inbox", rdo::FolderList::SubFolders, "1 lost"); },
         whole, {"Mailbox\\Inbox\\: subfolders may be missing: 1 lost"}},
        {"the item list's gap is no subfolder list's",
         [](MemoryFaults& f) { f.ListGaps("Inbox", rdo::FolderList::Items, "items may be missing"); }, whole, {}},
        {"asking the list fails", [](MemoryFaults& f) { f.FailCall(ObjectKind::Folders, "Inbox", id::FoldersReadGapPart); },
         whole, {"Mailbox\\Inbox\\: subfolders may be missing: " + InjectedCallFailure(id::FoldersReadGapPart, "Inbox")}},
        {"the top folders' lists have gaps",
         [](MemoryFaults& f) { f.ListGaps("Top of Personal Folders", rdo::FolderList::SubFolders, "one lost"); }, whole,
         {"Mailbox\\: the store's top folder: subfolders may be missing: one lost", "Archive\\: the store's top folder: subfolders may be missing: one lost"}},
        // The failure already names the folder; a list cut short is not asked.
        {"a list cut short",
         [](MemoryFaults& f) {
             f.FailCall(ObjectKind::Folders, "Inbox", id::FoldersGetNext)
                 .ListGaps("Inbox", rdo::FolderList::SubFolders, "subfolders may be missing");
         },
         "Mailbox [-] x\n  Inbox [10] x\n    Projects [10] x\n      Alpha [10] x\n" + kAfterInbox,
         {"Mailbox\\Inbox\\: subfolders may be missing: the subfolders after Projects cannot be read: " + InjectedCallFailure(id::FoldersGetNext, "Inbox")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(ResetFaults());
        const TreeFill fill = Fill();
        EXPECT_TRUE(fill.ok);
        EXPECT_TRUE(fill.leftOut.empty());
        EXPECT_EQ(fill.tree.Render(), c.tree);
        // This also holds when a top folder's list fails: two store rows and no folder items.
        EXPECT_EQ(fill.items.size(), fill.tree.nodes.size() - 2);
        EXPECT_EQ(fill.unlisted, c.unlisted);
    }
}

// With both top folders' subfolder lists absent, each store is drawn as one checked row and
// contributes no folder item.
TEST_F(StoreTree, AStoreWithoutFoldersIsASingleCheckedItem)
{
    server.Faults().NoObject(ObjectKind::Folder, "Top of Personal Folders", id::FolderFolders);
    const TreeFill fill = Fill();
    EXPECT_TRUE(fill.ok);
    EXPECT_EQ(fill.tree.Render(), "Mailbox [-] x\nArchive [-] x\n");
    EXPECT_TRUE(fill.items.empty());
}

// After each reader's scope ends, exactly one logoff is recorded when logon succeeded and none
// when it failed. A reader that never logged on makes no server call at all.
TEST_F(StoreTree, LogoffOnlyAfterASuccessfulLogon)
{
    {
        COutlookStore reader;
        EXPECT_TRUE(reader.Logon());
    }
    EXPECT_EQ(log->Count(ObjectKind::Session, id::SessionLogoff), 1u);

    // Clearing the log between phases limits each count to the reader of that phase.
    log->calls.clear();
    server.Faults().FailCall(ObjectKind::Session, "", id::SessionLogon);
    {
        COutlookStore reader;
        EXPECT_FALSE(reader.Logon());
        EXPECT_FALSE(reader.GetFailureReason().empty()) << "the server's reason is kept";
    }
    EXPECT_EQ(log->Count(ObjectKind::Session, id::SessionLogon), 1u);
    EXPECT_EQ(log->Count(ObjectKind::Session, id::SessionLogoff), 0u);

    log->calls.clear();
    { COutlookStore neverLoggedOn; }
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(StoreTree, LogonFailsWithoutTheSessionClass)
{
    // The session class's factory yields a null object while missing is alive. Logon must fail
    // rather than use that object.
    ScopedAutomationClass missing(L"Redemption.RDOSession", [] { return static_cast<IDispatch*>(nullptr); });
    COutlookStore reader;
    EXPECT_FALSE(reader.Logon());
}
