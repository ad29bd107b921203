/*
 * Setters of the settings record, each replacing a group of fields in one call; Reset
 * reinitialises everything except the data-folder prefix.
 */
#include "app/task_info.h"

void CTaskInfo::Reset()
{
    // Saved before the whole record is overwritten by a default one, then put back.
    const wxString dataFolder = m_strDataFolder;
    *this = CTaskInfo();
    m_strDataFolder = dataFolder;
}

void CTaskInfo::SetNameAndDescription(const wxString& name, const wxString& description)
{
    m_strTaskName = name;
    m_strTaskDescription = description;
}

void CDuplicateAction::Set(int action, const wxString& targetFolder, int makeSubFolder)
{
    m_nAction = action;
    m_strTargetFolder = targetFolder;
    m_bMakeSubFolder = makeSubFolder;
}

void CTaskInfo::SetDuplicateAction(int action, const wxString& targetFolder, int makeSubFolder)
{
    m_action.Reset();
    m_action.Set(action, targetFolder, makeSubFolder);
}
