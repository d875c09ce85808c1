// The main window's lighting-controller probes: which controller the current
// GPU carries and what its page starts from, and the kind of each GPU for the
// remote-control protocol.
#include <cstring>

#include "app3/BrenvaltoDlg.h"
#include "lighting3/ControllerProbe.h"

static_assert(sizeof(CBrenvaltoDlg::LedAStatus) == kLedAStatusSize, "status block");
static_assert(sizeof(CBrenvaltoDlg::ControllerIdBlock) == kControllerIdBlockSize, "controller block");
static_assert(sizeof(CBrenvaltoDlg::LedCStateBlock) == kLedCStateBlockSize, "state block");

void CBrenvaltoDlg::ProbeLightingController()
{
    LightingProbeState state;
    state.Kind = CurrentLightingKind;
    state.LayoutType = LedELayout;
    state.SubVariant = LedESubVariant;
    state.LedDVariant = LedDVariant;
    state.RynVariant = RynVariant;
    memcpy(state.LedAStatus, LedAStatus, sizeof LedAStatus);
    memcpy(state.ControllerIdBlock, ControllerIdBlock, sizeof ControllerIdBlock);
    memcpy(state.LedCStateBlock, LedCStateBlock, sizeof LedCStateBlock);

    DeviceI2cBus bus(&Device);
    ProbeOutcome outcome = ProbeCurrentController(bus, state, McuBoard, IapBoard);

    CurrentLightingKind = state.Kind;
    LedELayout = state.LayoutType;
    LedESubVariant = state.SubVariant;
    LedDVariant = state.LedDVariant;
    RynVariant = state.RynVariant;
    memcpy(LedAStatus, state.LedAStatus, sizeof LedAStatus);
    memcpy(ControllerIdBlock, state.ControllerIdBlock, sizeof ControllerIdBlock);
    memcpy(LedCStateBlock, state.LedCStateBlock, sizeof LedCStateBlock);
    LedCStateRead = state.LedCStateRead;
    McuFirmwareRunning = outcome.FirmwareRuns;

    if (outcome.HideBiosControls)
        ShowBiosControls(false);
    switch (outcome.FollowUp) {
    case ProbeFollowUp::None:
        break;
    case ProbeFollowUp::CheckFirmware:
        CheckMcuFirmware();
        break;
    case ProbeFollowUp::CheckFirmwareThenBiosSwitch:
        CheckMcuFirmware();
        // The check may have started an update that ends the window.
        if (!IsEnding()) {
            ShowBiosControls(true);
            ReadBiosSwitchState();
        }
        break;
    case ProbeFollowUp::RecoverLoader:
        RecoverUpdateLoader();
        break;
    }
    // Only a board that answered with a dual-BIOS code keeps the controls
    // and its state; the previous card's must not act on this one.
    if (outcome.FollowUp != ProbeFollowUp::CheckFirmwareThenBiosSwitch)
        ForgetBiosSwitch();
}

int CBrenvaltoDlg::ProbeLightingKind(int gpu)
{
    DeviceI2cBus bus(&Device);
    return ProbeGpuLightingKind(bus, gpu);
}

void CBrenvaltoDlg::QueryRynController()
{
    DeviceI2cBus bus(&Device);
    QueryRynVariant(bus, RynVariant);
}
