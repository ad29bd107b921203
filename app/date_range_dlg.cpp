/*
 * Opens both date pickers on today. On OK it copies their values into m_dtStart and m_dtEnd, then
 * ends with IDOK only if the start is not after the end; otherwise it shows a message and keeps
 * the dialog open.
 */
#include "app/date_range_dlg.h"

#include <wx/datectrl.h>

#include "platform/ui/message_box.h"
#include "res/dialogs.h"

namespace {

// COleDateTime's 0.0: midnight, 30 December 1899.
wxDateTime OleDateZero()
{
    return wxDateTime(30, wxDateTime::Dec, 1899);
}

} // namespace

CDateRangeDlg::CDateRangeDlg(wxWindow* parent)
    : KitDialog(parent, res::kDateRangeTemplate), m_dtStart(OleDateZero()), m_dtEnd(OleDateZero())
{
}

void CDateRangeDlg::OnInitDialog()
{
    m_dtpEnd = Control<wxDatePickerCtrl>(IDC_END_DATE);
    m_dtpStart = Control<wxDatePickerCtrl>(IDC_START_DATE);
    // Both open on today.
    const wxDateTime today = wxDateTime::Today();
    m_dtpStart->SetValue(today);
    m_dtpEnd->SetValue(today);
}

void CDateRangeDlg::OnOK()
{
    m_dtStart = m_dtpStart->GetValue();
    m_dtEnd = m_dtpEnd->GetValue();
    // Equal dates pass, so a one-day range is accepted; only a strictly later start is refused.
    if (m_dtStart.IsLaterThan(m_dtEnd)) {
        ui::MessageBox("The start date cannot be greater than end date", wxOK, this);
        return;
    }
    EndDialog(ui::IDOK);
}
