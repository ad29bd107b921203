#include "report/folders_not_read.h"

wxString NotReadFolderText(const FolderNotRead& entry)
{
    for (const ReadProblem& p : entry.problems) {
        if (p.kind != ReadProblem::Kind::StoreLeftOut)
            continue;
        // A store the session could not open is named by its reason alone.
        if (p.storeFile.empty())
            return entry.folder.empty() ? wxString("(a store of the profile)") : entry.folder;
        return entry.folder.empty() ? p.storeFile : entry.folder + " (" + p.storeFile + ")";
    }
    return entry.folder;
}

const FolderNotRead* FindNotRead(const FoldersNotRead* notRead, const CFolderStats& record)
{
    if (!notRead)
        return nullptr;
    for (const FolderNotRead& entry : *notRead)
        if (entry.record == &record)
            return &entry;
    return nullptr;
}
