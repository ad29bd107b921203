// The date-range dialog in tests: given two dates and OK pressed on it (or Cancel).
#pragma once

#include <wx/datectrl.h>

#include "app/date_range_dlg.h"
#include "res/resource.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

class ExpectDateRange : public wxExpectModalBase<CDateRangeDlg, ExpectDateRange> {
public:
    // button defaults to OK. Passing another button id, such as Cancel, makes the dialog end with
    // that button's result.
    ExpectDateRange(const char* start, const char* end, int button = ui::IDOK)
        : m_start(start), m_end(end), m_button(button)
    {
    }

protected:
    // Parses both dates as ISO (YYYY-MM-DD), sets the two pickers, then presses the button. The
    // dialog's return code after that press is what the code under test sees.
    int OnInvoked(CDateRangeDlg* dlg) const override
    {
        wxDateTime start, end;
        start.ParseISODate(m_start);
        end.ParseISODate(m_end);
        dlg->Control<wxDatePickerCtrl>(IDC_START_DATE)->SetValue(start);
        dlg->Control<wxDatePickerCtrl>(IDC_END_DATE)->SetValue(end);
        PressButton(dlg->FindWindow(m_button));
        return dlg->GetReturnCode();
    }
    // Names both dates, so a failed expectation says which range it wanted.
    wxString GetDefaultDescription() const override { return "date range " + m_start + " .. " + m_end; }

private:
    wxString m_start, m_end;
    int m_button;
};
