// Bitmap resources of brenvalto2 drawn by the build (art/pictures2.txt).
#pragma once

// Dialog and page backgrounds; the skinned ones are keyed RGB(77, 0, 85).
#define IDB2_MAIN_BG 130
#define IDB2_ADVANCE_BG 131
#define IDB2_LED_BG 158
#define IDB2_BIOS_BG 279
#define IDB2_HELP_BG 281
#define IDB2_SETTING_BG 283
#define IDB2_MONITOR_BG 286
#define IDB2_INFO_BG 288
#define IDB2_FANADV_BG 290
#define IDB2_FANSTOP_BG 294
#define IDB2_COLOUR_BG 295
#define IDB2_RYNLED_BG 296

// Slider channels (normal, active) and thumbs of the tuning panel.
#define IDB2_CORE_CHANNEL 140
#define IDB2_CORE_CHANNEL_ACTIVE 141
#define IDB2_THUMB 142
#define IDB2_THUMB_ACTIVE 143
#define IDB2_VOLT_CHANNEL 144
#define IDB2_VOLT_CHANNEL_ACTIVE 145
#define IDB2_MEM_CHANNEL 146
#define IDB2_MEM_CHANNEL_ACTIVE 147
#define IDB2_POWER_CHANNEL 148
#define IDB2_POWER_CHANNEL_ACTIVE 149
#define IDB2_TEMP_CHANNEL 150
#define IDB2_TEMP_CHANNEL_ACTIVE 151
#define IDB2_DISPLAY_CHANNEL 152
#define IDB2_DISPLAY_CHANNEL_ACTIVE 153
#define IDB2_EDIT_BG 154
#define IDB2_VOLT_CHANNEL_LOCKED 156
#define IDB2_DISPLAY_CHANNEL_LOCKED 157
// The main window's fan slider.
#define IDB2_FAN_CHANNEL 276
#define IDB2_FAN_CHANNEL_ACTIVE 277
#define IDB2_FAN_THUMB_ACTIVE 292
#define IDB2_FAN_THUMB 293
// The fan-stop page's slider channel; the custom-colour window's fields.
#define IDB2_FANVOLT_CHANNEL 301
#define IDB2_COLOUR_FIELD 299
// The fan-curve editor's grid: 291 x 291 pixels, cells of 29 x 29.
#define IDB2_FAN_GRID 291

// Gauges: a background, then the needle and bar overlays, whose pixels of
// the key colour let what lies below show.
#define IDB2_CLOCK_CORE_FIRST 159   // 20 core clock needles
#define IDB2_CLOCK_MEM_FIRST 179    // 32 memory clock bars
#define IDB2_CLOCK_BG 211
#define IDB2_FAN_FIRST 234          // 21 fan bars, the first empty
#define IDB2_TEMP_FIRST 255         // 20 temperature needles
#define IDB2_TEMP_BG 275

// Row captions of the LED page, three looks each: the mode does not use the
// row, the card has no zones, in use.
#define IDB2_LED_LOGO_UNUSED 215
#define IDB2_LED_LOGO_NONE 216
#define IDB2_LED_LOGO_ON 217
#define IDB2_LED_ARMOR_UNUSED 218
#define IDB2_LED_ARMOR_NONE 219
#define IDB2_LED_ARMOR_ON 220
#define IDB2_LED_BRIGHT_UNUSED 221
#define IDB2_LED_BRIGHT_NONE 222
#define IDB2_LED_BRIGHT_ON 223
