// Calls from worker threads to the UI thread: sent calls run there and are waited for, posted
// ones are not, and a closed channel or a destroyed window releases its senders at once.
#include "platform/ui/ui_thread.h"

#include "platform/ui/app_message_box.h"
#include "platform/ui/message_box.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/thread.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Fixture owning one target frame and at most one worker thread. The destructor joins the worker
// before destroying the frame.
class UiChannelTest : public ::testing::Test {
protected:
    ~UiChannelTest() override
    {
        if (worker.joinable())
            worker.join();
        frame->Destroy();
    }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "target");
    std::thread worker;
};

TEST_F(UiChannelTest, ASentCallRunsOnTheUiThreadBeforeTheSenderGoesOn)
{
    ui::UiChannel channel(frame);
    std::atomic<bool> returned{false};
    bool ranOnUiThread = false;
    bool ranBeforeReturn = false;
    bool sent = false;
    worker = std::thread([&] {
        // Send blocks the worker until the call has run on the UI thread. ranBeforeReturn is true
        // only if the call ran while returned was still false.
        sent = channel.Send([&] {
            ranOnUiThread = wxThread::IsMain();
            ranBeforeReturn = !returned;
        });
        returned = true;
    });
    // The main thread pumps events so the worker's sent call can run; the assert fails if the
    // worker never returns.
    ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(ranOnUiThread);
    EXPECT_TRUE(ranBeforeReturn);
}

TEST_F(UiChannelTest, OnTheUiThreadASentCallRunsAtOnce)
{
    ui::UiChannel channel(frame);
    int runs = 0;
    // On the UI thread Send runs the call directly instead of queuing it, so runs is already 1
    // without any pumping.
    EXPECT_TRUE(channel.Send([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST_F(UiChannelTest, APostedCallIsNotWaitedForAndRunsOnALaterTurn)
{
    ui::UiChannel channel(frame);
    std::atomic<int> runs{0};
    worker = std::thread([&] { EXPECT_TRUE(channel.Post([&] { ++runs; })); });
    worker.join(); // the poster went on without the UI thread
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(PumpUntil([&] { return runs == 1; }));
}

TEST_F(UiChannelTest, ClosingReleasesAWaitingSenderAndDropsItsCall)
{
    struct Case {
        const char* what;
        std::function<void(ui::UiChannel&, wxFrame*&)> end;
    };
    const Case cases[] = {
        {"channel closed", [](ui::UiChannel& channel, wxFrame*&) { channel.Close(); }},
        {"window destroyed", [](ui::UiChannel&, wxFrame*& target) {
             delete target;
             target = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* target = new wxFrame(nullptr, wxID_ANY, "going");
        // Each case ends the channel a different way while a sender is blocked in Send. Either way
        // Send must return false without running the call.
        ui::UiChannel channel(target);
        std::atomic<bool> waiting{false};
        std::atomic<bool> returned{false};
        bool sent = true;
        int runs = 0;
        std::thread sender([&] {
            waiting = true;
            sent = channel.Send([&] { ++runs; });
            returned = true;
        });
        // The UI thread does not serve the call before the end comes.
        while (!waiting)
            wxMilliSleep(1);
        // A short sleep after waiting is set gives the sender time to enter Send before the end
        // comes.
        wxMilliSleep(20);
        c.end(channel, target);
        ASSERT_TRUE(PumpUntil([&] { return returned.load(); })) << "the sender still waits";
        sender.join();
        // One more pump handles anything still queued for the ended channel, so a late call would
        // show in runs.
        PumpUntil([] { return true; });
        EXPECT_FALSE(sent);
        EXPECT_EQ(runs, 0);
        EXPECT_FALSE(channel.Send([&] { ++runs; })) << "later calls are dropped";
        // The destroyed-window case cleared target, so only the closed-channel case still owns a
        // frame to destroy.
        if (target)
            target->Destroy();
    }
}

TEST(AppMessageBoxFromAWorker, IsShownByTheUiThreadAndAnswersTheWorker)
{
    ui::InstallAppMessageBox();
    std::atomic<bool> done{false};
    int answer = 0;
    std::thread worker([&] {
        answer = ui::AppMessageBox("Excel could not be started", wxYES_NO);
        done = true;
    });
    // The worker's AppMessageBox is shown by the pumping UI thread, where the expectation answers
    // No, and that answer reaches the worker.
    wxTEST_DIALOG(PumpUntil([&] { return done.load(); }), ExpectMessage("Excel could not be started", wxID_NO));
    worker.join();
    EXPECT_EQ(answer, wxID_NO);
}

} // namespace
