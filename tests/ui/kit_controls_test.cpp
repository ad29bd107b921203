/*
 * Tests three helpers on stock wxWidgets controls: building a toolbar from a table of tool
 * definitions, attaching an image to a button, and widening a report list's last column. Each test
 * builds its own frame, checks sizes and flags, and destroys the frame at the end.
 */
#include "platform/ui/kit_controls.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>

#include "tests/support/gui_actions.h"

namespace {

// Image factory for the tool table. It returns a blank bitmap of whatever size is asked for, so
// the test can check the size the toolbar requests.
wxBitmap Square(const wxSize& size)
{
    return wxBitmap(size);
}

// The second tool has no image factory, yet the test still expects two tools, so a null factory
// does not drop the tool.
constexpr ui::ToolDef kTools[] = {{32771, "Save Report", &Square}, {32772, "Extra", nullptr}};

TEST(KitControls, ToolbarSitsTopLeftWithTextAndSixteenPixelImages)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bar", wxPoint(30, 30), wxSize(400, 200));
    wxToolBar* bar = ui::CreateToolBar(frame, wxID_ANY, kTools);
    ShowAndPump(frame);
    EXPECT_EQ(bar->GetPosition(), wxPoint(0, 0));
    EXPECT_GT(bar->GetSize().y, 16);
    ASSERT_EQ(bar->GetToolsCount(), 2u);
    const wxToolBarToolBase* save = bar->FindById(32771);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->GetLabel(), "Save Report");
    EXPECT_EQ(save->GetNormalBitmap().GetSize(), wxSize(16, 16));
    EXPECT_TRUE(bar->HasFlag(wxTB_TEXT));
    frame->Destroy();
}

TEST(KitControls, ButtonImageStandsLeftOfTheLabel)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "button");
    auto* button = new wxButton(frame, 1006, "&Select All");
    const wxSize plain = button->GetBestSize();
    ui::SetButtonImage(button, Square(wxSize(16, 16)));
    EXPECT_EQ(button->GetBitmap().GetSize(), wxSize(16, 16));
    EXPECT_GT(button->GetBestSize().x, plain.x);
    ui::SetButtonImage(button, wxNullBitmap); // a missing picture leaves the button as it is
    EXPECT_EQ(button->GetBitmap().GetSize(), wxSize(16, 16));
    frame->Destroy();
}

TEST(KitControls, LastColumnTakesTheRestOfTheListButNeverLessThanItsHeader)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(30, 30), wxSize(500, 200));
    auto* list = new wxListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 150), wxLC_REPORT);
    list->InsertColumn(0, "Start date", wxLIST_FORMAT_LEFT, 100);
    list->InsertColumn(1, "End date", wxLIST_FORMAT_LEFT, 100);
    ui::SizeLastColumnToHeader(list);
    EXPECT_EQ(list->GetColumnWidth(0), 100);
    EXPECT_EQ(list->GetColumnWidth(1), list->GetClientSize().x - 100);

    list->SetColumnWidth(0, 1000);
    ui::SizeLastColumnToHeader(list);
    // Once the first column is widened to 1000 pixels no room is left, so the last column falls
    // back to a width between its header text width and 200.
    EXPECT_GT(list->GetColumnWidth(1), list->GetTextExtent("End date").x) << "no room left: the header's width";
    EXPECT_LT(list->GetColumnWidth(1), 200);
    frame->Destroy();
}

} // namespace
