/*
 * Runs functions on the UI thread for other threads through the application's CallAfter queue.
 * Each channel's State is shared by shared_ptr with every call it queued, so a call can still
 * check it after the channel is destroyed. Close marks it closed, makes calls not yet run be
 * dropped, and wakes any waiting sender. Send blocks until its call has finished or the channel
 * closes, while Post returns at once.
 */
#include "platform/ui/ui_thread.h"

#include <wx/app.h>
#include <wx/thread.h>

namespace ui {

struct UiChannel::State {
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
    bool hasTarget = false;
    wxWeakRef<wxWindow> target; // touched on the UI thread only
};

namespace {

struct Call {
    std::function<void()> fn;
    bool done = false; // under State::lock
    bool ran = false;
};

// Marks the call done however fn leaves, so its sender is never left waiting.
class DoneOnExit {
public:
    DoneOnExit(UiChannel::State& state, Call& call) : m_state(state), m_call(call) {}
    ~DoneOnExit();
    DoneOnExit(const DoneOnExit&) = delete;
    DoneOnExit& operator=(const DoneOnExit&) = delete;

private:
    UiChannel::State& m_state;
    Call& m_call;
};

bool MayRun(UiChannel::State& state)
{
    {
        std::lock_guard guard(state.lock);
        if (state.closed)
            return false;
    }
    // hasTarget tells a channel made without a window, which may always run, from one whose window
    // has been destroyed and whose weak reference is cleared.
    return !state.hasTarget || state.target;
}

// The application object outlives every window, so its queue is where calls wait; a call whose
// window has gone is dropped when its turn comes.
bool Queue(std::function<void()> work)
{
    if (!wxTheApp)
        return false;
    wxTheApp->CallAfter(std::move(work));
    return true;
}

} // namespace

DoneOnExit::~DoneOnExit()
{
    {
        std::lock_guard guard(m_state.lock);
        m_call.done = true;
    }
    m_state.changed.notify_all();
}

UiChannel::UiChannel(wxWindow* target) : m_state(std::make_shared<State>())
{
    m_state->hasTarget = target != nullptr;
    m_state->target = target;
}

UiChannel::~UiChannel()
{
    Close();
}

bool UiChannel::Send(const std::function<void()>& fn)
{
    const std::shared_ptr<State> state = m_state;
    // On the UI thread the call runs at once, since waiting there would block the very thread that
    // empties the queue.
    if (wxThread::IsMain()) {
        if (!MayRun(*state))
            return false;
        fn();
        return true;
    }
    if (IsClosed())
        return false;
    auto call = std::make_shared<Call>();
    call->fn = fn;
    const bool queued = Queue([state, call] {
        DoneOnExit done(*state, *call);
        if (MayRun(*state)) {
            call->ran = true;
            call->fn();
        }
    });
    if (!queued)
        return false;
    std::unique_lock lock(state->lock);
    // Close also ends the wait, so a sender is not held on a call that may never be dispatched.
    state->changed.wait(lock, [&] { return call->done || state->closed; });
    // True only when fn actually ran; a call dropped by MayRun, or a wait ended by Close, gives
    // false.
    return call->done && call->ran;
}

bool UiChannel::Post(std::function<void()> fn)
{
    const std::shared_ptr<State> state = m_state;
    if (IsClosed())
        return false;
    return Queue([state, fn = std::move(fn)] {
        if (MayRun(*state))
            fn();
    });
}

void UiChannel::Close()
{
    {
        std::lock_guard guard(m_state->lock);
        m_state->closed = true;
    }
    m_state->changed.notify_all();
}

bool UiChannel::IsClosed() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->closed;
}

void CallOnUiThread(const std::function<void()>& fn)
{
    // A channel with no target, so its calls are dropped only once it is closed.
    static UiChannel application(nullptr);
    if (!wxTheApp) {
        fn();
        return;
    }
    application.Send(fn);
}

} // namespace ui
