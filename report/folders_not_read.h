// The folders of a report that were not read in full, and the folder lists above and at them
// that could not be listed in full, for the report files to name below their summary: a figure
// that is lower than the store's must not pass for the whole.
#pragma once

#include "store/folder_stats.h"
#include "store/read_problem.h"

#include <wx/string.h>

#include <unordered_map>
#include <vector>

struct FolderNotRead {
    FolderPath folder;     // the display path; a store left out: its name
    ReadProblems problems; // at least one; the report words them
    bool asked = true;     // a folder of the report; false: a list above them or a store left out
    // Its summary record, while the report is written; stores of one name share display paths.
    const CFolderStats* record = nullptr;
};
using FoldersNotRead = std::vector<FolderNotRead>;

// What a report line shows of an entry: its folder (a store left out or a store's top folder list
// also by its file) and why.
wxString NotReadFolderText(const FolderNotRead& entry);
inline wxString NotReadReasonText(const FolderNotRead& entry) { return ProblemsSentence(entry.problems); }
// The entries of a report by their summary records, built once per report: a writer asks for
// every folder's entry, and a scan of the list for each would grow with the square of them.
class NotReadIndex {
public:
    explicit NotReadIndex(const FoldersNotRead* notRead);
    // The entry of a summary record (the first when several name it), or null when its folder
    // was read in full.
    const FolderNotRead* Find(const CFolderStats& record) const;

private:
    std::unordered_map<const CFolderStats*, const FolderNotRead*> m_byRecord;
};
