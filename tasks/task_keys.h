// The keys of task-file lines, shared by the writer and the reader so that both spell them alike
// (the misspellings are the file format's own and must stay).
#pragma once

#include "app/task_info.h"

#include <iterator>

// In the order of their lookup index.
enum TaskKey {
    kFolderCollection,
    kTaskName,
    kTaskDescription,
    kSelectedFolder,
    kStartDate,
    kEndDate,
    kIfPredefined,
    kPredefinedOption,
    kActionOption,
    kActionSubFolder,
    kMakeSubFolder,
    kCompareText,
    kCompareSubject,
    kCompareSenderEmail,
    kCompareSenderName,
    kCompareReceiverNames,
    kCompareInternetHeader,
    kCompareSendDate,
    kStoreId,
    kEntryId,
    kCompareAttachments,
};

inline constexpr const char* kTaskKeyNames[] = {
    "FOLDER_COLLECTION", "TASK_NAME", "TASK_DISCRIPTION", "SELECTED_FOLDER", "START_DATE", "END_DATE",
    "IF_PREDEFINED", "PREDIFINED_OPTION", "TO_IMPLIMENT_OPTION", "TO_IMPLIMENT_SUB_FOLDER",
    "TO_MAKE_SUB_FOLDER", "COMPAIR_TEXT", "COMPAIR_SUB", "COMPAIR_SENDER_EML", "COMPAIR_SENDER_NAME",
    "COMPAIR_R_NAME", "COMPAIR_EML_HDR", "COMPAIR_SEND_DATE", "STORE_ID", "ENTRY_ID", "COMPAIR_ATTACHMENT",
};
static_assert(std::size(kTaskKeyNames) == kCompareAttachments + 1);

// "KEY " as it starts a line of the file.
inline wxString KeyPrefix(TaskKey key)
{
    return wxString(kTaskKeyNames[key]) + " ";
}

// Values and header texts lose every CR and LF, wherever in the line they stand.
inline void RemoveLineEnds(wxString& text)
{
    text.Replace("\r", wxString());
    text.Replace("\n", wxString());
}

// The comparison flags in the order of their file lines.
struct CriteriaFlag {
    TaskKey key;
    const char* label; // display form
    int CCompareCriteria::*field;
};

inline constexpr CriteriaFlag kCriteriaFlags[] = {
    {kCompareText, "Compare Text : ", &CCompareCriteria::m_bText},
    {kCompareSubject, "Compare Subject : ", &CCompareCriteria::m_bSubject},
    {kCompareSenderEmail, "Compare Sender Email : ", &CCompareCriteria::m_bSenderEmail},
    {kCompareSenderName, "Compare Sender Name : ", &CCompareCriteria::m_bSenderName},
    {kCompareReceiverNames, "Compare Receiver Name(s) : ", &CCompareCriteria::m_bReceiverNames},
    {kCompareInternetHeader, "Compare Internet Header : ", &CCompareCriteria::m_bInternetHeader},
    {kCompareSendDate, "Compare Date and Time of Sending : ", &CCompareCriteria::m_bSendDate},
    {kCompareAttachments, "Compare Attachment : ", &CCompareCriteria::m_bAttachments},
};
