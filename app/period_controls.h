// The period controls that the main report dialog and the task wizard's period page share: a
// predefined period from a list, or explicit date ranges added with the date-range dialog and
// removed again, the two modes chosen by two radio buttons.
#pragma once

#include <wx/string.h>

class CTimePeriod;
class wxButton;
class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxWindow;

class CPeriodControls {
public:
    struct Controls {
        wxRadioButton* predefined = nullptr; // "Select predefined period"
        wxRadioButton* manual = nullptr;     // "Specify time period manually"
        wxChoice* periods = nullptr;         // the eleven predefined periods
        wxListCtrl* dateList = nullptr;      // one range per row: start date, end date
        wxButton* add = nullptr;
        wxButton* remove = nullptr;
    };

    // The identifiers of the controls in a window's template.
    struct ControlIds {
        int predefined, manual, periods, dateList, add, remove;
    };
    // The controls with these identifiers among parent's children.
    static Controls Find(wxWindow* parent, const ControlIds& ids);

    // Puts the controls in their first state (predefined mode, "All Time", the date list with
    // Add and Remove disabled), makes the date list's two columns columnWidth pixels wide with
    // the second then filling the list, and binds the radio buttons, Add and Remove.
    CPeriodControls(const Controls& controls, int columnWidth);
    CPeriodControls(const CPeriodControls&) = delete;
    CPeriodControls& operator=(const CPeriodControls&) = delete;

    void OnPredefinedPeriod();
    void OnManualPeriod();
    // Asks for a range with the date-range dialog and adds it.
    void OnAddDateRange();
    // Deletes every selected row; says so when there was none.
    void OnRemoveDateRange();

    // Inserts the range as the first row unless a row holds exactly these texts; true when added.
    bool AddDateRange(const wxString& start, const wxString& end);

    bool IsManual() const;
    // The period as the controls show it: the mode, the list's selection (in both modes) and, in
    // manual mode, every range from the top. False, with nothing written, in manual mode without
    // a range.
    bool GetPeriod(CTimePeriod* period) const;

private:
    void EnableMode(bool manual);

    Controls m_controls;
};
