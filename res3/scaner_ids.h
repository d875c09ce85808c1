// Resource ids of the clock scanner dialog.
#pragma once

#define IDD_SCANER_DIALOG 117
#define IDB_SCANER_BG 141

#define IDC_SCANER_X 1157
#define IDC_SCANER_NO 1158
#define IDC_SCANER_CANCEL 1159
#define IDC_SCANER_APPLY 1160
#define IDC_SCANER_YES 1161
#define IDC_SCANER_TEXT 1657
