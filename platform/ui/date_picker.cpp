#include "platform/ui/date_picker.h"

#include <dlfcn.h>

#include <wx/combo.h>

namespace ui {

namespace {

// GTK's calendar reports every day that a click or the space bar selects, the one selected
// already included; the framework passes on changes of the date only, and no mouse event from
// the calendar's day area. So the calendar's own signals are taken, through GObject's connect
// and disconnect functions, found in the running process (the framework has loaded GObject).
using SignalHandler = void (*)();
using ConnectFunction = unsigned long (*)(void* instance, const char* signal, SignalHandler handler, void* data,
                                          void* destroyData, int flags);
using DisconnectFunction = unsigned (*)(void* instance, int match, unsigned signal, unsigned detail, void* closure,
                                        void* handler, void* data);
constexpr int kMatchData = 1 << 4; // G_SIGNAL_MATCH_DATA

ConnectFunction GObjectConnect()
{
    static const auto connect = reinterpret_cast<ConnectFunction>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    return connect;
}

DisconnectFunction GObjectDisconnect()
{
    static const auto disconnect =
        reinterpret_cast<DisconnectFunction>(dlsym(RTLD_DEFAULT, "g_signal_handlers_disconnect_matched"));
    return disconnect;
}

extern "C" void DaySelected(void*, void* picker)
{
    static_cast<DatePicker*>(picker)->OnCalendarDaySelected();
}

extern "C" void PageTurned(void*, void* picker)
{
    static_cast<DatePicker*>(picker)->OnCalendarPageTurned();
}

} // namespace

DatePicker::DatePicker(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxDatePickerCtrl(parent, id, wxDefaultDateTime, pos, size, style)
{
    if (ConnectFunction connect = GObjectConnect()) {
        void* calendar = CalendarWindow()->GetHandle();
        connect(calendar, "day-selected", reinterpret_cast<SignalHandler>(&DaySelected), this, nullptr, 0);
        connect(calendar, "month-changed", reinterpret_cast<SignalHandler>(&PageTurned), this, nullptr, 0);
    }
    // Enter picks the day the keyboard is on.
    CalendarWindow()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        event.Skip();
        if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers())
            CallAfter([this] {
                if (IsCalendarShown())
                    Combo()->Dismiss();
            });
    });
}

DatePicker::~DatePicker()
{
    // Destroy() takes the calendar down first, and its signals with it; deleted without it, the
    // calendar outlives this part of the picker for a moment.
    wxWindow* calendar = CalendarWindow();
    DisconnectFunction disconnect = GObjectDisconnect();
    if (calendar && disconnect)
        disconnect(calendar->GetHandle(), kMatchData, 0, 0, nullptr, nullptr, this);
}

wxComboCtrl* DatePicker::Combo() const
{
    for (wxWindow* child : GetChildren())
        if (auto* combo = dynamic_cast<wxComboCtrl*>(child))
            return combo;
    return nullptr;
}

void DatePicker::ShowCalendar()
{
    if (wxComboCtrl* combo = Combo())
        combo->Popup();
}

bool DatePicker::IsCalendarShown() const
{
    const wxComboCtrl* combo = Combo();
    return combo && combo->IsPopupShown();
}

wxWindow* DatePicker::CalendarWindow() const
{
    return GetCalendar();
}

void DatePicker::OnCalendarDaySelected()
{
    Note(m_daysSelected);
}

void DatePicker::OnCalendarPageTurned()
{
    Note(m_pagesTurned);
}

void DatePicker::Note(int& count)
{
    ++count;
    // One click or key reports all it does at once; it is settled when that is over.
    if (!m_settling) {
        m_settling = true;
        CallAfter(&DatePicker::CloseIfADayWasPicked);
    }
}

void DatePicker::CloseIfADayWasPicked()
{
    // A page turn (an arrow, or a day of the month before or after) selects a day of the new
    // page too; the calendar stays open on it. A day picked selects once more than that.
    const bool picked = m_daysSelected > m_pagesTurned;
    m_daysSelected = m_pagesTurned = 0;
    m_settling = false;
    if (picked && IsCalendarShown())
        Combo()->Dismiss();
}

} // namespace ui
