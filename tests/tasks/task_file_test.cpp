/*
 * Checks CTaskInfo's task files. Saving writes an exact UTF-16 little-endian text that loads back
 * into an equal record. Loading takes only exact key lines and survives malformed or unreadable
 * input. Saving picks the first free file name without replacing any entry, and leaves no file
 * behind when it fails. The static line helpers split lines, look up keys and read numbers by
 * fixed rules. The TaskFilesTest fixture provides taskFolder and the record info, and Describe
 * turns records into comparable lines.
 */
#include "app/task_info.h"
#include "tasks/task_folder.h"
#include "tests/app/describe_record.h"
#include "tests/tasks/task_files_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The criteria lines a record writes when the case leaves its criteria alone: the first three YES,
// the rest NO. The first case sets sender name and attachments and so spells its own criteria
// lines.
const char* const kCriteriaDefaults = "COMPAIR_TEXT YES\r\n"
                                      "COMPAIR_SUB YES\r\n"
                                      "COMPAIR_SENDER_EML YES\r\n"
                                      "COMPAIR_SENDER_NAME NO\r\n"
                                      "COMPAIR_R_NAME NO\r\n"
                                      "COMPAIR_EML_HDR NO\r\n"
                                      "COMPAIR_SEND_DATE NO\r\n"
                                      "COMPAIR_ATTACHMENT NO\r\n";

// The three folder arrays grow together, so one index names a folder's path, store ID and entry
// ID.
void AddFolder(CTaskInfo& info, const char* path, const char* storeId, const char* entryId)
{
    info.m_arrFolderPaths.push_back(wxString::FromUTF8(path));
    info.m_arrStoreIds.push_back(wxString::FromUTF8(storeId));
    info.m_arrEntryIds.push_back(wxString::FromUTF8(entryId));
}

// The start and end arrays are parallel in the same way: one range per index.
void AddRange(CTaskInfo& info, const char* start, const char* end)
{
    info.m_timePeriod.m_arrStartDates.push_back(start);
    info.m_timePeriod.m_arrEndDates.push_back(end);
}

// fill changes a copy of the fixture record, and text is the whole expected file. unwritten
// removes from the saved record what the file cannot hold, so that the loaded record must equal
// it.
struct FileCase {
    const char* what;
    std::function<void(CTaskInfo&)> fill;
    std::string text;                          // the whole file, as ASCII
    std::function<void(CTaskInfo&)> unwritten; // what the file does not carry, taken off the record
};

