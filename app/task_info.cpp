#include "app/task_info.h"

void CTaskInfo::Reset()
{
    const wxString dataFolder = m_strDataFolder;
    *this = CTaskInfo();
    m_strDataFolder = dataFolder;
}

void CTaskInfo::SetNameAndDescription(const wxString& name, const wxString& description)
{
    m_strTaskName = name;
    m_strTaskDescription = description;
}
