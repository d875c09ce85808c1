/*
 * Moves a window into the notification area and back. HideWindow adds the icon and hides the
 * window; the icon's mouse messages are then handled by OnNotify, which shows the window again,
 * opens a page or calls the exit function. m_shown and m_window record the one icon this object
 * has added, and Remove clears both.
 */
#include "framework/WinHeaders.h"
#include "gdi/TrayIcon.h"
#include <shellapi.h>

void TrayIcon::HideWindow(HWND window, HICON icon)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon;
    lstrcpynW(data.szTip, u"Brenvalto", ARRAYSIZE(data.szTip));
    // A second hide while the icon is there adds no second icon.
    if (!m_shown && Shell_NotifyIconW(NIM_ADD, &data)) {
        // Remove needs the same window later, because the shell identifies the icon by window and
        // id together.
        m_window = window;
        m_shown = true;
    }
    ShowWindow(window, SW_HIDE);
}

void TrayIcon::Remove()
{
    if (!m_shown)
        return;
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = kTrayIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
    m_shown = false;
    m_window = nullptr;
}

void TrayIcon::OnNotify(HWND window, LPARAM lParam, HINSTANCE module, const TrayMenuIds& ids,
                        const std::function<void()>& exit)
{
    switch (LOWORD(lParam)) {
    case WM_LBUTTONDBLCLK:
        ShowWindow(window, SW_SHOW);
        Remove();
        break;
    case WM_RBUTTONUP: {
        POINT cursor;
        GetCursorPos(&cursor);
        // Without it the menu would not close when the user clicks elsewhere.
        SetForegroundWindow(window);
        HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(ids.Menu));
        if (!menu)
            break;
        // TPM_RETURNCMD returns the chosen item's id instead of sending WM_COMMAND to the window;
        // a dismissed menu gives 0.
        UINT command = TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, 0,
                                      window, nullptr);
        // Takes the sub-menu with it; the choice is already in command.
        DestroyMenu(menu);
        if (command == ids.Home) {
            char16_t page[512] = {};
            // A missing string gives length 0, and then nothing is opened.
            if (LoadStringW(module, ids.HomePage, page, ARRAYSIZE(page)) > 0)
                ShellExecuteW(window, u"open", page, nullptr, nullptr, SW_SHOWNORMAL);
        } else if (command == ids.Open) {
            ShowWindow(window, SW_SHOWNORMAL);
            Remove();
        } else if (command == ids.Exit && exit) {
            exit();
        }
        break;
    }
    }
}
