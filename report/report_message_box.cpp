/*
 * Holds one process-wide box behind a mutex; a message goes to that box, or as one "title: text"
 * line to standard error while none is set.
 */
#include "report_message_box.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_lock;
ReportMessageBox g_box;
} // namespace

void SetReportMessageBox(ReportMessageBox box)
{
    std::lock_guard guard(g_lock);
    g_box = std::move(box);
}

void ShowReportMessage(const ReportMessage& message)
{
    ReportMessageBox box;
    {
        std::lock_guard guard(g_lock);
        // The box is copied under the lock and called outside it, so a box that waits for the user
        // never blocks SetReportMessageBox on other threads.
        box = g_box;
    }
    if (box) {
        box(message);
        return;
    }
    const wxString title = message.title.empty() ? wxString("Pelmarine") : message.title;
    std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(title.utf8_str()),
                 static_cast<const char*>(message.text.utf8_str()));
}
