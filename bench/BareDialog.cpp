// The yardstick for brenvalto3's start-up and idle cost: a dialog of our
// framework with the same size and the same five timers, doing nothing.
#include "framework/Framework.h"
#include "bench/bare_res.h"

namespace {

class BareDialog : public CDialog {
public:
    BareDialog() : CDialog(IDD_BARE) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowPos(nullptr, 0, 0, 1000, 470, SWP_NOMOVE | SWP_NOZORDER);
        SetTimer(1, 500);
        SetTimer(2, 100);
        SetTimer(3, 100);
        SetTimer(4, 500);
        SetTimer(5, 1000);
        return TRUE;
    }
};

class BareApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        BareDialog dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        return FALSE;
    }
};

BareApp theApp;

} // namespace
