// The cards the brenvalto2 tuning tests run on, and the panel's questions.
#pragma once
#include <string>
#include <utility>

namespace app2test {

// A model outside the percent list, tuned through P-states 2.0: graphics
// offset -200..1000 MHz, memory -500..1000, over-voltage 0..100 mV (none
// applied), boost clock 1582 MHz, power 50..110 % (default 100), thermal
// target 65..92 C (default 83), one display at pixel clock 13500.
inline constexpr char kPstateCard2[] = R"([gpu]
name = P-state Card
pci.device = 0x1B83
pstate.current = 0
pstates = 0, 8
pstate.0.clock.0.range = 139000, 2000000, 0, 800000, 1093000
pstate.0.clock.0.delta = 0, -200000, 1000000
pstate.0.clock.4.freq = 5505000
pstate.0.clock.4.delta = 0, -500000, 1000000
pstate.0.volt.0.voltage = 1000000
pstate.0.volt.0.delta = 0, -100000, 100000
pstate.8.clock.0.range = 139000, 1000000
pstate.8.clock.4.freq = 405000
overvolt.0.delta = 0, 0, 100000
clocks.base.0 = 1480000
clocks.boost.0 = 1582000
power.policy.0 = 0, 50000, 100000, 110000, 100000
thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0
display.ids = 0x100
display.pclk = 13500
)";

// Another P-state model, made from kPstateCard2: it carries an
// over-voltage of 50 mV (0..75 mV), its graphics offset runs -100..500 MHz,
// its boost clock is 1683 MHz.
inline std::string RaisedCard2()
{
    std::string card = kPstateCard2;
    const std::pair<const char*, const char*> changes[] = {
        {"name = P-state Card", "name = Raised Card"},
        {"pci.device = 0x1B83", "pci.device = 0x1B84"},
        {"pstate.0.clock.0.delta = 0, -200000, 1000000", "pstate.0.clock.0.delta = 0, -100000, 500000"},
        {"overvolt.0.delta = 0, 0, 100000", "overvolt.0.delta = 50000, 0, 75000"},
        {"clocks.boost.0 = 1582000", "clocks.boost.0 = 1683000"},
    };
    for (const auto& [from, to] : changes)
        card.replace(card.find(from), std::string(from).size(), to);
    return card;
}

// The key-file model, tuned through VF points: the core domain on points 0
// to 79 (-1000000..1000000 kHz, 60000 on point 0, so 30 MHz on the panel),
// memory on 80 to 254 (-500000..1500000 kHz); boost 0 %; the same power and
// thermal policies.
inline constexpr char kVfCard2[] = R"([gpu]
name = VF Card
pci.device = 0x1B82
clkdomain.0 = 0, 0, 1000000, -1000000, 0, 79
clkdomain.1 = 0, 4, 1500000, -500000, 80, 254
vf.points = 255
vf.offset.0 = 60000
clocks.boost.0 = 1733000
power.policy.0 = 0, 50000, 100000, 110000, 100000
thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0
display.ids = 0x100
display.pclk = 13500
)";

inline constexpr char16_t kApplyQuestion2[] =
    u"\r\nThe setting may cause your system unstable.Do you want to continue?";
inline constexpr char16_t kVoltageQuestion2[] =
    u"\r\n\r\n Increasing voltage may cause your GPU or System to be unstable or crash. Proceed?";

} // namespace app2test
