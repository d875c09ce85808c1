// The monitor page as side dialog 1 of the main window: made with its
// window on the first press of Monitor, then only opened again; the GPU
// switch hands it the new card.
#include "framework/WinHeaders.h"
#include "app2/BrenvaltoDlg.h"
#include "app2/MonitorDlg.h"
#include "res2/monitor2_ids.h"

namespace brv2 {

void CBrenvaltoDlg::OnShowMonitor()
{
    if (!MonitorDlg) {
        MonitorDlg = new CMonitorDlg;
        AdoptSideDialog(kMonitorSide, MonitorDlg);
    }
    if (!MonitorDlg->m_hWnd) {
        MonitorDlg->MainWindow = this;
        MonitorDlg->Device = &Device;
        MonitorDlg->MemoryMultiplier = MemClockFactor;
        MonitorDlg->PercentVoltage = VoltagePercent;
        MonitorDlg->Transparence = Transparence;
        MonitorDlg->TransPercent = TransPercent;
        // Hidden, owned by the main window.
        if (!MonitorDlg->Create(IDD2_MONITOR, this)) return;
    }
    OpenSideDialog(kMonitorSide);
}

void CBrenvaltoDlg::RefreshMonitorPage()
{
    if (MonitorDlg) MonitorDlg->RefreshForCurrentGpu(VoltagePercent);
}

}  // namespace brv2
