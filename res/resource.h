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
