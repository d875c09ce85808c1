#include "framework/WinHeaders.h"
#include "kit2/IconTools.h"
#include <vector>

HICON LoadIconFile(const std::u16string& path)
{
    if (path.empty()) return nullptr;
    return HICON(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

SIZE IconSize(HICON icon)
{
    SIZE size = {0, 0};
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return size;
    BITMAP bm = {};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bm), &bm)) {
        size = {bm.bmWidth, bm.bmHeight};
    } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof(bm), &bm)) {
        // A monochrome icon: the mask holds the AND and the XOR halves.
        size = {bm.bmWidth, bm.bmHeight / 2};
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
}

HICON CreateGreyIcon(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return nullptr;
    HICON grey = nullptr;
    BITMAP bm = {};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = bm.bmWidth;
        bi.bmiHeader.biHeight = -bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> pixels(size_t(bm.bmWidth) * size_t(bm.bmHeight));
        HDC screen = GetDC(nullptr);
        const bool read = GetDIBits(screen, info.hbmColor, 0, UINT(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS) ==
                          bm.bmHeight;
        void* bits = nullptr;
        HBITMAP colour = read ? CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        ReleaseDC(nullptr, screen);
        if (colour) {
            auto* out = static_cast<DWORD*>(bits);
            for (size_t i = 0; i < pixels.size(); ++i) {
                const DWORD p = pixels[i];
                const DWORD r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                const DWORD y = (r * 30 + g * 59 + b * 11) / 100;
                out[i] = (p & 0xFF000000) | (y << 16) | (y << 8) | y;
            }
            ICONINFO made = {TRUE, 0, 0, info.hbmMask, colour};
            grey = CreateIconIndirect(&made);
            DeleteObject(colour);
        }
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return grey;
}
