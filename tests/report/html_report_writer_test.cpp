/*
 * Tests the HTML report writer against exact bytes. The report is UTF-16LE with a byte-order mark,
 * built from the title, the summary table, an optional table of folders not read in full, and one
 * section per folder. The fixture fixes the writer's clock so the title's time is known, and
 * records shell opens instead of launching anything. Other tests check escaping of markup, marking
 * of partly read folders, and that the earlier file survives a failed write. They also check the
 * new file's permission bits and the reporting of files the desktop could not open.
 */
#include "report/html_report_writer.h"

#include "platform/shell/shell.h"
#include "report_test_files.h"
#include "tests/rdo/scoped_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// Must match the time set by the fixture's clock, in the writer's time-then-date format.
const std::u16string kTitle =
    u"<H2><u>Main report of OST/PST folder(s) details created at 09:05:07 14/03/2026 </u></H2>\n";

// These header blocks are spliced into the expected text wherever a table starts.
const std::u16string kSummaryHeader = uR"(<TABLE BORDER=1>
<TR>
<TH>S.No</TH>
<TH>Folder Name</TH>
<TH>Total Item Count</TH>
<TH>Total Item Size</TH>
<TH>Item's Type</TH>
<TH>Number of Read Item</TH>
<TH>Number of unread Item</TH>
<TH>Total Attachment Count</TH>
<TH>Embedded Attachment Count</TH>
<TH>Shortcut Attachment Count</TH>
<TH>Total Attachment Size</TH>
)";

const std::u16string kSenderHeader = uR"(<TABLE BORDER=1>
<TR>
<TH>S.No</TH>
<TH>Sender Name</TH>
<TH>Sender Email</TH>
<TH>Total Mails</TH>
<TH>Total Mail Size</TH>
<TH>Attachment Count</TH>
<TH>Attachment Size</TH>
)";

const std::u16string kAttachmentTypeHeader = uR"(<TABLE BORDER=1>
<TR>
<TH>S.No</TH>
<TH>Attachment Type Name</TH>
<TH>Attachment Type Count</TH>
<TH>Total Attachment Type size</TH>
)";

// opened is declared before recorder, so the vector exists before the callback can run and is
// destroyed only after the recorder.
struct Recorded {
    std::vector<std::string> opened;
    shell::ScopedOpenRecorder recorder{[this](const std::string& target) { opened.push_back(target); }};
};

class HtmlReportTest : public ::testing::Test {
protected:
    HtmlReportTest() { m_writer.SetClock([] { return wxDateTime(14, wxDateTime::Mar, 2026, 9, 5, 7); }); }

    CHtmlReportWriter m_writer;
    TempDir m_dir;
    Recorded m_shell;
};

// Adding a sender with a name and email already present merges into that entry, as the expected
// rows below show.
void AddSender(CFolderStats& folder, const wxString& name, const wxString& email, std::uint64_t size,
               int attachments, std::uint64_t attachmentSize)
{
    CSenderStats s;
    s.SetSenderName(name);
    s.SetSenderEmail(email);
    s.AddMailSize(size);
    s.AddAttachmentCount(attachments);
    s.AddAttachmentSize(attachmentSize);
    folder.AddSender(&s);
}

void AddAttachmentType(CFolderStats& folder, const wxString& name, std::uint64_t size)
{
    CAttachmentTypeStats t;
    t.SetTypeName(name);
    t.AddTotalSize(size);
    folder.AddAttachmentType(&t);
}

void AddItemType(CFolderStats& folder, const wxString& name)
{
    CItemTypeStats t;
    t.SetTypeName(name);
    folder.AddItemType(&t);
}

// The text of a UTF-16LE report, without its mark.
wxString ReportText(const std::string& path)
{
    // The first two bytes must be the UTF-16LE byte-order mark. The loop joins each byte pair low
    // byte first, and an odd last byte is dropped.
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return wxString(std::wstring(units.begin(), units.end()));
}

} // namespace

TEST_F(HtmlReportTest, EmptyOrMissingListGivesTheFrameOnly)
{
    // With no folders, only the title, the summary header and two table closings are written.
    const std::string expected =
        Utf16LeFile(kTitle + kSummaryHeader + u"</TABLE BORDER=1>\n</TABLE BORDER=1>\n");
    const FolderStatsList empty;
    // A null list must behave exactly like an empty one.
    for (const FolderStatsList* list : {&empty, static_cast<const FolderStatsList*>(nullptr)}) {
        m_shell.opened.clear();
        const std::string path = m_dir.File("empty.html");
        ASSERT_TRUE(m_writer.WriteHtmlReport(path, list));
        EXPECT_EQ(ReadBytes(path), expected);
        EXPECT_EQ(m_shell.opened, std::vector<std::string>{path});
        // Only the report remains in the directory.
        EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"empty.html"});
    }
}

