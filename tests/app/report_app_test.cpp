/*
 * Tests the free functions and shared state around CReportApp. It covers splitting a display path
 * into its store and folder parts, and the stop flag. It also covers how SetStop reaches a reader
 * published through g_pCurrentSession under g_currentSessionLock, the single application object,
 * and LoadStoreTree when the session object cannot be created. A test that publishes a reader puts
 * g_pCurrentSession back to null before it ends, because other tests here assert that it starts
 * null.
 */
#include "app/report_app.h"

#include "platform/com/class_registry.h"
#include "store/outlook_store.h"
#include "tests/app/report_job_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of kSplits: a display path and the store and folder parts it must split into.
struct SplitCase {
    const char* path;
    const char* store;
    const char* folder;
};

// The store part is what comes before the first backslash and the folder part is the rest. A path
// without a backslash gives two empty parts: "Archive" gives "" and "". A path starting with a
// backslash also gives two empty parts, not "Inbox\\". "Archive\\" gives "Archive" and an empty
// folder.
const SplitCase kSplits[] = {
    {"Archive\\Inbox\\Sub\\", "Archive", "Inbox\\Sub\\"},
    {"Archive\\", "Archive", ""},
    {"Archive", "", ""},
    {"\\Inbox\\", "", ""},
    {"", "", ""},
    // Only the first backslash splits, even inside what was meant as the store's name.
    {"My\\Store\\Inbox\\", "My", "Store\\Inbox\\"},
    {"Mailbox\\Inbox", "Mailbox", "Inbox"},
};

} // namespace

TEST(ReportAppPaths, SplitAtTheFirstBackslash)
{
    for (const SplitCase& c : kSplits) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetStorePart(c.path), c.store);
        EXPECT_EQ(GetFolderPart(c.path), c.folder);
    }
}

TEST(ReportAppStop, TheCallbackAnswersTheFlagOfTheObjectItIsGiven)
{
    // Two separate objects, to show that the callback reads the object it is handed and no shared
    // flag.
    CReportApp stopped;
    CReportApp running;
    stopped.SetStop(true);
    // IsStopRequested takes the application object as an untyped pointer plus a second argument,
    // passed as 0 here, and answers that object's stop flag.
    EXPECT_TRUE(IsStopRequested(&stopped, 0));
    EXPECT_FALSE(IsStopRequested(&running, 0));
    stopped.SetStop(false);
    EXPECT_FALSE(IsStopRequested(&stopped, 0));
}

// With no reader published, SetStop only sets m_bStop to 1 and leaves g_pCurrentSession null.
TEST(ReportAppStop, WithoutAReportOnlyTheFlagChanges)
{
    CReportApp app;
    ASSERT_EQ(g_pCurrentSession, nullptr);
    app.SetStop(true);
    EXPECT_EQ(app.m_bStop, 1);
    EXPECT_EQ(g_pCurrentSession, nullptr);
}

TEST(ReportAppStop, ReachesThePublishedReaderBothWays)
{
    CReportApp app;
    COutlookStore reader;
    {
        // The reader is published under the lock that guards g_pCurrentSession, the same way the
        // session pointer is cleared at the end.
        std::lock_guard guard(g_currentSessionLock);
        g_pCurrentSession = &reader;
    }
    // SetStop(true) sets the reader's flag to 1 and SetStop(false) sets it back to 0, so both
    // directions reach the published reader.
    app.SetStop(true);
    EXPECT_EQ(reader.m_bStop, 1);
    app.SetStop(false);
    EXPECT_EQ(reader.m_bStop, 0);
    EXPECT_EQ(app.m_bStop, 0);
    // The session pointer is cleared before reader goes out of scope, so later tests see null and
    // no pointer to a destroyed object.
    std::lock_guard guard(g_currentSessionLock);
    g_pCurrentSession = nullptr;
}

TEST(ReportApp, OneApplicationObject)
{
    // GetReportApp hands back the same object on each call, and in this run that object has no
    // stop request and no folder paths yet.
    EXPECT_EQ(&GetReportApp(), &GetReportApp());
    EXPECT_EQ(GetReportApp().m_bStop, 0);
    EXPECT_TRUE(GetReportApp().m_taskInfo.m_arrFolderPaths.empty());
}

namespace {

// A tree sink that counts every call, so a failed load can be shown to never touch the tree.
class NoTree : public ITreeSink {
public:
    TreeItemHandle InsertItem(const wxString&, int, TreeItemHandle) override
    {
        ++calls;
        return nullptr;
    }
    void SetCheck(TreeItemHandle, bool) override { ++calls; }
    int calls = 0;
};

} // namespace

TEST(ReportAppTree, AFailedLogonTellsTheUserAndLeavesEverythingAsItWas)
{
    ScopedOleInit ole;
    // A store server that cannot be created: the logon fails.
    int sessionsAsked = 0;
    // A factory registered under the session class name that returns null, so creating the session
    // fails; sessionsAsked shows the creation was tried exactly once.
    ScopedAutomationClass noServer(L"Redemption.RDOSession", [&] {
        ++sessionsAsked;
        return static_cast<IDispatch*>(nullptr);
    });
    MessageBoxRecorder messages;
    CReportApp app;
    NoTree tree;
    wxArrayString storeNames;
    // A name already in the array shows that a failure leaves the caller's arrays as they were
    // rather than clearing them.
    storeNames.Add("kept");
    wxArrayString storeIds;
    wxArrayString entryIds;
    std::vector<TreeItemHandle> items;

    EXPECT_FALSE(app.LoadStoreTree(&tree, &storeNames, &storeIds, &entryIds, &items));
    EXPECT_EQ(sessionsAsked, 1);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Please make sure outlook is installed and configured properly"});
    EXPECT_EQ(messages.captions, std::vector<std::string>{""}); // the application's name
    EXPECT_EQ(messages.styles, std::vector<long>{wxOK});
    // No tree calls, no ids and no items: the load stops at the failed logon, before any store is
    // listed.
    EXPECT_EQ(tree.calls, 0);
    ASSERT_EQ(storeNames.size(), 1u);
    EXPECT_EQ(storeNames[0], "kept");
    EXPECT_TRUE(storeIds.empty() && entryIds.empty() && items.empty());
    // A failed logon publishes no session.
    EXPECT_EQ(g_pCurrentSession, nullptr);
}
