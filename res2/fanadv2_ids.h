// Resource ids of brenvalto2's fan-curve window; its background is
// IDB2_FANADV_BG (290) and its editor's grid IDB2_FAN_GRID (291) of
// pictures2_ids.h.
#pragma once

#define IDD2_FANADV_DIALOG 289

#define IDC2_FANADV_CLOSE 1181
#define IDC2_FANADV_APPLY 1182
#define IDC2_FANADV_RESET 1183
#define IDC2_FANADV_DEFAULT 1184
#define IDC2_FANADV_CURVE 1185
