// The sheet that hosts the task creation wizard: it remembers the folder that was current when it
// was built, opens the help file from there, and asks before it is closed in any way.
#pragma once

#include "platform/ui/property_sheet.h"

class CQuarvixPropSheet : public ui::PropertySheet {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CQuarvixPropSheet);

public:
    // No caption, no pages; remembers the current directory in s_strStartFolder.
    CQuarvixPropSheet();

    // The current directory of the latest construction, ending with "/"; empty before the first
    // and when the current directory could not be read.
    static wxString s_strStartFolder;

    static constexpr const char* kHelpFileName = "Dovrelle.chm";

    // Both arguments are ignored: runs OnHelp.
    void WinHelp(unsigned long data, unsigned command);

protected:
    // Opens the help file from the start folder, or says that it is missing.
    void OnHelp() override;
    // WM_HELP: OnHelp, and false.
    bool OnHelpInfo() override;
    // The close confirmations: only Yes lets the close go on.
    void OnSysCommand(unsigned id) override;
    void OnCancel() override;
    void OnClose() override;
    bool PreTranslateMessage(const ui::QueuedMessage& message) override;

private:
    bool ConfirmClose();
};
