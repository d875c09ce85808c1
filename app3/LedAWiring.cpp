// The main window's side of the lighting pages in the panel rectangle: the
// generation-A page made at start-up, shown by the lighting button, brought
// to the current GPU by the GPU switch, and reached by Apply, Default,
// timer 5 and the profiles. The generation-C and D pages have their calls
// beside it.
#include "app3/BrenvaltoDlg.h"
#include "app3/LedADlg.h"
#include "lighting3/I2cBus.h"

void CBrenvaltoDlg::CreateLightingPages()
{
    LedADlg = new CLedADlg(this, LedA);
    LedADlg->Device = &Device;
    LedADlg->SetConfigPath(ConfigFile);
    LedADlg->DefaultSet = LedAVariant;
    LedADlg->LoadState(LedAStatus);
    LedADlg->MoveWindow(m_panelRect);
    LedADlg->ShowWindow(SW_HIDE);
    CreateLedCPage();
    CreateLedDPage();
}

void CBrenvaltoDlg::ShowLightingPage(int kind)
{
    if (LedADlg && LedADlg->m_hWnd) {
        if (kind == 1)
            LedADlg->MoveWindow(m_panelRect);
        LedADlg->ShowWindow(kind == 1 ? SW_SHOW : SW_HIDE);
    }
    ShowLedCPage(kind == 2);
    ShowLedDPage(kind == 3);
}

void CBrenvaltoDlg::RefreshLightingPage(int kind)
{
    switch (kind) {
    case 1:
        if (LedADlg && LedADlg->m_hWnd)
            LedADlg->LoadState(LedAStatus);
        break;
    case 2:
        RefreshLedCPage();
        break;
    case 3:
        RefreshLedDPage();
        break;
    }
}

void CBrenvaltoDlg::LedASendMode()
{
    if (LedADlg)
        LedADlg->SendMode();
}

void CBrenvaltoDlg::LedAResetDefaults()
{
    if (LedADlg)
        LedADlg->ResetDefaults();
}

// A profile or the start section belongs to every card, but only a
// generation-A controller takes these commands: another kind's controller
// at 0x90 (the framed one) must not get them.
void CBrenvaltoDlg::LedASendAll()
{
    if (LedADlg && CurrentLightingKind == 1)
        LedADlg->SendAll();
}

void CBrenvaltoDlg::RestoreLightingFromConfig()
{
    if (LedADlg && CurrentLightingKind == 1)
        LedADlg->RestoreFromConfig();
}

void CBrenvaltoDlg::LedASendModeWith(int mode, int gpu, int logoColour, int armorColour, int level)
{
    DeviceI2cBus bus(&Device);
    SendLedAModeWith(bus, gpu, mode, logoColour, armorColour, level);
}

void CBrenvaltoDlg::LedASendProfile(int gpu, const int32_t* six)
{
    DeviceI2cBus bus(&Device);
    LedCommand zones;
    if (LedAZonesCommand(six[4], six[5], zones))
        SendLedACommand(bus, gpu, zones, kLedAModeWithPauseMs);
    LedASendModeWith(six[0], gpu, six[1], six[2], six[3]);
}

void CBrenvaltoDlg::LedAShowSettings()
{
    if (!LedADlg || !LedADlg->m_hWnd)
        return;
    LedADlg->TakeSwitchBytes();
    LedADlg->ShowZones();
}
