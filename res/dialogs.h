// The dialog templates: controls, texts, styles, positions and sizes in dialog units.
#pragma once

#include "platform/ui/dialog_menu.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/kit_controls.h"
#include "res/artwork.h"
#include "res/resource.h"

namespace res {

using ui::ControlDef;
using ui::Kind;
using ui::Style;

// Template 141: one date range.
inline constexpr ControlDef kDateRangeControls[] = {
    {ui::IDOK, Kind::DefaultButton, "OK", {36, 49, 50, 14}},
    {ui::IDCANCEL, Kind::Button, "Cancel", {98, 49, 50, 14}},
    {ui::IDC_STATIC, Kind::Text, "Start Date:", {14, 10, 35, 8}},
    {ui::IDC_STATIC, Kind::Text, "End Date:", {14, 23, 33, 8}},
    {IDC_START_DATE, Kind::DatePicker, "", {60, 7, 100, 13}},
    {IDC_END_DATE, Kind::DatePicker, "", {60, 23, 100, 13}},
};
static_assert(ui::HasUniqueIds(kDateRangeControls));
inline constexpr ui::DialogTemplate kDateRangeTemplate{IDD_DATE_RANGE, "Date range selection", 186, 70,
                                                       kDateRangeControls};

// Template 209: Excel or HTML. The first Cancel, the check box and its note are hidden.
inline constexpr ControlDef kReportFormatControls[] = {
    {ui::IDOK, Kind::DefaultButton, "OK", {47, 45, 50, 14}},
    {ui::IDCANCEL, Kind::Button, "Cancel", {48, 28, 50, 14}, Style::Hidden},
    {IDC_HTML_CHECK, Kind::Check, "Generate report in HTML", {7, 49, 35, 10}, Style::Hidden},
    {ui::IDC_STATIC, Kind::Text, "If Excel not install then check generate report in HTML", {159, 0, 33, 8},
     Style::Hidden},
    {IDC_FORMAT_EXCEL, Kind::Radio, "EXCEL  ( MS Excel should be installed on the system )", {7, 15, 186, 10},
     Style::Group},
    {IDC_FORMAT_HTML, Kind::Radio, "HTML", {7, 29, 36, 10}},
    {IDC_FORMAT_CANCEL, Kind::Button, "Cancel", {101, 45, 50, 14}},
};
static_assert(ui::HasUniqueIds(kReportFormatControls));
inline constexpr ui::DialogTemplate kReportFormatTemplate{IDD_REPORT_FORMAT, "Report Format", 199, 66,
                                                          kReportFormatControls};

// Template 206: the question before a report is stopped; the caption is set at run time.
inline constexpr ControlDef kStopConfirmControls[] = {
    {ui::IDOK, Kind::DefaultButton, "Yes", {47, 33, 42, 14}},
    {ui::IDCANCEL, Kind::Button, "No", {97, 33, 42, 14}},
    {ui::IDC_STATIC, Kind::Text, "Do you really want to stop the process?", {38, 14, 125, 8}},
    {ui::IDC_STATIC, Kind::Picture, "", {6, 9, 21, 20}, Style::None, {}, &QuestionIcon},
};
static_assert(ui::HasUniqueIds(kStopConfirmControls));
inline constexpr ui::DialogTemplate kStopConfirmTemplate{IDD_STOP_CONFIRM, "Dialog", 187, 54, kStopConfirmControls};

// Template 160: the About box; caption and information text are set at run time.
inline constexpr ControlDef kAboutControls[] = {
    {ui::IDOK, Kind::DefaultButton, "OK", {118, 189, 50, 14}},
    {ui::IDC_STATIC, Kind::Picture, "", {0, 0, 275, 39}, Style::None, {}, &AboutBanner},
    {IDC_ABOUT_INFO, Kind::Text, "", {41, 84, 202, 41}, Style::Centre},
    {IDC_LINK_WEBSITE, Kind::Link, "Visit Company Website", {94, 133, 95, 8}, Style::Centre},
    {IDC_LINK_SALES, Kind::Link, "Contact Sales", {113, 146, 59, 8}, Style::Centre},
    {IDC_LINK_SUPPORT, Kind::Link, "Contact Software Support", {94, 159, 96, 8}, Style::Centre},
    {IDC_LINK_EXTRA, Kind::Link, "Static", {15, 174, 246, 11}, Style::Centre | Style::Hidden},
    {ui::IDC_STATIC, Kind::Picture, "", {121, 51, 32, 30}, Style::None, {}, &ProductPicture},
};
static_assert(ui::HasUniqueIds(kAboutControls));
inline constexpr ui::DialogTemplate kAboutTemplate{IDD_ABOUT, "Dialog", 275, 210, kAboutControls};

// Template 146: the progress of one report. The dialog lays its controls out again in pixels
// whenever it is sized; the grid and the toolbars are made at run time.
inline constexpr ControlDef kProgressControls[] = {
    {IDC_STOP, Kind::Button, "Stop", {226, 164, 50, 14}},
    {IDC_SAVE_REPORT, Kind::Button, "Save Report", {0, 2, 6, 6}, Style::Hidden},
    {IDC_STATUS_LINE, Kind::Edit, "", {7, 130, 488, 13}, Style::Border | Style::ReadOnly},
    {IDC_PROGRESS_BAR, Kind::Progress, "", {7, 143, 488, 14}, Style::Border},
};
static_assert(ui::HasUniqueIds(kProgressControls));
inline constexpr ui::DialogTemplate kProgressTemplate{IDD_PROGRESS, "Dialog", 502, 197, kProgressControls,
                                                      ui::DialogStyle::Sizing};

// Toolbars 155 and 157 of the progress dialog: one button each.
inline constexpr ui::ToolDef kSaveReportTools[] = {{ID_SAVE_REPORT, "Save Report", &SaveReportIcon}};
inline constexpr ui::ToolDef kExtraTools[] = {{ID_TOOLBAR_EXTRA, "Save Report", &ExtraToolIcon}};

// The predefined periods; an item's index is its period index 0-10.
inline constexpr const char* kPeriodItems[] = {
    "All Time",
    "Latest 1 week items",
    "Latest 2 week items",
    "Latest 3 week items",
    "Latest 1 month items",
    "Latest 3 month items",
    "Latest 6 month items",
    "Latest 9 month items",
    "Latest 1 Year items",
    "Latest 2 Year items",
    "Latest 3 Year items",
};

// Template 202: the main report dialog; the caption is set at run time. The list of selected
// folders is hidden. The banner's 530 x 64 pixels span the template's width, so it is drawn at
// that size in dialog units.
inline constexpr ControlDef kReportControls[] = {
    {ui::IDOK, Kind::DefaultButton, "Generate Report", {167, 313, 62, 14}, Style::None, {}, nullptr,
     "Generate report for selected folder(s)"},
    {ui::IDCANCEL, Kind::Button, "Exit", {237, 313, 50, 14}, Style::None, {}, nullptr, "Exit"},
    {IDC_ABOUT, Kind::Button, "About", {296, 313, 50, 14}, Style::None, {}, nullptr, "About Pelmarine"},
    {IDC_SELECT_ALL, Kind::Button, "&Select All", {16, 55, 50, 14}, Style::None, {}, &SelectAllIcon,
     "Select all folders"},
    {IDC_UNSELECT_ALL, Kind::Button, "&Unselect All", {75, 55, 69, 14}, Style::None, {}, &UnselectAllIcon,
     "Unselect all folders"},
    {IDC_FOLDER_TREE, Kind::Tree, "", {16, 77, 320, 80}, Style::Border | Style::CheckBoxes},
    {IDC_PREDEFINED_PERIOD, Kind::Radio, "Select predefined period", {16, 165, 93, 10}, Style::Group},
    {IDC_MANUAL_PERIOD, Kind::Radio, "Specify time period manually", {16, 179, 105, 10}},
    {IDC_PERIOD_COMBO, Kind::DropList, "", {139, 165, 197, 102}, Style::None, kPeriodItems},
    {IDC_ADD_RANGE, Kind::Button, "&Add", {25, 196, 50, 14}, Style::None, {}, &AddRangeIcon, "Add date range"},
    {IDC_REMOVE_RANGE, Kind::Button, "&Remove", {89, 196, 50, 14}, Style::None, {}, &RemoveRangeIcon,
     "Remove date range"},
    {IDC_DATE_LIST, Kind::ListView, "", {25, 217, 311, 80}, Style::Border},
    {IDC_SELECTED_LIST, Kind::ListView, "", {305, 50, 41, 16}, Style::Hidden | Style::Border | Style::SingleSel},
    {ui::IDC_STATIC, Kind::GroupBox, "", {7, 42, 339, 263}},
    {ui::IDC_STATIC, Kind::Picture, "", {0, 0, 353, 39}, Style::None, {}, &ReportBanner},
};
static_assert(ui::HasUniqueIds(kReportControls));
inline constexpr ui::DialogTemplate kReportTemplate{IDD_REPORT, "Dialog", 353, 334, kReportControls,
                                                    ui::DialogStyle::MinimizeBox};

// Template 102: the saved tasks of the duplicate search; menu 188 goes with it (kTaskListMenu).
// The details edit is made multi-line by its dialog.
inline constexpr ControlDef kTaskListControls[] = {
    {IDC_RUN_TASK, Kind::DefaultButton, "&Run Selected Task", {344, 253, 89, 14}},
    {IDC_TASK_LIST, Kind::ListView, "", {7, 74, 354, 86}, Style::SingleSel | Style::Border},
    {IDC_TASK_DETAILS, Kind::Edit, "", {7, 169, 426, 75}, Style::ReadOnly | Style::Border},
    {IDC_ADD_TASK, Kind::Button, "&Add Task", {366, 75, 67, 14}},
    {IDC_REMOVE_TASK, Kind::Button, "R&emove Task", {366, 92, 67, 14}},
    {IDC_MODIFY_TASK, Kind::Button, "&Modify Task", {366, 109, 67, 14}, Style::Hidden},
    {IDC_IMPORT_TASK, Kind::Button, "&Import Task", {366, 126, 67, 14}},
    {IDC_EXPORT_TASK, Kind::Button, "&Export Task", {366, 143, 67, 14}},
    {IDC_CLOSE_TASK_LIST, Kind::Button, "&Close", {142, 253, 50, 14}, Style::Hidden},
    {ui::IDC_STATIC, Kind::Picture, "", {0, 0, 439, 49}, Style::None, {}, &TaskListBanner},
    {IDC_TASK_ABOUT, Kind::Link, "About", {56, 253, 26, 8}, Style::Hidden},
    {ui::IDC_STATIC, Kind::Picture, "", {8, 210, 87, 26}, Style::Hidden, {}, &MakerLogo},
    {IDC_TASK_PRODUCT_PAGE, Kind::Link, "", {328, 57, 105, 8}, Style::Centre | Style::Hidden},
    {IDC_TASK_ICON, Kind::Picture, "", {7, 247, 20, 20}, Style::Hidden, {}, &TaskListIcon},
};
static_assert(ui::HasUniqueIds(kTaskListControls));
inline constexpr ui::DialogTemplate kTaskListTemplate{IDD_TASK_LIST, "Dovrelle", 440, 274, kTaskListControls,
                                                      ui::DialogStyle::MinimizeBox};

inline constexpr ui::MenuItemDef kTaskListFileMenu[] = {
    {ID_MENU_ADD_TASK, "&Add Task"},       {ID_MENU_REMOVE_TASK, "&Remove Task"},
    {ID_MENU_IMPORT_TASK, "&Import Task"}, {ID_MENU_EXPORT_TASK, "&Export Task"},
    {ID_MENU_CLOSE, "&Close"},
};
inline constexpr ui::MenuItemDef kTaskListHelpMenu[] = {
    {ID_MENU_HELP, "&Help"},
    {ID_MENU_PRODUCT_PAGE, "&Software homepage"},
    {ID_MENU_ABOUT, "&About"},
};
// Menu 188.
inline constexpr ui::MenuDef kTaskListMenu[] = {
    {"&File", kTaskListFileMenu},
    {"&Help", kTaskListHelpMenu},
};

} // namespace res
