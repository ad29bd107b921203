/*
 * Tests the runner's helpers: reading command-line options, matching chosen folder paths to the
 * IDs of a listed folder tree, and printing grid rows as text. ParseOptions is fed argument
 * vectors and either returns Options or fills an error message. SelectFolders reads the fixture's
 * FolderListing and TreeLists and fills three parallel arrays in the task settings. PrintingGrid
 * writes a row to its stream only after the job has moved past it.
 */
#include "tools/runner_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace runner;

namespace {

// Callers that don't check the message can leave out the error; it then goes to a local that is
// thrown away.
std::optional<Options> Parse(std::vector<wxString> args, wxString* error = nullptr)
{
    wxString ignored;
    return ParseOptions(args, error ? *error : ignored);
}

template <class List>
std::vector<std::string> Texts(const List& list)
{
    std::vector<std::string> out;
    for (const wxString& s : list)
        out.push_back(s.utf8_string());
    return out;
}

} // namespace

TEST(RunnerOptions, ReadsEverySetting)
{
    // Repeated --folder and --range options build up in order. --xlsx sets the output and leaves
    // html false. Without --period, usePredefined stays false.
    const auto options = Parse({"--profile", "/p", "--folder", "A\\Inbox\\", "--folder", "B\\X\\", "--range",
                                "2024-01-01", "2024-01-31", "--range", "2024-03-01", "2024-03-02", "--xlsx", "/r"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->profile, "/p");
    EXPECT_EQ(Texts(options->folders), (std::vector<std::string>{"A\\Inbox\\", "B\\X\\"}));
    EXPECT_FALSE(options->usePredefined);
    EXPECT_EQ(options->startDates.size(), 2u);
    EXPECT_EQ(options->endDates[1], "2024-03-02");
    EXPECT_EQ(options->output, "/r");
    EXPECT_FALSE(options->html);

    // --period sets both usePredefined and the period, and --html sets html.
    const auto period = Parse({"--period", "10", "--html", "/r.html"});
    ASSERT_TRUE(period);
    EXPECT_TRUE(period->usePredefined);
    EXPECT_EQ(period->period, 10);
    EXPECT_TRUE(period->html);
}

TEST(RunnerOptions, RefusesWhatCannotBeRun)
{
    // Each of these is refused and must leave a message: no arguments, an output flag without a
    // path, both outputs, a period of 11, a non-numeric period, a range with one date, month 13, a
    // date in another format, a period together with a range, and the unknown option --folders.
    const std::vector<std::vector<wxString>> bad = {
        {},
        {"--html"},
        {"--html", "a", "--xlsx", "b"},
        {"--period", "11", "--html", "a"},
        {"--period", "x", "--html", "a"},
        {"--range", "2024-01-01", "--html", "a"},
        {"--range", "2024-13-01", "2024-12-31", "--html", "a"},
        {"--range", "2024-01-01", "1/2/2024", "--html", "a"},
        {"--period", "1", "--range", "2024-01-01", "2024-01-02", "--html", "a"},
        {"--folders", "x", "--html", "a"},
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        wxString error;
        EXPECT_FALSE(Parse(bad[i], &error)) << "case " << i;
        EXPECT_FALSE(error.empty());
    }
}

class RunnerSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stores are top-level items with no image and are never passed to Listed, so they get no
        // IDs. Mailbox holds Inbox and Inbox\Sub under S1, and Archive holds Old under S2.
        TreeItemHandle store = listing.InsertItem("Mailbox", ITreeSink::kNoImage, nullptr);
        TreeItemHandle inbox = listing.InsertItem("Inbox", 10, store);
        Listed(inbox, "S1", "E-inbox");
        Listed(listing.InsertItem("Sub", 10, inbox), "S1", "E-sub");
        TreeItemHandle archive = listing.InsertItem("Archive", ITreeSink::kNoImage, nullptr);
        Listed(listing.InsertItem("Old", 10, archive), "S2", "E-old");
    }
    // Appends to all three lists at one index, which keeps each item aligned with its store ID and
    // entry ID.
    void Listed(TreeItemHandle item, const char* storeId, const char* entryId)
    {
        lists.items.push_back(item);
        lists.storeIds.Add(storeId);
        lists.entryIds.Add(entryId);
    }
    FolderListing listing;
    TreeLists lists;
    CTaskInfo settings;
};

