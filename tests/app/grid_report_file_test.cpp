#include "app/grid_report_file.h"

#include "report/utf16_text.h"
#include "tests/report/report_test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(GridReportFile, NamesCountFromZeroAfterTheBareName)
{
    EXPECT_EQ(GridReportName(0), "HtmlReport.html");
    EXPECT_EQ(GridReportName(1), "HtmlReport(0).html");
    EXPECT_EQ(GridReportName(12), "HtmlReport(11).html");
}

TEST(GridReportFile, ANameTakenByALinkIsPassedOverAndTheLinkNotFollowed)
{
    TempDir dir;
    // A link to a file that does not exist yet: writing through it would make a file elsewhere.
    std::filesystem::create_symlink(dir.File("elsewhere.html"), dir.File("HtmlReport.html"));
    wxString error;
    const wxString path = WriteGridReport(wxString::FromUTF8(dir.File("")), "<TABLE BORDER=1>\r\n", error);
    EXPECT_EQ(path.utf8_string(), dir.File("HtmlReport(0).html"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere.html")));
    EXPECT_EQ(ReadBytes(dir.File("HtmlReport(0).html")), std::string("\xFF\xFE<\0T\0A\0B\0L\0E\0 \0B\0O\0R\0D\0E\0R\0=\0001\0>\0\r\0\n\0", 38));
}

TEST(GridReportFile, AFolderThatTakesNoFileIsReported)
{
    TempDir dir;
    WriteBytes(dir.File("plain"), "x");
    wxString error;
    const wxString path = WriteGridReport(wxString::FromUTF8(dir.File("plain/")), "<TABLE>", error);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(error.utf8_string(), dir.File("plain/HtmlReport.html") + ": Not a directory");
}

TEST(GridReportFile, APageHandedOverInPiecesIsWrittenAsOneText)
{
    TempDir dir;
    // Pieces of a few kilobytes, past the size at which the file is written out, with characters
    // beyond the basic plane that take two UTF-16 units each.
    wxString whole;
    const auto page = [&whole](const std::function<bool(const wxString&)>& write) {
        for (int i = 0; i < 1000; ++i) {
            const wxString piece = wxString::Format("<TD>%d ", i) + wxString(L'\u00E9', 700) + L"\U0001F4E7</TD>\r\n";
            whole += piece;
            if (!write(piece))
                return false;
        }
        return true;
    };
    wxString error;
    const wxString path = WriteGridReport(wxString::FromUTF8(dir.File("")), page, error);
    ASSERT_EQ(path.utf8_string(), dir.File("HtmlReport.html")) << error;
    const std::string bytes = ReadBytes(dir.File("HtmlReport.html"));
    EXPECT_GT(bytes.size(), 1u << 20);
    EXPECT_EQ(bytes, "\xFF\xFE" + EncodeUtf16Le(whole));
}
