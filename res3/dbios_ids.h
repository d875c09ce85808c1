// Resource ids of the dual-BIOS question.
#pragma once

#define IDD_DBIOS_DIALOG 124
// The question while the Quiet BIOS is active, and while Amplify is.
#define IDB_DBIOS_QUIET_BG 158
#define IDB_DBIOS_AMPLIFY_BG 159

#define IDC_DBIOS_CLOSE 1251
#define IDC_DBIOS_YES 1252
#define IDC_DBIOS_NO 1253