const FileCase kFileCases[] = {
    {"folders and ranges",
     [](CTaskInfo& t) {
         t.SetNameAndDescription("Weekly Clean", "Inbox and sent, 2 ranges");
         // Search mode 1 shows as "FOLDER_COLLECTION YES"; the other cases keep mode 0 and write
         // NO.
         t.m_nSearchMode = 1;
         AddFolder(t, "Archive\\Inbox\\", "0A1B", "00000000AB");
         AddFolder(t, "Archive\\Sent Items\\", "0A1B", "00000000CD");
         AddRange(t, "2024-01-01", "2024-01-31");
         AddRange(t, "2023-05-01", "2023-06-30");
         // Action 5 and a make-subfolder flag of 0 appear as "TO_IMPLIMENT_OPTION 5" and
         // "TO_MAKE_SUB_FOLDER NO".
         t.m_action.m_nAction = 5;
         t.m_action.m_strTargetFolder = "Dup Items\\";
         t.m_action.m_bMakeSubFolder = 0;
         // Only these two criteria lines turn to YES; the other six keep their defaults.
         t.m_criteria.m_bSenderName = 1;
         t.m_criteria.m_bAttachments = 1;
     },
     "TASK_NAME Weekly Clean\r\n"
     "TASK_DISCRIPTION Inbox and sent, 2 ranges\r\n"
     "FOLDER_COLLECTION YES\r\n"
     "SELECTED_FOLDER Archive\\Inbox\\\r\n"
     "STORE_ID 0A1B\r\n"
     "ENTRY_ID 00000000AB\r\n"
     "SELECTED_FOLDER Archive\\Sent Items\\\r\n"
     "STORE_ID 0A1B\r\n"
     "ENTRY_ID 00000000CD\r\n"
     "\r\n"
     "IF_PREDEFINED NO\r\n"
     "PREDIFINED_OPTION 0\r\n"
     "START_DATE 2024-01-01\r\n"
     "END_DATE 2024-01-31\r\n"
     "START_DATE 2023-05-01\r\n"
     "END_DATE 2023-06-30\r\n"
     "\r\n"
     "TO_IMPLIMENT_OPTION 5\r\n"
     "TO_IMPLIMENT_SUB_FOLDER Dup Items\\\r\n"
     "TO_MAKE_SUB_FOLDER NO\r\n"
     "COMPAIR_TEXT YES\r\n"
     "COMPAIR_SUB YES\r\n"
     "COMPAIR_SENDER_EML YES\r\n"
     "COMPAIR_SENDER_NAME YES\r\n"
     "COMPAIR_R_NAME NO\r\n"
     "COMPAIR_EML_HDR NO\r\n"
     "COMPAIR_SEND_DATE NO\r\n"
     "COMPAIR_ATTACHMENT YES\r\n",
     [](CTaskInfo&) {}},
    {"predefined period with ranges still held",
     [](CTaskInfo& t) {
         t.SetNameAndDescription("Recent", "");
         AddFolder(t, "Mail\\Inbox\\", "S", "E");
         // With a predefined period, the file holds option 3 and a "Process :" line instead of
         // date lines and the blank line after them, so the range added below is not saved.
         t.m_timePeriod.m_bUsePredefined = 1;
         t.m_timePeriod.m_nPeriod = 3;
         AddRange(t, "2024-01-01", "2024-01-31");
         t.m_action.m_nAction = 1;
     },
     std::string("TASK_NAME Recent\r\n"
                 "TASK_DISCRIPTION \r\n"
                 "FOLDER_COLLECTION NO\r\n"
                 "SELECTED_FOLDER Mail\\Inbox\\\r\n"
                 "STORE_ID S\r\n"
                 "ENTRY_ID E\r\n"
                 "\r\n"
                 "IF_PREDEFINED YES\r\n"
                 "PREDIFINED_OPTION 3\r\n"
                 "Process : Letest 3 weak items\r\n"
                 "TO_IMPLIMENT_OPTION 1\r\n"
                 "TO_IMPLIMENT_SUB_FOLDER \r\n"
                 "TO_MAKE_SUB_FOLDER YES\r\n") +
         kCriteriaDefaults,
     [](CTaskInfo& t) {
         // Drops the range the file leaves out, so the comparison expects none after loading.
         t.m_timePeriod.m_arrStartDates.clear();
         t.m_timePeriod.m_arrEndDates.clear();
     }},
    {"nothing selected",
     [](CTaskInfo& t) { t.SetNameAndDescription("Empty", "none"); },
     std::string("TASK_NAME Empty\r\n"
                 "TASK_DISCRIPTION none\r\n"
                 "FOLDER_COLLECTION NO\r\n"
                 "\r\n"
                 "IF_PREDEFINED NO\r\n"
                 "PREDIFINED_OPTION 0\r\n"
                 "\r\n"
                 "TO_IMPLIMENT_OPTION 0\r\n"
                 "TO_IMPLIMENT_SUB_FOLDER \r\n"
                 "TO_MAKE_SUB_FOLDER YES\r\n") +
         kCriteriaDefaults,
     [](CTaskInfo&) {}},
};

class TaskFileTest : public TaskFilesTest {
protected:
    // Loads bytes written as a task file into a reset record.
    CTaskInfo LoadBytes(const std::string& bytes)
    {
        // Each call overwrites the same file name and loads it into a new record, so nothing from
        // the fixture record leaks in.
        WriteBytes(taskFolder / "given.QRVB", bytes);
        CTaskInfo loaded;
        loaded.LoadTaskFile(TaskPath("given.QRVB"));
        return loaded;
    }
};
} // namespace

