/*
 * Checks how task files are read and found: the header reader, the folder listing, name lookups
 * and where the task folder lies. Each TaskFilesTest case gets its own data folder holding an
 * empty TaskInfo folder. The case writes task files there as UTF-16LE bytes with AsciiUtf16 and
 * reaches them through the paths CTaskInfo builds, so lookups scan only the files that case wrote.
 */
#include "app/task_info.h"
#include "tasks/task_folder.h"
#include "tests/app/describe_record.h"
#include "tests/tasks/task_files_fixture.h"

#include <gtest/gtest.h>

using TaskFolderTest = TaskFilesTest;

TEST_F(TaskFolderTest, HeaderGivesTheUpperCasedNameAndTheDescription)
{
    // The second case shows that every "TASK_NAME " is dropped, not just the first: "MY TASK_NAME
    // IS TASK_NAME X" becomes "MY IS X". The "Hello" case shows a first line without the key is
    // still returned whole, its "\r" included.
    const struct {
        const char* file;
        const char* name;
        const char* description; // "kept" when the reader must leave it alone
    } cases[] = {
        {"TASK_NAME My Task\r\nTASK_DISCRIPTION Weekly\r\nFOLDER_COLLECTION NO\r\n", "MY TASK", "Weekly"},
        {"TASK_NAME my task_name is task_name x\r\nTASK_DISCRIPTION d\r\n", "MY IS X", "d"},
        {"task_name lower\r\nTASK_DISCRIPTION d\r\n", "LOWER", "d"}, // upper-cased before the key test
        {"Hello\r\nTASK_DISCRIPTION d\r\n", "HELLO\r", "d"},
        {"TASK_NAME n\r\nTASK_DISCRIPTION a TASK_DISCRIPTION b\r\n", "N", "a b"},
        {"TASK_NAME n\r\ntask_discription Lower\r\n", "N", "kept"},
        {"TASK_NAME Alone\r\n", "ALONE", "kept"},
        {"TASK_NAME Alone", "ALONE", "kept"},
        {"", "", "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteBytes(taskFolder / "t.QRVB", AsciiUtf16(c.file));
        wxString description = "kept";
        EXPECT_EQ(U8(ReadTaskFileHeader(TaskPath("t.QRVB"), &description)), c.name);
        EXPECT_EQ(U8(description), c.description);
    }
}

TEST_F(TaskFolderTest, NamesAreFoundWhateverTheirLetterCase)
{
    info.SetNameAndDescription("My Task", "Weekly");
    ASSERT_TRUE(info.SaveTaskFile(info.GetTaskFolder()));

    for (const char* used : {"My Task", "my task", "MY TASK", "mY tAsK"})
        EXPECT_TRUE(info.IsTaskNameUsed(used)) << used;
    // Letter case is ignored but every space counts, so a trailing or dropped space gives another
    // name, and the empty name matches no file.
    for (const char* free : {"My Task ", "MyTask", "Other", ""})
        EXPECT_FALSE(info.IsTaskNameUsed(free)) << free;
    EXPECT_EQ(info.FindTaskFile("my task"), TaskPath("taskInfo.QRVB"));
    EXPECT_EQ(info.FindTaskFile("other"), "");
}

TEST_F(TaskFolderTest, TheFirstFileInListingOrderWinsANameHeldTwice)
{
    // b.QRVB is written before a.QRVB, so the file found depends on the listing, not on which file
    // was written first.
    WriteBytes(taskFolder / "b.QRVB", AsciiUtf16("TASK_NAME Same\r\nTASK_DISCRIPTION second\r\n"));
    WriteBytes(taskFolder / "a.QRVB", AsciiUtf16("TASK_NAME same\r\nTASK_DISCRIPTION first\r\n"));
    EXPECT_EQ(info.FindTaskFile("SAME"), TaskPath("a.QRVB"));
}

TEST_F(TaskFolderTest, ListingTakesTaskFilesOnlyAndAppends)
{
    // Only entries ending in .QRVB, in any letter case, are taken, a dot-prefixed one too. The
    // .bak, the .txt and the folder named sub.QRVB are skipped, and each match is added as the
    // task folder plus its name, after what the array already held.
    for (const char* name : {"b.QRVB", "A.qrvb", "c.QRVB.bak", "notes.txt", ".hidden.QRVB"})
        WriteBytes(taskFolder / name, "");
    fs::create_directory(taskFolder / "sub.QRVB");

    wxArrayString files;
    files.push_back("earlier");
    ListTaskFiles(info.GetTaskFolder(), files);
    const std::string folder = U8(info.GetTaskFolder());
    EXPECT_EQ(std::vector<std::string>(files.begin(), files.end()),
              (std::vector<std::string>{"earlier", folder + ".hidden.QRVB", folder + "A.qrvb", folder + "b.QRVB"}));
}

TEST_F(TaskFolderTest, AMissingTaskFolderHoldsNoTask)
{
    fs::remove(taskFolder);
    wxArrayString files;
    ListTaskFiles(info.GetTaskFolder(), files);
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(info.IsTaskNameUsed("anything"));
    EXPECT_EQ(info.FindTaskFile("anything"), "");
}

TEST(TaskFolder, IsTaskInfoUnderTheDataFolder)
{
    CTaskInfo info;
    // With no data folder the task folder is the relative "TaskInfo/"; otherwise the data folder
    // is joined as given, trailing slash included.
    EXPECT_EQ(info.GetTaskFolder(), "TaskInfo/");
    info.m_strDataFolder = "/srv/data/";
    EXPECT_EQ(info.GetTaskFolder(), "/srv/data/TaskInfo/");
}
