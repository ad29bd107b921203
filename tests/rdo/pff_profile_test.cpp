/*
 * Tests the profile that lists the store files a logon opens. The tests cover parsing its text
 * into entries and finding the profile file through environment variables. They check that an
 * unusable profile fails the logon with a reason, and that a bad store line fails only its own
 * store, with a reason, while the other lines' stores open. They also check how a path is matched
 * to a listed store and that every line is listed before any store is opened. Cases are tables run
 * in a loop under SCOPED_TRACE, and each ScopedEnv sets a variable only for the block it lives in,
 * so each case sees its own settings alone.
 */
#include "platform/rdo/pff_profile.h"
#include "platform/rdo/server.h"
#include "tests/rdo/scoped_env.h"
#include "tests/report/report_test_files.h"
#include "tests/support/pst_writer.h"
#include "tests/support/sample_stores.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using rdo::ProfileEntry;

namespace {
// One profile text and the entries ParseProfile must return for it, in order. As the cases show,
// 1252 is the code page an entry gets when its line names none or names a bad one.
struct ParseCase {
    std::string text;
    // path, code page, the problem ("" for none)
    std::vector<std::tuple<const char*, int, const char*>> entries;
};
} // namespace

TEST(PffProfile, LinesBecomeStoreEntries)
{
    const ParseCase cases[] = {
        {"", {}},
        {"/a.pst\n/b.ost", {{"/a.pst", 1252, ""}, {"/b.ost", 1252, ""}}},
        {"\n# my stores\n   \n/c.pst\r\n\n", {{"/c.pst", 1252, ""}}},
        {"/my store.pst\n", {{"/my store.pst", 1252, ""}}},
        {"/d.pst\tcodepage=932", {{"/d.pst", 932, ""}}},
        {"#/e.pst\tcodepage=932\n/f.pst\tcodepage=1251\r\n", {{"/f.pst", 1251, ""}}},
        {"/g.pst\tcodepage=abc", {{"/g.pst", 1252, "profile line 1: code page 'abc' is not valid"}}},
        {"/h.pst\tcp=932", {{"/h.pst", 1252, "profile line 1: 'cp=932' is not an option (only codepage=N is)"}}},
        {"\n/i.pst\tcodepage=0", {{"/i.pst", 1252, "profile line 2: code page '0' is not valid"}}},
        {"/j.pst\tcodepage=99999999999", {{"/j.pst", 1252, "profile line 1: code page '99999999999' is not valid"}}},
        {"/k.pst\t", {{"/k.pst", 1252, "profile line 1: '' is not an option (only codepage=N is)"}}},
        // A line that is not UTF-8 costs only itself: the lines around it are read.
        {"/l.pst\n/caf\xE9.pst\n/m.ost\tcodepage=1251",
         {{"/l.pst", 1252, ""}, {"", 1252, "profile line 2: not UTF-8 text"}, {"/m.ost", 1251, ""}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ProfileEntry> entries = rdo::ParseProfile(c.text);
        // The size is asserted first, so a missing or extra entry stops the case here instead of
        // indexing past c.entries.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            auto [path, codePage, problem] = c.entries[i];
            EXPECT_EQ(entries[i].path, path);
            EXPECT_EQ(entries[i].codePage, codePage);
            EXPECT_EQ(entries[i].problem, problem);
        }
    }
}

// PELMARINE_PROFILE wins when set and not empty. Otherwise a set XDG_CONFIG_HOME gives
// <dir>/pelmarine/profile, and failing that, HOME gives <home>/.config/pelmarine/profile.
TEST(PffProfile, FileIsFoundThroughTheEnvironment)
{
    {
        ScopedEnv profile("PELMARINE_PROFILE", "/somewhere/my-profile");
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(rdo::ProfileFilePath(), "/somewhere/my-profile");
    }
    {
        ScopedEnv profile("PELMARINE_PROFILE", nullptr);
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(rdo::ProfileFilePath(), "/cfg/pelmarine/profile");
    }
    // An empty PELMARINE_PROFILE counts as unset, and both an unset and an empty XDG_CONFIG_HOME
    // fall through to HOME.
    for (const char* unsetOrEmpty : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv profile("PELMARINE_PROFILE", "");
        ScopedEnv config("XDG_CONFIG_HOME", unsetOrEmpty);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(rdo::ProfileFilePath(), "/home/someone/.config/pelmarine/profile");
    }
}

// The logon's reason names the profile and what is wrong with it.
TEST(PffProfile, LogonWithoutAUsableProfileFailsSayingWhy)
{
    TempDir dir;
    WriteBytes(dir.File("empty"), "");
    WriteBytes(dir.File("comments"), "# nothing yet\n\n");
    // A FIFO exists yet is not a regular file, so it must get the "not a regular file" reason
    // rather than "does not exist".
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    // dir.File("") names the directory itself, which exists but is no regular file. An empty file
    // and a file of only comments both count as listing no store.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.File("absent"), "the profile '" + dir.File("absent") + "' does not exist"},
        {dir.File("absent/profile"), "the profile '" + dir.File("absent/profile") + "' does not exist"},
        {dir.File(""), "the profile '" + dir.File("") + "' is not a regular file"},
        {dir.File("fifo"), "the profile '" + dir.File("fifo") + "' is not a regular file"},
        {dir.File("empty"), "the profile '" + dir.File("empty") + "' lists no store file"},
        {dir.File("comments"), "the profile '" + dir.File("comments") + "' lists no store file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ScopedEnv profile("PELMARINE_PROFILE", c.path.c_str());
        try {
            // Each of these profiles must make OpenProfileSession throw BackendError; reaching the
            // next line fails the case.
            rdo::OpenProfileSession();
            ADD_FAILURE() << "the logon succeeded";
        } catch (const rdo::BackendError& e) {
            EXPECT_EQ(e.what(), c.reason);
        }
    }
}

// Each store line that cannot be used says why, naming its file or line; the other lines' stores
// open. Nothing but a regular file is opened, so a FIFO cannot hold the logon.
TEST(PffProfile, StoresThatCannotBeOpenedSayWhy)
{
    TempDir dir;
    const std::string good = dir.File("good.pst");
    pst::WriteStore(model::SampleMailbox(model::FileTime::Utc(2026, 1, 1)), good);
    WriteBytes(dir.File("empty.pst"), "");
    WriteBytes(dir.File("text.pst"), "Subject: not a store at all\n");
    // A directory and a FIFO both carry a .pst name, so only their file type can refuse them.
    ASSERT_EQ(::mkdir(dir.File("folder.pst").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.pst").c_str(), 0600), 0);
    const struct {
        std::string line;
        std::string reason; // "" for the store's own text, which names the file
    } cases[] = {
        {dir.File("missing.pst"), "'" + dir.File("missing.pst") + "': the file does not exist"},
        {dir.File("folder.pst"), "'" + dir.File("folder.pst") + "': not a regular file"},
        {dir.File("fifo.pst"), "'" + dir.File("fifo.pst") + "': not a regular file"},
        {good + "\tcodepage=99999", "'" + good + "': code page 99999 is not available on this system"},
        {good + "\tcodepage=abc", "profile line 2: code page 'abc' is not valid"},
        {"\xFF\xFE.pst", "profile line 2: not UTF-8 text"},
        {dir.File("empty.pst"), ""},
        {dir.File("text.pst"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteBytes(dir.File("profile"), good + "\n" + c.line + "\n" + good + "\tcodepage=1251\n");
        ScopedEnv profile("PELMARINE_PROFILE", dir.File("profile").c_str());
        // The session lists all three lines even though the middle one cannot be used; only
        // Store(1) throws.
        std::shared_ptr<rdo::SessionSource> session = rdo::OpenProfileSession();
        ASSERT_EQ(session->StoreCount(), 3);
        EXPECT_EQ(session->Store(0)->DisplayName(), "Mailbox");
        EXPECT_EQ(session->Store(2)->DisplayName(), "Mailbox");
        for (int attempt = 0; attempt < 2; ++attempt) { // the same reason every time
            try {
                session->Store(1);
                ADD_FAILURE() << "the store opened";
            } catch (const rdo::BackendError& e) {
                // For an empty or a text file the reason comes from the store reader, so only that
                // it names the path is checked.
                if (c.reason.empty())
                    EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
                else
                    EXPECT_EQ(e.what(), c.reason);
            }
        }
    }
}

TEST(PffProfile, AStoreIsKnownByItsFileWhateverTheName)
{
    TempDir dir;
    WriteBytes(dir.File("a.pst"), "x");
    WriteBytes(dir.File("b.pst"), "x");
    ASSERT_EQ(::symlink(dir.File("a.pst").c_str(), dir.File("link.pst").c_str()), 0);
    WriteBytes(dir.File("profile"), dir.File("a.pst") + "\n");
    ScopedEnv profile("PELMARINE_PROFILE", dir.File("profile").c_str());
    EXPECT_TRUE(rdo::IsStoreOfProfile(wxString::FromUTF8(dir.File("a.pst"))));
    EXPECT_TRUE(rdo::IsStoreOfProfile(wxString::FromUTF8(dir.File("link.pst"))));
    EXPECT_TRUE(rdo::IsStoreOfProfile(wxString::FromUTF8(dir.File("./a.pst"))));
    EXPECT_FALSE(rdo::IsStoreOfProfile(wxString::FromUTF8(dir.File("b.pst"))));
    EXPECT_FALSE(rdo::IsStoreOfProfile(wxString::FromUTF8(dir.File("new.pst"))));
}

TEST(PffProfile, LogonListsEveryStoreLineEvenBeforeOpeningThem)
{
    TempDir dir;
    WriteBytes(dir.File("profile"), "# stores\n/nowhere/one.pst\n\n/nowhere/two.ost\tcodepage=932\n");
    ScopedEnv profile("PELMARINE_PROFILE", dir.File("profile").c_str());
    std::shared_ptr<rdo::SessionSource> session = rdo::OpenProfileSession();
    // Neither listed file exists, yet the count is 2, because it comes from the lines and not from
    // opens. Store(2) and Store(-1) are out of range and throw as well.
    ASSERT_EQ(session->StoreCount(), 2);
    EXPECT_THROW(session->Store(0), rdo::BackendError);
    EXPECT_THROW(session->Store(2), rdo::BackendError);
    EXPECT_THROW(session->Store(-1), rdo::BackendError);
    // The ID names a listed file that cannot be opened: the open's failure, not "no such store".
    EXPECT_THROW(session->StoreById("/nowhere/one.pst"), rdo::BackendError);
    // An ID that names no listed file gives nullptr, not a throw.
    EXPECT_EQ(session->StoreById("/nowhere/three.pst"), nullptr);
}
