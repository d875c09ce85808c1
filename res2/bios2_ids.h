// Resource ids of the brenvalto2 BIOS dialog.
#pragma once

#define IDD2_BIOS 278
// Its background is IDB2_BIOS_BG (279) of pictures2_ids.h.

#define IDC2_BIOS_CLOSE 1143
#define IDC2_BIOS_SAVE 1144
#define IDC2_BIOS_FLASH 1145
