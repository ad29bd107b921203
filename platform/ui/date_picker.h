// Date picker whose drop-down calendar closes once a day is picked, as the native date-time
// picker's does; the framework's own picker under GTK closes only on a double click.
#pragma once

// First: the picker's header names its calendar by the name this one gives the platform's.
#include <wx/calctrl.h>
#include <wx/datectrl.h>

class wxComboCtrl;

namespace ui {

class DatePicker : public wxDatePickerCtrl {
public:
    DatePicker(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~DatePicker() override;

    // Drops the calendar down, as the button beside the date does.
    void ShowCalendar();
    bool IsCalendarShown() const;
    // The drop-down calendar as a window (its own type depends on the order of the headers).
    wxWindow* CalendarWindow() const;

    // What the platform's calendar reports as it happens: a day selected (also the one that was
    // selected already, and the one a page turn lands on), or a page (month or year) turned.
    void OnCalendarDaySelected();
    void OnCalendarPageTurned();

private:
    wxComboCtrl* Combo() const;
    void Note(int& count);
    void CloseIfADayWasPicked();

    // Since the calendar's last report was settled.
    int m_daysSelected = 0;
    int m_pagesTurned = 0;
    bool m_settling = false;
};

} // namespace ui
