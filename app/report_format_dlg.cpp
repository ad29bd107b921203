/*
 * Shows the format choice and, on OK, stores the radio index in m_nFormat for the caller to read
 * after DoModal.
 */
#include "app/report_format_dlg.h"

#include <wx/checkbox.h>

#include "res/dialogs.h"

CReportFormatDlg::CReportFormatDlg(wxWindow* parent) : KitDialog(parent, res::kReportFormatTemplate)
{
}

void CReportFormatDlg::OnInitDialog()
{
    Control<wxCheckBox>(IDC_HTML_CHECK)->SetValue(m_bHtmlCheck);
    ui::SetRadioIndex(this, IDC_FORMAT_EXCEL, m_nFormat);
    // The visible Cancel; the template's own Cancel button is hidden.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, IDC_FORMAT_CANCEL);
}

void CReportFormatDlg::OnOK()
{
    m_bHtmlCheck = Control<wxCheckBox>(IDC_HTML_CHECK)->GetValue();
    // The index counts from IDC_FORMAT_EXCEL, so 0 means Excel and 1 HTML.
    m_nFormat = ui::GetRadioIndex(this, IDC_FORMAT_EXCEL);
    EndDialog(ui::IDOK);
}
