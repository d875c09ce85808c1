// Resource ids of brenvalto2's fan-stop page.
#pragma once

#define IDD_FANVOLT 300
// The background is IDB2_FANSTOP_BG (294), the sliders' channel
// IDB2_FANVOLT_CHANNEL (301), both in pictures2_ids.h.

#define IDC_FV_UPPER_SLIDER 1217
#define IDC_FV_LOWER_SLIDER 1218
#define IDC_FV_UPPER_FIELD 1219
#define IDC_FV_LOWER_FIELD 1220
#define IDC_FV_SWITCH 1221
#define IDC_FV_UPPER_DEFAULT 1222
#define IDC_FV_UPPER_APPLY 1223
#define IDC_FV_LOWER_DEFAULT 1224
#define IDC_FV_LOWER_APPLY 1225
