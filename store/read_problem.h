// What a pass could not read, kept as its parts until a viewer words it: the tree-fill message,
// the progress grid, the report files and the runner each choose which parts they show, so no
// one has to take a sentence apart again.
#pragma once

#include "store/folder_path_list.h"

#include <wx/string.h>

#include <vector>

struct ReadProblem {
    enum class Kind {
        StoreLeftOut,       // the store is not listed at all (cause: why)
        ListCut,            // a folder's subfolders could not all be listed
        ListThroughDamage,  // listed whole, through a part of the file that could not be checked
        StoreDamaged,       // listed whole, but the store's own properties are lost
        FolderSkipped,      // the folder was not counted (cause: why)
        ItemListUnread,     // the folder's item list could not be read: nothing was counted
        ItemsNotRead,       // items left out (unopened) or counted with what could be read (damaged)
        ItemsMayBeMissing,  // the item list says items may be missing from it
        ItemsThroughDamage, // items read through a part of the file that could not be checked
        EntriesNotListed,   // counted, but senders and types past the report's budget are not listed
    };
    Kind kind = Kind::FolderSkipped;
    wxString storeFile;    // "" when the store server names none
    FolderPath folderPath; // display path, the store's name first; "Name\" for the top folder
    wxString folderEntryId; // the entry ID the tree fill keeps for the folder, where it found one
    bool topFolder = false;
    bool folderUnread = false; // ListCut: the folder itself could not be read, so none of its subfolders is listed
    wxString cause;        // why, naming neither the file nor the folder
    long unopened = 0;     // ItemsNotRead
    long damaged = 0;      // ItemsNotRead
    long refused = 0;      // ListCut: subfolders not listed, with all below them; EntriesNotListed:
                           // senders, attachment types and item types left out (cause: why)
};
using ReadProblems = std::vector<ReadProblem>;

// The problem in a sentence for a place that already shows its folder (a grid row, a report
// line beside the folder's path): cause last, neither the folder's path nor the file.
wxString ProblemSentence(const ReadProblem& problem);
// Every problem of one folder, in order, as its status: "; " between them.
wxString ProblemsSentence(const ReadProblems& problems);
