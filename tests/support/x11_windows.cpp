/*
 * Opens a new Xlib display connection for each call, through a wrapper that closes it when the
 * call ends. It lists the viewable direct children of the default root window whose fetched name
 * equals a title, and it sets the input focus on a window. The focus call syncs so that the
 * request reaches the server before the connection closes.
 */
#include "tests/support/x11_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class Connection {
public:
    // XOpenDisplay(nullptr) uses the DISPLAY environment variable and yields null on failure,
    // which each caller checks through get().
    Connection() : m_display(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    // Copying is deleted so the display is closed exactly once.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return m_display; }

private:
    Display* m_display;
};

std::string Title(Display* display, Window window)
{
    char* name = nullptr;
    // A failed fetch or a window without a name gives an empty title.
    if (!XFetchName(display, window, &name) || !name)
        return {};
    std::string title(name);
    XFree(name);
    return title;
}

} // namespace

std::vector<X11Window> ShownWindowsTitled(const std::string& title)
{
    std::vector<X11Window> found;
    Connection connection;
    Display* display = connection.get();
    if (!display)
        return found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are checked; XQueryTree lists them in stacking order,
    // bottom first.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // IsViewable needs the window and all its ancestors mapped.
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            Title(display, children[i]) == title)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

void FocusWindow(X11Window window)
{
    Connection connection;
    if (!connection.get())
        return;
    // XSync makes the focus request reach the server before the connection is closed.
    XSetInputFocus(connection.get(), window, RevertToParent, CurrentTime);
    XSync(connection.get(), False);
}
