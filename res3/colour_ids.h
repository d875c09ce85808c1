// Resource ids of the colour windows: the one-colour window with its
// custom-colour page, and the two-colour window.
#pragma once

#define IDD_ADVCLR_DIALOG 109
#define IDD_ADVDCLR_DIALOG 123
#define IDB_ADVCLR_BG 132
#define IDB_ADVDCLR_BG 154

// The custom-colour page of the one-colour window.
#define IDC_ADVCLR_PICKER 1053
#define IDC_ADVCLR_APPLY 1055
#define IDC_ADVCLR_RETURN 1058
#define IDC_ADVCLR_MIN 1059
#define IDC_ADVCLR_CLOSE 1060
#define IDC_ADVCLR_RED 1621
#define IDC_ADVCLR_GREEN 1622
#define IDC_ADVCLR_BLUE 1624
#define IDC_ADVCLR_SWATCH 1633

// The two-colour window.
#define IDC_ADVDCLR_RETURN 1244
#define IDC_ADVDCLR_MIN 1245
#define IDC_ADVDCLR_CLOSE 1246
#define IDC_ADVDCLR_PICKER0 1247
#define IDC_ADVDCLR_PICKER1 1248
#define IDC_ADVDCLR_RED0 1695
#define IDC_ADVDCLR_GREEN0 1696
#define IDC_ADVDCLR_BLUE0 1697
#define IDC_ADVDCLR_RED1 1698
#define IDC_ADVDCLR_GREEN1 1699
#define IDC_ADVDCLR_BLUE1 1700
#define IDC_ADVDCLR_SWATCH0 1701
#define IDC_ADVDCLR_SWATCH1 1702
#define IDC_ADVDCLR_CAPTION0 1703
#define IDC_ADVDCLR_CAPTION1 1704
