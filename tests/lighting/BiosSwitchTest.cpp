// The dual-BIOS query and switch command against the simulated card
// controller: only a query that went through gives a state, and the command
// names the other BIOS.
#include "lighting3/BiosSwitch.h"
#include "tests/lighting/LightingTestSupport.h"

using namespace lighttest;

namespace {

class BiosSwitchTest : public LightingTest {};

} // namespace

TEST_F(BiosSwitchTest, TheQueryGivesWhatTheControllerAnswersOrNothingKnown)
{
    const struct {
        const char* controller;
        uint8_t state;
    } cases[] = {
        {"bios=0", kBiosAmplify},
        {"bios=1", kBiosQuiet},
        {"bios=0x5a", 0x5A},            // kept as read; no known state
        {"missing=1", kBiosUnknown},    // nothing acknowledged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controller);
        ASSERT_NO_FATAL_FAILURE(Start(std::string("[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K363E ") +
                                      c.controller + "\n"));
        EXPECT_EQ(c.state, ReadBiosSwitch(bus));
        const std::vector<Transfer> t = Transfers();
        ASSERT_GE(t.size(), 1u);
        EXPECT_EQ("w", t[0].dir);
        EXPECT_EQ("", t[0].reg);
        EXPECT_EQ("b8", t[0].data);
    }
    EXPECT_FALSE(BiosKnown(0x5A));
}

TEST_F(BiosSwitchTest, TheSwitchNamesTheOtherBios)
{
    ASSERT_NO_FATAL_FAILURE(Start("[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K363E\n"));
    SendBiosSwitch(bus, kBiosAmplify);
    SendBiosSwitch(bus, kBiosQuiet);
    const std::vector<Transfer> t = Transfers();
    ASSERT_EQ(2u, t.size());
    for (const Transfer& sent : t) {
        EXPECT_EQ("92", sent.dev);
        EXPECT_EQ("", sent.reg);
    }
    EXPECT_EQ("b701", t[0].data);
    EXPECT_EQ("b700", t[1].data);
}
