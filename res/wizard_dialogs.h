// The templates of the task creation wizard's seven pages. Every page shares one frame: 440 x 214
// dialog units, the caption "Task Creation Wizard" and its banner across the top.
#pragma once

#include "platform/ui/dialog_template.h"
#include "res/artwork.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "res/wizard_artwork.h"

namespace res {

using ui::ControlDef;
using ui::Kind;
using ui::Style;

// Every page built by WizardPage shares this caption and this size in dialog units.
inline constexpr const char* kWizardCaption = "Task Creation Wizard";
inline constexpr int kWizardWidth = 440;
inline constexpr int kWizardHeight = 214;

// A variable template, so each page names its banner by enum value. The control has no id of its
// own and no text, covers the top 439 x 49 of the page, and passes its page's DrawWizardBanner
// instantiation as the function that paints it.
template <WizardBanner banner>
inline constexpr ControlDef kWizardBanner{ui::IDC_STATIC, Kind::Picture, "", {0, 0, 439, 49}, Style::None, {},
                                           &DrawWizardBanner<banner>};

// The returned template holds a span over the controls rather than a copy, so the arrays it is
// given need static storage, as the inline constexpr arrays here have.
constexpr ui::DialogTemplate WizardPage(int id, std::span<const ControlDef> controls)
{
    return {id, kWizardCaption, kWizardWidth, kWizardHeight, controls};
}

// Template 149: the search mode.
inline constexpr ControlDef kSearchModeControls[] = {
    kWizardBanner<WizardBanner::SearchMode>,
    {IDC_STANDARD_MODE, Kind::Radio, "Standard Mode (This mode will search for a duplicate item in the same folder)",
     {73, 103, 300, 10}, Style::Group},
    {IDC_ADVANCE_MODE, Kind::Radio,
     "Advance Mode (This mode will search for duplicate items in all selected folders)", {73, 122, 292, 10}},
    {ui::IDC_STATIC, Kind::GroupBox, "", {53, 86, 328, 66}},
};
// Several controls in these arrays share ui::IDC_STATIC, so this compile-time check holds only
// because that id may repeat. Any other id used twice on a page stops the build.
static_assert(ui::HasUniqueIds(kSearchModeControls));
// Both radios form one group: the first carries Style::Group, and the second follows it with no
// style. The box drawn after them spans 53 to 381 by 86 to 152, so it encloses both.
inline constexpr ui::DialogTemplate kSearchModeTemplate = WizardPage(IDD_WIZARD_SEARCH_MODE, kSearchModeControls);

// Template 129: the task's name and description; neither edit limits its length.
inline constexpr ControlDef kTaskNameControls[] = {
    {ui::IDC_STATIC, Kind::Text, "*Task Name:", {55, 75, 42, 8}},
    {IDC_TASK_NAME, Kind::Edit, "", {117, 72, 112, 13}, Style::Border},
    {ui::IDC_STATIC, Kind::Text, "Enter a task name. For example: Mark all duplicate emails (maximum 20 characters)",
     {117, 93, 261, 8}},
    {ui::IDC_STATIC, Kind::Text, "*Task Description:", {55, 111, 59, 8}},
    {IDC_TASK_DESCRIPTION, Kind::Edit, "", {117, 111, 225, 12}, Style::Border},
    {ui::IDC_STATIC, Kind::Text, "Enter task description (maximum 100 characters)", {117, 128, 289, 16}},
    kWizardBanner<WizardBanner::TaskName>,
};
// Here the banner comes last in the array, yet its coordinates still place it across the top.
static_assert(ui::HasUniqueIds(kTaskNameControls));
inline constexpr ui::DialogTemplate kTaskNameTemplate = WizardPage(IDD_WIZARD_TASK_NAME, kTaskNameControls);

// Template 130: the folders, ticked in the tree and ordered in the list. Remove is never shown.
inline constexpr ControlDef kFoldersControls[] = {
    {IDC_FOLDER_TREE, Kind::Tree, "", {7, 77, 184, 130}, Style::Border | Style::CheckBoxes},
    kWizardBanner<WizardBanner::Folders>,
    {IDC_FOLDER_LIST, Kind::ListView, "", {195, 76, 238, 131}, Style::Border | Style::SingleSel},
    {IDC_MOVE_UP, Kind::Button, "U&p", {195, 59, 50, 14}, Style::None, {}, &MoveUpIcon},
    {IDC_MOVE_DOWN, Kind::Button, "&Down", {253, 59, 50, 14}, Style::None, {}, &MoveDownIcon},
    {IDC_REMOVE_FOLDER, Kind::Button, "&Remove", {311, 59, 50, 14}, Style::Hidden},
    {IDC_SELECT_ALL, Kind::Button, "&Select All", {7, 59, 50, 14}, Style::None, {}, &SelectAllIcon},
    {IDC_UNSELECT_ALL, Kind::Button, "&Unselect All", {65, 59, 69, 14}, Style::None, {}, &UnselectAllIcon},
};
// The tree ticks folders with its check boxes, while the list allows a single selected row. Up and
// Down and the two selection buttons each pass an icon function after an empty item list. All four
// buttons sit on the row at y 59, above the tree and the list.
static_assert(ui::HasUniqueIds(kFoldersControls));
inline constexpr ui::DialogTemplate kFoldersTemplate = WizardPage(IDD_WIZARD_FOLDERS, kFoldersControls);

// Template 131: a predefined period or explicit date ranges.
inline constexpr ControlDef kPeriodControls[] = {
    kWizardBanner<WizardBanner::Period>,
    {IDC_PREDEFINED_PERIOD, Kind::Radio, "Select predefined period", {30, 57, 93, 10}, Style::Group},
    {IDC_MANUAL_PERIOD, Kind::Radio, "Specify Time period manually", {30, 97, 107, 10}},
    {IDC_PERIOD_COMBO, Kind::DropList, "", {64, 72, 316, 102}, Style::None, kPeriodItems},
    {IDC_WIZARD_DATE_LIST, Kind::ListView, "", {15, 121, 408, 86}, Style::Border},
    {IDC_WIZARD_ADD_RANGE, Kind::Button, "&Add", {292, 102, 50, 14}, Style::None, {}, &AddRangeIcon,
     "Add date range"},
    {IDC_WIZARD_REMOVE_RANGE, Kind::Button, "&Remove", {351, 102, 50, 14}, Style::None, {}, &RemoveRangeIcon,
     "Remove date range"},
};
// The combo's height of 102 reaches past the second radio and into the date list below it, since a
// drop list's height counts its opened list. Its items come from kPeriodItems. Add and Remove each
// carry an icon function and a further text after it.
static_assert(ui::HasUniqueIds(kPeriodControls));
inline constexpr ui::DialogTemplate kPeriodTemplate = WizardPage(IDD_WIZARD_PERIOD, kPeriodControls);

// Template 132: what is done with the duplicates. The sub-folder box is never shown.
inline constexpr ControlDef kActionControls[] = {
    {IDC_ACTION_DELETE, Kind::Radio, "Delete permanently", {44, 62, 77, 10}, Style::Group},
    {IDC_ACTION_MARK_EXPIRE, Kind::Radio, "Mark as expire", {44, 78, 62, 10}},
    {IDC_ACTION_MOVE_TO_DELETED, Kind::Radio, "Move to deleted folder", {44, 94, 87, 10}},
    {IDC_ACTION_PUT_FLAG, Kind::Radio, "Put flag", {44, 110, 40, 10}},
    {IDC_ACTION_COPY, Kind::Radio, "Copy to folder", {44, 125, 59, 10}},
    {IDC_ACTION_MOVE, Kind::Radio, "Move to folder", {44, 144, 61, 10}},
    {IDC_COPY_FOLDER, Kind::Edit, "", {129, 125, 115, 14}, Style::Border},
    {IDC_MOVE_FOLDER, Kind::Edit, "", {129, 144, 115, 14}, Style::Border},
    {IDC_MAKE_SUB_FOLDER, Kind::Check, "Make sub folder in sub folder", {77, 167, 187, 10}, Style::Hidden},
    kWizardBanner<WizardBanner::Action>,
};
// The six radios form one group. The Copy and Move edits share the y of their radios, 125 and 144,
// so each stands beside the choice it belongs to.
static_assert(ui::HasUniqueIds(kActionControls));
inline constexpr ui::DialogTemplate kActionTemplate = WizardPage(IDD_WIZARD_ACTION, kActionControls);

// The hidden comparison-method list, in its sorted order.
inline constexpr const char* kCompareMethodItems[] = {
    "Compair by checksum (Slow process)",
    "Compair by name and size only",
};

// Template 133: the comparison criteria. The first three boxes are always on. "Date and time of
// sending" stands above "Attachment files" though it comes after it in the template.
inline constexpr ControlDef kCriteriaControls[] = {
    kWizardBanner<WizardBanner::Criteria>,
    {IDC_COMPARE_TEXT, Kind::Check, "Text", {47, 67, 30, 10}, Style::Disabled},
    {IDC_COMPARE_SUBJECT, Kind::Check, "Subject", {47, 82, 40, 10}, Style::Disabled},
    {IDC_COMPARE_SENDER_EMAIL, Kind::Check, "Sender email", {47, 97, 57, 10}, Style::Disabled},
    {IDC_COMPARE_SENDER_NAME, Kind::Check, "Sender name", {47, 112, 58, 10}},
    {IDC_COMPARE_RECEIVER_NAMES, Kind::Check, "Receiver name(s)", {47, 127, 71, 10}},
    {IDC_COMPARE_INTERNET_HEADER, Kind::Check, "Internet header", {47, 142, 64, 10}},
    {IDC_COMPARE_ATTACHMENTS, Kind::Check, "Attachment files", {47, 173, 66, 10}},
    {IDC_COMPARE_SEND_DATE, Kind::Check, "Date and time of sending", {47, 158, 95, 10}},
    {IDC_COMPARE_METHOD, Kind::DropList, "", {59, 184, 123, 30}, Style::Hidden | Style::Disabled,
     kCompareMethodItems},
};
// The method list is both hidden and disabled. Its items are kCompareMethodItems, in the order
// given above.
static_assert(ui::HasUniqueIds(kCriteriaControls));
inline constexpr ui::DialogTemplate kCriteriaTemplate = WizardPage(IDD_WIZARD_CRITERIA, kCriteriaControls);

// Template 145: the task's summary, read-only.
inline constexpr ControlDef kSummaryControls[] = {
    {IDC_TASK_SUMMARY, Kind::Edit, "", {7, 87, 426, 114}, Style::MultiLine | Style::ReadOnly | Style::Border},
    kWizardBanner<WizardBanner::Summary>,
};
// The banner again comes last in the array. The summary edit fills the page below it, from y 87 to
// 201.
static_assert(ui::HasUniqueIds(kSummaryControls));
inline constexpr ui::DialogTemplate kSummaryTemplate = WizardPage(IDD_WIZARD_SUMMARY, kSummaryControls);

} // namespace res
