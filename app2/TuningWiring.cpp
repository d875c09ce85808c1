// The main window's side of the tuning panel: made at start-up, its start-up
// overclock, and what a GPU switch gives it.
#include "app2/AdvanceDlg.h"
#include "app2/BrenvaltoDlg.h"

namespace brv2 {

void CBrenvaltoDlg::CreateTuningPanel()
{
    auto* panel = new CAdvanceDlg(this);
    AdoptPage(kTuningPage, panel);
    AdvanceDlg = panel;
    panel->SetReadPath(VoltagePercent);
    panel->SetConfigPaths(ConfigFile, ProgramFolder);
    panel->Device = &Device;
    panel->ReadDeviceValues();
    panel->InitSliders();
    panel->InitButtonIcons();
    panel->SetKeyFileModel(KeyFileModel);
    panel->MoveWindow(PanelRect);
    panel->ShowWindow(SW_SHOW);
}

void CBrenvaltoDlg::ApplyStartupOverclock()
{
    if (AdvanceDlg)
        AdvanceDlg->ApplyStartupOverclock();
}

void CBrenvaltoDlg::RefreshTuningPanel()
{
    if (!AdvanceDlg)
        return;
    AdvanceDlg->SetReadPath(VoltagePercent);
    // The key-file buttons are the new card's too.
    AdvanceDlg->SetKeyFileModel(KeyFileModel);
    AdvanceDlg->ReadDeviceValues();
    // A card that carries an over-voltage unlocks the voltage row.
    AdvanceDlg->UpdateVoltageLock();
}

}  // namespace brv2
