/*
 * Checks the text forms of a task record against exact strings. It covers the fixed labels of
 * predefined periods and duplicate actions, looked up by number. It also covers the display forms
 * of the name, folders, date ranges, search mode, action and comparison criteria, both alone and
 * joined into the summary. One helper builds a record with two folders and two date ranges that
 * several tests start from. The other tests build their own record from a default one and change
 * single fields between checks.
 */
#include "app/task_info.h"
#include "tests/app/describe_record.h"

#include <gtest/gtest.h>

namespace {
// Each folder is pushed in step into the three parallel arrays of path, store id and entry id, so
// index i of each describes one folder. The ranges are pushed as matching start and end entries,
// the later range first, so the expected text shows that output keeps insertion order instead of
// sorting by date.
CTaskInfo TwoFoldersTwoRanges()
{
    CTaskInfo info;
    info.SetNameAndDescription("Weekly", "Old mail");
    for (const char* path : {"Archive\\Inbox\\", "Archive\\Sent Items\\"}) {
        info.m_arrFolderPaths.push_back(path);
        info.m_arrStoreIds.push_back("S");
        info.m_arrEntryIds.push_back("E");
    }
    info.m_timePeriod.m_arrStartDates.push_back("2024-01-01");
    info.m_timePeriod.m_arrEndDates.push_back("2024-01-31");
    info.m_timePeriod.m_arrStartDates.push_back("2023-05-01");
    info.m_timePeriod.m_arrEndDates.push_back("2023-06-30");
    return info;
}
} // namespace

TEST(TaskText, PredefinedLabelsKeepTheirSpelling)
{
    // Indexes 0 to 10 each have a label; 11, one past the last, and -1 both give an empty label,
    // so the lookup is bounded on both sides.
    const std::pair<int, const char*> cases[] = {
        {0, "All"},
        {1, "Letest 1 weak items"},
        {2, "Letest 2 weak items"},
        {3, "Letest 3 weak items"},
        {4, "Letest 1 month items"},
        {5, "Letest 3 month items"},
        {6, "Letest 6 month items"},
        {7, "Letest 9 month items"},
        {8, "Letest 1 Year items"},
        {9, "Latest 2 Year items"},
        {10, "Letest 3 Year items"},
        {11, ""},
        {-1, ""},
    };
    for (const auto& [index, label] : cases)
        EXPECT_EQ(U8(CTimePeriod::GetPredefinedLabel(index)), label) << "index " << index;
}

TEST(TaskText, ActionNames)
{
    // Codes 1 to 6 name an action; 0 and 7, just outside that range, give empty names.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, "Delete permanently"},
        {2, "Mark as expire"},
        {3, "Move to deleted folder"},
        {4, "Just mark read and put flag"},
        {5, "Copy to sub folder"},
        {6, "Move to sub folder"},
        {7, ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(U8(CDuplicateAction::GetActionName(code)), name) << "code " << code;
}

TEST(TaskText, DisplayFormsOfFoldersAndRanges)
{
    const CTaskInfo info = TwoFoldersTwoRanges();
    EXPECT_EQ(U8(info.FormatNameText(TextForm::Display)), "Task Name : Weekly\r\nTask Description : Old mail");
    // Each folder path sits on its own line after four spaces, and every line, the last included,
    // ends in a carriage return and line feed.
    EXPECT_EQ(U8(info.FormatFoldersText(TextForm::Display)),
              "Selected Folder : \r\n    Archive\\Inbox\\\r\n    Archive\\Sent Items\\\r\n");
    EXPECT_EQ(U8(info.m_timePeriod.FormatText(TextForm::Display)),
              "Start Date\\End date\r\n2024-01-01\\2024-01-31\r\n2023-05-01\\2023-06-30\r\n");
    // The summary is the name form, a line break, the folders form, a line break, the ranges form
    // and a final line break. Since the folders and ranges texts already end in a line break, a
    // blank line follows each of them.
    EXPECT_EQ(U8(info.FormatSummary()),
              "Task Name : Weekly\r\nTask Description : Old mail\r\n"
              "Selected Folder : \r\n    Archive\\Inbox\\\r\n    Archive\\Sent Items\\\r\n\r\n"
              "Start Date\\End date\r\n2024-01-01\\2024-01-31\r\n2023-05-01\\2023-06-30\r\n\r\n");
}

TEST(TaskText, PredefinedPeriodShowsItsLabelAndNoRanges)
{
    CTaskInfo info = TwoFoldersTwoRanges();
    // With the predefined flag set, the ranges are left out and only the label of m_nPeriod
    // follows the colon: 9 shows its label, and 11, past the table, leaves nothing after the
    // colon.
    info.m_timePeriod.m_bUsePredefined = 1;
    info.m_timePeriod.m_nPeriod = 9;
    EXPECT_EQ(U8(info.m_timePeriod.FormatText(TextForm::Display)), "Process : Latest 2 Year items");
    info.m_timePeriod.m_nPeriod = 11;
    EXPECT_EQ(U8(info.m_timePeriod.FormatText(TextForm::Display)), "Process : ");
}

TEST(TaskText, SummaryOfAnEmptyRecordIsTheNameAndThreeLineBreaks)
{
    // A default record has no name, folders or ranges: the name form still gives its two labels,
    // the folders and ranges forms add nothing, so the three joining line breaks are all that
    // follow.
    EXPECT_EQ(U8(CTaskInfo().FormatSummary()), "Task Name : \r\nTask Description : \r\n\r\n\r\n");
}

TEST(TaskText, SearchModeActionAndCriteriaDisplayForms)
{
    CTaskInfo info;
    // A default record's search mode shows as No; setting it to 1 shows Yes.
    EXPECT_EQ(U8(info.FormatSearchModeText(TextForm::Display)), "Search in individual folder : No");
    info.m_nSearchMode = 1;
    EXPECT_EQ(U8(info.FormatSearchModeText(TextForm::Display)), "Search in individual folder : Yes");

    // Action 2 names its operation while the target folder is still empty and the make-sub-folder
    // flag is still at its default of Yes. Code 7, outside the table, leaves the operation blank,
    // but the other two lines still show the record's values.
    info.m_action.m_nAction = 2;
    EXPECT_EQ(U8(info.m_action.FormatText(TextForm::Display)),
              "Operation : Mark as expire\r\nSub folder name : \r\nMake sub folder : Yes");
    info.m_action.m_nAction = 7;
    info.m_action.m_strTargetFolder = "Dups\\";
    info.m_action.m_bMakeSubFolder = 0;
    EXPECT_EQ(U8(info.m_action.FormatText(TextForm::Display)),
              "Operation : \r\nSub folder name : Dups\\\r\nMake sub folder : No");

    // Only the subject, receiver names and attachments flags are changed. The other five lines
    // show a new record's defaults: text and sender email on, sender name, internet header and
    // date off, one line per flag in a fixed order.
    info.m_criteria.m_bSubject = 0;
    info.m_criteria.m_bReceiverNames = 1;
    info.m_criteria.m_bAttachments = 1;
    EXPECT_EQ(U8(info.m_criteria.FormatText(TextForm::Display)),
              "Compare Text : Yes\r\n"
              "Compare Subject : No\r\n"
              "Compare Sender Email : Yes\r\n"
              "Compare Sender Name : No\r\n"
              "Compare Receiver Name(s) : Yes\r\n"
              "Compare Internet Header : No\r\n"
              "Compare Date and Time of Sending : No\r\n"
              "Compare Attachment : Yes\r\n");
}