TEST_F(TaskFileTest, SavedTextIsExactAndLoadsBackIntoTheSameRecord)
{
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.what);
        // An empty folder makes the save take the first free name, taskInfo.QRVB.
        fs::remove_all(taskFolder);
        fs::create_directory(taskFolder);
        // A copy of the fixture record, which carries the task folder used by the save.
        CTaskInfo saved = info;
        c.fill(saved);

        wxString error;
        ASSERT_TRUE(saved.SaveTaskFile(info.GetTaskFolder(), &error)) << U8(error);
        // Exactly one entry must remain, so a save leaves no other files.
        ASSERT_EQ(EntryNames(taskFolder), std::vector<std::string>{"taskInfo.QRVB"});
        // The whole file must equal the UTF-16 form of the ASCII text, byte for byte.
        EXPECT_EQ(ReadBytes(taskFolder / "taskInfo.QRVB"), AsciiUtf16(c.text));

        CTaskInfo loaded;
        loaded.LoadTaskFile(TaskPath("taskInfo.QRVB"));
        // Applied after the load, so only what the file carries is compared.
        c.unwritten(saved);
        EXPECT_EQ(Describe(loaded), Describe(saved));
    }
}

TEST_F(TaskFileTest, TextsSurviveUnchangedBeyondAscii)
{
    // Letter case, inner blanks, backslashes, a character of the basic plane and one beyond it.
    const wxString name = wxString::FromUTF8("Größe  Mix\xF0\x9F\x98\x80 Case");
    info.SetNameAndDescription(name, wxString::FromUTF8("Beschreibung \\ mit\tTab"));
    AddFolder(info, "\xC3\x84rchiv\\Posteingang\\Sub Folder\\", "ID 1", "E\\2");
    ASSERT_TRUE(info.SaveTaskFile(info.GetTaskFolder()));

    const std::string bytes = ReadBytes(taskFolder / "taskInfo.QRVB");
    // Non-ASCII letters of the basic plane take one two-byte unit each and the other character a
    // four-byte pair, low byte first in each unit.
    const std::string firstLine = AsciiUtf16("TASK_NAME Gr") + std::string("\xF6\0\xDF\0", 4) + AsciiUtf16("e  Mix") +
                                  std::string("\x3D\xD8\x00\xDE", 4) + AsciiUtf16(" Case\r\n");
    // Only the first line is compared byte for byte; the rest is checked through the round trip.
    EXPECT_EQ(bytes.substr(0, firstLine.size()), firstLine);

    CTaskInfo loaded;
    loaded.LoadTaskFile(TaskPath("taskInfo.QRVB"));
    EXPECT_EQ(Describe(loaded), Describe(info));
}

TEST_F(TaskFileTest, LoadingTakesOnlyExactKeysAndValues)
{
    // A line counts only as key, one blank, then the value, and a later line with the same key
    // wins, so the name ends as "Last Wins". The lines with a leading blank, no blank after the
    // key, a lower-case key, an unknown key, nothing, or "Process :" change nothing. "Yes" and
    // "YES " are not YES. "7 days" reads as 7, and " -3x" as -3.
    const CTaskInfo loaded = LoadBytes(AsciiUtf16("COMPAIR_TEXT NO\r\n"                // any order
                                                  "TASK_NAME My Task\r\n"
                                                  " TASK_DISCRIPTION leading blank\r\n" // no key
                                                  "TASK_NAME\r\n"                       // no blank after the key
                                                  "task_name lower case\r\n"
                                                  "UNKNOWN_KEY value\r\n"
                                                  "\r\n"
                                                  "Process : Letest 1 weak items\r\n"
                                                  "TO_MAKE_SUB_FOLDER Yes\r\n" // only YES is true
                                                  "COMPAIR_SENDER_NAME YES\r\n"
                                                  "PREDIFINED_OPTION 7 days\r\n"
                                                  "TO_IMPLIMENT_OPTION  -3x\r\n"
                                                  "IF_PREDEFINED YES \r\n"
                                                  "SELECTED_FOLDER a b\\\r\n"
                                                  "SELECTED_FOLDER c\\\n" // LF alone ends a line too
                                                  "TASK_NAME Last Wins\r\n"
                                                  "STORE_ID s1\r\n"
                                                  "END_DATE 2024-02-01")); // no line end at all
    // The criteria come out as 01110000: text NO clears the first digit and sender name YES sets
    // the fourth. Sub and sender email keep the record defaults.
    EXPECT_EQ(Describe(loaded), (std::vector<std::string>{
                                    "searchMode=0",
                                    "name=Last Wins",
                                    "description=",
                                    "folders=[\"a b\\\",\"c\\\"]",
                                    "storeIds=[\"s1\",\"\"]", // a damaged file's missing entries read as empty
                                    "entryIds=[\"\",\"\"]",
                                    "usePredefined=0",
                                    "period=7",
                                    "startDates=[\"\"]",
                                    "endDates=[\"2024-02-01\"]",
                                    "action=-3",
                                    "targetFolder=",
                                    "makeSubFolder=0",
                                    "criteria=01110000",
                                }));
}

