// Resource ids of the brenvalto2 message box.
#pragma once

#define IDD_MSGDLG2 232
#define IDB_MSGDLG2_BG 233

#define IDC_MSG2_OK 1130
#define IDC_MSG2_CLOSE 1131
#define IDC_MSG2_TEXT 1132
#define IDC_MSG2_NO 1133
