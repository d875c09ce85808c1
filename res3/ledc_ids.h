// Resource ids of the generation-C lighting page.
#pragma once

#define IDD_LEDC_DIALOG 107

// The lighting on/off switch and the fan-stop indicator switch.
#define IDC_LEDC_ON 1031
#define IDC_LEDC_FANSTOP 1054
// States.
#define IDC_LEDC_IDLE 1051
#define IDC_LEDC_ACTIVE 1052
// Zones: Logo, Front, Rear.
#define IDC_LEDC_LOGO 1032
#define IDC_LEDC_FRONT 1033
#define IDC_LEDC_REAR 1034
// Colours; by preset: red, yellow, purple, green, cyan, blue, white.
#define IDC_LEDC_RED 1035
#define IDC_LEDC_YELLOW 1036
#define IDC_LEDC_BLUE 1037
#define IDC_LEDC_GREEN 1038
#define IDC_LEDC_PURPLE 1039
#define IDC_LEDC_WHITE 1040
#define IDC_LEDC_CYAN 1041
#define IDC_LEDC_CUSTOM 1042
// Sliders: brightness, and the two that stay disabled.
#define IDC_LEDC_BRIGHTNESS 1043
#define IDC_LEDC_GPU_SLIDER 1056
#define IDC_LEDC_MEM_SLIDER 1057
// Modes; by mode: Static, Breathing, Strobe, Cycle, Wave.
#define IDC_LEDC_STATIC 1044
#define IDC_LEDC_CYCLE 1045
#define IDC_LEDC_BREATH 1046
#define IDC_LEDC_WAVE 1047
#define IDC_LEDC_STROBE 1048
// Hidden.
#define IDC_LEDC_DEF 1049
#define IDC_LEDC_APP 1050
#define IDC_LEDC_SCROLL 1400
// Texts and section pictures.
#define IDC_LEDC_MODE_TEXT 1618
#define IDC_LEDC_BRIGHT_PICTURE 1619
#define IDC_LEDC_MORE_PICTURE 1620
#define IDC_LEDC_FANSTOP_PICTURE 1623
#define IDC_LEDC_VOLTAGE_PICTURE 1625
#define IDC_LEDC_BRIGHT_TEXT 1629
#define IDC_LEDC_GPUMV_PICTURE 1630
#define IDC_LEDC_MEMMV_PICTURE 1631
