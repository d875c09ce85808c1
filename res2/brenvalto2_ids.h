// Resource ids of the brenvalto2 main window, its icon, tray menu and texts.
#pragma once

#define IDD_BRENVALTO2_DIALOG 102
#define IDI_BRENVALTO2 128
#define IDR_TRAY2_MENU 129
// The main window's background is IDB2_MAIN_BG (130) of pictures2_ids.h.

#define IDS2_HOME_PAGE 200

// Tray menu commands.
#define ID_TRAY2_HOME 32771
#define ID_TRAY2_OPEN 32772
#define ID_TRAY2_EXIT 32773

// Controls of the main window.
#define IDC2_SHOW_OC 1000
#define IDC2_SHOW_LIGHTING 1001
#define IDC2_MINIMIZE 1002
#define IDC2_CLOSE 1003
#define IDC2_RYN_LED_PAGE 1004
#define IDC2_FAN_VOLT_PAGE 1005
#define IDC2_PANEL_AREA 1006
#define IDC2_GPU_NAME 1026
#define IDC2_PROFILE1 1028
#define IDC2_PROFILE2 1029
#define IDC2_PROFILE3 1030
#define IDC2_PROFILE_SAVE 1031
#define IDC2_GPU0 1032
#define IDC2_GPU1 1033
#define IDC2_GPU2 1034
#define IDC2_GPU3 1035
#define IDC2_PROFILE_LOAD 1036
#define IDC2_CLOCK_GAUGE 1073
#define IDC2_TEMP_GAUGE 1074
#define IDC2_FAN_SLIDER 1133
#define IDC2_FAN_APPLY 1134
#define IDC2_FAN_AUTO 1135
#define IDC2_FAN_MANUAL 1136
#define IDC2_FAN_ADVANCE 1137
#define IDC2_SHOW_MONITOR 1138
#define IDC2_SHOW_SETTING 1139
#define IDC2_SHOW_BIOS 1140
#define IDC2_SHOW_HELP 1141
#define IDC2_VERSION 1142
#define IDC2_FAN_LABEL 1187
