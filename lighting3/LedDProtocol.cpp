/*
 * Builds each command as a plain 8-byte value first and passes it to the bus in one register-less
 * write, so the range checks on mode, brightness and colour finish before anything is sent.
 * Reading the state is a separate path that shares nothing with the commands.
 */
#include "lighting3/LedDProtocol.h"

#include <cstring>

namespace {

constexpr uint8_t kPrefix = 0xA0;
constexpr uint8_t kModeSuffix = 0x04;

} // namespace

bool LedDModeCommand(int mode, uint8_t red, uint8_t green, uint8_t blue, int brightness, LedDCommand& out)
{
    if (mode < LedDStatic || mode > LedDCycle || brightness < 0 || brightness > kLedDMaxBrightness)
        return false;
    out = {{kPrefix, LedDSetMode, uint8_t(mode), red, green, blue, uint8_t(brightness), kModeSuffix}};
    return true;
}

LedDCommand LedDSwitchCommand(uint8_t kind, uint8_t value) { return {{kPrefix, kind, value, 0, 0, 0, 0, 0}}; }

void SendLedDCommand(I2cBus& bus, int gpu, const LedDCommand& command)
{
    bus.Write(gpu, Mcu, 0, 0, command.Bytes, sizeof command.Bytes);
}

void ReadLedDState(I2cBus& bus, int gpu, uint8_t state[kLedDStateSize])
{
    memset(state, kLedDNoState, kLedDStateSize);
    // A failed transfer may have left part of an answer: none is valid.
    if (bus.Read(gpu, Mcu, 0xA0, 1, state, kLedDStateSize) != 0)
        memset(state, kLedDNoState, kLedDStateSize);
}

void SendLedDSwitchFromRemote(I2cBus& bus, int gpu, bool on)
{
    SendLedDCommand(bus, gpu, LedDSwitchCommand(LedDSwitch, on ? 1 : 0));
}

bool SendLedDColourFromRemote(I2cBus& bus, int gpu, int mode, uint32_t rgb)
{
    LedDCommand colour;
    // The range check comes before the split, so each cast only drops the channels above its own:
    // 0x12AB34 gives 12, AB and 34. On failure colour is left unset and must not be sent.
    if (rgb > 0xFFFFFF || !LedDModeCommand(mode, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0, colour))
        return false;
    SendLedDCommand(bus, gpu, colour);
    return true;
}
