// Resource ids of the notice before the first audio effect.
#pragma once

#define IDD_AUDIOMSG_DIALOG 122
#define IDB_AUDIOMSG_BG 149

#define IDC_AUDIOMSG_CHECK 1233
#define IDC_AUDIOMSG_OK 1234
