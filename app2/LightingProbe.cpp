// The main window's lighting-controller probe: which controller answers at
// 0x90 of the current GPU, and what the pages of that controller start from.
// The transfers, their order and pauses are the ones brenvalto3 makes for
// these two controllers, carried by the edition-2 bus.
#include <cstring>

#include "app2/BrenvaltoDlg.h"
#include "lighting2/Edition2Bus.h"
#include "lighting3/ControllerProbe.h"
#include "lighting3/LedCProtocol.h"

namespace brv2 {

static_assert(kLedStatusSize == int(kLedAStatusSize), "status block");
static_assert(kLedCStateSize == int(kLedCStateBlockSize), "configuration block");

void CBrenvaltoDlg::ProbeLightingController()
{
    NvGpuDevice* device = &Device;
    Edition2I2cBus bus(device);
    bus.Enabled = true;
    AnsweredRynVariant = 255;
    LedCStateRead = false;

    // The simple controller answers its status after two zero commands.
    ReadLedAStatus(bus, -1, 0x00, LedStatus, 300);
    if (IsLedAStatus(LedStatus)) {
        LedControllerKind = kSimpleLedController;
        return;
    }

    LedControllerKind = kNoLedController;
    QueryRynController();
    if (ReadLedCState(bus, -1, LedCStateBlock, true, LightingEdition::Two)) {
        LedControllerKind = kFramedLedController;
        LedCStateRead = true;
    }
}

void CBrenvaltoDlg::QueryRynController()
{
    NvGpuDevice* device = &Device;
    Edition2I2cBus bus(device);
    bus.Enabled = true;
    uint8_t variant = RynVariant;
    if (QueryRynVariant(bus, variant)) {
        RynVariant = variant;
        AnsweredRynVariant = variant;
    }
}

uint8_t FramedControllerState::FanStop() const
{
    // No block read: the indicator is off, not the FF of an empty block.
    return BlockRead ? Block[kLedCFanStopByte] : 0;
}

FramedControllerState CBrenvaltoDlg::FramedHandOver() const
{
    FramedControllerState state;
    state.Variant = AnsweredRynVariant;
    state.BlockRead = LedCStateRead;
    // The block of an earlier card never reaches this card's pages.
    if (LedCStateRead)
        memcpy(state.Block, LedCStateBlock, sizeof state.Block);
    else
        memset(state.Block, 0xFF, sizeof state.Block);
    return state;
}

}  // namespace brv2
