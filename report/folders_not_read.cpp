#include "report/folders_not_read.h"

wxString NotReadFolderText(const FolderNotRead& entry)
{
    // What is not a folder of the report (a store left out, a store's top folder list) is named
    // with its store's file too: stores of one name are told apart.
    const wxString folder = entry.folder.Text();
    if (entry.asked || entry.problems.empty())
        return folder;
    const wxString& file = entry.problems.front().storeFile;
    // A store the session could not open is named by its reason alone.
    if (file.empty())
        return folder.empty() ? wxString("(a store of the profile)") : folder;
    return folder.empty() ? file : folder + " (" + file + ")";
}

NotReadIndex::NotReadIndex(const FoldersNotRead* notRead)
{
    if (!notRead)
        return;
    m_byRecord.reserve(notRead->size());
    for (const FolderNotRead& entry : *notRead)
        if (entry.record)
            m_byRecord.emplace(entry.record, &entry); // the first entry of a record stays
}

const FolderNotRead* NotReadIndex::Find(const CFolderStats& record) const
{
    const auto found = m_byRecord.find(&record);
    return found == m_byRecord.end() ? nullptr : found->second;
}
