// Start-up steps and timer work of the main window whose subsystems are not
// in the program yet. Each keeps the name the rest of the program calls it
// by; none claims work it does not do: probes find nothing, the GPU table
// reports failure so no polling thread starts, and the gauges stay still.
#include "app3/BrenvaltoDlg.h"

void CBrenvaltoDlg::CheckMcuFirmware() {}
// An IAP board's loader: leave update mode, wait 1000 ms, send the start frame.
void CBrenvaltoDlg::RecoverUpdateLoader() {}
void CBrenvaltoDlg::CreateLightingPages() {}
// Apply and Default of the generation-A, C and D pages.
void CBrenvaltoDlg::LedASendMode() {}
void CBrenvaltoDlg::LedAResetDefaults() {}
void CBrenvaltoDlg::LedCApplyCurrentZone() {}
void CBrenvaltoDlg::LedCResetDefaults() {}
void CBrenvaltoDlg::LedDApply() {}
void CBrenvaltoDlg::LedDDefault() {}
// The generation-A page: every setting; one mode command to a GPU; LedA
// taken into its zone flags and looks.
void CBrenvaltoDlg::LedASendAll() {}
void CBrenvaltoDlg::LedASendModeWith(int, int, int, int, int) {}
void CBrenvaltoDlg::LedAShowSettings() {}
// The lighting page of generation A, C or D in the panel rectangle (0: all
// hidden), and its state after a GPU switch (C and D created when missing).
void CBrenvaltoDlg::ShowLightingPage(int) {}
void CBrenvaltoDlg::RefreshLightingPage(int) {}
// The controller firmware check of a GPU switch; non-zero: an update
// board, whose controller is not probed. None is recognised yet.
int CBrenvaltoDlg::CheckIapBoard() { return 0; }
// The more-settings window over the main window; the scanner dialog,
// prepared for a new scan, in the given rectangle.
void CBrenvaltoDlg::OpenMoreSettings() {}
void CBrenvaltoDlg::OpenScanner(const RECT&, const std::u16string&) {}
// The fan-curve window's editor takes the shown fan's point curve when the
// window exists and that fan follows its curve.
void CBrenvaltoDlg::RefreshFanCurveEditor() {}
// Timer 5's generation-A lighting restore from the configuration file.
void CBrenvaltoDlg::RestoreLightingFromConfig() {}
void CBrenvaltoDlg::CreateMoreSettingsWindow() {}
void CBrenvaltoDlg::CreateFanCurveWindow() {}
void CBrenvaltoDlg::CreateScannerDialog() {}
void CBrenvaltoDlg::ReadBiosSwitchState() {}
// The fan-curve window: created, placed and shown, with the shown fan's
// points.
void CBrenvaltoDlg::ShowFanCurveWindow() {}
