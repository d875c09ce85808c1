// The main window's steps for the LED page: made at start-up with the probe's
// status, the start-up restore, and the new status after a GPU switch.
#include "app2/BrenvaltoDlg.h"
#include "app2/LedDlg.h"

namespace brv2 {

void CBrenvaltoDlg::CreateLedPage()
{
    auto* page = new CLedDlg(this);
    AdoptPage(kLedPage, page);
    LedDlg = page;
    page->Device = &Device;
    page->ControllerKind = &LedControllerKind;
    page->SetConfigPath(ConfigFile);
    page->LoadState(LedStatus);
    if (page->m_hWnd) {
        page->MoveWindow(PanelRect);
        page->ShowWindow(SW_HIDE);
    }
}

void CBrenvaltoDlg::RestoreLedFromConfig()
{
    if (LedDlg)
        LedDlg->RestoreFromConfig();
}

void CBrenvaltoDlg::RefreshLedPage()
{
    if (LedDlg && LedDlg->m_hWnd)
        LedDlg->LoadState(LedStatus);
}

}  // namespace brv2
