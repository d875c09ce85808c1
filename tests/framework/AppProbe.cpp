// A GUI program built like the real ones: it defines only its application
// object and relies on the framework's wWinMain. Exit code 0 when the
// start-up and end ran as they should.
//   (no argument)  InitInstance returns FALSE: ExitInstance, no loop.
//   run            InitInstance returns TRUE: Run() until WM_QUIT(3).
#include "framework/Framework.h"
#include <cstdio>

namespace {

class ProbeApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        m_inits++;
        m_run = CString(GetCommandLineW()).Find(u" run") >= 0;
        if (BrvGetApp() != this || m_hInstance != GetModuleHandleW(nullptr)) return FALSE;
        if (!m_run) return FALSE;
        if (!m_window.CreateEx(0, nullptr, u"probe", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0)) return FALSE;
        m_window.MapMessage(WM_TIMER, [](WPARAM, LPARAM) {
            PostQuitMessage(3);
            return LRESULT(0);
        });
        m_window.SetTimer(1, 10);
        m_pMainWnd = &m_window;
        return TRUE;
    }
    int Run() override
    {
        m_loops++;
        return CWinApp::Run();
    }
    int ExitInstance() override
    {
        bool ok = m_inits == 1 && (m_run ? m_loops == 1 && m_exitCode == 3 : m_loops == 0);
        if (!ok) fprintf(stderr, "probe: inits %d loops %d exit %d\n", m_inits, m_loops, m_exitCode);
        return ok ? 0 : 1;
    }

private:
    int m_inits = 0, m_loops = 0;
    bool m_run = false;
    CWnd m_window;
};

ProbeApp theApp;

}  // namespace
