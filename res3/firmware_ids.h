// Resource ids of the controller firmware offer and update dialogs.
#pragma once

#define IDD_UPDATE_DIALOG 120
#define IDD_FIRMWARE_DIALOG 121
#define IDB_FIRMWARE_BG 148
#define IDB_UPDATE_BG 155

// The update dialog.
#define IDC_UPDATE_CLOSE 1218
#define IDC_UPDATE_TITLE 1685
#define IDC_UPDATE_MESSAGE 1705
#define IDC_UPDATE_PROGRESS 1706

// The firmware offer.
#define IDC_FIRMWARE_YES 1231
#define IDC_FIRMWARE_NO 1232
#define IDC_FIRMWARE_CURRENT 1233
#define IDC_FIRMWARE_OFFERED 1234
