// The main window's side of the remote lighting commands: the readers that
// fetch a controller's state into a reply, and the setters that drive a
// GPU's controller and, for the shown GPU, its lighting page. The handlers
// (RemoteLightingHandlers.cpp) check every value and the GPU's kind first
// and call these under DialogLock.
#include <cstddef>
#include <cstring>

#include "app3/BrenvaltoDlg.h"
#include "app3/LedADlg.h"
#include "app3/LedCDlg.h"
#include "app3/LedDDlg.h"
#include "app3/LedEDlg.h"
#include "app3/remote/RemoteProtocol.h"
#include "lighting3/ControllerProbe.h"
#include "lighting3/LedCProtocol.h"
#include "lighting3/LedDProtocol.h"
#include "lighting3/LedEProtocol.h"

namespace {

// The remote readers ask the generation-A controller with FF bytes.
constexpr uint8_t kLedAReaderFill = 0xFF;
constexpr int kLedEReadZones = 5;
constexpr uint32_t kLedEZoneReplySize = 32;

uint32_t Rgb(const uint8_t* bytes) { return uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2]; }

void SplitRgb(uint32_t rgb, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    red = uint8_t(rgb >> 16);
    green = uint8_t(rgb >> 8);
    blue = uint8_t(rgb);
}

// One zone slot of the framed reply: its effect byte (the sub-value follows
// it), its colour by variant (-1: none) and its four reply fields.
struct FramedSlot {
    size_t effect;
    int colourVariant0, colourVariant1, colourOther;
    size_t mode, index, level, colour;
};

const FramedSlot kFramedSlots[6] = {
    {kLedCEffect[0], 15, 0, -1, 28, 32, 36, 100},
    {kLedCEffect[1], 0, 0, 0, 40, 44, 48, 104},
    {kLedCEffect[2], 50, 50, 50, 52, 56, 60, 108},
    {kLedCActiveSection + kLedCEffect[0], 207, 192, -1, 64, 68, 72, 112},
    {kLedCActiveSection + kLedCEffect[1], 192, 192, 192, 76, 80, 84, 116},
    {kLedCActiveSection + kLedCEffect[2], 242, 242, 242, 88, 92, 96, 120},
};

bool KnownFramedLayout(const uint8_t* block)
{
    static const uint16_t kLayouts[3][3] = {{120, 903, 1024}, {1023, 0, 1024}, {1, 0, 0}};
    for (const auto& words : kLayouts)
        if (LedCWordOf(block, 0) == words[0] && LedCWordOf(block, 1) == words[1] && LedCWordOf(block, 2) == words[2])
            return true;
    return false;
}

} // namespace

// ---- readers

void CBrenvaltoDlg::GetCorvela1Value(int gpu, RemoteMessage& reply)
{
    DeviceI2cBus bus(&Device);
    uint8_t status[kLedAStatusSize];
    ReadLedAStatus(bus, gpu, kLedAReaderFill, status, 0);
    if (!IsLedAStatus(status))
        return;
    reply.Put(16, 1);
    reply.Put(20, status[LedAStatusMode]);
    reply.Put(24, status[LedAStatusLogoColour]);
    reply.Put(28, status[LedAStatusArmorColour]);
    reply.Put(32, status[LedAStatusBrightness] >> 5);
    reply.Put(36, status[LedAStatusLogoSwitch] == 0 ? 1 : 0);
    reply.Put(40, status[LedAStatusArmorSwitch] == 0 ? 1 : 0);
}

bool CBrenvaltoDlg::GetCorvela2Value(int gpu, RemoteMessage* reply, uint8_t* fanStop, uint8_t* lightingOn)
{
    DeviceI2cBus bus(&Device);
    uint8_t status[kLedAStatusSize];
    ReadLedAStatus(bus, gpu, kLedAReaderFill, status, 0);
    // A generation-A controller answers at the same address.
    if (IsLedAStatus(status))
        return false;
    uint8_t variant = kLedCUnknown;
    QueryRynVariant(bus, variant, gpu);
    uint8_t block[kLedCBlockSize];
    if (!ReadLedCState(bus, gpu, block, false))
        return false;
    if (fanStop)
        *fanStop = block[kLedCFanStopByte];
    if (reply)
        FillCorvela2Reply(block, variant, *reply);
    if (lightingOn)
        *lightingOn = block[kLedCLightingOn];
    return true;
}

