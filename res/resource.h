// Numeric identifiers of the program's dialog templates, controls and pictures.
#pragma once

// Date-range dialog
inline constexpr int IDD_DATE_RANGE = 141;
// The two date pickers of kDateRangeControls. Ids need to be unique only within one template,
// which HasUniqueIds checks there, so other dialogs reuse these numbers.
inline constexpr int IDC_START_DATE = 1034;
inline constexpr int IDC_END_DATE = 1035;

// Report-format dialog
inline constexpr int IDD_REPORT_FORMAT = 209;
// The check box is hidden in its template; the two radio buttons, the first starting a group,
// carry the format choice, and IDC_FORMAT_CANCEL is the visible Cancel beside OK.
inline constexpr int IDC_HTML_CHECK = 1057;
inline constexpr int IDC_FORMAT_EXCEL = 1058;
inline constexpr int IDC_FORMAT_HTML = 1059;
inline constexpr int IDC_FORMAT_CANCEL = 1060;

// Stop confirmation
inline constexpr int IDD_STOP_CONFIRM = 206;
// The stop confirmation's picture control is drawn by QuestionIcon.
inline constexpr int IDI_STOP_QUESTION = 208;

// About box
inline constexpr int IDD_ABOUT = 160;
// AboutBanner and ProductPicture draw these two pictures.
inline constexpr int IDB_ABOUT_BANNER = 159;
inline constexpr int IDB_PRODUCT = 205;
// The three visible links of the About box; IDC_LINK_EXTRA is hidden, and IDC_ABOUT_INFO gets its
// text at run time.
inline constexpr int IDC_LINK_WEBSITE = 1044;
inline constexpr int IDC_LINK_SALES = 1045;
inline constexpr int IDC_LINK_SUPPORT = 1046;
inline constexpr int IDC_ABOUT_INFO = 1049;
inline constexpr int IDC_LINK_EXTRA = 1050;

// Progress dialog
inline constexpr int IDD_PROGRESS = 146;
// Not in kProgressControls, so that template's HasUniqueIds check does not cover it.
inline constexpr int IDC_PROGRESS_GRID = 1;
// Equal to IDC_END_DATE, which is allowed since the two sit in different templates.
inline constexpr int IDC_PROGRESS_BAR = 1035;
inline constexpr int IDC_SAVE_REPORT = 1037;
inline constexpr int IDC_STATUS_LINE = 1038;
inline constexpr int IDC_STOP = 1039;
inline constexpr int IDI_SAVE_REPORT = 181;
inline constexpr int IDR_TOOLBAR_SAVE = 155;
inline constexpr int IDR_TOOLBAR_EXTRA = 157;
// Command ids of the single buttons of kSaveReportTools and kExtraTools, separate from the hidden
// IDC_SAVE_REPORT button.
inline constexpr int ID_SAVE_REPORT = 32771;
inline constexpr int ID_TOOLBAR_EXTRA = 32772;

// Main report dialog
inline constexpr int IDD_REPORT = 202;
// AppIcon draws this window icon.
inline constexpr int IDI_MAIN = 128;
// FolderImage draws image i of this set at 16 x 16, for i from 0 to kFolderImageCount - 1.
inline constexpr int IDB_FOLDER_IMAGES = 142; // with icons 143 and 144: the thirteen tree images
inline constexpr int IDB_REPORT_BANNER = 204;
inline constexpr int IDI_SELECT_ALL = 183;
inline constexpr int IDI_UNSELECT_ALL = 185;
inline constexpr int IDI_ADD_RANGE = 194;
inline constexpr int IDI_REMOVE_RANGE = 179;
// Ids 1003 to 1007 are the range list, its two buttons and the two selection buttons, in that
// order.
inline constexpr int IDC_DATE_LIST = 1003;
inline constexpr int IDC_ADD_RANGE = 1004;
inline constexpr int IDC_REMOVE_RANGE = 1005;
inline constexpr int IDC_SELECT_ALL = 1006;
inline constexpr int IDC_UNSELECT_ALL = 1007;
inline constexpr int IDC_FOLDER_TREE = 1012;
inline constexpr int IDC_PREDEFINED_PERIOD = 1014;
inline constexpr int IDC_MANUAL_PERIOD = 1015;
inline constexpr int IDC_PERIOD_COMBO = 1033;
inline constexpr int IDC_SELECTED_LIST = 1053;
inline constexpr int IDC_ABOUT = 1054;

