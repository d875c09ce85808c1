// Resource ids of brenvalto2's settings, information and help side
// dialogs; their backgrounds are IDB2_SETTING_BG (283), IDB2_INFO_BG (288)
// and IDB2_HELP_BG (281) of pictures2_ids.h.
#pragma once

#define IDD2_HELP_DIALOG 280
#define IDD2_SETTING_DIALOG 282
#define IDD2_INFO_DIALOG 287

// The settings page.
#define IDC2_SET_CLOSE 1147
#define IDC2_SET_AUTORUN 1148
#define IDC2_SET_MINIMIZE 1149
#define IDC2_SET_OVERCLOCK 1150
#define IDC2_SET_TRANS 1151
#define IDC2_SET_APPLY 1152
#define IDC2_SET_DEFAULT 1153
#define IDC2_SET_TOP 1154
#define IDC2_SET_LIST 1186

// The help page.
#define IDC2_HELP_CLOSE 1145
#define IDC2_HELP_TEXT 1146
#define IDC2_HELP_LINK 1147

// The information page: the labels 1180 to 1193.
#define IDC2_INFO_CLOSE 1179
#define IDC2_INFO_NAME 1180
#define IDC2_INFO_DRIVER 1181
#define IDC2_INFO_VBIOS 1182
#define IDC2_INFO_CORES 1183
#define IDC2_INFO_MEMORY 1184
#define IDC2_INFO_BUS 1185
#define IDC2_INFO_BASE 1186
#define IDC2_INFO_BOOST 1187
#define IDC2_INFO_VENDOR 1188
#define IDC2_INFO_DEVICE 1189
#define IDC2_INFO_SUBVENDOR 1190
#define IDC2_INFO_SUBDEVICE 1191
#define IDC2_INFO_VERSION 1192
#define IDC2_INFO_GPU 1193
