// Resource ids of the widget toolkit's own dialogs.
#pragma once

#define IDD_MSGDLG 104
#define IDB_MSGDLG_BG 139
// Background of the styled edit fields.
#define IDB_EDIT_BG 143

// Controls of the message box.
#define IDC_MSG_OK 1016
#define IDC_MSG_CLOSE 1017
#define IDC_MSG_X 1018
#define IDC_MSG_NO 1019
#define IDC_MSG_TEXT 1605
