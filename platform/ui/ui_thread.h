// Calls from a worker thread to the window that the UI thread owns: sent (the worker waits until
// the UI thread has carried the call out) or posted (queued, not waited for). Every call goes
// through the application's event queue, so it is carried out by whatever event loop runs,
// modal ones included.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/weakref.h>
#include <wx/window.h>

namespace ui {

// One window's channel. Made and closed on the UI thread; Send and Post may be called from any
// thread. Once the channel is closed, or the window is gone, calls are dropped: a sender that
// waits is released at once, so a worker never hangs on a window that is going away.
class UiChannel {
public:
    explicit UiChannel(wxWindow* target);
    ~UiChannel();
    UiChannel(const UiChannel&) = delete;
    UiChannel& operator=(const UiChannel&) = delete;

    // Runs fn on the UI thread and waits for it; on the UI thread it runs at once. False when the
    // call was dropped (fn did not run).
    bool Send(const std::function<void()>& fn);
    // Queues fn for the UI thread and returns; false when the channel is already closed.
    bool Post(std::function<void()> fn);
    // UI thread: drops every call not yet carried out and every later one.
    void Close();
    bool IsClosed() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Runs fn on the UI thread and waits for it (at once when called there), for code that must show
// a window from a worker thread, such as a message box. Never closed.
void CallOnUiThread(const std::function<void()>& fn);

} // namespace ui
