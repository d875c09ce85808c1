// Resource ids of the generation-A lighting page.
#pragma once

#define IDD_LEDA_DIALOG 105

// Modes 0-3.
#define IDC_LEDA_STATIC 1099
#define IDC_LEDA_BREATH 1100
#define IDC_LEDA_STROBE 1101
#define IDC_LEDA_CYCLE 1102
// Zone switches.
#define IDC_LEDA_LOGO_SWITCH 1103
#define IDC_LEDA_ARMOR_SWITCH 1104
// Colours 0-6 (red, yellow, green, cyan, blue, purple, white) of each row.
#define IDC_LEDA_LOGO_COLOUR0 1105
#define IDC_LEDA_ARMOR_COLOUR0 1112
// Captions and zone labels.
#define IDC_LEDA_MODE_CAPTION 1653
#define IDC_LEDA_COLOUR_CAPTION 1654
#define IDC_LEDA_LOGO_LABEL 1655
#define IDC_LEDA_ARMOR_LABEL 1656
