// The notification-area icon of both programs' main windows: the window
// hides into it; a double click or the menu's Open brings the window back and
// the icon goes; Home opens the maker's page; Exit ends the program.
#pragma once
#include "framework/WinHeaders.h"
#include <functional>

constexpr UINT kTrayIconId = 128;
// The callback message of the icon (0x440).
constexpr UINT kTrayCallbackMessage = WM_USER + 64;

// Resources of a program's tray menu.
struct TrayMenuIds {
    UINT Menu;  // its first sub-menu is the one shown
    UINT Home;
    UINT Open;
    UINT Exit;
    UINT HomePage;  // string: the page Home opens
};

class TrayIcon {
public:
    TrayIcon() = default;
    ~TrayIcon() { Remove(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon (tip "Brenvalto") for window, then hides the window.
    void HideWindow(HWND window, HICON icon);
    // Deletes the icon when it is there; also after its window has gone.
    void Remove();
    bool IsShown() const { return m_shown; }

    // The icon's callback message (its lParam): a double click shows the
    // window; a right-button release opens the menu at the cursor. exit ends
    // the main window (and removes the icon).
    void OnNotify(HWND window, LPARAM lParam, HINSTANCE module, const TrayMenuIds& ids,
                  const std::function<void()>& exit);

private:
    HWND m_window = nullptr;
    bool m_shown = false;
};
