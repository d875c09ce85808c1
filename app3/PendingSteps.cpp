// Start-up steps and timer work of the main window whose subsystems are not
// in the program yet. Each keeps the name the rest of the program calls it
// by; none claims work it does not do: probes find nothing, the GPU table
// reports failure so no polling thread starts, and the gauges stay still.
#include "app3/BrenvaltoDlg.h"

void CBrenvaltoDlg::CheckMcuFirmware() {}
// An IAP board's loader: leave update mode, wait 1000 ms, send the start frame.
void CBrenvaltoDlg::RecoverUpdateLoader() {}
// Apply and Default of the generation-C and D pages.
void CBrenvaltoDlg::LedCApplyCurrentZone() {}
void CBrenvaltoDlg::LedCResetDefaults() {}
void CBrenvaltoDlg::LedDApply() {}
void CBrenvaltoDlg::LedDDefault() {}
// The generation-C and D pages: created hidden at start-up, shown in the
// panel rectangle or hidden, and brought to the current GPU after a switch
// (created when missing).
void CBrenvaltoDlg::CreateLedCPage() {}
void CBrenvaltoDlg::CreateLedDPage() {}
void CBrenvaltoDlg::ShowLedCPage(bool) {}
void CBrenvaltoDlg::ShowLedDPage(bool) {}
void CBrenvaltoDlg::RefreshLedCPage() {}
void CBrenvaltoDlg::RefreshLedDPage() {}
// The controller firmware check of a GPU switch; non-zero: an update
// board, whose controller is not probed. None is recognised yet.
int CBrenvaltoDlg::CheckIapBoard() { return 0; }
void CBrenvaltoDlg::ReadBiosSwitchState() {}
