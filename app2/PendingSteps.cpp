// Steps of the main window whose parts are not in the program yet. Each
// keeps the name the rest of the window calls it by, and none claims work it
// does not do: no lighting controller is found (kind 0), no page or side
// dialog is created, and the fan is left to the driver.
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
void CBrenvaltoDlg::CreateFanVoltPage() {}
void CBrenvaltoDlg::RestoreLedFromConfig() {}
void CBrenvaltoDlg::RefreshLedPage() {}
void CBrenvaltoDlg::RefreshFanVoltPage() {}

// CLedDlg::SendAll: the LED page sends its zone switches and mode (a
// profile Load).
void CBrenvaltoDlg::LedSendAll() {}

// The side dialogs: their values before they exist, the openers, docking
// and closing.
void CBrenvaltoDlg::PrepareSideDialogs() {}
void CBrenvaltoDlg::RefreshInfoPage() {}
void CBrenvaltoDlg::OnShowMonitor() {}
void CBrenvaltoDlg::OnShowSetting() {}
void CBrenvaltoDlg::OnShowBios() {}
void CBrenvaltoDlg::OnShowHelp() {}
void CBrenvaltoDlg::OnShowInfo() {}
void CBrenvaltoDlg::ShowRynAdvanceDlg() {}
void CBrenvaltoDlg::SetRynAdvanceTarget(int, int, uint8_t, uint8_t, uint8_t) {}
void CBrenvaltoDlg::CloseRynAdvanceDlg() {}
void CBrenvaltoDlg::CloseSideDialog() {}
void CBrenvaltoDlg::CloseSideDialogsForMinimize() {}
void CBrenvaltoDlg::OnMove(int x, int y) { CBkDialogST::OnMove(x, y); }
void CBrenvaltoDlg::ApplyTransparency(int, int) {}

}  // namespace brv2
