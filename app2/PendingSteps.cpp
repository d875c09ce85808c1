// Steps of the main window whose parts are not in the program yet. Each
// keeps the name the rest of the window calls it by, and none claims work it
// does not do: no page but the lighting pages, and no side dialog but the
// fan-curve, monitor, BIOS and custom-colour windows, is made.
#include "app2/BrenvaltoDlg.h"

namespace brv2 {

// The pages in the panel rectangle.
void CBrenvaltoDlg::CreateTuningPanel() {}
void CBrenvaltoDlg::ApplyStartupOverclock() {}
void CBrenvaltoDlg::RefreshTuningPanel() {}

// The profile buttons.
void CBrenvaltoDlg::OnProfile1() {}
void CBrenvaltoDlg::OnProfile2() {}
void CBrenvaltoDlg::OnProfile3() {}
void CBrenvaltoDlg::OnSaveProfile() {}
void CBrenvaltoDlg::OnLoadProfile() {}

// The side dialogs not in the program yet: none is made, so their buttons
// open nothing.
void CBrenvaltoDlg::PrepareSettingDialog() {}
void CBrenvaltoDlg::PrepareHelpDialog() {}
void CBrenvaltoDlg::PrepareInfoDialog() {}
void CBrenvaltoDlg::RefreshInfoPage() {}
void CBrenvaltoDlg::ApplyTransparency(int, int) {}

}  // namespace brv2
