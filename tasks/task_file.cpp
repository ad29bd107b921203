// Saving the settings record as a new task file and reading one back.
#include "app/task_info.h"
#include "report/utf16_text.h"
#include "tasks/task_file_io.h"
#include "tasks/task_keys.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <initializer_list>

#include <unistd.h>

#include <wx/log.h>

namespace {
// The base name of task files. MakeTaskFilePath puts a counter in front of it when the plain name
// is taken.
const char* const kTaskFileName = "taskInfo.QRVB";

// The record's three folder lists, and its two date lists, describe one folder or range per index.
// A damaged file can carry more of one line than of another; the missing entries read as empty, so
// that every reader of the record can rely on equal lengths.
void PadToSameLength(std::initializer_list<wxArrayString*> lists, FolderPathList* paths = nullptr)
{
    // The path list's length counts toward the longest too. For example, 3 folder paths, 2 store
    // ids and 3 entry ids pad the store ids to 3 with an empty string.
    std::size_t longest = paths ? paths->size() : 0;
    for (const wxArrayString* list : lists)
        longest = std::max(longest, list->size());
    for (wxArrayString* list : lists)
        list->resize(longest);
    if (paths)
        paths->resize(longest);
}
} // namespace

bool CTaskInfo::SaveTaskFile(const wxString& folder, wxString* error) const
{
    // Six sections are joined by CRLF in a fixed order: name, search mode, folders, time period,
    // action and criteria. The whole text is written as UTF-16LE.
    const wxString text = FormatNameText(TextForm::File) + "\r\n" + FormatSearchModeText(TextForm::File) + "\r\n" +
                          FormatFoldersText(TextForm::File) + "\r\n" + m_timePeriod.FormatText(TextForm::File) +
                          "\r\n" + m_action.FormatText(TextForm::File) + "\r\n" + m_criteria.FormatText(TextForm::File);
    // An empty name asks for a generated file name. A non-empty path means success; otherwise the
    // reason goes to *error.
    return !WriteNewTaskFile(folder, EncodeUtf16Le(text), wxString(), error).empty();
}

wxString CTaskInfo::WriteNewTaskFile(const wxString& folder, const std::string& bytes, const wxString& name,
                                     wxString* error)
{
    wxString reason;
    // The bytes are written and flushed under a temporary name first, so a task file name is only
    // ever given to a complete file.
    const wxString temporary = WriteTemporaryFile(folder, bytes, reason);
    if (!temporary.empty()) {
        // The name is taken at the last moment; should another file take it meanwhile, the next one.
        for (int attempt = 0; attempt < 100; ++attempt) {
            // A given name is tried only on the first attempt. After that, and always when no name
            // was given, MakeTaskFilePath picks the first free generated name.
            const wxString path = attempt == 0 && !name.empty() ? folder + name : MakeTaskFilePath(folder);
            const int err = RenameNoReplace(temporary, path);
            if (err == 0)
                return path;
            // EEXIST means the name was taken between the check and the rename, so the loop tries
            // again; any other error ends it.
            if (err != EEXIST) {
                reason = wxString::Format("Cannot create the task file \"%s\": %s", path, wxSysErrorMsgStr(err));
                break;
            }
        }
        // The reason is still empty here only when all 100 attempts met EEXIST.
        if (reason.empty())
            reason = wxString::Format("Cannot find a free task file name in the folder \"%s\"", folder);
        // The temporary file is removed on every failure that comes after it was written.
        unlink(temporary.fn_str());
    }
    if (error)
        *error = reason;
    return wxString();
}

wxString CTaskInfo::MakeTaskFilePath(const wxString& folder)
{
    wxString candidate = kTaskFileName;
    // EntryExists counts an entry of any kind. For example, if taskInfo.QRVB and 0taskInfo.QRVB
    // both exist, the path ends in 1taskInfo.QRVB.
    for (int counter = 0; EntryExists(folder + candidate); ++counter)
        candidate = wxString::Format("%d%s", counter, kTaskFileName);
    return folder + candidate;
}

