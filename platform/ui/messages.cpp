/*
 * Defines the private events; PostMessage queues a fresh event and ignores a null target.
 */
#include "platform/ui/messages.h"

namespace ui {

wxDEFINE_EVENT(WM_UPDATE_SELECTION, wxCommandEvent);
wxDEFINE_EVENT(WM_REPORT_DONE, wxCommandEvent);

void PostMessage(wxEvtHandler* target, wxEventType message)
{
    if (target)
        wxQueueEvent(target, new wxCommandEvent(message));
}

} // namespace ui
