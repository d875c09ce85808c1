/*
 * Copies a window's surface into a memory bitmap with GDI, then has GDI+ write that bitmap as a
 * PNG. The folder from the environment is first turned into a Windows path and created if it is
 * absent. Unusable input returns false before any device context is taken.
 */
#include "framework/WinHeaders.h"
#include "tests/support/Screens.h"
#include "framework/gdiplus/Gfx.h"
#include <cstdlib>
#include <string>

namespace {

std::u16string Widen(const std::string& s)
{
    // UTF-8 never needs more UTF-16 units than it has bytes, so this is room enough.
    std::u16string out(s.size(), u'\0');
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), out.data(), int(out.size()));
    out.resize(size_t(n > 0 ? n : 0));
    return out;
}

}  // namespace

bool SaveWindowPicture(HWND window, const char* name)
{
    const char* folder = std::getenv("BRV_SCREENS");
    if (!folder || !*folder || !name || !IsWindow(window)) return false;
    std::string dir = folder;
    if (dir[0] == '/') dir = "Z:" + dir;
    for (char& c : dir)
        if (c == '/') c = '\\';
    std::u16string wdir = Widen(dir);
    CreateDirectoryW(wdir.c_str(), nullptr);

    // Let pending paints land first.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    // The window's own surface: the screen itself may lag behind it.
    HDC source = GetWindowDC(window);
    HDC mem = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, w, h, source, 0, 0, SRCCOPY);
    // GDI+ must not be given a bitmap that is still selected into a device context.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(window, source);

    bool saved = false;
    // A session of its own, so that callers without GDI+ can save too.
    ULONG_PTR token = gfx::GdiplusSession::Startup();
    {
        // The block destroys the picture before its GDI+ session ends.
        gfx::Bitmap picture = gfx::Bitmap::FromHBITMAP(bitmap);
        saved = picture.IsValid() && picture.SavePng(wdir + u"\\" + Widen(name) + u".png") == Gdiplus::Ok;
    }
    gfx::GdiplusSession::Shutdown(token);
    DeleteObject(bitmap);
    return saved;
}
