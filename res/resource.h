// Numeric identifiers of the program's dialog templates, controls and pictures.
#pragma once

// Date-range dialog
inline constexpr int IDD_DATE_RANGE = 141;
inline constexpr int IDC_START_DATE = 1034;
inline constexpr int IDC_END_DATE = 1035;

// Report-format dialog
inline constexpr int IDD_REPORT_FORMAT = 209;
inline constexpr int IDC_HTML_CHECK = 1057;
inline constexpr int IDC_FORMAT_EXCEL = 1058;
inline constexpr int IDC_FORMAT_HTML = 1059;
inline constexpr int IDC_FORMAT_CANCEL = 1060;

// Stop confirmation
inline constexpr int IDD_STOP_CONFIRM = 206;
inline constexpr int IDI_STOP_QUESTION = 208;

// About box
inline constexpr int IDD_ABOUT = 160;
inline constexpr int IDB_ABOUT_BANNER = 159;
inline constexpr int IDB_PRODUCT = 205;
inline constexpr int IDC_LINK_WEBSITE = 1044;
inline constexpr int IDC_LINK_SALES = 1045;
inline constexpr int IDC_LINK_SUPPORT = 1046;
inline constexpr int IDC_ABOUT_INFO = 1049;
inline constexpr int IDC_LINK_EXTRA = 1050;

// Task list dialog and its menu
inline constexpr int IDD_TASK_LIST = 102;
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
inline constexpr int ID_MENU_ADD_TASK = 32773;
inline constexpr int ID_MENU_REMOVE_TASK = 32774;
inline constexpr int ID_MENU_IMPORT_TASK = 32775;
inline constexpr int ID_MENU_EXPORT_TASK = 32776;
inline constexpr int ID_MENU_ABOUT = 32777;
inline constexpr int ID_MENU_PRODUCT_PAGE = 32778;
inline constexpr int ID_MENU_HELP = 32779;
inline constexpr int ID_MENU_CLOSE = 57602;