TEST_F(TaskFileTest, HostileBytesNeverBreakLoading)
{
    // A high and a low surrogate code unit, low byte first, each with no partner.
    const std::string loneHigh("\x00\xD8", 2);
    const std::string loneLow("\x00\xDC", 2);
    // A 70000-character name is skipped whole: the name stays empty, and the next line still
    // loads.
    const std::string hugeLine = AsciiUtf16("TASK_NAME " + std::string(70000, 'x') + "\r\n");
    const char* const kNoTaskName = nullptr; // some text, never one a user could type
    const struct {
        const char* what;
        std::string bytes;
        const char* name;
        const char* description;
        const char* header;
    } cases[] = {
        {"odd byte count", AsciiUtf16("TASK_NAME Odd\r\nTASK_DISCRIPTION d") + "\x41", "Odd", "d", "ODD"},
        {"lone surrogates", AsciiUtf16("TASK_NAME A") + loneHigh + AsciiUtf16("B") + loneLow + AsciiUtf16("\r\n"),
         "A\xEF\xBF\xBD" "B\xEF\xBF\xBD", "", "A\xEF\xBF\xBD" "B\xEF\xBF\xBD"},
        {"huge line passed over whole", hugeLine + AsciiUtf16("TASK_DISCRIPTION after\r\n"), "", "after", ""},
        {"not UTF-16", "TASK_NAME Eight\r\nTASK_DISCRIPTION bytes\r\n", "", "", kNoTaskName},
        {"UTF-16 big-endian", std::string("\0T\0A\0S\0K\0_\0N\0A\0M\0E\0 \0B\0\r\0\n", 26), "", "", kNoTaskName},
        {"empty", "", "", "", ""},
    };
    // Each case loads given.QRVB and then reads the header of the same file, so both readers see
    // the same bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTaskInfo expected;
        // A default record with only the expected name and description.
        expected.SetNameAndDescription(wxString::FromUTF8(c.name), wxString::FromUTF8(c.description));
        EXPECT_EQ(Describe(LoadBytes(c.bytes)), Describe(expected));

        const wxString header = ReadTaskFileHeader(TaskPath("given.QRVB"), nullptr);
        // kNoTaskName is compared by pointer, selecting the check that the header is non-empty and
        // not ASCII instead of an exact value.
        if (c.header == kNoTaskName)
            EXPECT_TRUE(!header.empty() && !header.IsAscii()) << U8(header);
        else
            EXPECT_EQ(U8(header), c.header);
    }
}

