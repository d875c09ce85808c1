// The yardstick for brenvalto3's start-up and idle cost: a dialog of our
// framework with the same size and the same five timers, doing nothing.
// Built a second time with BRV_BARE_PLATFORM_START, it first does what the
// program's application object must do before any window of its own: the
// common controls and GDI+ (their libraries load and start). With
// BRV_BARE_COMMON_CONTROLS it starts the common controls only, as
// brenvalto2 does, and has brenvalto2's size and three timers instead.
#include "framework/Framework.h"
#include "bench/bare_res.h"
#if defined(BRV_BARE_PLATFORM_START) || defined(BRV_BARE_COMMON_CONTROLS)
#include <commctrl.h>
#endif
#ifdef BRV_BARE_PLATFORM_START
#include "framework/gdiplus/Core.h"
#endif

namespace {

class BareDialog : public CDialog {
public:
    BareDialog() : CDialog(IDD_BARE) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
#ifdef BRV_BARE_COMMON_CONTROLS
        SetWindowPos(nullptr, 0, 0, 1000, 504, SWP_NOMOVE | SWP_NOZORDER);
        SetTimer(1, 500);
        SetTimer(2, 500);
        SetTimer(3, 100);
#else
        SetWindowPos(nullptr, 0, 0, 1000, 470, SWP_NOMOVE | SWP_NOZORDER);
        SetTimer(1, 500);
        SetTimer(2, 100);
        SetTimer(3, 100);
        SetTimer(4, 500);
        SetTimer(5, 1000);
#endif
        return TRUE;
    }
};

class BareApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
#if defined(BRV_BARE_PLATFORM_START) || defined(BRV_BARE_COMMON_CONTROLS)
        INITCOMMONCONTROLSEX controls = {sizeof(controls), 0xFF};
        InitCommonControlsEx(&controls);
#endif
#ifdef BRV_BARE_PLATFORM_START
        ULONG_PTR token = gfx::GdiplusSession::Startup();
#endif
        BareDialog dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
#ifdef BRV_BARE_PLATFORM_START
        gfx::GdiplusSession::Shutdown(token);
#endif
        return FALSE;
    }
};

BareApp theApp;

} // namespace
