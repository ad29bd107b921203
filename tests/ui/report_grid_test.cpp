/*
 * Tests the report grid's column insertion and its HTML export. Columns are inserted with a title
 * and a width, rows are added one at a time with AddRow returning the new row's index, and cells
 * are set by row and column. The export is checked as exact text: a bordered table with CRLF line
 * ends, a header row of TH cells, then one TD row per grid row.
 */
#include "platform/ui/report_grid.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

TEST(ReportGrid, ExportsTitlesAndCellsAsAnHtmlTable)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
    auto* grid = new ui::ReportGrid(frame, 1, wxPoint(0, 0), wxSize(200, 200), wxBORDER_SIMPLE);
    grid->InsertColumn(0, "Folder Name", 100);
    // The angle brackets in this title come back escaped in the export.
    grid->InsertColumn(1, "<Status>", 100);
    EXPECT_EQ(grid->GetColSize(0), 100);
    EXPECT_EQ(grid->AddRow(), 0);
    EXPECT_EQ(grid->AddRow(), 1);
    grid->SetItemText(0, 0, "Inbox & <b>Sub</b>");
    grid->SetItemText(0, 1, "Done");
    // Row 1, column 1 is never set, and the export writes that empty cell as &nbsp;.
    grid->SetItemText(1, 0, "Sent");
    EXPECT_EQ(grid->GetItemText(0, 1), "Done");

    EXPECT_EQ(grid->ExportToHtml(), "<TABLE BORDER=1>\r\n"
                                    " <TR>\r\n"
                                    "  <TH>Folder Name</TH>\r\n"
                                    "  <TH>&lt;Status&gt;</TH>\r\n"
                                    " </TR>\r\n"
                                    " <TR>\r\n"
                                    "  <TD>Inbox &amp; &lt;b&gt;Sub&lt;/b&gt;</TD>\r\n"
                                    "  <TD>Done</TD>\r\n"
                                    " </TR>\r\n"
                                    " <TR>\r\n"
                                    "  <TD>Sent</TD>\r\n"
                                    "  <TD>&nbsp;</TD>\r\n"
                                    " </TR>\r\n"
                                    "</TABLE>\r\n");
    frame->Destroy();
}

TEST(ReportGrid, NarrowColumnsWidenForTheLongestWordOfTheirTitleAndTheHeaderGrows)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
    auto* grid = new ui::ReportGrid(frame, 1, wxPoint(0, 0), wxSize(200, 200), 0);
    // Header height before any column is added, used as the one-line baseline.
    const int oneLine = grid->GetColLabelSize();
    grid->InsertColumn(0, "Count", 50);
    EXPECT_EQ(grid->GetColSize(0), 50);
    EXPECT_EQ(grid->GetColLabelSize(), oneLine);

    const wxFont font = grid->GetLabelFont();
    int word = 0;
    grid->GetTextExtent("Attachment", &word, nullptr, nullptr, nullptr, &font);
    // A 10-pixel width is too narrow for any word of the title, so the column widens to the
    // longest word, "Attachment". The title then wraps to three lines, which makes the header
    // taller.
    grid->InsertColumn(1, "Total Attachment Count", 10);
    EXPECT_GT(grid->GetColSize(1), word) << "the longest word fits";
    EXPECT_LT(grid->GetColSize(1), 2 * word) << "but no more than it needs";
    int lineHeight = 0;
    grid->GetTextExtent("Xg", nullptr, &lineHeight, nullptr, nullptr, &font);
    EXPECT_GE(grid->GetColLabelSize(), 3 * lineHeight) << "three lines of title";
    EXPECT_EQ(grid->GetColLabelValue(1), "Total Attachment Count") << "the title itself is kept";
    frame->Destroy();
}

TEST(ReportGrid, WithoutRowsOnlyTheHeaderIsExported)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
    auto* grid = new ui::ReportGrid(frame, 1, wxPoint(0, 0), wxSize(200, 200), 0);
    grid->InsertColumn(0, "Status", 100);
    EXPECT_EQ(grid->ExportToHtml(), "<TABLE BORDER=1>\r\n <TR>\r\n  <TH>Status</TH>\r\n </TR>\r\n</TABLE>\r\n");
    frame->Destroy();
}

} // namespace