TEST_F(TaskFileTest, WhatCannotBeReadLeavesTheRecordAlone)
{
    // A directory, a dangling link, a FIFO, a huge file, a file without permissions and an absent
    // name must each leave the record untouched.
    fs::create_directory(taskFolder / "folder.QRVB");
    fs::create_symlink(taskFolder / "nowhere", taskFolder / "dangling.QRVB");
    ASSERT_EQ(mkfifo((taskFolder / "pipe.QRVB").c_str(), 0600), 0);
    {
        // Past the size any task file reaches; sparse, so it costs no disk.
        std::ofstream(taskFolder / "huge.QRVB") << "";
        // 100u << 20 is 104857600 bytes, 100 MiB.
        fs::resize_file(taskFolder / "huge.QRVB", 100u << 20);
    }
    WriteBytes(taskFolder / "locked.QRVB", AsciiUtf16("TASK_NAME Locked\r\n"));
    fs::permissions(taskFolder / "locked.QRVB", fs::perms::none);
    // Root ignores permission bits, so the locked file is skipped when the test runs as root.
    const bool rootReadsAnything = geteuid() == 0;

    info.SetNameAndDescription("Kept", "as it was");
    for (const char* name : {"folder.QRVB", "dangling.QRVB", "pipe.QRVB", "huge.QRVB", "locked.QRVB", "absent.QRVB"}) {
        SCOPED_TRACE(name);
        if (rootReadsAnything && std::string(name) == "locked.QRVB")
            continue;
        // The load starts from a copy of info, so an untouched record still equals info
        // afterwards.
        CTaskInfo loaded = info;
        loaded.LoadTaskFile(TaskPath(name));
        EXPECT_EQ(Describe(loaded), Describe(info));

        // A sentinel value shows that the description out-parameter is left alone on failure.
        wxString description = "unchanged";
        EXPECT_EQ(ReadTaskFileHeader(TaskPath(name), &description), "");
        EXPECT_EQ(description, "unchanged");
    }
    if (!rootReadsAnything) {
        // The locked file's name cannot be read, so it does not count as used.
        EXPECT_FALSE(info.IsTaskNameUsed("Locked"));
    }
    // Files that name no task never match, not even an empty name.
    EXPECT_FALSE(info.IsTaskNameUsed(""));
}

TEST_F(TaskFileTest, SavesTakeTheFirstFreeNameAndNeverReplaceAFile)
{
    info.SetNameAndDescription("One", "");
    // Three saves of one record take taskInfo.QRVB, then 0taskInfo.QRVB, then 1taskInfo.QRVB.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(info.SaveTaskFile(info.GetTaskFolder()));
    EXPECT_EQ(EntryNames(taskFolder), (std::vector<std::string>{"0taskInfo.QRVB", "1taskInfo.QRVB", "taskInfo.QRVB"}));

    // A gap is filled; the files around it keep their content.
    fs::remove(taskFolder / "0taskInfo.QRVB");
    // A file with foreign content under the first name must still never be replaced.
    WriteBytes(taskFolder / "taskInfo.QRVB", "not a task");
    info.SetNameAndDescription("Two", "");
    ASSERT_TRUE(info.SaveTaskFile(info.GetTaskFolder()));
    EXPECT_EQ(ReadBytes(taskFolder / "taskInfo.QRVB"), "not a task");
    // "Two" fills the gap at 0, and "One" stays at 1; headers show the names upper-cased.
    EXPECT_EQ(ReadTaskFileHeader(TaskPath("0taskInfo.QRVB"), nullptr), "TWO");
    EXPECT_EQ(ReadTaskFileHeader(TaskPath("1taskInfo.QRVB"), nullptr), "ONE");

    // Any entry takes a name, a dangling link or a folder too.
    fs::create_symlink(taskFolder / "nowhere", taskFolder / "2taskInfo.QRVB");
    fs::create_directory(taskFolder / "3taskInfo.QRVB");
    // Numbers 2 and 3 are taken by the link and the directory, so the next path is number 4.
    EXPECT_EQ(CTaskInfo::MakeTaskFilePath(info.GetTaskFolder()), TaskPath("4taskInfo.QRVB"));
}

TEST_F(TaskFileTest, SavingIntoAMissingFolderFailsWithAReason)
{
    // Removes the now empty task folder itself.
    fs::remove(taskFolder);
    info.SetNameAndDescription("Lost", "");
    wxString error;
    EXPECT_FALSE(info.SaveTaskFile(info.GetTaskFolder(), &error));
    // The error names the folder that is missing.
    EXPECT_NE(error.Find(info.GetTaskFolder()), wxNOT_FOUND) << U8(error);
    // The root stays empty, so a save does not create the missing folder.
    EXPECT_EQ(EntryNames(root), std::vector<std::string>{});
}