TEST_F(RunnerSelection, EveryListedFolderInTreeOrder)
{
    // An empty selection takes every listed folder in tree order. Each path is built from the item
    // names and ends in a backslash.
    SelectFolders({}, lists, settings);
    EXPECT_EQ(Texts(settings.m_arrFolderPaths),
              (std::vector<std::string>{"Mailbox\\Inbox\\", "Mailbox\\Inbox\\Sub\\", "Archive\\Old\\"}));
    EXPECT_EQ(Texts(settings.m_arrStoreIds), (std::vector<std::string>{"S1", "S1", "S2"}));
    EXPECT_EQ(Texts(settings.m_arrEntryIds), (std::vector<std::string>{"E-inbox", "E-sub", "E-old"}));
}

TEST_F(RunnerSelection, GivenPathsTakeTheirIdsOrAreLookedUpByPath)
{
    // "Archive\Old" gets its trailing backslash added. "Mailbox\Gone\" is in a known store, so it
    // gets S1 but no entry ID. The unknown store "Nowhere" gets neither ID.
    wxArrayString folders;
    for (const char* path : {"Archive\\Old", "Mailbox\\Gone\\", "Nowhere\\Inbox\\", "Mailbox\\Inbox\\Sub\\"})
        folders.Add(path);
    SelectFolders(folders, lists, settings);
    EXPECT_EQ(Texts(settings.m_arrFolderPaths),
              (std::vector<std::string>{"Archive\\Old\\", "Mailbox\\Gone\\", "Nowhere\\Inbox\\", "Mailbox\\Inbox\\Sub\\"}));
    EXPECT_EQ(Texts(settings.m_arrStoreIds), (std::vector<std::string>{"S2", "S1", "", "S1"}));
    EXPECT_EQ(Texts(settings.m_arrEntryIds), (std::vector<std::string>{"E-old", "", "", "E-sub"}));
}

// Stores of one name list the same paths: a path given takes the IDs of the first listed, and a
// path the tree lacks the store ID of the first folder of its store that has one.
TEST_F(RunnerSelection, OfPathsListedTwiceTheFirstTakesTheIds)
{
    // A second top-level Mailbox whose Inbox lists the same path under S3.
    TreeItemHandle second = listing.InsertItem("Mailbox", ITreeSink::kNoImage, nullptr);
    Listed(listing.InsertItem("Inbox", 10, second), "S3", "E-inbox-2");
    // The given Inbox path still takes the first listing: E-inbox and its now empty store ID, not
    // S3. Gone takes S1 from Sub, the first folder of its store that has a store ID.
    lists.storeIds[0] = ""; // the first store's Inbox names no store
    wxArrayString folders;
    for (const char* path : {"Mailbox\\Inbox\\", "Mailbox\\Gone\\"})
        folders.Add(path);
    SelectFolders(folders, lists, settings);
    EXPECT_EQ(Texts(settings.m_arrStoreIds), (std::vector<std::string>{"", "S1"}));
    EXPECT_EQ(Texts(settings.m_arrEntryIds), (std::vector<std::string>{"E-inbox", ""}));
}

TEST(RunnerPrinting, EachRowOnceWhenTheJobHasMovedPastIt)
{
    char* buffer = nullptr;
    size_t size = 0;
    // buffer and size only reflect the text after a flush or close.
    std::FILE* out = ::open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    {
        PrintingGrid grid(out);
        PrintingDialog dialog(grid);
        const GridRowHandle first = grid.AddRow(grid.GetColumnCount());
        grid.SetItemText(first, 0, "Mailbox\\Inbox\\");
        grid.SetItemValue(first, 7, 4);
        grid.SetItemText(first, 8, "Done");
        std::fflush(out);
        // The first row is still the last row, so nothing has been written yet.
        EXPECT_EQ(size, 0u); // still being worked on
        grid.AddRow(grid.GetColumnCount());
        // The second row and the done notice move the job past the first row. Flush then writes
        // the empty second row as well.
        dialog.PostReportDone();
        dialog.SetCaption("Process completed successfully");
        grid.Flush();
        EXPECT_EQ(dialog.Caption(), "Process completed successfully");
    }
    // Closing sets the final size. The buffer was allocated by open_memstream, so it is freed
    // here.
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, size), "Mailbox\\Inbox\\\t\t\t\t\t\t\t4\tDone\n\t\t\t\t\t\t\t\t\n");
    std::free(buffer);
}
