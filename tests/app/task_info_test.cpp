/*
 * Checks CTaskInfo's initial state and its Reset methods by comparing Describe's flattened record
 * with kInitialRecord, one "key=value" string per field, so any field a Reset misses shows up as a
 * differing entry. The data folder is not part of the record and is checked on its own: Reset
 * keeps it.
 */
#include "app/task_info.h"
#include "tests/app/describe_record.h"

#include <gtest/gtest.h>

namespace {
// The record is compared as a whole vector, so the order and count of entries must match what
// Describe produces.
const std::vector<std::string> kInitialRecord = {
    "searchMode=0",   "name=",          "description=",       "folders=[]",      "storeIds=[]",
    "entryIds=[]",    "usePredefined=0", "period=0",          "startDates=[]",   "endDates=[]",
    "action=0",       "targetFolder=",  "makeSubFolder=1",    "criteria=11100000",
};
} // namespace

TEST(TaskInfo, StartsWithTheInitialValues)
{
    const CTaskInfo info;
    EXPECT_EQ(Describe(info), kInitialRecord);
    EXPECT_TRUE(info.m_strDataFolder.empty());
}

TEST(TaskInfo, ResetRestoresEveryFieldButKeepsTheDataFolder)
{
    CTaskInfo info;
    info.m_strDataFolder = "/data/";
    info.m_nSearchMode = 1;
    info.SetNameAndDescription("Weekly", "Mondays");
    info.m_arrFolderPaths.push_back("Store\\Inbox\\");
    info.m_arrStoreIds.push_back("S1");
    info.m_arrEntryIds.push_back("E1");
    info.m_timePeriod.m_bUsePredefined = 1;
    info.m_timePeriod.m_nPeriod = 4;
    info.m_timePeriod.m_arrStartDates.push_back("2024-01-01");
    info.m_timePeriod.m_arrEndDates.push_back("2024-02-01");
    info.m_action.m_nAction = 5;
    info.m_action.m_strTargetFolder = "Dups\\";
    info.m_action.m_bMakeSubFolder = 0;
    info.m_criteria.m_bText = 0;
    info.m_criteria.m_bAttachments = 1;
    // This guard shows that the settings above really changed the record; without it the Reset
    // check below could pass with nothing to undo.
    ASSERT_NE(Describe(info), kInitialRecord);

    info.Reset();
    EXPECT_EQ(Describe(info), kInitialRecord);
    EXPECT_EQ(info.m_strDataFolder, "/data/");
}

// The name and folders are left untouched and only the three parts are reset, yet the full initial
// record comes back, so each part's own Reset restores exactly its fields.
TEST(TaskInfo, PartsResetToTheirOwnInitialValues)
{
    CTaskInfo info;
    info.m_timePeriod.m_nPeriod = 9;
    info.m_timePeriod.m_arrStartDates.push_back("2024-01-01");
    info.m_action.m_bMakeSubFolder = 0;
    info.m_criteria.m_bSubject = 0;
    info.m_criteria.m_bSendDate = 1;
    info.m_timePeriod.Reset();
    info.m_action.Reset();
    info.m_criteria.Reset();
    EXPECT_EQ(Describe(info), kInitialRecord);
}

TEST(TaskInfo, SetNameAndDescriptionReplacesBothUnchanged)
{
    CTaskInfo info;
    info.SetNameAndDescription("Old", "Old text");
    // Inner and outer spaces in the name and an empty description are stored exactly as given,
    // with no trimming and nothing kept from the first call.
    info.SetNameAndDescription(" My  Task ", "");
    EXPECT_EQ(info.m_strTaskName, " My  Task ");
    EXPECT_EQ(info.m_strTaskDescription, "");
}
