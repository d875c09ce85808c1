// Start-up steps and timer work of the main window whose subsystems are not
// in the program yet. Each keeps the name the rest of the program calls it
// by; none claims work it does not do: probes find nothing, the GPU table
// reports failure so no polling thread starts, and the gauges stay still.
#include "app3/BrenvaltoDlg.h"

void CBrenvaltoDlg::IdentifyBoard() {}
void CBrenvaltoDlg::QuerySliState() {}
void CBrenvaltoDlg::RunNvLinkTool() {}
void CBrenvaltoDlg::ReadFanPointCurve() {}
void CBrenvaltoDlg::LoadSettings() {}
void CBrenvaltoDlg::QueryIlluminationDevices() {}
void CBrenvaltoDlg::ProbeLightingController() {}
int CBrenvaltoDlg::ProbeLightingKind(int) { return 0; }
void CBrenvaltoDlg::LoadStartupSettings() {}
void CBrenvaltoDlg::LayoutWindow() {}
void CBrenvaltoDlg::ReadGpuName() {}
void CBrenvaltoDlg::CreatePanels() {}
void CBrenvaltoDlg::PrepareMemberDialogs() {}
void CBrenvaltoDlg::ReadBiosSwitchState() {}
void CBrenvaltoDlg::StartGpuPolling() {}
void CBrenvaltoDlg::StartRemoteControl() {}
void CBrenvaltoDlg::RunFanTimer() {}
void CBrenvaltoDlg::StepTemperatureGauge() {}
void CBrenvaltoDlg::StepClockGauge() {}
void CBrenvaltoDlg::ReadFanCoolersLimits() {}
void CBrenvaltoDlg::ApplyStartupOverclock() {}