TEST_F(HtmlReportTest, TwoFoldersByteForByte)
{
    FolderStatsList list;
    // emplace_back returns the stored unique_ptr, which is dereferenced to fill the folder in
    // place.
    auto& inbox = *list.emplace_back(std::make_unique<CFolderStats>());
    inbox.SetFolderName("Mailbox\\Inbox\\");
    inbox.AddItemCount(4);
    inbox.AddTotalSize(5000);
    inbox.AddReadCount(3);
    inbox.AddUnreadCount(1);
    inbox.AddAttachmentCount(2);
    inbox.AddEmbeddedCount(1);
    inbox.AddAttachmentSize(1024);
    // Item types are listed in order of first appearance with their counts, "Email (3) , Task
    // (1)".
    for (const char* type : {"Email", "Task", "Email", "Email"})
        AddItemType(inbox, type);
    AddSender(inbox, wxString::FromUTF8("Ann Émile"), "ann@x.org", 1000, 1, 1000);
    AddSender(inbox, "Bob & Co", "bob@x.org", 100, 0, 0);
    // Merges with the first sender: 2 mails, 1000 + 2000 bytes shown as "3 Kb", and 1000 + 24
    // attachment bytes shown as "1024 byte".
    AddSender(inbox, wxString::FromUTF8("Ann Émile"), "ann@x.org", 2000, 1, 24);
    AddAttachmentType(inbox, ".pdf", 1000);
    AddAttachmentType(inbox, ".zip", 24);
    auto& archive = *list.emplace_back(std::make_unique<CFolderStats>());
    archive.SetFolderName("Archive\\Old\\\\");

    // The summary keeps the folder names' trailing backslashes, while each section title drops
    // them.
    const std::u16string text = kTitle + kSummaryHeader + uR"(<TR><TD>1</TD>
<TD>Mailbox\Inbox\</TD>
<TD>4</TD>
<TD>5 Kb</TD>
<TD>Email (3) , Task (1)</TD>
<TD>3</TD>
<TD>1</TD>
<TD>2</TD>
<TD>1</TD>
<TD>0</TD>
<TD>1024 byte</TD>
</TR>
<TR><TD>2</TD>
<TD>Archive\Old\\</TD>
<TD>0</TD>
<TD>0 Kb</TD>
<TD></TD>
<TD>0</TD>
<TD>0</TD>
<TD>0</TD>
<TD>0</TD>
<TD>0</TD>
<TD>0 Kb</TD>
</TR>
</TABLE BORDER=1>
</TABLE BORDER=1>
</script><font size=-1><H2>Report of Folder "Mailbox\Inbox" of S.No. "1"<H2>Sender Name List)" +
                                kSenderHeader + uR"(<TR><TD>1</TD>
<TD>Ann Émile</TD>
<TD>ann@x.org</TD>
<TD>2</TD>
<TD>3 Kb</TD>
<TD>2</TD>
<TD>1024 byte</TD>
</TR>
<TR><TD>2</TD>
<TD>Bob &amp; Co</TD>
<TD>bob@x.org</TD>
<TD>1</TD>
<TD>100 byte</TD>
<TD>0</TD>
<TD>0 Kb</TD>
</TR>
</TABLE BORDER=1>
Attachment Type List)" + kAttachmentTypeHeader +
                                uR"(<TR><TD>1</TD>
<TD>.pdf</TD>
<TD>1</TD>
<TD>1000 byte</TD>
</TR>
<TR><TD>2</TD>
<TD>.zip</TD>
<TD>1</TD>
<TD>24 byte</TD>
</TR>
</TABLE BORDER=1>
</script><font size=-1><H2>Report of Folder "Archive\Old" of S.No. "2"<H2>Sender Name List)" +
                                kSenderHeader + u"</TABLE BORDER=1>\nAttachment Type List" + kAttachmentTypeHeader +
                                u"</TABLE BORDER=1>\n";

    const std::string path = m_dir.File("report.html");
    // The earlier contents must be fully replaced.
    WriteBytes(path, "an earlier report");
    ASSERT_TRUE(m_writer.WriteHtmlReport(path, &list));
    EXPECT_EQ(ReadBytes(path), Utf16LeFile(text));
    EXPECT_EQ(m_shell.opened, std::vector<std::string>{path});
    EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"report.html"});
}

