// The tree fill's message: each kind under its heading, and within it each store's file named
// once with its lines below it, so that stores of one display name are told apart.
#include "app/report_app.h"

#include <gtest/gtest.h>

namespace {

// Builds a ReadProblem from C strings. topFolder defaults to false and is set only for a store's
// top folder.
ReadProblem Problem(ReadProblem::Kind kind, const char* file, const char* path, const char* cause, bool top = false)
{
    ReadProblem p;
    p.kind = kind;
    p.storeFile = file;
    p.folderPath = path;
    p.cause = cause;
    p.topFolder = top;
    return p;
}

} // namespace

TEST(StoreTreeMessage, GroupsEachKindsLinesUnderEachStoresFileNamedOnce)
{
    using Kind = ReadProblem::Kind;
    // Each case gives the left-out stores, the unlisted folders and the exact message expected. An
    // empty pair must give an empty message.
    const struct {
        const char* what;
        ReadProblems leftOut;
        ReadProblems unlisted;
        std::string message;
    } cases[] = {
        {"nothing to say", {}, {}, ""},
        {"two stores of one name",
         {},
         {Problem(Kind::ListCut, "/m/a.pst", "Mailbox\\Inbox\\Receipts\\", "the page is lost"),
          Problem(Kind::ListCut, "/m/b.pst", "Mailbox\\", "the page is lost", true),
          Problem(Kind::ListCut, "/m/a.pst", "Mailbox\\Sent Items\\", "the page is lost")},
         "Not every folder could be listed:\n"
         "/m/a.pst\n"
         "    Mailbox\\Inbox\\Receipts\\: subfolders may be missing: the page is lost\n"
         "    Mailbox\\Sent Items\\: subfolders may be missing: the page is lost\n"
         "/m/b.pst\n"
         "    Mailbox\\: the store's top folder: subfolders may be missing: the page is lost"},
        {"stores left out and lists of each kind",
         {Problem(Kind::StoreLeftOut, "/m/c.pst", "Mailbox", "the store's top folder cannot be read: the page is lost"),
          Problem(Kind::StoreLeftOut, "", "", "'/m/d.pst': the file is cut short")},
         {Problem(Kind::ListThroughDamage, "/m/a.pst", "Mailbox\\Inbox\\", "the page fails its checksum"),
          Problem(Kind::StoreDamaged, "/m/e.pst", "e\\", "the store's own properties cannot be read", true)},
         "These stores of the profile are left out:\n"
         "/m/c.pst\n"
         "    Mailbox: the store's top folder cannot be read: the page is lost\n"
         "'/m/d.pst': the file is cut short\n\n"
         "These folders were listed through a damaged part of the file that could not be checked:\n"
         "/m/a.pst\n"
         "    Mailbox\\Inbox\\: subfolders were listed through a damaged part of the file that could not be checked "
         "(the page fails its checksum)\n\n"
         "These folders were listed but not read in full:\n"
         "/m/e.pst\n"
         "    e\\: the store's own properties cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The message is compared as UTF-8, so non-ASCII characters such as the ellipsis compare
        // byte for byte.
        EXPECT_EQ(StoreTreeMessage(c.leftOut, c.unlisted).utf8_string(), c.message);
    }
}

// A message box of a label wider or taller than the screen can draw is left blank: a long path
// keeps its start and its end, a store's file its first 25 lines and a count of the rest.
TEST(StoreTreeMessage, LongPathsAndManyLinesAreShownInPart)
{
    using Kind = ReadProblem::Kind;
    // A path of over 3000 characters is far too wide for a message box, so its middle must be cut.
    const std::string deep = "Mailbox\\" + std::string(3000, 'N') + "\\Last\\";
    ReadProblems unlisted;
    // Thirty lines for one store's file are more than the 25 it may show.
    for (int i = 0; i < 30; ++i)
        unlisted.push_back(Problem(Kind::ListCut, "/m/a.pst", deep.c_str(), "the page is lost"));
    // A second store follows, so the test can check that the count of the rest comes before the
    // next file's name.
    unlisted.push_back(Problem(Kind::ListCut, "/m/b.pst", "Mailbox\\Inbox\\", "the page is lost"));
    const std::string message = StoreTreeMessage({}, unlisted).utf8_string();
    // The cut line keeps 32 characters of the run of N's before the ellipsis and 74 after it, and
    // the whole "\Last\" end of the path.
    const std::string shown = "    Mailbox\\" + std::string(32, 'N') + "\u2026" + std::string(74, 'N') +
                              "\\Last\\: subfolders may be missing: the page is lost\n";
    size_t lines = 0;
    // Counts the whole shortened lines in the message. Each ends in a newline, so no two matches
    // can overlap.
    for (size_t at = message.find(shown); at != std::string::npos; at = message.find(shown, at + 1))
        ++lines;
    EXPECT_EQ(lines, 25u) << message.substr(0, 400);
    // The remaining 5 of the 30 lines are summed up as "and 5 more" just before "/m/b.pst" and its
    // own line.
    EXPECT_NE(message.find(shown + "    and 5 more\n/m/b.pst\n    Mailbox\\Inbox\\: subfolders may be missing"),
              std::string::npos)
        << message.substr(message.size() - 400);
}
