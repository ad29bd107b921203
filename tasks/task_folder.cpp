#include "tasks/task_folder.h"

#include "app/task_info.h"
#include "tasks/task_file_io.h"
#include "tasks/task_keys.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/log.h>

namespace {
const wxString kTaskFileExtension = ".QRVB";
} // namespace

void ListTaskFiles(const wxString& folder, wxArrayString& files)
{
    const wxString dirName = folder.empty() ? wxString(".") : folder;
    if (!wxDir::Exists(dirName))
        return;
    wxLogNull quiet; // an unreadable folder is an empty one here, not a message box
    wxDir dir(dirName);
    if (!dir.IsOpened())
        return;
    // The folder's own order is arbitrary here; name order keeps "the first task of a name" stable.
    // The extension matches in any letter case, so that a file copied in as ".qrvb" is listed too.
    wxArrayString names;
    wxString name;
    const size_t extensionLength = kTaskFileExtension.length();
    for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name)) {
        if (name.length() >= extensionLength && name.Right(extensionLength).IsSameAs(kTaskFileExtension, false))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const wxString& a, const wxString& b) {
        const int noCase = a.CmpNoCase(b);
        return noCase != 0 ? noCase < 0 : a.Cmp(b) < 0;
    });
    for (const wxString& n : names)
        files.push_back(folder + n);
}

wxString ReadTaskFileHeader(const wxString& path, wxString* description)
{
    wxString first;
    wxString second;
    {
        Utf16LineReader reader(path);
        if (!reader.ReadLine(first))
            return wxString();
        if (!reader.ReadLine(second))
            second.clear();
    }

    first.MakeUpper();
    const wxString nameKey = KeyPrefix(kTaskName);
    if (first.StartsWith(nameKey)) {
        first.Replace(nameKey, wxString());
        RemoveLineEnds(first);
    }

    const wxString descriptionKey = KeyPrefix(kTaskDescription);
    if (description && second.StartsWith(descriptionKey)) {
        second.Replace(descriptionKey, wxString());
        RemoveLineEnds(second);
        *description = second;
    }
    return first;
}

wxString CTaskInfo::GetTaskFolder() const
{
    return m_strDataFolder + "TaskInfo/";
}

wxString CTaskInfo::FindTaskFile(const wxString& name) const
{
    const wxString wanted = name.Upper();
    wxArrayString files;
    ListTaskFiles(GetTaskFolder(), files);
    for (const wxString& file : files) {
        // A file that cannot be read names no task, whatever was asked for.
        const wxString header = ReadTaskFileHeader(file, nullptr);
        if (!header.empty() && header == wanted)
            return file;
    }
    return wxString();
}

bool CTaskInfo::IsTaskNameUsed(const wxString& name) const
{
    return !FindTaskFile(name).empty();
}
