// The settings record as one line per field, so that a test failure shows which field differs.
#pragma once

#include "app/task_info.h"

#include <string>
#include <vector>

// Takes the UTF-8 bytes, so non-ASCII names compare and print byte for byte in test output.
inline std::string U8(const wxString& text)
{
    return std::string(text.utf8_str());
}

template <class List>
std::string Join(const List& list)
{
    // Elements are quoted and separated by commas with no spaces. For example, {"a","b"} gives
    // ["a","b"], and an empty list gives [].
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i)
        text += (i ? ",\"" : "\"") + U8(list[i]) + "\"";
    return text + "]";
}

// Every field but the data-folder prefix, which task files do not carry.
inline std::vector<std::string> Describe(const CTaskInfo& t)
{
    const CTimePeriod& p = t.m_timePeriod;
    const CDuplicateAction& a = t.m_action;
    const CCompareCriteria& c = t.m_criteria;
    return {
        "searchMode=" + std::to_string(t.m_nSearchMode),
        "name=" + U8(t.m_strTaskName),
        "description=" + U8(t.m_strTaskDescription),
        "folders=" + Join(t.m_arrFolderPaths),
        "storeIds=" + Join(t.m_arrStoreIds),
        "entryIds=" + Join(t.m_arrEntryIds),
        "usePredefined=" + std::to_string(p.m_bUsePredefined),
        "period=" + std::to_string(p.m_nPeriod),
        "startDates=" + Join(p.m_arrStartDates),
        "endDates=" + Join(p.m_arrEndDates),
        "action=" + std::to_string(a.m_nAction),
        "targetFolder=" + U8(a.m_strTargetFolder),
        "makeSubFolder=" + std::to_string(a.m_bMakeSubFolder),
        "criteria=" + std::to_string(c.m_bText) + std::to_string(c.m_bSubject) + std::to_string(c.m_bSenderEmail) +
            std::to_string(c.m_bSenderName) + std::to_string(c.m_bReceiverNames) +
            std::to_string(c.m_bInternetHeader) + std::to_string(c.m_bSendDate) + std::to_string(c.m_bAttachments),
    };
}