// Task creation wizard: the page templates and their banners
inline constexpr int IDD_WIZARD_SEARCH_MODE = 149;
// Each page template goes with the banner id of the matching name below.
inline constexpr int IDD_WIZARD_TASK_NAME = 129;
inline constexpr int IDD_WIZARD_FOLDERS = 130;
inline constexpr int IDD_WIZARD_PERIOD = 131;
inline constexpr int IDD_WIZARD_ACTION = 132;
inline constexpr int IDD_WIZARD_CRITERIA = 133;
inline constexpr int IDD_WIZARD_SUMMARY = 145;
inline constexpr int IDB_BANNER_SEARCH_MODE = 170;
inline constexpr int IDB_BANNER_TASK_NAME = 173;
inline constexpr int IDB_BANNER_FOLDERS = 167;
inline constexpr int IDB_BANNER_PERIOD = 169;
inline constexpr int IDB_BANNER_ACTION = 174;
inline constexpr int IDB_BANNER_CRITERIA = 168;
inline constexpr int IDB_BANNER_SUMMARY = 172;
// Search-mode page
inline constexpr int IDC_STANDARD_MODE = 1014;
inline constexpr int IDC_ADVANCE_MODE = 1015;
// Task-name page
inline constexpr int IDC_TASK_NAME = 1002;
inline constexpr int IDC_TASK_DESCRIPTION = 1011;
// Folder page (tree, Select All and Unselect All as in the main dialog)
inline constexpr int IDC_FOLDER_LIST = 1001;
inline constexpr int IDC_MOVE_UP = 1003;
inline constexpr int IDC_MOVE_DOWN = 1004;
inline constexpr int IDC_REMOVE_FOLDER = 1005;
inline constexpr int IDI_MOVE_UP = 180;
inline constexpr int IDI_MOVE_DOWN = 178;
// Period page (radio buttons and period list as in the main dialog)
inline constexpr int IDC_WIZARD_DATE_LIST = 1001;
inline constexpr int IDC_WIZARD_ADD_RANGE = 1003;
inline constexpr int IDC_WIZARD_REMOVE_RANGE = 1004;
// Duplicate-action page: the six actions in code order, their folder edits, the sub-folder box
inline constexpr int IDC_ACTION_DELETE = 1014;
inline constexpr int IDC_ACTION_MARK_EXPIRE = 1015;
inline constexpr int IDC_ACTION_MOVE_TO_DELETED = 1016;
inline constexpr int IDC_ACTION_PUT_FLAG = 1017;
inline constexpr int IDC_ACTION_COPY = 1018;
inline constexpr int IDC_ACTION_MOVE = 1019;
inline constexpr int IDC_COPY_FOLDER = 1002;
inline constexpr int IDC_MOVE_FOLDER = 1003;
inline constexpr int IDC_MAKE_SUB_FOLDER = 1020;
// Comparison-criteria page
inline constexpr int IDC_COMPARE_TEXT = 1020;
inline constexpr int IDC_COMPARE_SUBJECT = 1021;
inline constexpr int IDC_COMPARE_SENDER_EMAIL = 1022;
inline constexpr int IDC_COMPARE_SENDER_NAME = 1023;
inline constexpr int IDC_COMPARE_RECEIVER_NAMES = 1024;
inline constexpr int IDC_COMPARE_INTERNET_HEADER = 1025;
inline constexpr int IDC_COMPARE_ATTACHMENTS = 1026;
inline constexpr int IDC_COMPARE_SEND_DATE = 1027;
// Same value as IDC_PERIOD_COMBO, in a different template.
inline constexpr int IDC_COMPARE_METHOD = 1033;
// Summary page
inline constexpr int IDC_TASK_SUMMARY = 1002;
// Sample report grid
inline constexpr int IDB_SAMPLE_CELL_IMAGES = 150;
inline constexpr int IDB_SAMPLE_HEADER_IMAGES = 152;

// Task list dialog and its menu
inline constexpr int IDD_TASK_LIST = 102;
// kTaskListMenu in res/dialogs.h defines this menu.
inline constexpr int IDR_TASK_LIST_MENU = 188;
inline constexpr int IDB_TASK_LIST_BANNER = 171;
inline constexpr int IDB_MAKER_LOGO = 162;
inline constexpr int IDI_TASK_LIST = 196;
inline constexpr int IDC_TASK_LIST = 1001;
inline constexpr int IDC_TASK_DETAILS = 1002;
inline constexpr int IDC_ADD_TASK = 1003;
inline constexpr int IDC_REMOVE_TASK = 1004;
inline constexpr int IDC_MODIFY_TASK = 1005;
inline constexpr int IDC_EXPORT_TASK = 1007;
inline constexpr int IDC_RUN_TASK = 1009;
inline constexpr int IDC_CLOSE_TASK_LIST = 1010;
inline constexpr int IDC_IMPORT_TASK = 1041;
inline constexpr int IDC_TASK_ABOUT = 1043;
inline constexpr int IDC_TASK_PRODUCT_PAGE = 1047;
inline constexpr int IDC_TASK_ICON = 1048;
// Menu commands continue from 32773 to 32779 after the toolbar commands 32771 and 32772;
// ID_MENU_CLOSE stands apart at 57602.
inline constexpr int ID_MENU_ADD_TASK = 32773;
inline constexpr int ID_MENU_REMOVE_TASK = 32774;
inline constexpr int ID_MENU_IMPORT_TASK = 32775;
inline constexpr int ID_MENU_EXPORT_TASK = 32776;
inline constexpr int ID_MENU_ABOUT = 32777;
inline constexpr int ID_MENU_PRODUCT_PAGE = 32778;
inline constexpr int ID_MENU_HELP = 32779;
inline constexpr int ID_MENU_CLOSE = 57602;
