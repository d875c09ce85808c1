// Resource ids of brenvalto2's LED page for the simple lighting controller;
// its background is IDB2_LED_BG and its row captions IDB2_LED_*_CAPTION of
// pictures2_ids.h.
#pragma once

#define IDD2_LED 155

#define IDC2_LED_STATIC 1040 // the four modes, 1040 to 1043
#define IDC2_LED_BREATH 1041
#define IDC2_LED_STROBE 1042
#define IDC2_LED_CYCLE 1043
#define IDC2_LED_LOGO_SWITCH 1044
#define IDC2_LED_ARMOR_SWITCH 1045
#define IDC2_LED_DEFAULT 1046
#define IDC2_LED_APPLY 1047
#define IDC2_LED_LOGO_COLOUR0 1048  // Red to White, 1048 to 1054
#define IDC2_LED_ARMOR_COLOUR0 1055 // Red to White, 1055 to 1061
#define IDC2_LED_BRIGHT0 1062       // levels 0 to 7, 1062 to 1069
#define IDC2_LED_LOGO_CAPTION 1070
#define IDC2_LED_ARMOR_CAPTION 1071
#define IDC2_LED_BRIGHT_CAPTION 1072
