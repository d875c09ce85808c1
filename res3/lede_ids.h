// Resource ids of the generation-E lighting page.
#pragma once

#define IDD_LEDE_DIALOG 118

// Backgrounds by board layout (and sub-variant).
#define IDB_LEDE_BG0 144
#define IDB_LEDE_BG1 146
#define IDB_LEDE_BG2 147
#define IDB_LEDE_BG3 153
#define IDB_LEDE_BG4 156
#define IDB_LEDE_BG5 157
#define IDB_LEDE_BG6 160
#define IDB_LEDE_BG2B 161
#define IDB_LEDE_BG3B 162
#define IDB_LEDE_BG7 163
#define IDB_LEDE_BG8 164

// Window buttons.
#define IDC_LEDE_CLOSE 1162
#define IDC_LEDE_MIN 1163
#define IDC_LEDE_RETURN 1164

// Front, Logo and Rear zone selector; Idle and Active; On; mode groups.
#define IDC_LEDE_FRONT 1168
#define IDC_LEDE_LOGO 1169
#define IDC_LEDE_IDLE 1170
#define IDC_LEDE_REAR 1171
#define IDC_LEDE_ACTIVE 1172
#define IDC_LEDE_ON 1173
#define IDC_LEDE_MODE0 1174
#define IDC_LEDE_MODE1 1175

// Effects: the basic group, the hidden second SLIDE, the extended group.
#define IDC_LEDE_STATIC 1176
#define IDC_LEDE_BREATH 1177
#define IDC_LEDE_FLOW 1178
#define IDC_LEDE_STROBE 1179
#define IDC_LEDE_RB 1180
#define IDC_LEDE_SHINE 1181
#define IDC_LEDE_RANDOM 1182
#define IDC_LEDE_SLIDE2 1183
#define IDC_LEDE_RAINBOW 1184
#define IDC_LEDE_MARQUEE 1185
#define IDC_LEDE_DRIP 1186
#define IDC_LEDE_DANCE 1187
#define IDC_LEDE_SLIDE 1211
#define IDC_LEDE_DUET 1241
#define IDC_LEDE_PATH 1242

// Directions.
#define IDC_LEDE_LEFT 1188
#define IDC_LEDE_RIGHT 1189
#define IDC_LEDE_BACK 1190
#define IDC_LEDE_OUT 1215
#define IDC_LEDE_IN 1216

// Colours (in the order of their indexes 0-6, then the custom colour).
#define IDC_LEDE_RED 1191
#define IDC_LEDE_YELLOW 1192
#define IDC_LEDE_GREEN 1193
#define IDC_LEDE_CYAN 1194
#define IDC_LEDE_BLUE 1195
#define IDC_LEDE_PURPLE 1196
#define IDC_LEDE_WHITE 1197
#define IDC_LEDE_CUSTOM 1217

// Default and Apply.
#define IDC_LEDE_DEFAULT 1199
#define IDC_LEDE_APPLY 1200

// Speed and brightness sliders.
#define IDC_LEDE_SPEED 1206
#define IDC_LEDE_BRIGHTNESS 1207

// Zone buttons L0-L3; synchronisation; card tabs.
#define IDC_LEDE_L0 1222
#define IDC_LEDE_L1 1223
#define IDC_LEDE_L2 1224
#define IDC_LEDE_L3 1225
#define IDC_LEDE_SYNC_IN 1226
#define IDC_LEDE_SYNC_SY 1227
#define IDC_LEDE_CARD1 1228
#define IDC_LEDE_CARD2 1229
#define IDC_LEDE_NVLINK 1230

// Dual-colour presets and the custom pair; the option switch.
#define IDC_LEDE_DCLR0 1236
#define IDC_LEDE_DCLR1 1237
#define IDC_LEDE_DCLR2 1238
#define IDC_LEDE_DCLR3 1239
#define IDC_LEDE_DCLR_CUSTOM 1240
#define IDC_LEDE_OPTION 1243

// External synchronisation (layout types 5 to 8).
#define IDC_LEDE_EXT_IN 1254
#define IDC_LEDE_EXT_SY 1255

// Labels and pictures.
#define IDC_LEDE_TITLE 1660
#define IDC_LEDE_SPEED_LABEL 1661
#define IDC_LEDE_BRIGHT_LABEL 1662
#define IDC_LEDE_SPEED_CAPTION 1663
#define IDC_LEDE_BRIGHT_CAPTION 1664
#define IDC_LEDE_CARD_PICTURE 1670
#define IDC_LEDE_FAN_PICTURE 1671
#define IDC_LEDE_NVLINK_PANE 1672
#define IDC_LEDE_EXSYNC_PICTURE 1673
#define IDC_LEDE_EXFLAG_PICTURE 1674
#define IDC_LEDE_CIRCUIT_PICTURE 1675
