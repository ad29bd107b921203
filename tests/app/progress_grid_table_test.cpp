#include "app/progress_grid_table.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "platform/ui/report_grid.h"

namespace {

// A path at the limit's scale: levels of 255 characters, as a mail program writes them.
wxString Chain(int levels)
{
    wxString path = "Mailbox\\";
    for (int i = 0; i < levels; ++i)
        path << wxString(static_cast<wxChar>('a' + i % 26), 255) << '\\';
    return path;
}

// A report grid over the table, with the progress dialog's first two columns.
class ProgressGridTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "grid");
        table = new CProgressGridTable;
        grid = new ui::ReportGrid(frame, 1, wxPoint(0, 0), wxSize(300, 200), wxBORDER_SIMPLE, table);
        grid->InsertColumn(0, "Status", 100);
        grid->InsertColumn(0, "Folder Name", 100);
    }
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = nullptr;
    CProgressGridTable* table = nullptr; // owned by the grid
    ui::ReportGrid* grid = nullptr;
};

TEST_F(ProgressGridTableTest, EveryCellGivesBackTheLastTextItWasGiven)
{
    const wxString atLimit = Chain(127).Left(32767);
    const wxString odd = wxString(L"a\\\\b\\") + wxString(L'\0', 1) + wxString(300, L'\\') + L"\U0001F4E7";
    // Each row's cells are set in order; both must read as the last text set.
    const struct {
        std::vector<wxString> texts;
    } cases[] = {
        {{"Inbox"}},
        {{""}},
        {{wxString('x', CProgressGridTable::kSharedFrom - 1)}},
        {{wxString('x', CProgressGridTable::kSharedFrom)}},
        {{atLimit}},
        {{odd}},
        {{"Processing folder " + atLimit, "Done"}}, // a long text then a short one
        {{"Done", atLimit}},
        {{atLimit, Chain(3), ""}},
    };
    for (const auto& c : cases) {
        const int row = grid->AddRow();
        for (int column : {0, 1})
            for (const wxString& text : c.texts)
                grid->SetItemText(row, column, text);
    }
    ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(std::size(cases)));
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        SCOPED_TRACE(row);
        for (int column : {0, 1}) {
            const wxString& last = cases[row].texts.back();
            EXPECT_EQ(grid->GetItemText(row, column), last);
            EXPECT_EQ(table->IsEmptyCell(row, column), last.empty());
        }
    }
    EXPECT_EQ(grid->GetColLabelValue(0), "Folder Name");
    EXPECT_EQ(grid->GetColLabelValue(1), "Status");
    EXPECT_EQ(grid->GetItemText(99, 0), "") << "no such row";
}

TEST_F(ProgressGridTableTest, RowsBelowOneLongChainKeepItOnce)
{
    const wxString chain = Chain(120);
    const int rows = 1000;
    for (int i = 0; i < rows; ++i) {
        const wxString path = chain + wxString::Format("Folder %d\\", i);
        const int row = grid->AddRow();
        grid->SetItemText(row, 0, path);
        grid->SetItemText(row, 1, "Processing folder " + path.Mid(8));
        grid->SetItemText(row, 1, "Done");
    }
    EXPECT_EQ(grid->GetItemText(rows - 1, 0), chain + "Folder 999\\");
    EXPECT_EQ(grid->GetItemText(rows - 1, 1), "Done");
    // The chain once for the paths and once behind "Processing folder": not once a row.
    EXPECT_LT(table->SharedCharacters(), 3 * chain.length() + rows * 16);

    // The page saved from the grid names every path whole.
    const wxString html = grid->ExportToHtml();
    EXPECT_NE(html.Find("  <TD>" + chain + "Folder 0\\</TD>\r\n"), wxNOT_FOUND);
    EXPECT_NE(html.Find("  <TD>" + chain + "Folder 999\\</TD>\r\n"), wxNOT_FOUND);
}

} // namespace
