// The generation-D lighting controller at 0x92: 8-byte commands written
// without a register (mode and colour, on/off, its own defaults) and the
// 32-byte state it reports at register 0xA0. No window here: the page and
// the remote handlers build every command through these, so a mode or
// brightness out of range is never sent.
#pragma once
#include <cstddef>
#include <cstdint>

#include "lighting3/I2cBus.h"

enum LedDMode : uint8_t {
    LedDStatic = 0,
    LedDStrobe = 1,
    LedDFlow = 2,
    LedDBreath = 3,
    LedDCycle = 4,
};

constexpr size_t kLedDStateSize = 32;
constexpr size_t kLedDCommandSize = 8;
// Byte 0 of a state that no controller gave.
constexpr uint8_t kLedDNoState = 0xFF;
constexpr uint8_t kLedDMaxBrightness = 100;
constexpr uint32_t kLedDRemotePauseMs = 2000;

// Bytes of the state.
enum LedDStateByte : size_t {
    LedDStateMode = 0,
    LedDStateRed = 1,
    LedDStateGreen = 2,
    LedDStateBlue = 3,
    LedDStateBrightness = 4,
    LedDStateOn = 12,
};

// The second byte of a command.
enum LedDCommandKind : uint8_t {
    LedDSetMode = 0x00, // A0 00 mode R G B brightness 04
    LedDSwitch = 0xFC,  // A0 FC on 00 00 00 00 00
    LedDDefaults = 0xFA, // A0 FA 00 00 00 00 00 00
};

struct LedDCommand {
    uint8_t Bytes[kLedDCommandSize];
};

// A0 00 mode R G B brightness 04; false for a mode above Cycle or a
// brightness above 100.
bool LedDModeCommand(int mode, uint8_t red, uint8_t green, uint8_t blue, int brightness, LedDCommand& out);
// A0 kind value, then five zeros.
LedDCommand LedDSwitchCommand(uint8_t kind, uint8_t value);
// To device 0x92 without a register of GPU gpu (-1 the current one).
void SendLedDCommand(I2cBus& bus, int gpu, const LedDCommand& command);
// The 32-byte state of GPU gpu; a read that fails leaves FF bytes, which
// are no valid state.
void ReadLedDState(I2cBus& bus, int gpu, uint8_t state[kLedDStateSize]);
// The remote form to GPU gpu in its two halves, with kLedDRemotePauseMs
// between them (the caller waits): on or off; then mode and colour
// (0xRRGGBB) with brightness byte 0, false and nothing sent for a mode or
// colour out of range.
void SendLedDSwitchFromRemote(I2cBus& bus, int gpu, bool on);
bool SendLedDColourFromRemote(I2cBus& bus, int gpu, int mode, uint32_t rgb);
