// Resource ids of brenvalto2's custom-colour window.
#pragma once

#define IDD_RYNADV 298
// The background is IDB2_COLOUR_BG (295), the window's shape that of
// IDB2_INFO_BG (288), the fields' look IDB2_COLOUR_FIELD (299).

#define IDC_RA_CLOSE 1210
#define IDC_RA_RED 1211
#define IDC_RA_GREEN 1212
#define IDC_RA_BLUE 1213
#define IDC_RA_CANCEL 1214
#define IDC_RA_APPLY 1215
#define IDC_RA_PREVIEW 1216