void CBrenvaltoDlg::FillCorvela2Reply(const uint8_t* block, uint8_t variant, RemoteMessage& reply)
{
    if (!KnownFramedLayout(block))
        return;
    reply.Put(20, block[kLedCLightingOn]);
    for (const FramedSlot& slot : kFramedSlots) {
        reply.Put(slot.mode, LedCModeFromEffect(block[slot.effect], block[slot.effect + 1]));
        const int at = variant == 0 ? slot.colourVariant0 : variant == 1 ? slot.colourVariant1 : slot.colourOther;
        // A slot without colour bytes counts as black: no preset.
        uint8_t red = 0, green = 0, blue = 0;
        if (at >= 0) {
            red = block[at], green = block[at + 1], blue = block[at + 2];
            reply.Put(slot.colour, Rgb(block + at));
        }
        uint8_t index = 7, level = 7;
        MatchLedCPreset(red, green, blue, index, level);
        reply.Put(slot.index, index);
        reply.Put(slot.level, level);
    }
}

void CBrenvaltoDlg::GetCorvela3Value(int gpu, RemoteMessage& reply)
{
    // A buffer of its own: the window's block is the current GPU's.
    DeviceI2cBus bus(&Device);
    uint8_t state[kLedDStateSize];
    ReadLedDState(bus, gpu, state);
    if (state[LedDStateMode] == kLedDNoState || state[28] != 1)
        return;
    reply.Put(24, state[LedDStateMode]);
    reply.Put(20, state[LedDStateOn]);
    reply.Put(28, Rgb(state + LedDStateRed));
}

void CBrenvaltoDlg::GetCorvela4Value(int gpu, RemoteMessage& reply)
{
    DeviceI2cBus bus(&Device);
    for (int zone = 0; zone < kLedEReadZones; ++zone) {
        const uint8_t query[8] = {0xA0, 0xF0, 0, 0, 0, 0, uint8_t(zone), 0};
        uint8_t z[kLedEZoneReplySize] = {};
        bus.Write(gpu, Mcu, 0, 0, query, sizeof query);
        // A zone that does not answer reads as zeros, not as the zone before.
        if (bus.Read(gpu, Mcu, 0xA0, 1, z, sizeof z) != 0)
            memset(z, 0, sizeof z);
        const size_t b = 28 + 48 * size_t(zone);
        reply.Put(b, z[offsetof(LedEFrame, Effect)]);
        reply.Put(b + 4, Rgb(z + offsetof(LedEFrame, Red)));
        reply.Put(b + 8, z[offsetof(LedEFrame, Speed)]);
        reply.Put(b + 12, z[offsetof(LedEFrame, Brightness)]);
        reply.Put(b + 16, z[offsetof(LedEFrame, Direction)]);
        reply.Put(b + 20, z[offsetof(LedEFrame, ColourIndex)]);
        if (zone == 0) {
            reply.Put(20, z[offsetof(LedEFrame, On)]);
            reply.Put(24, z[offsetof(LedEFrame, Sync)]);
        }
    }
}

// ---- setters

void CBrenvaltoDlg::SetCorvela1Value(int gpu, int mode, int logoColour, int armorColour, int level, int logoLit,
                                     int armorLit)
{
    if (gpu == CurrentGpu) {
        LedA.Mode = uint8_t(mode);
        LedA.LogoColour = uint8_t(logoColour);
        LedA.ArmorColour = uint8_t(armorColour);
        LedA.Bright = uint8_t(level);
    }
    LedASendModeWith(mode, gpu, logoColour, armorColour, level);
    // The switches are the page's only: a separate command sends them.
    if (gpu == CurrentGpu) {
        LedA.LogoSwitch = logoLit ? 0 : 1;
        LedA.ArmorSwitch = armorLit ? 0 : 1;
        LedAShowSettings();
    }
}

