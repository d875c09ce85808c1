// The cards the monitor-page tests show, in the test window and in the
// running program.
#pragma once
#include <string>

namespace m2test {

// A card outside the percent-voltage models: P0 graphics up to 1.9 GHz and
// a single memory clock; it reads 1500 MHz, 5505 MHz, 850 mV, 65 degrees,
// loads 40 and 20 %.
inline const char kCard[] = R"([gpu]
name = NVIDIA Card Beta
pci.device = 0x1234
pstates = 0
pstate.0.clock.0.range = 139000, 1900000
pstate.0.clock.4.freq = 5505000
clocks.current.0 = 1500000
clocks.current.4 = 5505000
voltage.domains = 0, 850000
thermal.temperature = 65
load.gpu = 40
load.fb = 20
)";

// A percent-voltage model (0x1B06), ranges up to 1.5 GHz and 4 GHz,
// before kCard: handle 0 is the scenario's last card, kCard.
inline std::string TwoCards()
{
    return std::string(R"([gpu alpha]
name = NVIDIA Card Alpha
pci.device = 0x1B06
pstates = 0
pstate.0.clock.0.range = 139000, 1500000
pstate.0.clock.4.range = 405000, 4000000
clocks.current.0 = 1200000
clocks.current.4 = 4000000
voltage.domains = 0, 800000
)") + kCard;
}

}  // namespace m2test
