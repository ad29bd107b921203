/*
 * Tests a clickable text control inside a shown frame. The fixture builds the control with id 77,
 * binds the link-clicked event on the frame so that each event's id is recorded, and destroys the
 * frame after each test. The tests check the colour in the unvisited, hovered and visited states,
 * and that only a click on the text of a non-empty label fires the event.
 */
#include "platform/ui/hyperlink_static.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "tests/support/gui_actions.h"

namespace {

class HyperlinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "link", wxPoint(60, 60), wxSize(300, 120));
        link = new ui::HyperlinkStatic(frame, 77, "Contact Sales", wxPoint(20, 20), wxSize(200, 24),
                                       ui::HyperlinkStatic::StyleFor(true));
        frame->Bind(ui::EVT_LINK_CLICKED, [this](wxCommandEvent& e) { clicked.push_back(e.GetId()); });
        ShowAndPump(frame);
    }
    void TearDown() override { frame->Destroy(); }

    // Centre of the control's client area, used as a point that lies on the label text.
    wxPoint Middle() const { return wxPoint(link->GetClientSize().x / 2, link->GetClientSize().y / 2); }

    wxFrame* frame = nullptr;
    ui::HyperlinkStatic* link = nullptr;
    std::vector<int> clicked;
};

TEST_F(HyperlinkTest, BlueThenRedUnderThePointerThenPurpleOnceClicked)
{
    EXPECT_EQ(link->CurrentColour(), wxColour(0, 0, 255));
    MoveMouseTo(link, Middle());
    EXPECT_EQ(link->CurrentColour(), wxColour(255, 0, 0));
    ClickAt(link, Middle());
    MoveMouseTo(frame, wxPoint(5, 100));
    EXPECT_EQ(link->CurrentColour(), wxColour(128, 0, 128));
    EXPECT_EQ(clicked, std::vector<int>{77});
}

TEST_F(HyperlinkTest, ClickBesideTheTextOrOnAnEmptyLinkDoesNothing)
{
    ClickAt(link, wxPoint(2, 2));
    EXPECT_TRUE(clicked.empty()) << "beside the text";
    link->SetLabel(wxString());
    ClickAt(link, Middle());
    EXPECT_TRUE(clicked.empty());
}

} // namespace
