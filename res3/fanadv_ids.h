// Resource ids of the fan-curve window.
#pragma once

#define IDD_FANADV_DIALOG 114
#define IDB_FANADV_BG 137
// The curve editor's grid: 212 x 214 pixels, cells of 21 x 21.
#define IDB_FAN_GRID 138

#define IDC_FANADV_CLOSE 1084
#define IDC_FANADV_FAN1 1085
#define IDC_FANADV_FAN2 1086
#define IDC_FANADV_DEFAULT 1087
#define IDC_FANADV_APPLY 1089
#define IDC_FANADV_CURVE 1639
// The dragged point's temperature and fan percent, and their units.
#define IDC_FANADV_TEMP 1706
#define IDC_FANADV_PERCENT 1712
#define IDC_FANADV_SIGN 1713