TEST_F(TaskFileTest, AFailedWriteLeavesNoFileBehind)
{
    info.SetNameAndDescription("Too big", "");
    // Writes past 64 bytes fail in this process, as on a full disk.
    struct sigaction ignore = {}, previous = {};
    // SIGXFSZ is ignored, so going over the size limit makes the write fail instead of ending the
    // process.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 64 bytes is less than the file needs: "TASK_NAME Too big\r\n" alone is 19 characters, or 38
    // bytes in UTF-16.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    wxString error;
    const bool saved = info.SaveTaskFile(info.GetTaskFolder(), &error);
    // Both limits are restored before any expectation, so later tests write normally whatever this
    // one finds.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    // Even the partial file is gone after the failure.
    EXPECT_EQ(EntryNames(taskFolder), std::vector<std::string>{});
}

// The key runs up to the first blank and the value is the rest. Every '\r' and '\n' is dropped
// from the value, so "A b\rc\nd" gives "bcd". A line with no blank, or one starting with a blank,
// gives an empty key and value.
TEST(TaskLines, SplitAtTheFirstBlank)
{
    const struct {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"TASK_NAME My  Task \r", "TASK_NAME", "My  Task "},
        {"TASK_NAME ", "TASK_NAME", ""},
        {"TASK_NAME", "", ""},
        {" TASK_NAME x", "", ""},
        {"", "", ""},
        {"A b\rc\nd", "A", "bcd"},
        {"Process : Letest", "Process", ": Letest"},
    };
    for (const auto& c : cases) {
        const TaskLine split = CTaskInfo::SplitTaskLine(c.line);
        EXPECT_EQ(U8(split.key), c.key) << c.line;
        EXPECT_EQ(U8(split.value), c.value) << c.line;
    }
}

TEST(TaskLines, KeysAreExact)
{
    // Keys map to fixed indices (FOLDER_COLLECTION 0, STORE_ID 18, COMPAIR_ATTACHMENT 20). Lookup
    // is case-sensitive with no trimming, and any other text gives -1.
    EXPECT_EQ(CTaskInfo::LookupTaskKey("FOLDER_COLLECTION"), 0);
    EXPECT_EQ(CTaskInfo::LookupTaskKey("PREDIFINED_OPTION"), 7);
    EXPECT_EQ(CTaskInfo::LookupTaskKey("STORE_ID"), 18);
    EXPECT_EQ(CTaskInfo::LookupTaskKey("COMPAIR_ATTACHMENT"), 20);
    for (const char* other : {"", "task_name", "PREDEFINED_OPTION", "TASK_NAME ", "Process"})
        EXPECT_EQ(CTaskInfo::LookupTaskKey(other), -1) << other;
    // Only the exact text YES is true.
    EXPECT_TRUE(CTaskInfo::IsYesValue("YES"));
    for (const char* other : {"Yes", "yes", "YES ", "1", ""})
        EXPECT_FALSE(CTaskInfo::IsYesValue(other)) << other;
}

TEST(TaskLines, NumbersReadLikeAtoi)
{
    // Leading blanks and one sign are allowed, and digits are read up to the first other
    // character. Values beyond int saturate, so "99999999999999" gives INT_MAX and "-99999999999"
    // gives INT_MIN; "- 5" gives 0.
    const std::pair<const char*, int> cases[] = {
        {"7", 7},          {"7 days", 7},           {"  \t-3x", -3},         {"+12", 12},
        {"abc", 0},        {"", 0},                 {"- 5", 0},              {"0010", 10},
        {"2147483647", INT_MAX}, {"99999999999999", INT_MAX}, {"-2147483648", INT_MIN}, {"-99999999999", INT_MIN},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(CTaskInfo::ParseIntValue(text), number) << text;
}
