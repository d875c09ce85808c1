// Resource ids of the tuning panel.
#pragma once

#define IDD_ADVANCE_DIALOG 103
#define IDB_ADVANCE_BG 131

// Sliders.
#define IDC_ADV_GPU_SLIDER 1020
#define IDC_ADV_VOLT_SLIDER 1021
#define IDC_ADV_MEM_SLIDER 1022
#define IDC_ADV_POWER_SLIDER 1023
#define IDC_ADV_TEMP_SLIDER 1024
#define IDC_ADV_DISPLAY_SLIDER 1025

// Buttons: voltage lock, power/temperature link, display lock, default, apply.
#define IDC_ADV_VOLT_LOCK 1026
#define IDC_ADV_POWER_LINK 1027
#define IDC_ADV_DISPLAY_LOCK 1028
#define IDC_ADV_DEFAULT 1029
#define IDC_ADV_APPLY 1030

// Edit fields.
#define IDC_ADV_GPU_EDIT 1402
#define IDC_ADV_VOLT_EDIT 1403
#define IDC_ADV_MEM_EDIT 1404
#define IDC_ADV_POWER_EDIT 1405
#define IDC_ADV_TEMP_EDIT 1406
#define IDC_ADV_DISPLAY_EDIT 1407

// Labels.
#define IDC_ADV_LABEL1 1611
#define IDC_ADV_BOOST_LABEL 1612
#define IDC_ADV_VOLT_LABEL 1613
#define IDC_ADV_LABEL4 1614
#define IDC_ADV_LABEL5 1615
#define IDC_ADV_LABEL6 1616
#define IDC_ADV_LABEL7 1617
