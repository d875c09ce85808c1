// Resource ids of the more-settings window and its four pages.
#pragma once

#define IDD_MORESET_DIALOG 110
#define IDD_HELP_PAGE 111
#define IDD_SETTING_PAGE 112
#define IDD_MONITOR_PAGE 113
#define IDD_INFO_PAGE 115

#define IDB_MORESET_BG 133
#define IDB_MONITOR_BG 134
#define IDB_SETTING_BG 135
#define IDB_HELP_BG 136
#define IDB_INFO_BG 140

// The window's buttons and its page tabs.
#define IDC_MORESET_CLOSE 1061
#define IDC_MORESET_MIN 1062
#define IDC_MORESET_RETURN 1063
#define IDC_MORESET_MONITOR 1064
#define IDC_MORESET_SETTING 1065
#define IDC_MORESET_HELP 1066
#define IDC_MORESET_INFO 1067

// Settings page: the five switches, the transparency list, the version.
#define IDC_SET_RUN 1067
#define IDC_SET_MIN 1068
#define IDC_SET_OC 1069
#define IDC_SET_TRANS 1070
#define IDC_SET_TOP 1071
#define IDC_SET_LIST 1401
#define IDC_SET_VERSION 1661

// Monitor page charts.
#define IDC_MON_GPU 1632
#define IDC_MON_MEM 1634
#define IDC_MON_VOLT 1635
#define IDC_MON_TEMP 1636
#define IDC_MON_GLOAD 1637
#define IDC_MON_MLOAD 1638

// Information page: GPU tabs and value labels.
#define IDC_INFO_GPU0 1090
#define IDC_INFO_GPU1 1091
#define IDC_INFO_GPU2 1092
#define IDC_INFO_GPU3 1093
#define IDC_INFO_NAME 1640
#define IDC_INFO_DRIVER 1641
#define IDC_INFO_VBIOS 1642
#define IDC_INFO_CORES 1643
#define IDC_INFO_MEMORY 1644
#define IDC_INFO_BUS 1645
#define IDC_INFO_BASE 1646
#define IDC_INFO_BOOST 1647
#define IDC_INFO_VENDOR 1648
#define IDC_INFO_DEVICE 1649
#define IDC_INFO_SUBDEVICE 1650
#define IDC_INFO_SUBVENDOR 1651
