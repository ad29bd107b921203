/*
 * Table tests of the store reader's helpers that need no server: splitting folder paths into
 * levels, mapping message classes to folder classes and images, and finding the sender address in
 * transport headers. Each test runs a table of inputs with the expected result, plus a few extra
 * checks at the edges. The header tests include megabyte-sized inputs to show that the scan stops
 * at the first empty line or at kTransportHeaderScanLimit.
 */
#include "store/outlook_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// One entry per separator CountPathSeparators reports, so text after the last backslash is never a
// level.
std::vector<std::string> Components(const wxString& path)
{
    std::vector<std::string> out;
    // "Inbox\Projects" counts one separator and gives ["Inbox"]; a path starting with a backslash
    // counts none and gives [].
    for (int k = 0; k < CountPathSeparators(path); ++k)
        out.push_back(GetPathComponent(path, k).utf8_string());
    return out;
}
} // namespace

// Two backslashes in a row give an empty level between them, and a UTF-8 name stays one level
// whatever its bytes.
TEST(FolderPath, ComponentsAreTheLevelsEndedByABackslash)
{
    using V = std::vector<std::string>;
    const struct {
        const char* path;
        V components;
    } cases[] = {
        {"Inbox\\Projects\\", V{"Inbox", "Projects"}},
        {"Inbox\\Projects", V{"Inbox"}},
        {"Inbox", V{}},
        {"", V{}},
        {"\\Inbox\\", V{}},
        {"a\\\\b\\", V{"a", "", "b"}},
        {"Caf\xc3\xa9 \xe2\x80\x93 2024\\x\\", V{"Caf\xc3\xa9 \xe2\x80\x93 2024", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Components(wxString::FromUTF8(c.path)), c.components);
    }
    // Out-of-range or negative indexes give "" rather than an error; index 1 of "Inbox\Projects"
    // is the unterminated tail, so it is "" too.
    EXPECT_EQ(GetPathComponent("Inbox\\Projects", 1), "");
    EXPECT_EQ(GetPathComponent("Inbox\\", 5), "");
    EXPECT_EQ(GetPathComponent("Inbox\\", -1), "");
}

// Only a whole class matches, in any case: "IPM.Appointment.Meeting", "IPM.TaskRequest" and "" all
// fall back to IPF.Note, and both Activity and Journal map to IPF.Journal.
TEST(FolderClass, WholeMessageClassesInAnyCase)
{
    const struct {
        const char* messageClass;
        const char* folderClass;
        int image;
    } cases[] = {
        {"IPM.Appointment", "IPF.Appointment", 1},
        {"ipm.appointment", "IPF.Appointment", 1},
        {"IPM.Appointment.Meeting", "IPF.Note", 10},
        {"IPM.Activity", "IPF.Journal", 4},
        {"IPM.Journal", "IPF.Journal", 4},
        {"IPM.StickyNote", "IPF.StickyNote", 5},
        {"IPM.Contact", "IPF.Contact", 11},
        {"IPM.Task", "IPF.Task", 8},
        {"IPM.TaskRequest", "IPF.Note", 10},
        {"IPM.Note", "IPF.Note", 10},
        {"", "IPF.Note", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messageClass);
        const wxString folderClass = COutlookStore::FolderClassFromMessageClass(c.messageClass);
        EXPECT_EQ(folderClass, c.folderClass);
        // The image is taken from the mapped folder class, so each row also checks that the two
        // functions agree.
        EXPECT_EQ(COutlookStore::FolderImageIndex(folderClass), c.image);
    }
}

// Images match by substring in any case and in a fixed order: "X.IPF.TASK" gets the Task image,
// while "IPF.NOTE.IPF.TASK" gets the Note image because Note wins over Task; anything unmatched,
// "" included, gets the Note image too.
TEST(FolderClass, ImageBySubstringInOrder)
{
    const struct {
        const char* folderClass;
        int image;
    } cases[] = {
        {"ipf.appointment", 1}, {"IPF.Contact.MOC.QuickContacts", 11}, {"IPF.Journal", 4},
        {"IPF.StickyNote", 5},  {"IPF.Task", 8},                      {"IPF.Note.OutlookHomepage", 10},
        {"X.IPF.TASK", 8},      {"IPF.NOTE.IPF.TASK", 10},              {"", 10},
        {"IPF.Configuration", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folderClass);
        EXPECT_EQ(COutlookStore::FolderImageIndex(c.folderClass), c.image);
    }
}

// The header name matches in any case at a line start, even with a blank before the colon. The
// address is taken from angle brackets or bare, and lowercased. Comments, quoted display names,
// folded lines and a missing final newline are handled, while empty or unclosed brackets and a
// value with no @ give "".
TEST(TransportHeaders, FromHeaderAtLineStart)
{
    const struct {
        const char* headers;
        const char* address;
    } cases[] = {
        {"From: Ann Lee <Ann.Lee@Example.com>\r\nTo: b@x.org\r\n", "ann.lee@example.com"},
        {"Received: by x\r\nFROM: <bob@x.org>\r\n", "bob@x.org"},
        {"Subject: hi\nfrom:carl@y.net\n", "carl@y.net"},
        {"From: dora@z.com (Dora Z)\r\n", "dora@z.com"},
        {"From: \"Lee, Ann <work>\" <ann@x.com>\r\n", "ann@x.com"},
        {"From: Ann Lee\r\n <ann@folded.org>\r\nTo: x\r\n", "ann@folded.org"},
        {"From : eve@spaced.org\r\n", "eve@spaced.org"},
        {"From: ann@x.com", "ann@x.com"},
        // Headers whose name only ends in From are not the From header.
        {"Resent-From: r@x.com\r\nX-Original-From: o@x.com\r\n", ""},
        {"Resent-From: r@x.com\r\nFrom: real@x.com\r\n", "real@x.com"},
        {"X-Note: from: <q@x.com>\r\n", ""},
        {"From: Ann Lee\r\n", ""},
        {"From: <>\r\n", ""},
        {"From: Ann <ann@x.com\r\n", ""},
        {"Subject: no sender\r\n", ""},
        {"", ""},
        // The header block ends at the first empty line.
        {"To: a@x.com\r\n\r\nFrom: body@x.com\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        // "" is the result when no address is found.
        EXPECT_EQ(AddressFromTransportHeaders(c.headers), c.address);
    }
}

// Crafted values: the scan goes line by line to the first empty line and over at most
// kTransportHeaderScanLimit characters, whatever follows.
TEST(TransportHeaders, LongValuesEndAtTheFirstEmptyLineOrTheScanLimit)
{
    // 1 << 20 newlines, and 1 << 19 CRLF pairs below, make one megabyte each.
    const std::string newlines(1 << 20, '\n');
    const std::string crlfs = [] {
        std::string s;
        for (int i = 0; i < 1 << 19; ++i)
            s += "\r\n";
        return s;
    }();
    // Header lines of 64 characters filling n characters.
    auto filler = [](size_t n) {
        // 10 + 52 + 2 = 64 characters per line.
        std::string line = "X-Filler: " + std::string(52, 'f') + "\r\n";
        std::string s;
        // Only whole lines are added, so filler(n) never exceeds n; in the "just inside" case the
        // From line therefore ends at or before the limit.
        while (s.size() + line.size() <= n)
            s += line;
        return s;
    };
    const size_t limit = kTransportHeaderScanLimit;
    const std::string fromLine = "From: <far@x.org>\r\n";
    // A From line is found however much follows it; one placed after an empty line or after a
    // megabyte with no line break is not.
    const struct {
        const char* what;
        std::string headers;
        const char* address;
    } cases[] = {
        {"a megabyte of newlines", newlines, ""},
        {"a megabyte of newlines before a From line", newlines + "From: a@x.org\n", ""},
        {"a From line before a megabyte of newlines", "From: a@x.org\n" + newlines, "a@x.org"},
        {"a From line before a megabyte of CRLFs", "From: Ann <a@x.org>\r\n" + crlfs, "a@x.org"},
        {"a From line folded before a megabyte of newlines", "From: Ann\r\n <a@x.org>\n" + newlines, "a@x.org"},
        {"a long folded From value", "From: Ann\r\n" + std::string(100000, ' ') + "<a@x.org>\r\n", "a@x.org"},
        {"a From line ending just inside the limit", filler(limit - fromLine.size()) + fromLine, "far@x.org"},
        {"a From line starting at the limit", filler(limit) + fromLine, ""},
        {"a megabyte without a line break", std::string(1 << 20, 'x') + "\nFrom: a@x.org\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddressFromTransportHeaders(wxString::FromUTF8(c.headers)), c.address);
    }
}
