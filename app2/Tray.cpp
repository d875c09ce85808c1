// The notification-area icon of the main window and the window's exits.
#include "app2/BrenvaltoDlg.h"

#include "res2/brenvalto2_ids.h"

namespace brv2 {

void CBrenvaltoDlg::MinimizeToTray()
{
    m_tray.HideWindow(m_hWnd, m_hIcon);
}

void CBrenvaltoDlg::RemoveTrayIcon()
{
    m_tray.Remove();
}

LRESULT CBrenvaltoDlg::OnTrayNotify(WPARAM, LPARAM lParam)
{
    m_tray.OnNotify(m_hWnd, lParam, BrvGetInstanceHandle(),
                    {IDR_TRAY2_MENU, ID_TRAY2_HOME, ID_TRAY2_OPEN, ID_TRAY2_EXIT, IDS2_HOME_PAGE},
                    [this] { CloseMainWindow(); });
    return 0;
}

void CBrenvaltoDlg::OnMinimize()
{
    // Side dialogs close first: Windows leaves owned windows on screen when their owner is hidden.
    CloseSideDialogsForMinimize();
    MinimizeToTray();
}

void CBrenvaltoDlg::OnCloseButton()
{
    CloseMainWindow();
}

void CBrenvaltoDlg::CloseMainWindow()
{
    // The icon goes while its window still exists; otherwise the notification area can keep
    // showing a dead icon until the pointer passes over it.
    RemoveTrayIcon();
    EndDialog(IDOK);
}

}  // namespace brv2
