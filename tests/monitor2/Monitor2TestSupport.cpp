/*
 * Turns a plot into an array of pixels that tests can index and count, either by having it
 * owner-draw into a memory bitmap or by copying its window after a repaint. Both ways share one
 * bitmap type and one conversion to COLORREF. The rest gives a plot a visible window and keeps
 * messages flowing while a test waits, since window messages are handled only when the test's
 * thread dispatches them.
 */
#include "framework/WinHeaders.h"
#include "Monitor2TestSupport.h"
#include <algorithm>

namespace m2test {

std::vector<int> Rendered::RowsOf(int x, COLORREF colour) const
{
    std::vector<int> rows;
    for (int y = 0; y < height; ++y)
        if (At(x, y) == colour) rows.push_back(y);
    return rows;
}

int Rendered::Count(COLORREF colour) const { return int(std::count(pixels.begin(), pixels.end(), colour)); }

namespace {

Rendered FromDib(const DWORD* bits, int width, int height)
{
    Rendered out;
    out.width = width;
    out.height = height;
    // A DIB pixel is 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so 0x00FF0000 has to become
    // 0x000000FF.
    for (int i = 0; i < width * height; ++i)
        out.pixels.push_back(RGB((bits[i] >> 16) & 0xFF, (bits[i] >> 8) & 0xFF, bits[i] & 0xFF));
    return out;
}

// A 32-bit top-down bitmap selected into a memory DC, freed at the end.
struct Dib {
    Dib(int width, int height)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        // The negative height puts the top row first, which is the order Rendered::At expects.
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Dib()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* bits = nullptr;
};

}  // namespace

Rendered Render(vornt::CPlot& plot)
{
    RECT client = {};
    plot.GetClientRect(&client);
    Dib dib(client.right, client.bottom);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_STATIC;
    item.CtlID = UINT(plot.GetDlgCtrlID());
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = plot.m_hWnd;
    item.hDC = dib.dc;
    item.rcItem = client;
    EXPECT_TRUE(plot.DrawItem(&item));
    // GDI may batch its drawing; the flush completes it before the bits are read directly.
    GdiFlush();
    return FromDib(dib.bits, client.right, client.bottom);
}

Rendered Grab(HWND plot)
{
    RedrawWindow(plot, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client = {};
    GetClientRect(plot, &client);
    Dib dib(client.right, client.bottom);
    HDC screen = GetDC(plot);
    BitBlt(dib.dc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    ReleaseDC(plot, screen);
    GdiFlush();
    return FromDib(dib.bits, client.right, client.bottom);
}

PlotHost::PlotHost(vornt::CPlot& plot, int width, int height, int x, int y)
{
    const RECT frame = {x, y, x + width + 20, y + height + 20};
    CreateEx(WS_EX_TOOLWINDOW, nullptr, u"Plot host", WS_POPUP | WS_VISIBLE, frame, nullptr, 0);
    HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 10, 10, width, height,
                                 m_hWnd, HMENU(100), nullptr, nullptr);
    plot.SubclassWindow(child);
}

PlotHost::~PlotHost() { DestroyWindow(); }

bool PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Tested before the time limit, so the condition is checked at least once even with ms 0.
        if (done && done()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (GetTickCount() - start >= ms) return false;
        // Wakes after 10 ms even without a message, so a condition that changes silently is still
        // noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void Pump(DWORD ms) { PumpUntil(nullptr, ms); }

void ParkCursor()
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

}  // namespace m2test