void CBrenvaltoDlg::SetCorvelaSwitch(int gpu, int logoLit, int armorLit)
{
    const uint8_t logo = logoLit ? 0 : 1, armor = armorLit ? 0 : 1;
    if (gpu == CurrentGpu) {
        LedA.LogoSwitch = logo;
        LedA.ArmorSwitch = armor;
        LedAShowSettings();
    }
    DeviceI2cBus bus(&Device);
    LedCommand zones;
    if (LedAZonesCommand(logo, armor, zones))
        SendLedACommand(bus, gpu, zones, kLedAModeWithPauseMs);
}

void CBrenvaltoDlg::Corvela2OnOff(int gpu, bool on)
{
    if (!LedCDlg)
        return;
    if (gpu == CurrentGpu)
        LedCDlg->SetLightingOn(on);
    else
        LedCDlg->SendOnOff(on, gpu);
}

void CBrenvaltoDlg::SetCorvela2Value(int gpu, int state, int zone, int mode, int colourIndex, int level, bool on,
                                     uint32_t rgb)
{
    if (!LedCDlg)
        return;
    uint8_t red, green, blue;
    SplitRgb(rgb, red, green, blue);
    if (gpu == CurrentGpu)
        LedCDlg->SetZoneFromRemote(state, zone, mode, colourIndex, level, on, red, green, blue);
    LedCDlg->SendZoneFromRemote(state, zone, mode, colourIndex, level, on ? 1 : 0, gpu, red, green, blue);
}

void CBrenvaltoDlg::SetFanStopLight(int gpu, bool indicator)
{
    if (LedCDlg)
        LedCDlg->SendFanStopFromRemote(gpu, indicator);
}

void CBrenvaltoDlg::SetCorvela3Value(int gpu, bool on, int mode, uint32_t rgb)
{
    if (!LedDDlg)
        return;
    if (gpu == CurrentGpu)
        LedDDlg->SetStateFromRemote(rgb, on ? 1 : 0, mode);
    LedDDlg->SendSwitchFromRemote(gpu, on);
}

void CBrenvaltoDlg::SendCorvela3Colour(int gpu, int mode, uint32_t rgb)
{
    if (LedDDlg)
        LedDDlg->SendColourFromRemote(gpu, mode, rgb);
}

void CBrenvaltoDlg::SetCorvela4Value(int gpu, int on, int state, int zone, int effect, uint32_t rgb, int speed,
                                     int brightness, int direction, int colourIndex, int sync)
{
    const LedEFrame frame =
        LedERemoteFrame(zone, rgb, on, state, effect, speed, brightness, direction, colourIndex, sync);
    CLedEDlg* page = LedEDlg && LedEDlg->m_hWnd ? LedEDlg : nullptr;
    if (page && gpu == CurrentGpu) {
        // The controller now keeps the frame's setting for that state and
        // zone: so does the page's table, from which the page loads zones.
        LedEZoneSetting& kept = page->Table.Zones[frame.State][frame.Zone];
        memcpy(&kept.Effect, &frame.Effect, offsetof(LedEZoneSetting, Option));
        memcpy(&kept.Option, &frame.Option, sizeof kept - offsetof(LedEZoneSetting, Option));
        const bool shownState = (frame.State == 1) == (page->ShowingIdle == 0);
        if (shownState)
            page->SetStateFromRemote(rgb, zone, on, effect, frame.Direction, colourIndex, sync);
    }
    // The page's own link exists only with its window; the frame is the same.
    DeviceI2cBus bus(&Device);
    LedELink link(bus);
    link.SendFromRemote(gpu, zone, rgb, on, state, effect, speed, brightness, direction, colourIndex, sync);
}
