// What a test sees of a skinned window: its size, opacity and shape.
#pragma once
#include "framework/Framework.h"

namespace wtest {

struct SkinnedWindow {
    CRect window;
    BYTE alpha = 0;
    bool layered = false;
    // The top-left corner lies outside the window's region, a point inside
    // the picture within it.
    bool cornerCut = false, insideKept = false;
};

inline SkinnedWindow LookAtSkinnedWindow(HWND window, POINT inside)
{
    SkinnedWindow seen;
    GetWindowRect(window, &seen.window);
    DWORD flags = 0;
    seen.layered = GetLayeredWindowAttributes(window, nullptr, &seen.alpha, &flags) && (flags & LWA_ALPHA);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window, region) != ERROR) {
        seen.cornerCut = !PtInRegion(region, 0, 0);
        seen.insideKept = PtInRegion(region, inside.x, inside.y);
    }
    DeleteObject(region);
    return seen;
}

}  // namespace wtest
