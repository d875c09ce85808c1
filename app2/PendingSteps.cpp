// Steps of the main window whose parts are not in the program yet. Each
// keeps the name the rest of the window calls it by, and none claims work it
// does not do: no lighting controller is found (kind 0), and no page or side
// dialog but the fan-curve, monitor and custom-colour windows is made.
#include "app2/BrenvaltoDlg.h"

namespace brv2 {

// The lighting-controller probe of the current GPU.
void CBrenvaltoDlg::ProbeLightingController() {}

// The pages in the panel rectangle.
void CBrenvaltoDlg::CreateLedPage() {}
void CBrenvaltoDlg::RestoreLedFromConfig() {}
void CBrenvaltoDlg::RefreshLedPage() {}

// CLedDlg::SendAll: the LED page sends its zone switches and mode (a
// profile Load).
void CBrenvaltoDlg::LedSendAll() {}

// The side dialogs not in the program yet: none is made, so their buttons
// open nothing.
void CBrenvaltoDlg::PrepareSettingDialog() {}
void CBrenvaltoDlg::PrepareHelpDialog() {}
void CBrenvaltoDlg::PrepareInfoDialog() {}
void CBrenvaltoDlg::RefreshInfoPage() {}
void CBrenvaltoDlg::ApplyTransparency(int, int) {}

}  // namespace brv2
