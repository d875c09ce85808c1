/*
 * Starts the program: common controls, the check for another running copy, then the main window
 * until it closes.
 */
#include "app2/BrenvaltoApp.h"

#include "app2/BrenvaltoDlg.h"
#include "app2/MsgDlg.h"

namespace brv2 {

const char16_t kSingleInstanceMutex[] = u"Brenvalto MainFrame mutex";

BOOL CBrenvaltoApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {8, 0xFF};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();

    // Not kept: the mutex lives as long as the process.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
    if (!mutex) {
        ShowMessage(MsgDlgQuestion, u"Initialize Mutex  failed!");
        return FALSE;
    }
    // CreateMutexW succeeds for an existing name too; only the last error tells, so it is read
    // before any other call can change it.
    if (GetLastError() == ERROR_ALREADY_EXISTS &&
        ShowMessage(MsgDlgQuestion, u"One of the program routine is already  running! Will you continue?") != 1)
        return FALSE;

    {
        CBrenvaltoDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    return FALSE;
}

}  // namespace brv2
