// Asks whether the report is written as an Excel workbook or as an HTML file.
#pragma once

#include "platform/ui/kit_dialog.h"

class CReportFormatDlg : public ui::KitDialog {
public:
    explicit CReportFormatDlg(wxWindow* parent = nullptr);

    bool m_bHtmlCheck = false; // the hidden check box; nothing reads it
    int m_nFormat = 0;         // 0 = Excel, 1 = HTML; set when the dialog ends with IDOK

protected:
    void OnInitDialog() override;
    void OnOK() override;
};
