// The application object and the framework's message pumping. A program
// defines one global object of a class derived from CWinApp; the framework's
// wWinMain runs InitInstance, then Run() when it returned TRUE, or
// ExitInstance() at once when it returned FALSE (the usual dialog program runs
// its main window modally inside InitInstance).
#pragma once
#include "framework/WinHeaders.h"
#include "framework/Wnd.h"

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    // The process exit code; the default is the code of WM_QUIT (0 without).
    virtual int ExitInstance() { return m_exitCode; }
    // Last in the pre-translation chain, after the message's window and its
    // parents; TRUE: the message is consumed.
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }
    // Message loop until WM_QUIT, then ExitInstance().
    virtual int Run();

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance;

protected:
    int m_exitCode = 0;
};

// The program's application object (null before it is built).
CWinApp* BrvGetApp();
// The module holding the program's resources.
HINSTANCE BrvGetInstanceHandle();
// The program's file name without folder and extension (message box titles).
CString BrvGetAppName();

// PreTranslateMessage of the message's window and its parents up to the
// top-level window, then of the application; TRUE when one consumed it.
BOOL BrvPreTranslateMessage(MSG* msg);
// One message of a framework loop: pre-translation, dialog keys, dispatch.
void BrvProcessMessage(MSG& msg);
