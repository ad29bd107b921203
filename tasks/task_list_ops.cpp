// The settings record's operations on the task list's windows.
#include "app/task_info.h"

#include <cerrno>
#include <cstdio>

#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "platform/ui/message_box.h"
#include "tasks/task_file_io.h"
#include "tasks/task_folder.h"

std::vector<wxString> CTaskInfo::FillTaskList(wxListCtrl& list) const
{
    // Each readable file is inserted at row 0, and its path is put at the front of rowFiles in the
    // same step, so index i is always row i's file: files a, b, c give rows c, b, a. A file whose
    // header yields no name is skipped.
    list.DeleteAllItems();
    wxArrayString files;
    ListTaskFiles(GetTaskFolder(), files);
    std::vector<wxString> rowFiles;
    for (const wxString& file : files) {
        wxString description;
        const wxString name = ReadTaskFileHeader(file, &description);
        if (name.empty())
            continue;
        list.InsertItem(0, name);
        list.SetItem(0, 1, description);
        rowFiles.insert(rowFiles.begin(), file);
    }
    return rowFiles;
}

void CTaskInfo::ShowTask(const wxString& file, wxTextCtrl& details)
{
    details.Clear();
    if (ReadTaskFileHeader(file, nullptr).empty())
        return;
    // The record is loaded only when the header has a name, so the details stay empty otherwise.
    LoadTaskFile(file);
    details.SetValue(FormatSummary());
}

bool CTaskInfo::RemoveTaskFile(const wxString& file) const
{
    // True covers a missing file and an answer of No; false only follows a failed remove, after
    // the system error has been shown.
    if (file.empty() || !EntryExists(file))
        return true;
    if (ui::MessageBox("Do you want to remove the selected task?", wxYES_NO | wxICON_NONE) != wxID_YES)
        return true;
    if (std::remove(file.fn_str()) == 0)
        return true;
    // errno is saved at once, before the message box could change it.
    const int err = errno;
    ui::MessageBox(wxString::Format("The task file \"%s\" cannot be removed: %s", file, wxSysErrorMsgStr(err)),
                   wxOK | wxICON_NONE);
    return false;
}
