/*
 * Tests CFixedHeaderListCtrl shown in a frame. Header clicks raise no column-click events and
 * leave widths alone. Dragging the divider resizes a column, but never below 30 pixels, and a
 * column named by m_nLockedColumn keeps its width. Cell and control backgrounds follow the enabled
 * state. Each test gets a fresh frame from SetUp, which TearDown destroys.
 */
#include "app/fixed_header_list_ctrl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/settings.h>

#include "tests/support/gui_actions.h"

namespace {

// Two columns of 100 pixels in a shown frame; the frame counts column clicks.
class FixedHeaderListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(40, 40), wxSize(400, 200));
        list = new CFixedHeaderListCtrl;
        ASSERT_TRUE(list->Create(frame, 1003, wxPoint(0, 0), wxSize(400, 200), wxLC_REPORT | wxBORDER_SUNKEN));
        list->InsertColumn(0, "Start date", wxLIST_FORMAT_LEFT, 100);
        list->InsertColumn(1, "End date", wxLIST_FORMAT_LEFT, 100);
        list->InsertItem(0, "2024-01-01");
        frame->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent&) { ++columnClicks; });
        // Simulated mouse input only reaches the header once the frame is shown and its events
        // pumped.
        ShowAndPump(frame);
    }
    void TearDown() override { frame->Destroy(); }

    // Drags the divider right of column 0 by dx pixels.
    void DragDivider(int dx)
    {
        // Column 0 starts at x 0, so its width is the divider's x. A y of 5 falls inside the
        // header row.
        const int x = list->GetColumnWidth(0);
        DragFromTo(list, wxPoint(x, 5), wxPoint(x + dx, 5));
    }

    wxFrame* frame = nullptr;
    CFixedHeaderListCtrl* list = nullptr;
    int columnClicks = 0;
};

TEST_F(FixedHeaderListTest, HeaderClicksReachNobody)
{
    ClickAt(list, wxPoint(50, 5));
    ClickAt(list, wxPoint(150, 5));
    EXPECT_EQ(columnClicks, 0);
    EXPECT_EQ(list->GetColumnWidth(0), 100);
}

TEST_F(FixedHeaderListTest, ColumnsResizeButNeverBelowThirtyPixels)
{
    // 100 - 60 = 40 is taken as is. Then 40 - 200 would be negative and stops at the 30-pixel
    // floor.
    DragDivider(-60);
    EXPECT_EQ(list->GetColumnWidth(0), 40) << "widths of 30 and more are taken";
    DragDivider(-200);
    EXPECT_EQ(list->GetColumnWidth(0), 30) << "dragging further left stops at 30";
}

TEST_F(FixedHeaderListTest, LockedColumnKeepsItsWidth)
{
    list->m_nLockedColumn = 0;
    DragDivider(-50);
    EXPECT_EQ(list->GetColumnWidth(0), 100);
}

TEST_F(FixedHeaderListTest, CellsGreyOutWhileDisabled)
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(list->OnGetCellBkColor(0, 1), *wxWHITE);
    list->Disable();
    // Every field becomes one "key=value" string, so comparing two of these vectors points at the
    // exact field that differs. The eight criteria flags are packed as digits in a fixed order.
    // With flags holding 1 and 0, setting only text and subject gives "criteria=11000000".
    EXPECT_EQ(list->OnGetCellBkColor(0, 1), face);
    EXPECT_EQ(list->GetBackgroundColour(), face);
    list->Enable();
    // Row 3 has no item, which shows the colour does not depend on the row.
    EXPECT_EQ(list->OnGetCellBkColor(3, 0), *wxWHITE);
    EXPECT_EQ(list->GetBackgroundColour(), *wxWHITE);
}

} // namespace
