// The controls dialog of the widget tests: a plain background of a chosen
// colour, the scroll messages and click commands it receives.
#pragma once
#include "WidgetsTestSupport.h"
#include "ControlsTestRes.h"
#include "widgets/AppResources.h"
#include <vector>

namespace wtest {

struct ScrollSeen {
    int code, position;
    HWND bar;
};

class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(IDD_CONTROLS)
    {
        MapMessage(WM_VSCROLL, [this](WPARAM w, LPARAM l) {
            scrolls.push_back({LOWORD(w), short(HIWORD(w)), HWND(l)});
            return LRESULT(0);
        });
    }
    COLORREF background = RGB(20, 24, 30);
    std::vector<ScrollSeen> scrolls;

    // Client coordinates of the control, as the dialog sees them.
    CRect ControlRect(int id) const
    {
        CRect r;
        ::GetWindowRect(::GetDlgItem(m_hWnd, id), &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

protected:
    BOOL OnEraseBkgnd(HDC dc) override
    {
        RECT r;
        GetClientRect(&r);
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return TRUE;
    }
};

// The dialog and all its controls painted again, parent first: a widget
// subclassed after the dialog showed takes the parent's pixels at this
// first paint of its own.
inline void RepaintAll(HWND dialog)
{
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// A mouse message as the system posts it, in the window's client
// coordinates.
inline void PostMouse(HWND window, UINT message, int x, int y, WPARAM keys = 0)
{
    PostMessageW(window, message, keys, MAKELPARAM(x, y));
}

inline void PostClick(HWND window, int x = 3, int y = 3)
{
    PostMouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    PostMouse(window, WM_LBUTTONUP, x, y);
}

// Real mouse input at a screen point: a move there, with flags (a button
// down or up) when given.
inline bool SendMouse(DWORD flags, POINT at)
{
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = at.x * 65535 / (w - 1);
    input.mi.dy = at.y * 65535 / (h - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(1, &input, sizeof(input)) == 1;
}

// Pictures of the tests' own, found by name through the program's
// resource object.
inline void UseTempResources()
{
    char16_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    g_AppResources.ResourcesFolder = folder;
}

}  // namespace wtest
