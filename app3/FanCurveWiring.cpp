// The main window's side of the fan-curve window: made at start-up with the
// shown fan's curves, its window created and shown by the curve button, and
// an existing window kept on the curve the fan control holds.
#include "app3/BrenvaltoDlg.h"
#include "app3/FanAdvDlg.h"
#include "res3/fanadv_ids.h"

namespace {

// 0 or 1: the fan the window edits (fan 1 on the cooler-levels interface).
int ShownFanIndex(const CBrenvaltoDlg& main) { return main.FanInterface == 1 && main.ShownFan == 2 ? 1 : 0; }

bool WindowExists(const CFanAdvDlg* window) { return window && window->m_hWnd; }

}  // namespace

void CBrenvaltoDlg::CreateFanCurveWindow()
{
    if (!FanAdvDlg)
        FanAdvDlg = new CFanAdvDlg(this);
    HandFanCurveToWindow(ShownFanIndex(*this));
}

void CBrenvaltoDlg::HandFanCurveToWindow(int fan)
{
    if (!FanAdvDlg || fan < 0 || fan > 1)
        return;
    // A step editor takes the fan's step curve: point-curve pixels would be
    // stored as rows by its next Apply.
    FanAdvDlg->SetInitialPoints(WorkingCurve[fan], PointCurvePoints[fan], &Device, PointCurve);
    FanAdvDlg->ShowInitialPoints();
}

void CBrenvaltoDlg::ShowFanCurveWindow()
{
    if (!FanAdvDlg)
        CreateFanCurveWindow();
    if (!FanAdvDlg->m_hWnd) {
        // The shown fan may have changed since start-up.
        HandFanCurveToWindow(ShownFanIndex(*this));
        if (!FanAdvDlg->Create(IDD_FANADV_DIALOG, this))
            return;
    }
    RECT r = {};
    GetWindowRect(&r);
    FanAdvDlg->SetWindowPos(nullptr, r.left + 150, r.top + 100, 345, 315, SWP_NOZORDER | SWP_NOACTIVATE);
    FanAdvDlg->ShowWindow(SW_SHOW);
}

void CBrenvaltoDlg::RefreshFanCurveEditor()
{
    const ::GpuFanSettings& stored = GpuFanSettings[CurrentGpu >= 0 && CurrentGpu < kFanSettingsGpus ? CurrentGpu : 0];
    const int mode = ShownFanIndex(*this) == 1 ? stored.Fan2Mode : stored.Fan1Mode;
    if (PointCurve && mode == 2 && WindowExists(FanAdvDlg))
        HandFanCurveToWindow(ShownFanIndex(*this));
}
