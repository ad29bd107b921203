/*
 * Routes message boxes to the installed function, copied under the lock and called outside it so
 * it may itself install another; without one, caption and text go to standard error.
 */
#include "app_message_box.h"

#include <cstdio>
#include <mutex>

namespace ui {
namespace {
std::mutex g_lock;
AppMessageBoxFn g_fn;
} // namespace

int AppMessageBox(const wxString& text, long style, const wxString& caption)
{
    AppMessageBoxFn fn;
    {
        std::lock_guard guard(g_lock);
        fn = g_fn;
    }
    if (fn)
        return fn(text, caption, style);
    std::fprintf(stderr, "%s: %s\n", caption.empty() ? "Pelmarine" : static_cast<const char*>(caption.utf8_str()),
                 static_cast<const char*>(text.utf8_str()));
    return (style & wxYES_NO) ? wxID_YES : wxID_OK;
}

void SetAppMessageBox(AppMessageBoxFn fn)
{
    std::lock_guard guard(g_lock);
    g_fn = std::move(fn);
}

} // namespace ui
