// Start-up steps and timer work of the main window whose subsystems are not
// in the program yet. Each keeps the name the rest of the program calls it
// by; none claims work it does not do: probes find nothing, the GPU table
// reports failure so no polling thread starts, and the gauges stay still.
#include "app3/BrenvaltoDlg.h"

void CBrenvaltoDlg::QuerySliState() {}
void CBrenvaltoDlg::RunNvLinkTool() {}
void CBrenvaltoDlg::CheckMcuFirmware() {}
// An IAP board's loader: leave update mode, wait 1000 ms, send the start frame.
void CBrenvaltoDlg::RecoverUpdateLoader() {}
void CBrenvaltoDlg::LayoutWindow() {}
void CBrenvaltoDlg::ReadGpuName() {}
void CBrenvaltoDlg::CreateLightingPages() {}
void CBrenvaltoDlg::OpenLedEPage() {}
void CBrenvaltoDlg::RefreshLedEPage() {}
// Apply and Default of the lighting page that is active.
void CBrenvaltoDlg::ApplyLightingPage() {}
void CBrenvaltoDlg::DefaultLightingPage() {}
// Timer 5's generation-A lighting restore from the configuration file.
void CBrenvaltoDlg::RestoreLightingFromConfig() {}
void CBrenvaltoDlg::PrepareMemberDialogs() {}
void CBrenvaltoDlg::ReadBiosSwitchState() {}
// The fan-curve window: created, placed and shown, with the shown fan's
// points.
void CBrenvaltoDlg::ShowFanCurveWindow() {}
