// The generation-A lighting controller at 0x90: one 4-byte command at a time
// to register 0x00, and the 10-byte status it reports there. Two zones, Logo
// and Armor, four modes and seven preset colours. Every road that sends a
// command (the page, a profile, the start-up restore, a remote request)
// builds it here, so a value out of range is never sent.
#pragma once
#include <cstdint>

#include "lighting3/I2cBus.h"

enum LedAMode : uint8_t {
    LedAStatic = 0, // F0
    LedABreath = 1, // F1
    LedAStrobe = 2, // F2
    LedACycle = 3,  // F3
};

enum LedAColour : uint8_t {
    LedARed = 0,
    LedAYellow = 1,
    LedAGreen = 2,
    LedACyan = 3,
    LedABlue = 4,
    LedAPurple = 5,
    LedAWhite = 6,
};

constexpr int kLedAColourCount = 7;
constexpr int kLedAMaxLevel = 7;
constexpr uint8_t kLedAUnknown = 255;

// Bytes of the status block.
enum LedAStatusByte {
    LedAStatusZoneType = 0, // 1 Logo only, 2 Logo and Armor; anything else: no zones
    LedAStatusMode = 1,
    LedAStatusLogoColour = 2,
    LedAStatusArmorColour = 3,
    LedAStatusBrightness = 4, // level in bits 7 to 5
    LedAStatusLogoSwitch = 5,
    LedAStatusArmorSwitch = 6,
};

// The six setting bytes, in the order of the configuration keys "LedMode",
// "LedRgb0", "LedRgb1", "LedBright", "LedLogo", "LedArmor".
struct LedASettings {
    uint8_t Mode;
    uint8_t LogoColour;
    uint8_t ArmorColour;
    uint8_t Bright;     // level 0-7, not shifted
    uint8_t LogoSwitch; // 0 lit, 1 dark
    uint8_t ArmorSwitch;
};

struct LedCommand {
    uint8_t Bytes[4];
};

// The pauses after each kind of write.
constexpr uint32_t kLedAZonesPauseMs = 300;
constexpr uint32_t kLedAModePauseMs = 500;
constexpr uint32_t kLedADefaultsPauseMs = 500;
constexpr uint32_t kLedAModeWithPauseMs = 30;

// A stored value as a setting byte: itself when it is 0 to max, else
// kLedAUnknown, which no command sends.
uint8_t LedASettingByte(int value, int max);
// The six values of the configuration keys, each brought to its range
// (mode 0-3, colours 0-6, level 0-7, switches 0-1) or kLedAUnknown.
LedASettings LedASettingsFromKeys(const int32_t* six);

// The mode, colours and switch bytes of a status into settings; on zone type
// 0 all six bytes, the level too, become kLedAUnknown. The level itself is
// left to the caller.
void LedATakeStatus(const uint8_t* status, LedASettings& settings);

// The mode command: F0 logo armor brightness, F1/F2 logo armor 07, F3 00 00
// 00. False (nothing to send) for a mode outside 0-3 or, for F0-F2, a
// colour outside 0-6.
bool LedAModeCommand(int mode, int logoColour, int armorColour, uint8_t brightnessByte, LedCommand& out);
// The same with the brightness as a level, sent as level << 5; F0 also
// needs the level to be 0-7.
bool LedAModeCommandWithLevel(int mode, int logoColour, int armorColour, int level, LedCommand& out);
// F7 logo armor 00; false unless both switch bytes are 0 or 1.
bool LedAZonesCommand(int logoSwitch, int armorSwitch, LedCommand& out);
// F8 00 00 00: the controller's own defaults.
LedCommand LedADefaultsCommand();

// One command to GPU gpu (-1 the current one), then the pause (0: none).
void SendLedACommand(I2cBus& bus, int gpu, const LedCommand& command, uint32_t pauseMs);
// One mode command with its level to GPU gpu and its 30 ms; nothing when
// a value is out of range.
void SendLedAModeWith(I2cBus& bus, int gpu, int mode, int logoColour, int armorColour, int level);
