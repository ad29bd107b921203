#include "store/folder_path_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Paths(const FolderPathList& list)
{
    std::vector<std::wstring> paths;
    for (const wxString& path : list)
        paths.push_back(path.ToStdWstring());
    return paths;
}

} // namespace

// Every path comes back exactly as it went in, whatever it shares with the others and wherever its
// backslashes stand.
TEST(FolderPathList, EveryPathComesBackAsGiven)
{
    const std::vector<std::wstring> given = {
        L"Mailbox\\Inbox\\",
        L"Mailbox\\Inbox\\Projects\\",
        L"Mailbox\\Inbox\\",                 // asked for twice
        L"Mailbox\\Inbox",                   // a prefix of the others, without its backslash
        L"",                                 // empty
        L"Mailbox\\\\Inbox\\\\",             // empty levels
        L"\\\\\\",                           // nothing but backslashes
        L"Archive\\caf\u00E9 \u0416\u4E2D\\\U0001F600\\",
        std::wstring{L'M', wchar_t(0xD800), L'\\', L'x', L'\0', L'y', L'\\'}, // a lone surrogate, a NUL
        L"Mailbox\\Inbox\\Projects",         // no backslash at its end
        std::wstring(32767, L'\u00FC'),      // one level at the path limit
    };
    FolderPathList list;
    for (const std::wstring& path : given)
        list.push_back(wxString(path));
    ASSERT_EQ(list.size(), given.size());
    EXPECT_EQ(Paths(list), given);
    for (size_t i = 0; i < given.size(); ++i)
        EXPECT_EQ(list.Length(i), given[i].size()) << i;

    wxArrayString array;
    for (const std::wstring& path : given)
        array.Add(wxString(path));
    EXPECT_TRUE(FolderPathList(array) == list);
    list.push_back("one more\\");
    EXPECT_FALSE(FolderPathList(array) == list);
}

// A thousand folders below a chain at the path limit keep the chain once, not a thousand times.
TEST(FolderPathList, KeepsTheLevelsNotTheSumOfThePaths)
{
    std::wstring chain = L"Store\\";
    while (chain.size() < 32000)
        chain += std::wstring(255, L'n') + L'\\';
    FolderPathList list;
    std::vector<std::wstring> given;
    for (int i = 0; i < 1000; ++i) {
        given.push_back(chain + L"Folder " + std::to_wstring(i) + L'\\');
        list.push_back(wxString(given.back()));
    }
    EXPECT_EQ(Paths(list), given);
    // Each level of the chain repeats the same name but under another parent: kept once each.
    EXPECT_LT(list.KeptCharacters(), chain.size() + 1000 * 16);
}

TEST(FolderPathList, ResizeDropsOrAddsEmptyPaths)
{
    FolderPathList list;
    list.push_back("A\\");
    list.push_back("A\\B\\");
    list.resize(3);
    EXPECT_EQ(Paths(list), (std::vector<std::wstring>{L"A\\", L"A\\B\\", L""}));
    list.resize(1);
    EXPECT_EQ(Paths(list), (std::vector<std::wstring>{L"A\\"}));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.KeptCharacters(), 0u);
}
