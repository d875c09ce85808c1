// Resource ids of brenvalto2's framed-controller lighting page.
#pragma once

#define IDD_RYNLED 297
// The background is IDB2_RYNLED_BG (296, pictures2_ids.h).

#define IDC_RYN_LOGO 1188
#define IDC_RYN_FRONT 1189
#define IDC_RYN_REAR 1190
#define IDC_RYN_IDLE 1191
#define IDC_RYN_TURBO 1192
#define IDC_RYN_COLOUR0 1193 // 1193-1199: Red, Yellow, Purple, Green, Cyan, Blue, White
#define IDC_RYN_CUSTOM 1200
#define IDC_RYN_BRIGHT0 1201 // 1201-1208: levels 0-7
#define IDC_RYN_STATIC 1209
#define IDC_RYN_BREATH 1210
#define IDC_RYN_STROBE 1211
#define IDC_RYN_CYCLE 1212
#define IDC_RYN_WAVE 1213
#define IDC_RYN_SYNC0 1214 // 1214-1216
#define IDC_RYN_ONOFF 1217
#define IDC_RYN_DEFAULT 1218
#define IDC_RYN_APPLY 1219
