// The controls dialog of the widget tests.
#pragma once
// ControlsDialog passes IDD_CONTROLS to CDialog and tests subclass controls by their IDC_ numbers,
// so the dialog template must agree.
#define IDD_CONTROLS 2101
#define IDC_CTL_BUTTON0 2110
#define IDC_CTL_BUTTON1 2111
#define IDC_CTL_BUTTON2 2112
#define IDC_CTL_PAIR 2113
#define IDC_CTL_CHECK 2114
#define IDC_CTL_SLIDER 2115
#define IDC_CTL_SCROLL 2116
#define IDC_CTL_LABEL 2117
#define IDC_CTL_IMAGE 2118
#define IDC_CTL_SWATCH 2119
#define IDC_CTL_EDIT 2120
#define IDB_CTL_PATTERN 143
