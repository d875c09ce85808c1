#include "app3/BrenvaltoApp.h"

#include "app3/BrenvaltoDlg.h"
#include "framework/gdiplus/Core.h"
#include "widgets/AppResources.h"
#include "widgets/MsgDlg.h"
#include "widgets/Pictures.h"

const char16_t kSingleInstanceMutex[] = u"Brenvalto MainFrame mutex";

INT_PTR ShowMessage(int kind, const CString& text)
{
    CMsgDlg box(kind);
    box.SetMessage(text);
    return box.DoModal();
}

CBrenvaltoApp::CBrenvaltoApp() = default;

BOOL CBrenvaltoApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {8, 0xFF};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();

    g_AppResources.Init();
    // The second start-up, with the application's own token; its result is
    // not needed: the first one already decides whether pictures draw.
    GdiplusToken = gfx::GdiplusSession::Startup();

    // Not kept: the mutex lives as long as the process.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
    if (!mutex) {
        ShowMessage(MsgDlgQuestion, u"Initialize Mutex failed!");
        return FALSE;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS &&
        ShowMessage(MsgDlgQuestion, u"One of the program routine is already running! Continue?") != 1)
        return FALSE;

    {
        CBrenvaltoDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    return FALSE;
}

BOOL CBrenvaltoApp::PreTranslateMessage(MSG* msg)
{
    // The wheel scrolls the control under the cursor, whatever has the focus.
    if (msg->message == WM_MOUSEWHEEL || msg->message == WM_MOUSEHWHEEL) {
        POINT cursor;
        GetCursorPos(&cursor);
        HWND under = WindowFromPoint(cursor);
        if (under)
            msg->hwnd = under;
    }
    return CWinApp::PreTranslateMessage(msg);
}

int CBrenvaltoApp::ExitInstance()
{
    if (g_AppResources.FontCollectionHolder) {
        // The collection itself belonged to the main window and is gone.
        delete g_AppResources.FontCollectionHolder;
        g_AppResources.FontCollectionHolder = nullptr;
    }
    StopPrefetchingPictures();
    gfx::GdiplusSession::Shutdown(g_AppResources.GdiplusToken);
    gfx::GdiplusSession::Shutdown(GdiplusToken);
    return CWinApp::ExitInstance();
}
