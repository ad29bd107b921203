/*
 * Wraps six controls found in a window and keeps them consistent. The radio buttons switch which
 * controls are enabled. Add runs the date-range dialog and inserts the dates as text. Remove
 * deletes the selected rows. GetPeriod copies the controls' state into a CTimePeriod. The bound
 * handlers capture this, so the object must outlive the controls' events.
 */
#include "app/period_controls.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include "app/date_range_dlg.h"
#include "app/task_info.h"
#include "platform/ui/kit_controls.h"
#include "platform/ui/message_box.h"

namespace {

// With year-month-day texts, two ranges compare equal exactly when their dates do, and
// AddDateRange's duplicate test relies on that.
constexpr const char* kDateFormat = "%Y-%m-%d";

} // namespace

CPeriodControls::Controls CPeriodControls::Find(wxWindow* parent, const ControlIds& ids)
{
    Controls controls;
    // dynamic_cast gives null for an id that is not found or whose window is of another class.
    controls.predefined = dynamic_cast<wxRadioButton*>(parent->FindWindow(ids.predefined));
    controls.manual = dynamic_cast<wxRadioButton*>(parent->FindWindow(ids.manual));
    controls.periods = dynamic_cast<wxChoice*>(parent->FindWindow(ids.periods));
    controls.dateList = dynamic_cast<wxListCtrl*>(parent->FindWindow(ids.dateList));
    controls.add = dynamic_cast<wxButton*>(parent->FindWindow(ids.add));
    controls.remove = dynamic_cast<wxButton*>(parent->FindWindow(ids.remove));
    return controls;
}

CPeriodControls::CPeriodControls(const Controls& controls, int columnWidth) : m_controls(controls)
{
    // The controls are set to predefined mode directly, because SetValue on a radio button sends
    // no radio event.
    EnableMode(false);
    m_controls.manual->SetValue(false);
    m_controls.predefined->SetValue(true);
    m_controls.periods->SetSelection(0);

    wxListCtrl* list = m_controls.dateList;
    list->InsertColumn(0, "Start date", wxLIST_FORMAT_LEFT, columnWidth);
    list->InsertColumn(1, "End date", wxLIST_FORMAT_LEFT, columnWidth);
    ui::SizeLastColumnToHeader(list);

    m_controls.predefined->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnPredefinedPeriod(); });
    m_controls.manual->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnManualPeriod(); });
    m_controls.add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddDateRange(); });
    m_controls.remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveDateRange(); });
}

void CPeriodControls::EnableMode(bool manual)
{
    m_controls.dateList->Enable(manual);
    m_controls.add->Enable(manual);
    m_controls.remove->Enable(manual);
    m_controls.periods->Enable(!manual);
}

void CPeriodControls::OnPredefinedPeriod()
{
    EnableMode(false);
}

void CPeriodControls::OnManualPeriod()
{
    EnableMode(true);
}

void CPeriodControls::OnAddDateRange()
{
    CDateRangeDlg dlg;
    // Cancel leaves the list unchanged.
    if (dlg.DoModal() != wxID_OK)
        return;
    AddDateRange(dlg.m_dtStart.Format(kDateFormat), dlg.m_dtEnd.Format(kDateFormat));
}

bool CPeriodControls::AddDateRange(const wxString& start, const wxString& end)
{
    wxListCtrl* list = m_controls.dateList;
    // The range is refused if any row already holds both texts, so adding the same start and end
    // twice leaves a single row.
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 0) == start && list->GetItemText(row, 1) == end)
            return false;
    // Each new range is inserted at row 0, so the newest sits at the top and GetPeriod lists
    // ranges newest first.
    const long row = list->InsertItem(0, start);
    list->SetItem(row, 1, end);
    return true;
}

void CPeriodControls::OnRemoveDateRange()
{
    wxListCtrl* list = m_controls.dateList;
    bool removed = false;
    // row advances only when nothing was deleted, because DeleteItem moves the following rows up
    // by one.
    for (long row = 0; row < list->GetItemCount();) {
        if (list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) {
            list->DeleteItem(row);
            removed = true;
        } else {
            ++row;
        }
    }
    if (!removed)
        ui::MessageBox("Please select a date range to remove.", wxOK, wxGetTopLevelParent(list));
}

bool CPeriodControls::IsManual() const
{
    return m_controls.manual->GetValue();
}

bool CPeriodControls::GetPeriod(CTimePeriod* period) const
{
    const wxListCtrl* list = m_controls.dateList;
    const bool manual = IsManual();
    // This check comes before Reset, so a refused period leaves *period untouched.
    if (manual && list->GetItemCount() == 0)
        return false;
    period->Reset();
    period->m_bUsePredefined = m_controls.predefined->GetValue() ? 1 : 0;
    period->m_nPeriod = m_controls.periods->GetSelection();
    if (manual) {
        for (long row = 0; row < list->GetItemCount(); ++row) {
            period->m_arrStartDates.Add(list->GetItemText(row, 0));
            period->m_arrEndDates.Add(list->GetItemText(row, 1));
        }
    }
    return true;
}
