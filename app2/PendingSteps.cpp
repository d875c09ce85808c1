// Steps of the main window whose parts are not in the program yet. Each
// keeps the name the rest of the window calls it by, and none claims work it
// does not do: no lighting controller is found (kind 0), no page or side
// dialog but the framed controller's is created, and the fan is left to
// the driver.
#include "app2/BrenvaltoDlg.h"

namespace brv2 {

// The lighting-controller probe of the current GPU.
void CBrenvaltoDlg::ProbeLightingController() {}

// Fan control: the start-up fan, the slider, the modes and the curve.
void CBrenvaltoDlg::LoadStartupFan() {}
void CBrenvaltoDlg::InitFanSlider() {}
void CBrenvaltoDlg::ApplyFanMode(int) {}
void CBrenvaltoDlg::RunFanCurve() {}
void CBrenvaltoDlg::FollowFanSlider() {}
void CBrenvaltoDlg::RefreshManualFan() {}
void CBrenvaltoDlg::OnFanAuto() {}
void CBrenvaltoDlg::OnFanManual() {}
void CBrenvaltoDlg::OnFanApply() {}
void CBrenvaltoDlg::OnFanAdvance() {}
LRESULT CBrenvaltoDlg::OnFanSliderChanged(WPARAM, LPARAM) { return 0; }

// The pages in the panel rectangle.
void CBrenvaltoDlg::CreateLedPage() {}
void CBrenvaltoDlg::RestoreLedFromConfig() {}
void CBrenvaltoDlg::RefreshLedPage() {}

// CLedDlg::SendAll: the LED page sends its zone switches and mode (a
// profile Load).
void CBrenvaltoDlg::LedSendAll() {}

// The side dialogs: their values before they exist, the openers, docking
// and closing.
void CBrenvaltoDlg::PrepareSideDialogs() {}
void CBrenvaltoDlg::RefreshInfoPage() {}
void CBrenvaltoDlg::OnShowSetting() {}
void CBrenvaltoDlg::OnShowBios() {}
void CBrenvaltoDlg::OnShowHelp() {}
void CBrenvaltoDlg::OnShowInfo() {}
void CBrenvaltoDlg::CloseSideDialog() {}
// The opening rule of side dialog id, whose window exists: until docking
// and one-at-a-time are built, it only shows the dialog where it stands.
void CBrenvaltoDlg::OpenSideDialog(int id)
{
    if (CWnd* dialog = SideDialogWindow(id))
        if (dialog->m_hWnd) dialog->ShowWindow(SW_SHOW);
}
// The close contract's part of the main window: nothing is docked before
// the opening rule docks it.
void CBrenvaltoDlg::ReleaseSideDialog(int) {}
void CBrenvaltoDlg::CloseSideDialogsForMinimize() {}
void CBrenvaltoDlg::OnMove(int x, int y) { CBkDialogST::OnMove(x, y); }
void CBrenvaltoDlg::ApplyTransparency(int, int) {}

}  // namespace brv2
