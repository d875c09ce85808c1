// The dual-BIOS switch of the boards whose card controller carries two BIOS
// images (Amplify and Quiet): which one is active, and which one the card
// starts from next. The controller answers at 0x92 without a register.
#pragma once
#include <cstdint>

#include "lighting3/I2cBus.h"

// What the controller reports: 0 Amplify, 1 Quiet; anything else (an
// unknown answer, a read that failed) is no known state.
constexpr uint8_t kBiosAmplify = 0;
constexpr uint8_t kBiosQuiet = 1;
constexpr uint8_t kBiosUnknown = 0xFF;

inline bool BiosKnown(uint8_t state) { return state == kBiosAmplify || state == kBiosQuiet; }

// The active BIOS of the current GPU's card: the byte B8, then a one-byte
// read. kBiosUnknown unless both transfers succeeded; the byte otherwise,
// also when it is neither 0 nor 1.
uint8_t ReadBiosSwitch(I2cBus& bus);

// The BIOS the card starts from after the switch: the other one.
inline uint8_t NextBios(uint8_t current) { return current == kBiosAmplify ? kBiosQuiet : kBiosAmplify; }

// B7 and the next BIOS to the current GPU's controller; it takes effect
// when the PC restarts.
void SendBiosSwitch(I2cBus& bus, uint8_t current);
