#include "tasks/quarvix_prop_sheet.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include "platform/shell/shell.h"
#include "platform/ui/message_box.h"

wxIMPLEMENT_DYNAMIC_CLASS(CQuarvixPropSheet, ui::PropertySheet);

wxString CQuarvixPropSheet::s_strStartFolder;

CQuarvixPropSheet::CQuarvixPropSheet()
{
    {
        wxLogNull quiet; // wx's own complaint about an unreadable directory is not the user's business
        s_strStartFolder = wxGetCwd();
    }
    // An unreadable current directory leaves the folder empty: the help file is then looked
    // for relative to the current directory of the moment, never at the file system's root.
    if (!s_strStartFolder.empty() && s_strStartFolder.Last() != '/')
        s_strStartFolder += '/';
}

void CQuarvixPropSheet::OnHelp()
{
    const wxString path = s_strStartFolder + kHelpFileName;
    if (!shell::PathExists(path.utf8_string())) {
        ui::MessageBox("Dovrelle.chm file not exist, please reinstall software ", wxOK, this);
        return;
    }
    shell::OpenWithDesktop(path.utf8_string());
}

void CQuarvixPropSheet::WinHelp(unsigned long, unsigned)
{
    OnHelp();
}

bool CQuarvixPropSheet::OnHelpInfo()
{
    OnHelp();
    return false;
}

bool CQuarvixPropSheet::ConfirmClose()
{
    return ui::MessageBox("Do you really want to close the task creation wizard?", wxYES_NO, this) == wxID_YES;
}

void CQuarvixPropSheet::OnSysCommand(unsigned id)
{
    if (id == ui::SC_CLOSE && !ConfirmClose())
        return;
    PropertySheet::OnSysCommand(id);
}

void CQuarvixPropSheet::OnCancel()
{
    if (ConfirmClose())
        PressButton(ui::PSBTN_CANCEL);
}

void CQuarvixPropSheet::OnClose()
{
    if (ConfirmClose())
        PropertySheet::OnClose();
}

bool CQuarvixPropSheet::PreTranslateMessage(const ui::QueuedMessage& message)
{
    const bool ours = message.window == this || (message.window && IsDescendant(message.window));
    if (message.message == ui::WM_CLOSE && ours && !ConfirmClose())
        return true;
    return PropertySheet::PreTranslateMessage(message);
}
