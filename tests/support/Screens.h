// Pictures of the windows a test opens, for reviewing the look: a PNG per
// window in the folder BRV_SCREENS names (nothing when it is unset).
#pragma once
#include "framework/WinHeaders.h"

// Saves the window as painted (frame and children, without its opacity)
// as <BRV_SCREENS>/<name>.png.
// GDI+ must be running. False when nothing was saved.
bool SaveWindowPicture(HWND window, const char* name);
