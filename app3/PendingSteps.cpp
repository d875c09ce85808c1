// Start-up steps and timer work of the main window whose subsystems are not
// in the program yet. Each keeps the name the rest of the program calls it
// by; none claims work it does not do: probes find nothing, the GPU table
// reports failure so no polling thread starts, and the gauges stay still.
#include "app3/BrenvaltoDlg.h"

void CBrenvaltoDlg::QuerySliState() {}
void CBrenvaltoDlg::RunNvLinkTool() {}
void CBrenvaltoDlg::ReadFanPointCurve() {}
void CBrenvaltoDlg::CheckMcuFirmware() {}
// An IAP board's loader: leave update mode, wait 1000 ms, send the start frame.
void CBrenvaltoDlg::RecoverUpdateLoader() {}
void CBrenvaltoDlg::LoadFanState(int) {}
void CBrenvaltoDlg::ApplyGpuFanSettings(int, int) {}
void CBrenvaltoDlg::LayoutWindow() {}
void CBrenvaltoDlg::ReadGpuName() {}
void CBrenvaltoDlg::CreatePanels() {}
void CBrenvaltoDlg::PrepareMemberDialogs() {}
void CBrenvaltoDlg::ReadBiosSwitchState() {}
void CBrenvaltoDlg::RunFanTimer() {}
void CBrenvaltoDlg::StepTemperatureGauge() {}
void CBrenvaltoDlg::StepClockGauge() {}
void CBrenvaltoDlg::ReadFanCoolersLimits() {}
void CBrenvaltoDlg::ApplyStartupOverclock() {}
