#include "framework/WinHeaders.h"
#include "framework/WinApp.h"
#include <cstdio>

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp() : m_hInstance(GetModuleHandleW(nullptr))
{
    if (g_app)
        fprintf(stderr, "framework: a second application object is ignored\n");
    else
        g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this) g_app = nullptr;
}

int CWinApp::Run()
{
    MSG msg;
    for (;;) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            m_exitCode = int(msg.wParam);
            break;
        }
        if (r == -1) break;
        BrvProcessMessage(msg);
    }
    return ExitInstance();
}

CWinApp* BrvGetApp() { return g_app; }

HINSTANCE BrvGetInstanceHandle() { return g_app ? g_app->m_hInstance : GetModuleHandleW(nullptr); }

CString BrvGetAppName()
{
    char16_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString name(path);
    int slash = name.ReverseFind(u'\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    int dot = name.ReverseFind(u'.');
    if (dot > 0) name = name.Left(dot);
    return name;
}

BOOL BrvPreTranslateMessage(MSG* msg)
{
    // Walk the parent chain of the window that gets the message (for keys
    // the focus window), but not on to owners: a pop-up's keys are its own.
    for (HWND hwnd = msg->hwnd; hwnd;) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) break;
        hwnd = GetParent(hwnd);
    }
    CWinApp* app = BrvGetApp();
    return app && app->PreTranslateMessage(msg);
}

static bool IsDialogWindow(HWND hwnd)
{
    char16_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return CString(name) == u"#32770";
}

void BrvProcessMessage(MSG& msg)
{
    if (BrvPreTranslateMessage(&msg)) return;
    if (msg.hwnd) {
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        if (root && IsDialogWindow(root) && IsDialogMessageW(root, &msg)) return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// The program's entry point; it lives here so that defining the application
// object is all a program needs.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    CWinApp* app = BrvGetApp();
    if (!app) {
        fprintf(stderr, "framework: the program has no application object\n");
        return 1;
    }
    app->m_hInstance = instance;
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
