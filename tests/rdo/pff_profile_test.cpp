#include "platform/rdo/pff_profile.h"
#include "platform/rdo/server.h"
#include "tests/rdo/scoped_env.h"
#include "tests/report/report_test_files.h"

#include <gtest/gtest.h>

using rdo::ProfileEntry;

namespace {
struct ParseCase {
    const char* text;
    std::vector<std::tuple<const char*, int, bool>> entries; // path, code page, has a problem
};
} // namespace

TEST(PffProfile, LinesBecomeStoreEntries)
{
    const ParseCase cases[] = {
        {"", {}},
        {"/a.pst\n/b.ost", {{"/a.pst", 1252, false}, {"/b.ost", 1252, false}}},
        {"\n# my stores\n   \n/c.pst\r\n\n", {{"/c.pst", 1252, false}}},
        {"/my store.pst\n", {{"/my store.pst", 1252, false}}},
        {"/d.pst\tcodepage=932", {{"/d.pst", 932, false}}},
        {"#/e.pst\tcodepage=932\n/f.pst\tcodepage=1251\r\n", {{"/f.pst", 1251, false}}},
        {"/g.pst\tcodepage=abc", {{"/g.pst", 1252, true}}},
        {"/h.pst\tcp=932", {{"/h.pst", 1252, true}}},
        {"/i.pst\tcodepage=0", {{"/i.pst", 1252, true}}},
        {"/j.pst\tcodepage=99999999999", {{"/j.pst", 1252, true}}},
        {"/k.pst\t", {{"/k.pst", 1252, true}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ProfileEntry> entries = rdo::ParseProfile(wxString::FromUTF8(c.text));
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            auto [path, codePage, problem] = c.entries[i];
            EXPECT_EQ(entries[i].path, path);
            EXPECT_EQ(entries[i].codePage, codePage);
            EXPECT_EQ(!entries[i].problem.empty(), problem) << entries[i].problem;
        }
    }
}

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
    for (const char* unsetOrEmpty : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv profile("PELMARINE_PROFILE", "");
        ScopedEnv config("XDG_CONFIG_HOME", unsetOrEmpty);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(rdo::ProfileFilePath(), "/home/someone/.config/pelmarine/profile");
    }
}

TEST(PffProfile, LogonWithoutAProfileFileFails)
{
    TempDir dir;
    for (const std::string& path : {dir.File("absent"), dir.File("")}) {
        SCOPED_TRACE(path);
        ScopedEnv profile("PELMARINE_PROFILE", path.c_str());
        EXPECT_THROW(rdo::OpenProfileSession(), rdo::BackendError);
    }
}

TEST(PffProfile, LogonListsEveryStoreLineEvenBeforeOpeningThem)
{
    TempDir dir;
    WriteBytes(dir.File("profile"), "# stores\n/nowhere/one.pst\n\n/nowhere/two.ost\tcodepage=932\n");
    ScopedEnv profile("PELMARINE_PROFILE", dir.File("profile").c_str());
    std::shared_ptr<rdo::SessionSource> session = rdo::OpenProfileSession();
    ASSERT_EQ(session->StoreCount(), 2);
    EXPECT_THROW(session->Store(0), rdo::BackendError);
    EXPECT_THROW(session->Store(2), rdo::BackendError);
    EXPECT_THROW(session->Store(-1), rdo::BackendError);
    // The ID names a listed file that cannot be opened: the open's failure, not "no such store".
    EXPECT_THROW(session->StoreById("/nowhere/one.pst"), rdo::BackendError);
    EXPECT_EQ(session->StoreById("/nowhere/three.pst"), nullptr);
}
