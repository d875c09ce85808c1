// Steps of the main window whose parts are not in the program yet. Each
// keeps the name the rest of the window calls it by, and none claims work it
// does not do: no lighting controller is found (kind 0), and no tuning
// panel or LED page is made.
#include "app2/BrenvaltoDlg.h"

namespace brv2 {

// The lighting-controller probe of the current GPU.
void CBrenvaltoDlg::ProbeLightingController() {}

// The pages in the panel rectangle.
void CBrenvaltoDlg::CreateTuningPanel() {}
void CBrenvaltoDlg::CreateLedPage() {}
void CBrenvaltoDlg::ApplyStartupOverclock() {}
void CBrenvaltoDlg::RestoreLedFromConfig() {}
void CBrenvaltoDlg::RefreshTuningPanel() {}
void CBrenvaltoDlg::RefreshLedPage() {}

// The profile buttons.
void CBrenvaltoDlg::OnProfile1() {}
void CBrenvaltoDlg::OnProfile2() {}
void CBrenvaltoDlg::OnProfile3() {}
void CBrenvaltoDlg::OnSaveProfile() {}
void CBrenvaltoDlg::OnLoadProfile() {}

}  // namespace brv2
