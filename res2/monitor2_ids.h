// Resource ids of the brenvalto2 monitor page.
#pragma once

#define IDD2_MONITOR 285
// Its background is IDB2_MONITOR_BG (286) of pictures2_ids.h.

// The six charts, in chart order: core clock, memory clock, voltage,
// temperature, GPU load, memory-controller load.
#define IDC2_MON_CORE_PLOT 1153
#define IDC2_MON_MEM_PLOT 1157
#define IDC2_MON_VOLT_PLOT 1161
#define IDC2_MON_TEMP_PLOT 1165
#define IDC2_MON_GLOAD_PLOT 1169
#define IDC2_MON_MLOAD_PLOT 1173

// Range and value labels of each chart.
#define IDC2_MON_CORE_MIN 1154
#define IDC2_MON_CORE_MAX 1155
#define IDC2_MON_CORE_VALUE 1156
#define IDC2_MON_MEM_MIN 1158
#define IDC2_MON_MEM_MAX 1159
#define IDC2_MON_MEM_VALUE 1160
#define IDC2_MON_VOLT_MIN 1162
#define IDC2_MON_VOLT_MAX 1163
#define IDC2_MON_VOLT_VALUE 1164
#define IDC2_MON_TEMP_MIN 1166
#define IDC2_MON_TEMP_MAX 1167
#define IDC2_MON_TEMP_VALUE 1168
#define IDC2_MON_GLOAD_MIN 1170
#define IDC2_MON_GLOAD_MAX 1171
#define IDC2_MON_GLOAD_VALUE 1172
#define IDC2_MON_MLOAD_MIN 1174
#define IDC2_MON_MLOAD_MAX 1175
#define IDC2_MON_MLOAD_VALUE 1176

#define IDC2_MON_CLOSE 1177

// Titles.
#define IDC2_MON_GLOAD_TITLE 1178
#define IDC2_MON_MLOAD_TITLE 1179
#define IDC2_MON_TEMP_TITLE 1180
#define IDC2_MON_VOLT_TITLE 1181
#define IDC2_MON_CORE_TITLE 1182
#define IDC2_MON_MEM_TITLE 1183
