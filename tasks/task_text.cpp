// The two texts of a task: the lines of its file and the readable summary.
#include "app/task_info.h"
#include "tasks/task_keys.h"

namespace {
// Both file lines and summary lines end with CR LF.
const char* const kLineEnd = "\r\n";

wxString YesNo(int flag, TextForm form)
{
    // Any nonzero flag is yes: the file form writes YES or NO, the display form Yes or No.
    if (form == TextForm::File)
        return flag ? "YES" : "NO";
    return flag ? "Yes" : "No";
}

wxString Number(int value)
{
    return wxString::Format("%d", value);
}
} // namespace

wxString CTaskInfo::FormatNameText(TextForm form) const
{
    // Two lines with no line end after the second; callers add it.
    if (form == TextForm::File)
        return KeyPrefix(kTaskName) + m_strTaskName + kLineEnd + KeyPrefix(kTaskDescription) + m_strTaskDescription;
    return "Task Name : " + m_strTaskName + kLineEnd + "Task Description : " + m_strTaskDescription;
}

wxString CTaskInfo::FormatSearchModeText(TextForm form) const
{
    if (form == TextForm::File)
        return KeyPrefix(kFolderCollection) + YesNo(m_nSearchMode, form);
    return "Search in individual folder : " + YesNo(m_nSearchMode, form);
}

wxString CTaskInfo::FormatFoldersText(TextForm form) const
{
    wxString text;
    if (form == TextForm::File) {
        // Each folder writes three lines, its path, store id and entry id, all at the same index,
        // so m_arrStoreIds and m_arrEntryIds must be at least as long as m_arrFolderPaths.
        for (size_t i = 0; i < m_arrFolderPaths.size(); ++i) {
            text << KeyPrefix(kSelectedFolder) << m_arrFolderPaths[i] << kLineEnd;
            text << KeyPrefix(kStoreId) << m_arrStoreIds[i] << kLineEnd;
            text << KeyPrefix(kEntryId) << m_arrEntryIds[i] << kLineEnd;
        }
        return text;
    }
    // The display form is empty when there are no folders; otherwise it is a heading followed by
    // each path indented four spaces.
    if (m_arrFolderPaths.empty())
        return text;
    text << "Selected Folder : " << kLineEnd;
    for (const wxString& path : m_arrFolderPaths)
        text << "    " << path << kLineEnd;
    return text;
}

wxString CTaskInfo::FormatSummary() const
{
    // The summary holds the name, folders and period, each followed by CR LF; the search mode,
    // action and criteria are not part of it.
    return FormatNameText(TextForm::Display) + kLineEnd + FormatFoldersText(TextForm::Display) + kLineEnd +
           m_timePeriod.FormatText(TextForm::Display) + kLineEnd;
}

wxString CTimePeriod::FormatText(TextForm form) const
{
    wxString text;
    if (form == TextForm::File) {
        // In the file form both of these lines are always written, before the predefined check.
        text << KeyPrefix(kIfPredefined) << YesNo(m_bUsePredefined, form) << kLineEnd;
        text << KeyPrefix(kPredefinedOption) << Number(m_nPeriod) << kLineEnd;
    }
    // With a predefined period both forms end with the label and no line end, and no date lines
    // are written: m_nPeriod 2 gives "Process : Letest 2 weak items".
    if (m_bUsePredefined)
        return text + "Process : " + GetPredefinedLabel(m_nPeriod);

    if (form == TextForm::File) {
        // Start and end dates pair by index, so m_arrEndDates must be at least as long as
        // m_arrStartDates.
        for (size_t i = 0; i < m_arrStartDates.size(); ++i) {
            text << KeyPrefix(kStartDate) << m_arrStartDates[i] << kLineEnd;
            text << KeyPrefix(kEndDate) << m_arrEndDates[i] << kLineEnd;
        }
        return text;
    }
    if (m_arrStartDates.empty())
        return text;
    text << "Start Date\\End date" << kLineEnd;
    for (size_t i = 0; i < m_arrStartDates.size(); ++i)
        text << m_arrStartDates[i] << "\\" << m_arrEndDates[i] << kLineEnd;
    return text;
}

wxString CTimePeriod::GetPredefinedLabel(int index)
{
    static const char* const labels[] = {
        "All",
        "Letest 1 weak items",
        "Letest 2 weak items",
        "Letest 3 weak items",
        "Letest 1 month items",
        "Letest 3 month items",
        "Letest 6 month items",
        "Letest 9 month items",
        "Letest 1 Year items",
        "Latest 2 Year items",
        "Letest 3 Year items",
    };
    // Indexes 0 to 10 have labels; any other index gives an empty label.
    if (index < 0 || index >= static_cast<int>(std::size(labels)))
        return wxString();
    return labels[index];
}

wxString CDuplicateAction::FormatText(TextForm form) const
{
    if (form == TextForm::File)
        return KeyPrefix(kActionOption) + Number(m_nAction) + kLineEnd + KeyPrefix(kActionSubFolder) +
               m_strTargetFolder + kLineEnd + KeyPrefix(kMakeSubFolder) + YesNo(m_bMakeSubFolder, form);
    return "Operation : " + GetActionName(m_nAction) + kLineEnd + "Sub folder name : " + m_strTargetFolder +
           kLineEnd + "Make sub folder : " + YesNo(m_bMakeSubFolder, form);
}

wxString CDuplicateAction::GetActionName(int action)
{
    static const char* const names[] = {
        "Delete permanently", "Mark as expire",     "Move to deleted folder", "Just mark read and put flag",
        "Copy to sub folder", "Move to sub folder",
    };
    // Actions count from 1: 1 is "Delete permanently" and 6 is "Move to sub folder"; 0 or anything
    // above 6 gives an empty name.
    if (action < 1 || action > static_cast<int>(std::size(names)))
        return wxString();
    return names[action - 1];
}

wxString CCompareCriteria::FormatText(TextForm form) const
{
    wxString text;
    // One line per flag, in table order, each ended by CR LF: the file form uses the key and the
    // display form the label, and the flag is read through the member pointer.
    for (const CriteriaFlag& flag : kCriteriaFlags) {
        text << (form == TextForm::File ? KeyPrefix(flag.key) : wxString(flag.label));
        text << YesNo(this->*flag.field, form) << kLineEnd;
    }
    return text;
}
