// Resource ids of the generation-D lighting page.
#pragma once

#define IDD_LEDD_DIALOG 116

// Modes; by mode: Static, Strobe, Flow, Breath, Cycle.
#define IDC_LEDD_STATIC 1142
#define IDC_LEDD_BREATH 1143
#define IDC_LEDD_STROBE 1144
#define IDC_LEDD_CYCLE 1145
#define IDC_LEDD_FLOW 1146
// Colours; by index: red, yellow, purple, green, cyan, blue, white.
#define IDC_LEDD_RED 1147
#define IDC_LEDD_YELLOW 1148
#define IDC_LEDD_GREEN 1149
#define IDC_LEDD_CYAN 1150
#define IDC_LEDD_BLUE 1151
#define IDC_LEDD_PURPLE 1152
#define IDC_LEDD_WHITE 1153
#define IDC_LEDD_CUSTOM 1155
// The on/off switch.
#define IDC_LEDD_ON 1156
// The card tabs and the NVLink bridge tab of linked cards.
#define IDC_LEDD_CARD1 1219
#define IDC_LEDD_CARD2 1220
#define IDC_LEDD_NVLINK 1221
// The brightness row of the "K305E" board.
#define IDC_LEDD_BRIGHTNESS 1235
#define IDC_LEDD_BRIGHT_PICTURE 1657
#define IDC_LEDD_BRIGHT_TEXT 1658