void CTaskInfo::LoadTaskFile(const wxString& path)
{
    Utf16LineReader reader(path);
    wxString line;
    // Nothing is cleared first: scalar keys overwrite and list keys append. A key seen twice
    // therefore keeps its last value, or adds a second entry for list keys.
    while (reader.ReadLine(line)) {
        const TaskLine split = SplitTaskLine(line);
        const wxString& value = split.value;
        const int key = LookupTaskKey(split.key);
        switch (key) {
        case kFolderCollection: m_nSearchMode = IsYesValue(value); break;
        case kTaskName: m_strTaskName = value; break;
        case kTaskDescription: m_strTaskDescription = value; break;
        case kSelectedFolder: m_arrFolderPaths.push_back(value); break;
        case kStoreId: m_arrStoreIds.push_back(value); break;
        case kEntryId: m_arrEntryIds.push_back(value); break;
        case kIfPredefined: m_timePeriod.m_bUsePredefined = IsYesValue(value); break;
        case kPredefinedOption: m_timePeriod.m_nPeriod = ParseIntValue(value); break;
        case kStartDate: m_timePeriod.m_arrStartDates.push_back(value); break;
        case kEndDate: m_timePeriod.m_arrEndDates.push_back(value); break;
        case kActionOption: m_action.m_nAction = ParseIntValue(value); break;
        case kActionSubFolder: m_action.m_strTargetFolder = value; break;
        case kMakeSubFolder: m_action.m_bMakeSubFolder = IsYesValue(value); break;
        // Other keys are matched against the criteria flag table, and a flag's member pointer
        // selects the field to set. A key that matches no flag, -1 included, is ignored.
        default:
            for (const CriteriaFlag& flag : kCriteriaFlags) {
                if (flag.key == key)
                    m_criteria.*flag.field = IsYesValue(value);
            }
            break;
        }
    }
    // Padding after the loop keeps folders and date ranges index-aligned, however many lines of
    // each the file held.
    PadToSameLength({&m_arrStoreIds, &m_arrEntryIds}, &m_arrFolderPaths);
    PadToSameLength({&m_timePeriod.m_arrStartDates, &m_timePeriod.m_arrEndDates});
}

TaskLine CTaskInfo::SplitTaskLine(const wxString& line)
{
    const size_t blank = line.find(' ');
    // A line with no blank, or one that begins with a blank, carries no key and gives an empty
    // TaskLine. Only the first blank splits, so "TASK_NAME My task" gives the key "TASK_NAME" and
    // the value "My task".
    if (blank == wxString::npos || blank == 0)
        return {};
    TaskLine split{line.substr(0, blank), line.substr(blank + 1)};
    // This strips the CR that the reader leaves before each LF.
    RemoveLineEnds(split.value);
    return split;
}

int CTaskInfo::LookupTaskKey(const wxString& key)
{
    for (int i = 0; i < static_cast<int>(std::size(kTaskKeyNames)); ++i) {
        if (key == kTaskKeyNames[i])
            return i;
    }
    return -1;
}

bool CTaskInfo::IsYesValue(const wxString& value)
{
    // The comparison is exact and case-sensitive, so "yes" reads as false.
    return value == "YES";
}

int CTaskInfo::ParseIntValue(const wxString& value)
{
    auto it = value.begin();
    const auto end = value.end();
    // Leading blanks, tabs and the other control characters from \t to \r are skipped, as strtol
    // does.
    while (it != end && (*it == ' ' || (*it >= '\t' && *it <= '\r')))
        ++it;
    bool negative = false;
    if (it != end && (*it == '+' || *it == '-')) {
        negative = *it == '-';
        ++it;
    }
    long long number = 0;
    for (; it != end && *it >= '0' && *it <= '9'; ++it) {
        number = number * 10 + (*it - '0');
        // The value saturates instead of overflowing: "99999999999" gives INT_MAX and
        // "-99999999999" gives INT_MIN. Parsing stops at the first non-digit, so "12ab" gives 12
        // and "abc" gives 0.
        if (number > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -number : number);
}
