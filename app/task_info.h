// The settings record: the folders and period that a report covers and, for a saved task of the
// duplicate search, its name, search mode, duplicate action and comparison criteria.
//
// The record is plain data. Its texts and task-file operations are defined with the rest of the task
// management in tasks/ (link pel_tasks to use them); pel_app itself holds no file code.
#pragma once

#include <string>
#include <vector>

#include "store/folder_path_list.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class wxListCtrl;
class wxTextCtrl;

// Which text of a task to produce: the lines of a task file, or the readable summary.
enum class TextForm { Display, File };

// The period that decides which items count.
class CTimePeriod {
public:
    int m_bUsePredefined = 0;      // nonzero: m_nPeriod applies; 0: the explicit date ranges apply
    int m_nPeriod = 0;             // predefined period 0-10; 0 takes every item
    wxArrayString m_arrStartDates; // "%Y-%m-%d", one per range
    wxArrayString m_arrEndDates;   // parallel to m_arrStartDates

    void Reset() { *this = CTimePeriod(); }

    wxString FormatText(TextForm form) const;
    // The label of a predefined period; empty for an index outside 0-10.
    static wxString GetPredefinedLabel(int index);
};

// What a duplicate search does with the duplicates it finds.
class CDuplicateAction {
public:
    int m_nAction = 0;          // 1-6, see GetActionName; 0 = none chosen
    wxString m_strTargetFolder; // for copy (5) and move (6)
    int m_bMakeSubFolder = 1;

    void Reset() { *this = CDuplicateAction(); }
    void Set(int action, const wxString& targetFolder, int makeSubFolder);

    wxString FormatText(TextForm form) const;
    // The display name of an action code; empty for a code outside 1-6.
    static wxString GetActionName(int action);
};

// Which properties two items must share to count as duplicates.
class CCompareCriteria {
public:
    int m_bText = 1;
    int m_bSubject = 1;
    int m_bSenderEmail = 1;
    int m_bSenderName = 0;
    int m_bReceiverNames = 0;
    int m_bInternetHeader = 0;
    int m_bSendDate = 0;    // date and time of sending
    int m_bAttachments = 0; // attachment files

    void Reset() { *this = CCompareCriteria(); }

    wxString FormatText(TextForm form) const;
};

// A task-file line split at its first blank.
struct TaskLine {
    wxString key;
    wxString value;
};

class CTaskInfo {
public:
    int m_nSearchMode = 0; // 1: duplicates inside each folder by itself; 0: across all selected folders
    wxString m_strTaskName;
    wxString m_strTaskDescription;
    // One element per selected folder, in selection order; the three always have the same length.
    FolderPathList m_arrFolderPaths; // folder display paths, each ending with a backslash
    wxArrayString m_arrStoreIds;
    wxArrayString m_arrEntryIds;
    CTimePeriod m_timePeriod;
    CDuplicateAction m_action;
    CCompareCriteria m_criteria;
    wxString m_strDataFolder; // prefix of the task folder; nothing sets it, so the folder is relative

    // Back to the initial values; the data-folder prefix stays.
    void Reset();
    // Replaces name and description together.
    void SetNameAndDescription(const wxString& name, const wxString& description);
    // Replaces the whole duplicate action.
    void SetDuplicateAction(int action, const wxString& targetFolder, int makeSubFolder);

    // Texts of the task, in file or display form.
    wxString FormatNameText(TextForm form) const;
    wxString FormatSearchModeText(TextForm form) const;
    wxString FormatFoldersText(TextForm form) const;
    // Name, folders and period in display form, each followed by a line break: the text the wizard's
    // summary page and the task list show.
    wxString FormatSummary() const;

    // The task folder: the data-folder prefix followed by "TaskInfo/".
    wxString GetTaskFolder() const;
    // True when a task file of the task folder carries the name, letter case ignored.
    bool IsTaskNameUsed(const wxString& name) const;
    // The first task file in listing order that carries the name (letter case ignored), or empty.
    wxString FindTaskFile(const wxString& name) const;

    // Writes the record as a new task file in folder (ending with "/"); an existing file is never
    // replaced and a failed save leaves no file behind. On failure, error says why, for the user.
    bool SaveTaskFile(const wxString& folder, wxString* error = nullptr) const;
    // folder + the first free name of taskInfo.QRVB, 0taskInfo.QRVB, 1taskInfo.QRVB, ...
    static wxString MakeTaskFilePath(const wxString& folder);
    // Puts bytes into folder as a new task file, under name when that is given and free, else under
    // the first free name of MakeTaskFilePath; an existing file is never replaced and a failure
    // leaves no file behind. The file's path, or empty with the reason, for the user, in error.
    static wxString WriteNewTaskFile(const wxString& folder, const std::string& bytes, const wxString& name,
                                     wxString* error = nullptr);
    // Reads every known line of a task file into the record, which is not reset first. A file that
    // cannot be read leaves the record as it was.
    void LoadTaskFile(const wxString& path);

    // The task list's operations (defined with its window code, pel_tasks_windows).
    // Empties the list and puts one row per readable task file in it, each at the top, so the rows
    // show the task files in the reverse of their listing order: name, then description. Returns
    // the task file of every row, row 0 first: a row stands for its own file, as two files may
    // carry one name.
    std::vector<wxString> FillTaskList(wxListCtrl& list) const;
    // Empties details, loads the task file into the record, which is not reset first, and shows the
    // task's summary in details. A file that no longer names a task: the record stays as it was.
    void ShowTask(const wxString& file, wxTextCtrl& details);
    // If the task file is still there and the user agrees, deletes it. False only when the file
    // could not be deleted; the user has then been told why.
    bool RemoveTaskFile(const wxString& file) const;

    // Key before the first blank, value after it without CR and LF; both empty for a line without a
    // blank or one that begins with a blank.
    static TaskLine SplitTaskLine(const wxString& line);
    // Index 0-20 of a task-file key (exact, case-sensitive), -1 for any other text.
    static int LookupTaskKey(const wxString& key);
    // True only for exactly "YES".
    static bool IsYesValue(const wxString& value);
    // A decimal integer read the way atoi reads it (leading blanks, sign, digits); 0 when there are
    // no digits, clamped to the int range.
    static int ParseIntValue(const wxString& value);
};
