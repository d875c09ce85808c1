/*
 * Turns mode, colour, brightness and switch values into 4-byte commands and writes them one at a
 * time to register 0x00. The builders check their values before they fill out, so a false result
 * leaves the caller's command untouched. Stored keys and status bytes become LedASettings, where
 * 255 marks an unknown value; it fails each range check here, so a builder that checks that value
 * refuses it.
 */
#include "lighting3/LedAProtocol.h"

namespace {

constexpr uint8_t kModeOpcode = 0xF0; // F0 + mode for modes 0 to 3
constexpr uint8_t kZonesOpcode = 0xF7;
constexpr uint8_t kDefaultsOpcode = 0xF8;
constexpr uint8_t kFixedBrightness = 0x07; // the fourth byte of F1 and F2

bool InRange(int value, int max) { return value >= 0 && value <= max; }

} // namespace

uint8_t LedASettingByte(int value, int max)
{
    return InRange(value, max) ? static_cast<uint8_t>(value) : kLedAUnknown;
}

LedASettings LedASettingsFromKeys(const int32_t* six)
{
    return {LedASettingByte(six[0], LedACycle),      LedASettingByte(six[1], kLedAColourCount - 1),
            LedASettingByte(six[2], kLedAColourCount - 1), LedASettingByte(six[3], kLedAMaxLevel),
            LedASettingByte(six[4], 1),              LedASettingByte(six[5], 1)};
}

void LedATakeStatus(const uint8_t* status, LedASettings& settings)
{
    // The bytes are taken unchecked; one out of range is caught later, when a command is built
    // from it.
    settings.Mode = status[LedAStatusMode];
    settings.LogoColour = status[LedAStatusLogoColour];
    settings.ArmorColour = status[LedAStatusArmorColour];
    settings.LogoSwitch = status[LedAStatusLogoSwitch];
    settings.ArmorSwitch = status[LedAStatusArmorSwitch];
    if (status[LedAStatusZoneType] == 0)
        settings = {kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown, kLedAUnknown};
}

bool LedAModeCommand(int mode, int logoColour, int armorColour, uint8_t brightnessByte, LedCommand& out)
{
    if (!InRange(mode, LedACycle))
        return false;
    // Cycle returns before the colour checks, so unknown colours do not stop it.
    if (mode == LedACycle) {
        out = {{static_cast<uint8_t>(kModeOpcode + mode), 0, 0, 0}};
        return true;
    }
    if (!InRange(logoColour, kLedAColourCount - 1) || !InRange(armorColour, kLedAColourCount - 1))
        return false;
    const uint8_t fourth = mode == LedAStatic ? brightnessByte : kFixedBrightness;
    out = {{static_cast<uint8_t>(kModeOpcode + mode), static_cast<uint8_t>(logoColour),
            static_cast<uint8_t>(armorColour), fourth}};
    return true;
}

bool LedAModeCommandWithLevel(int mode, int logoColour, int armorColour, int level, LedCommand& out)
{
    if (mode == LedAStatic && !InRange(level, kLedAMaxLevel))
        return false;
    // Level 5 becomes 0xA0. The 0 for a bad level never reaches the controller: Static was refused
    // above, and the other modes do not use this byte.
    const uint8_t brightness = InRange(level, kLedAMaxLevel) ? static_cast<uint8_t>(level << 5) : 0;
    return LedAModeCommand(mode, logoColour, armorColour, brightness, out);
}

bool LedAZonesCommand(int logoSwitch, int armorSwitch, LedCommand& out)
{
    if (!InRange(logoSwitch, 1) || !InRange(armorSwitch, 1))
        return false;
    out = {{kZonesOpcode, static_cast<uint8_t>(logoSwitch), static_cast<uint8_t>(armorSwitch), 0}};
    return true;
}

LedCommand LedADefaultsCommand() { return {{kDefaultsOpcode, 0, 0, 0}}; }

void SendLedACommand(I2cBus& bus, int gpu, const LedCommand& command, uint32_t pauseMs)
{
    bus.Write(gpu, LedController, 0x00, 1, command.Bytes, sizeof command.Bytes);
    if (pauseMs)
        bus.Pause(pauseMs);
}

void SendLedAModeWith(I2cBus& bus, int gpu, int mode, int logoColour, int armorColour, int level)
{
    // Stays uninitialised when the builder returns false, so it may be sent only after true.
    LedCommand command;
    if (LedAModeCommandWithLevel(mode, logoColour, armorColour, level, command))
        SendLedACommand(bus, gpu, command, kLedAModeWithPauseMs);
}
