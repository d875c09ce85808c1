// The host dialog of the edition-2 kit tests.
#pragma once
#define IDD_KIT2_HOST 2201
#define IDC_K2_BUTTON 2210
#define IDC_K2_BUTTON2 2211
#define IDC_K2_LABEL 2220
#define IDC_K2_SLIDER 2230
#define IDC_K2_METER 2240