TEST_F(HtmlReportTest, MarkupInNamesIsEscapedEverywhere)
{
    wxString row;
    CHtmlReportWriter::AppendHtmlCell(row, "a&b<c>\"d'");
    // Only &, < and > are escaped; both kinds of quote pass through unchanged.
    EXPECT_EQ(row, "<TD>a&amp;b&lt;c&gt;\"d'</TD>\n");

    FolderStatsList list;
    auto& folder = *list.emplace_back(std::make_unique<CFolderStats>());
    // Escaping is applied once to the raw text, so an existing "&amp;" becomes "&amp;amp;".
    folder.SetFolderName("Store\\<script>alert(1)</script>&amp;\\");
    AddSender(folder, "<img src=x onerror=alert(2)>", "<b>@x.org", 1, 0, 0);
    AddAttachmentType(folder, ".<svg onload=alert(3)>", 1);
    AddItemType(folder, "<i>");

    const std::string path = m_dir.File("hostile.html");
    ASSERT_TRUE(m_writer.WriteHtmlReport(path, &list));
    const wxString text = ReportText(path);
    for (const char* raw : {"<script>alert", "<img", "<b>", "<svg", "<i>"})
        EXPECT_EQ(text.Find(raw), wxNOT_FOUND) << raw;
    for (const char* escaped : {"<TD>Store\\&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp;\\</TD>",
                                "Report of Folder \"Store\\&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp;\" of",
                                "<TD>&lt;img src=x onerror=alert(2)&gt;</TD>", "<TD>&lt;b&gt;@x.org</TD>",
                                "<TD>.&lt;svg onload=alert(3)&gt;</TD>", "<TD>&lt;i&gt; (1)</TD>"})
        EXPECT_NE(text.Find(escaped), wxNOT_FOUND) << escaped;
}

namespace {

std::u16string Utf16(const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    return std::u16string(wide.begin(), wide.end());
}

// The summary row and the section of an empty folder (n below 10), as the report writes them.
std::u16string EmptyFolderRow(const std::u16string& escapedName, int n, bool partial)
{
    // The number is a single digit character, which is why n must stay below 10.
    const std::u16string number(1, static_cast<char16_t>(u'0' + n));
    // A partly read folder's summary row gets the BGCOLOR attribute.
    return (partial ? u"<TR BGCOLOR=#FFE0C0>" : u"<TR>") + (u"<TD>" + number + u"</TD>\n<TD>") + escapedName +
           u"</TD>\n<TD>0</TD>\n<TD>0 Kb</TD>\n<TD></TD>\n<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n"
           u"<TD>0</TD>\n<TD>0 Kb</TD>\n</TR>\n";
}

std::u16string EmptyFolderSection(const std::u16string& escapedShownName, int n, const std::u16string& notRead)
{
    const std::u16string number(1, static_cast<char16_t>(u'0' + n));
    return u"</TABLE BORDER=1>\n</script><font size=-1><H2>Report of Folder \"" + escapedShownName + u"\" of S.No. \"" +
           number + u"\"" +
           (notRead.empty() ? u"" : u"<P><FONT COLOR=#B00000><B>This folder was not read in full: " + notRead +
                                        u"</B></FONT></P>\n") +
           u"<H2>Sender Name List" + kSenderHeader + u"</TABLE BORDER=1>\nAttachment Type List" +
           kAttachmentTypeHeader;
}

std::u16string Repeated(const std::u16string& text, size_t times)
{
    std::u16string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

// Stores of one name share display paths: a folder's entry is found by its record, so only the
// second "Mailbox\Inbox\" is marked; the entries without a record (a store's top folder list) mark
// no row. Names longer than the writer's buffer are written whole, byte for byte.
TEST_F(HtmlReportTest, FoldersNotReadAreMarkedByTheirRecordWhateverTheNamesLength)
{
    // Each '&' escapes to five characters, so 40000 of them give a 200000-character name, well
    // past the writer's buffer.
    for (const size_t nameChars : {size_t{5}, size_t{40000}}) {
        SCOPED_TRACE(nameChars);
        const wxString name = "Mailbox\\" + wxString('&', nameChars) + "\\";
        // This has no trailing backslash, because section titles drop it; rows append it back.
        const std::u16string escaped = u"Mailbox\\" + Repeated(u"&amp;", nameChars);
        FolderStatsList list;
        for (int i = 0; i < 2; ++i)
            list.emplace_back(std::make_unique<CFolderStats>())->SetFolderName(name);
        ReadProblem cut;
        cut.kind = ReadProblem::Kind::ListCut;
        cut.cause = "cut";
        cut.storeFile = "/m.pst";
        ReadProblem skipped = cut;
        skipped.kind = ReadProblem::Kind::FolderSkipped;
        skipped.cause = "gone";
        // The first entry carries no record, so it marks no row. The second points at the second
        // folder's record, so only row 2 is marked even though both folders share a name.
        const FoldersNotRead notRead = {{"Mailbox\\", {cut}, false}, {name, {skipped}, true, list[1].get()}};
        const std::u16string reasonText = Utf16(NotReadReasonText(notRead[1]));
        const std::u16string listText = Utf16(NotReadReasonText(notRead[0]));

        // The not-read table sits between the summary and the sections. The store-list entry shows
        // its store file in parentheses.
        const std::u16string text =
            kTitle + kSummaryHeader + EmptyFolderRow(escaped + u"\\", 1, false) + EmptyFolderRow(escaped + u"\\", 2, true) +
            u"</TABLE BORDER=1>\n<H3>Folders not read in full</H3>\n<TABLE BORDER=1>\n<TR>\n<TH>Folder Name</TH>\n"
            u"<TH>Reason</TH>\n<TR><TD>Mailbox\\ (/m.pst)</TD>\n<TD>" + listText + u"</TD>\n</TR>\n<TR><TD>" +
            escaped + u"\\</TD>\n<TD>" + reasonText + u"</TD>\n</TR>\n</TABLE BORDER=1>\n" +
            EmptyFolderSection(escaped, 1, u"") + EmptyFolderSection(escaped, 2, reasonText) + u"</TABLE BORDER=1>\n";
        const std::string path = m_dir.File("report.html");
        ASSERT_TRUE(m_writer.WriteHtmlReport(path, &list, &notRead));
        EXPECT_EQ(ReadBytes(path), Utf16LeFile(text));
    }
}

TEST_F(HtmlReportTest, NoFolderToWriteInFailsAndOpensNothing)
{
    const FolderStatsList empty;
    EXPECT_FALSE(m_writer.WriteHtmlReport(m_dir.File("missing/report.html"), &empty));

    // A folder in the target's place cannot be replaced by the report.
    std::filesystem::create_directory(m_dir.File("taken.html"));
    // A directory at the target path must make the write fail instead of being replaced.
    EXPECT_FALSE(m_writer.WriteHtmlReport(m_dir.File("taken.html"), &empty));

    EXPECT_TRUE(m_shell.opened.empty());
    // No temporary or partial files are left behind.
    EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"taken.html"});
}

