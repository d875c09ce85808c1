/*
 * Asks the controller at 0x92 for its active BIOS in two transfers, and sends the switch command
 * without looking at its result.
 */
#include "lighting3/BiosSwitch.h"

namespace {

constexpr uint8_t kQueryBios = 0xB8;
constexpr uint8_t kSwitchBios = 0xB7;

} // namespace

uint8_t ReadBiosSwitch(I2cBus& bus)
{
    uint8_t query = kQueryBios;
    if (bus.Write(-1, Mcu, 0, 0, &query, 1) != 0)
        return kBiosUnknown;
    uint8_t state = kBiosUnknown;
    if (bus.Read(-1, Mcu, 0, 0, &state, 1) != 0)
        return kBiosUnknown;
    return state;
}

void SendBiosSwitch(I2cBus& bus, uint8_t current)
{
    // An unknown state (0xFF) also turns into Amplify.
    const uint8_t command[2] = {kSwitchBios, NextBios(current)};
    bus.Write(-1, Mcu, 0, 0, command, sizeof command);
}
