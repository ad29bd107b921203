// Asks for one date range; refuses a start later than the end.
#pragma once

#include <wx/datetime.h>

#include "platform/ui/kit_dialog.h"

class wxDatePickerCtrl;

class CDateRangeDlg : public ui::KitDialog {
public:
    explicit CDateRangeDlg(wxWindow* parent = nullptr);

    // Set when the dialog ends with IDOK; the OLE date 0.0 before.
    wxDateTime m_dtStart;
    wxDateTime m_dtEnd;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    wxDatePickerCtrl* m_dtpEnd = nullptr;
    wxDatePickerCtrl* m_dtpStart = nullptr;
};
