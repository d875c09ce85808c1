// The monitor page as side dialog 1 of the main window: made with its
// window on the first press of Monitor, then only opened again; the GPU
// switch hands it the new card.
#include "framework/WinHeaders.h"
#include "app2/BrenvaltoDlg.h"
#include "app2/MonitorDlg.h"
#include "res2/monitor2_ids.h"

namespace brv2 {

void CBrenvaltoDlg::PrepareMonitorDialog()
{
    if (!MonitorDlg) {
        MonitorDlg = new CMonitorDlg(this);
        AdoptSideDialog(kMonitorSide, MonitorDlg);
    }
    MonitorDlg->Device = &Device;
}

void CBrenvaltoDlg::OnShowMonitor()
{
    PrepareMonitorDialog();
    if (!MonitorDlg->m_hWnd) {
        // The card's values when the window is first made; a GPU switch
        // hands it the next card's.
        MonitorDlg->MemoryMultiplier = MemClockFactor;
        MonitorDlg->PercentVoltage = VoltagePercent;
    }
    OpenSideDialog(kMonitorSide);
}

void CBrenvaltoDlg::RefreshMonitorPage()
{
    if (MonitorDlg) MonitorDlg->RefreshForCurrentGpu(VoltagePercent);
}

}  // namespace brv2
