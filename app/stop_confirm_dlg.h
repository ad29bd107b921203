// "Do you really want to stop the process?" with Yes (IDOK) and No (IDCANCEL).
#pragma once

#include "platform/ui/kit_dialog.h"

class CStopConfirmDlg : public ui::KitDialog {
public:
    explicit CStopConfirmDlg(wxWindow* parent = nullptr);

protected:
    void OnInitDialog() override;
};
