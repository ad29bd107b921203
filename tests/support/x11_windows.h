// The top-level windows of other processes on the test display, seen through Xlib.
#pragma once

#include <string>
#include <vector>

using X11Window = unsigned long;

// The shown top-level windows whose title is exactly title, in stacking order.
std::vector<X11Window> ShownWindowsTitled(const std::string& title);

// Gives the window the keyboard focus, as a window manager would on a click.
void FocusWindow(X11Window window);