TEST_F(HtmlReportTest, WriteFailureLeavesTheEarlierFileAndOpensNothing)
{
    FolderStatsList list;
    auto& folder = *list.emplace_back(std::make_unique<CFolderStats>());
    folder.SetFolderName("Store\\Inbox\\");
    for (int i = 0; i < 50; ++i)
        AddSender(folder, wxString::Format("Sender %d", i), "s@x.org", 1, 0, 0);
    const std::string path = m_dir.File("report.html");
    WriteBytes(path, "an earlier report");

    // The disk fills up after a few hundred bytes.
    const bool written = WithFileSizeLimit(600, [&] { return m_writer.WriteHtmlReport(path, &list); });

    // The write must fail, the earlier contents must survive whole, and no partial file may
    // remain. The target therefore must not be truncated before the whole report is written.
    EXPECT_FALSE(written);
    EXPECT_TRUE(m_shell.opened.empty());
    EXPECT_EQ(ReadBytes(path), "an earlier report");
    EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"report.html"});
}

// A report file gets the mode of any new file: 0666 less the umask, as the user's other files.
TEST_F(HtmlReportTest, TheReportGetsTheModeOfNewFiles)
{
    const FolderStatsList empty;
    // The same path is written for each mask, and each time the mode follows the current mask.
    for (mode_t mask : {022, 027, 077}) {
        SCOPED_TRACE(mask);
        ScopedUmask umask(mask);
        const std::string path = m_dir.File("report.html");
        ASSERT_TRUE(m_writer.WriteHtmlReport(path, &empty));
        // For example, a mask of 027 gives 0666 & ~027 = 0640.
        EXPECT_EQ(FileMode(path), static_cast<int>(0666 & ~mask));
    }
}

// When the desktop has no program for the report, the caller learns it; the file stays written.
TEST(HtmlReportOpening, TheCallerLearnsWhetherTheDesktopOpenedTheReport)
{
    TempDir dir;
    // PATH is pointed at an empty directory, so no program can be found to open the report.
    ScopedEnv path("PATH", dir.File("").c_str()); // no opener at all
    CHtmlReportWriter writer;
    const FolderStatsList empty;
    // Clears any unopened files left by earlier tests.
    shell::TakeUnopenedFiles();
    ASSERT_TRUE(writer.WriteHtmlReport(dir.File("report.html"), &empty));
    EXPECT_EQ(shell::TakeUnopenedFiles(), std::vector<std::string>{dir.File("report.html")});
    // Taking the list empties it, so a second take returns nothing.
    EXPECT_TRUE(shell::TakeUnopenedFiles().empty()) << "taken once";
    // More than the two mark bytes shows the report was still written.
    EXPECT_GT(ReadBytes(dir.File("report.html")).size(), 2u);
}
