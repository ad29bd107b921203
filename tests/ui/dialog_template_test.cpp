/*
 * Builds a KitDialog from a constant DialogTemplate given in dialog units and checks the result.
 * ID uniqueness is checked at compile time. At run time, text-bearing controls must fit their
 * text, controls that are apart in the template must stay apart in pixels, and all must stay
 * inside the client area. Hidden, disabled and read-only styles, drop-list items and radio-group
 * indexing are also checked.
 */
#include "platform/ui/dialog_template.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/check_tree.h"
#include "platform/ui/kit_dialog.h"

namespace {

using ui::ControlDef;
using ui::Kind;
using ui::Style;

// ID 5 appears twice, so the list has a duplicate. The -1 static ID may repeat.
constexpr ControlDef kDuplicate[] = {{5, Kind::Button, "a", {}}, {-1, Kind::Text, "b", {}}, {5, Kind::Text, "c", {}}};
constexpr ControlDef kStatics[] = {{-1, Kind::Text, "a", {}}, {-1, Kind::Text, "b", {}}};
static_assert(!ui::HasUniqueIds(kDuplicate));
static_assert(ui::HasUniqueIds(kStatics), "IDC_STATIC may repeat");

constexpr const char* kItems[] = {"first", "second", "third"};

// Boxes sized for a small bitmap font: a label too long for its box, a button too low for
// the platform's buttons.
constexpr ControlDef kControls[] = {
    {ui::IDOK, Kind::DefaultButton, "OK", {10, 40, 50, 10}},
    {ui::IDCANCEL, Kind::Button, "Cancel", {64, 40, 50, 10}},
    {100, Kind::Text, "A label rather long for its box", {10, 5, 40, 8}},
    {101, Kind::Radio, "One", {10, 20, 40, 10}, Style::Group},
    {102, Kind::Radio, "Two", {54, 20, 40, 10}},
    {103, Kind::DropList, "", {100, 5, 60, 60}, Style::None, kItems},
    {104, Kind::Button, "A hidden button with a very long label", {120, 20, 10, 10}, Style::Hidden},
    {105, Kind::Edit, "", {120, 40, 40, 13}, Style::Disabled | Style::ReadOnly | Style::Border},
    {106, Kind::Tree, "", {10, 60, 150, 40}, Style::CheckBoxes | Style::Border},
    {107, Kind::Radio, "Other group", {10, 104, 60, 10}, Style::Group},
};
static_assert(ui::HasUniqueIds(kControls));
constexpr ui::DialogTemplate kTemplate{7, "Layout", 170, 120, kControls};

// Edges that only touch do not overlap. OK spans x 10..60 and Cancel starts at 64, so 64 < 60
// fails and they count as apart.
bool Overlap(const ui::DluRect& a, const ui::DluRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { dlg.Init(); }
    ui::KitDialog dlg{nullptr, kTemplate};
};

TEST_F(TemplateTest, ControlsFitTheirTextAndKeepTheTemplatesGeometry)
{
    const ui::DialogUnits& units = dlg.Units();
    // Four by eight dialog units gives the base scale. The dialog's units may be larger than this
    // when enlarged to fit text.
    const wxSize base = dlg.ConvertDialogToPixels(wxSize(4, 8));
    EXPECT_GE(units.PixelsPerUnitX(), base.x / 4.0);
    EXPECT_GE(units.PixelsPerUnitY(), base.y / 8.0);

    for (const ControlDef& a : kControls) {
        wxWindow* wa = dlg.FindWindow(a.id);
        ASSERT_NE(wa, nullptr) << a.id;
        // The hidden button 104 is skipped, since its long label need not fit.
        if (!wa->IsShown())
            continue;
        SCOPED_TRACE(a.text);
        if (a.kind == Kind::Button || a.kind == Kind::DefaultButton || a.kind == Kind::Radio || a.kind == Kind::Text) {
            EXPECT_GE(wa->GetSize().x, wa->GetBestSize().x) << "text must not be clipped";
            EXPECT_GE(wa->GetSize().y, wa->GetBestSize().y);
        }
        for (const ControlDef& b : kControls) {
            wxWindow* wb = dlg.FindWindow(b.id);
            // Pairs that already overlap in the template are skipped, and so is the drop list,
            // whose template height includes its open list.
            if (&a == &b || !wb->IsShown() || Overlap(a.rect, b.rect) || a.kind == Kind::DropList ||
                b.kind == Kind::DropList)
                continue;
            EXPECT_FALSE(wa->GetRect().Intersects(wb->GetRect())) << a.id << " overlaps " << b.id;
        }
        // The client rectangle starts at the origin, as the controls' rectangles do.
        const wxRect client(dlg.GetClientSize());
        EXPECT_TRUE(client.Contains(wa->GetRect())) << a.id << " leaves the dialog";
    }
}

TEST_F(TemplateTest, StylesItemsAndKinds)
{
    EXPECT_FALSE(dlg.FindWindow(104)->IsShown());
    EXPECT_FALSE(dlg.FindWindow(105)->IsEnabled());
    EXPECT_FALSE(dlg.Control<wxTextCtrl>(105)->IsEditable());
    auto* combo = dlg.Control<wxChoice>(103);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(combo->GetString(2), "third");
    // The list's 60-unit template height is for its open state, not for the closed control.
    EXPECT_LT(combo->GetSize().y, dlg.Units().ToPixels(0, 60).y) << "a closed list is one line high";
    EXPECT_NE(dlg.Control<ui::CheckTree>(106), nullptr);
}

TEST_F(TemplateTest, RadioIndexCountsOnlyItsOwnGroup)
{
    // Style::Group starts a group at 101.
    EXPECT_EQ(ui::GetRadioIndex(&dlg, 101), 0) << "a new group starts with its first button checked";
    ui::SetRadioIndex(&dlg, 101, 1);
    EXPECT_EQ(ui::GetRadioIndex(&dlg, 101), 1);
    EXPECT_FALSE(dlg.Control<wxRadioButton>(101)->GetValue());
    // 107 starts its own group, so setting 101's group leaves it checked.
    EXPECT_TRUE(dlg.Control<wxRadioButton>(107)->GetValue()) << "the next group is not touched";
    ui::SetRadioIndex(&dlg, 101, 5); // out of range: nothing changes
    EXPECT_EQ(ui::GetRadioIndex(&dlg, 101), 1);
    // An ID that is not in the dialog gives -1.
    EXPECT_EQ(ui::GetRadioIndex(&dlg, 999), -1);
}

} // namespace
