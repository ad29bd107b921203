/*
 * GUI tests of the About box: its caption and information text, its link labels and backgrounds,
 * and what clicking each link opens. AboutLinksTest builds the box with chosen link targets while
 * a ScopedOpenRecorder collects every target the box opens into the vector opened. ClickLink
 * clicks the middle of a link's client area.
 */
#include "app/about_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include "platform/shell/shell.h"
#include "platform/ui/hyperlink_static.h"
#include "res/resource.h"
#include "tests/support/gui_actions.h"

namespace {

ui::HyperlinkStatic* Link(CAboutDlg& dlg, int id)
{
    return dlg.Control<ui::HyperlinkStatic>(id);
}

void ClickLink(ui::HyperlinkStatic* link)
{
    // A link of 120 by 16 pixels is clicked at (60, 8).
    ClickAt(link, wxPoint(link->GetClientSize().x / 2, link->GetClientSize().y / 2));
}

TEST(AboutDlg, CaptionAndInformationText)
{
    CAboutDlg dlg;
    dlg.Init();
    EXPECT_EQ(dlg.GetTitle(), "Pelmarine");
    const wxString info = dlg.Control<wxStaticText>(IDC_ABOUT_INFO)->GetLabel();
    // A zero escape character turns off escaping, and the leading newline yields an empty first
    // entry.
    const wxArrayString lines = wxSplit(info, '\n', 0);
    ASSERT_EQ(lines.size(), 4u) << info;
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Pelmarine");
    EXPECT_EQ(lines[2], " Version 10.09.01");
    EXPECT_TRUE(lines[3].StartsWith("Copyright")) << "the copyright line ends the text without a line break";
}

TEST(AboutDlg, LinksReadAsTheTemplateSaysAndTheHiddenOneIsShownEmpty)
{
    CAboutDlg dlg;
    dlg.Init();
    EXPECT_EQ(Link(dlg, IDC_LINK_WEBSITE)->GetLabel(), "Visit Company Website");
    EXPECT_EQ(Link(dlg, IDC_LINK_SALES)->GetLabel(), "Contact Sales");
    EXPECT_EQ(Link(dlg, IDC_LINK_SUPPORT)->GetLabel(), "Contact Software Support");
    // The fourth link is shown, but with an empty label.
    EXPECT_TRUE(Link(dlg, IDC_LINK_EXTRA)->IsShown());
    EXPECT_EQ(Link(dlg, IDC_LINK_EXTRA)->GetLabel(), "");
    for (int id : {IDC_LINK_WEBSITE, IDC_LINK_SALES, IDC_LINK_SUPPORT, IDC_LINK_EXTRA})
        EXPECT_EQ(Link(dlg, id)->GetBackgroundColour(), dlg.GetBackgroundColour()) << id;
}

// The About box shown with the given link targets; what the links open is recorded.
class AboutLinksTest : public ::testing::Test {
protected:
    void Show(AboutLinks links)
    {
        dlg = std::make_unique<CAboutDlg>(nullptr, std::move(links));
        dlg->Init();
        ShowAndPump(dlg.get());
    }

    std::vector<std::string> opened;
    // Members are destroyed in reverse order, so the dialog goes first, then the recorder, and
    // only then the vector the recorder writes to.
    shell::ScopedOpenRecorder recorder{[this](const std::string& target) { opened.push_back(target); }};
    std::unique_ptr<CAboutDlg> dlg;
};

TEST_F(AboutLinksTest, EachLinkOpensItsTargetAndTheBoxStaysOpen)
{
    // The targets are for the website, sales and support links, in that order; the fourth link
    // gets no target.
    Show({"https://example.org/pelmarine", "mailto:sales@example.org", "mailto:help@example.org"});
    ClickLink(Link(*dlg, IDC_LINK_SALES));
    ASSERT_EQ(opened, std::vector<std::string>{"mailto:sales@example.org"});
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(dlg->GetReturnCode(), 0);
    // The pointer is moved to a corner away from the links, so the colours read below are not
    // hover colours.
    MoveMouseTo(dlg.get(), wxPoint(2, dlg->GetClientSize().y - 2));
    EXPECT_EQ(Link(*dlg, IDC_LINK_SALES)->CurrentColour(), wxColour(128, 0, 128)) << "visited";
    EXPECT_EQ(Link(*dlg, IDC_LINK_SUPPORT)->CurrentColour(), wxColour(0, 0, 255));

    ClickLink(Link(*dlg, IDC_LINK_WEBSITE));
    ClickLink(Link(*dlg, IDC_LINK_SUPPORT));
    ClickLink(Link(*dlg, IDC_LINK_EXTRA));
    // Three entries: clicking the fourth link, which has no target, records nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:sales@example.org", "https://example.org/pelmarine",
                                                "mailto:help@example.org"}));
}

TEST_F(AboutLinksTest, AnUnsetLinkReadsAsPlainTextAndDoesNothing)
{
    // Empty targets turn the sales and support links into plain text, as the fourth link already
    // is.
    Show({"https://example.org/pelmarine", "", ""});
    const wxColour text = dlg->GetForegroundColour();
    for (int id : {IDC_LINK_SALES, IDC_LINK_SUPPORT, IDC_LINK_EXTRA}) {
        SCOPED_TRACE(id);
        ui::HyperlinkStatic* link = Link(*dlg, id);
        EXPECT_TRUE(link->IsPlainText());
        EXPECT_FALSE(link->GetFont().GetUnderlined());
        MoveMouseTo(link, wxPoint(link->GetClientSize().x / 2, link->GetClientSize().y / 2));
        EXPECT_EQ(link->CurrentColour(), text) << "not red under the pointer";
        EXPECT_FALSE(link->GetCursor().IsOk()) << "no hand";
        ClickLink(link);
        EXPECT_EQ(link->CurrentColour(), text) << "not purple once clicked";
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dlg->IsShown());

    ui::HyperlinkStatic* website = Link(*dlg, IDC_LINK_WEBSITE);
    EXPECT_FALSE(website->IsPlainText()) << "a link with a target stays a link";
    EXPECT_TRUE(website->GetFont().GetUnderlined());
    ClickLink(website);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/pelmarine"});
}

} // namespace
