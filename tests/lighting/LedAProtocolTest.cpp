// The generation-A commands: their bytes, the values that are never sent,
// and the simulated controller's status following what it was sent.
#include "lighting3/LedAProtocol.h"
#include "tests/lighting/LightingTestSupport.h"

using namespace lighttest;

namespace {

std::string Hex4(const LedCommand& c) { return Hex(c.Bytes, 4); }

class LedATest : public LightingTest {
protected:
    std::string Status()
    {
        uint8_t status[10];
        memset(status, 0xEE, sizeof status);
        EXPECT_EQ(0, bus.Read(-1, LedController, 0, 1, status, sizeof status));
        return Hex(status, 7);
    }

    void Send(const std::string& hex, uint32_t reg = 0)
    {
        LedCommand c = {};
        for (int i = 0; i < 4; ++i)
            c.Bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
        bus.Write(-1, LedController, reg, 1, c.Bytes, 4);
    }
};

} // namespace

TEST(LedACommands, ModeCommandsAndWhatIsNotSent)
{
    struct Case {
        int mode, logo, armor, level;
        const char* page;  // with the page's brightness FF; nullptr: nothing
        const char* level5; // with the level; nullptr: nothing
    } cases[] = {
        {0, 3, 3, 5, "f00303ff", "f00303a0"},
        {0, 0, 6, 0, "f00006ff", "f0000600"},
        {1, 2, 5, 9, "f1020507", "f1020507"}, // the level only matters to Static
        {2, 6, 0, 7, "f2060007", "f2060007"},
        {3, 255, 255, 255, "f3000000", "f3000000"}, // Cycle takes no colour
        {4, 0, 0, 0, nullptr, nullptr},
        {255, 0, 0, 0, nullptr, nullptr},
        {-1, 0, 0, 0, nullptr, nullptr},
        {0, 7, 0, 0, nullptr, nullptr},
        {1, 0, 262, 0, nullptr, nullptr}, // not its low byte
        {0, 0, 0, 8, "f00000ff", nullptr},
        {0, 0, 0, -1, "f00000ff", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.logo << " " << c.armor << " " << c.level);
        LedCommand out = {};
        EXPECT_EQ(c.page != nullptr, LedAModeCommand(c.mode, c.logo, c.armor, 0xFF, out));
        if (c.page)
            EXPECT_EQ(c.page, Hex4(out));
        EXPECT_EQ(c.level5 != nullptr, LedAModeCommandWithLevel(c.mode, c.logo, c.armor, c.level, out));
        if (c.level5)
            EXPECT_EQ(c.level5, Hex4(out));
    }
    LedCommand out = {};
    EXPECT_TRUE(LedAZonesCommand(1, 0, out));
    EXPECT_EQ("f7010000", Hex4(out));
    EXPECT_FALSE(LedAZonesCommand(255, 0, out));
    EXPECT_FALSE(LedAZonesCommand(0, 2, out));
    EXPECT_EQ("f8000000", Hex4(LedADefaultsCommand()));
}

TEST(LedACommands, StoredValuesOutsideTheirRangeBecomeUnknown)
{
    const int32_t keys[6] = {3, 6, 7, 7, 1, 2};
    LedASettings s = LedASettingsFromKeys(keys);
    EXPECT_EQ(3, s.Mode);
    EXPECT_EQ(6, s.LogoColour);
    EXPECT_EQ(kLedAUnknown, s.ArmorColour);
    EXPECT_EQ(7, s.Bright);
    EXPECT_EQ(1, s.LogoSwitch);
    EXPECT_EQ(kLedAUnknown, s.ArmorSwitch);
    const int32_t wrapped[6] = {256, 262, -250, 263, 256, -255};
    s = LedASettingsFromKeys(wrapped);
    for (uint8_t b : {s.Mode, s.LogoColour, s.ArmorColour, s.Bright, s.LogoSwitch, s.ArmorSwitch})
        EXPECT_EQ(kLedAUnknown, b);
}

TEST_F(LedATest, ModeWithGoesToItsGpuAndPauses30Ms)
{
    Start("[gpu]\npci.device = 0x1B06\ni2c.90 = led-a\n[gpu]\npci.device = 0x1B81\ni2c.90 = led-a\n");
    SendLedAModeWith(bus, 1, 0, 3, 3, 5);
    SendLedAModeWith(bus, 1, 0, 3, 3, 8); // nothing
    SendLedAModeWith(bus, 0, 3, 0, 0, 0);
    ExpectSteps({{"w", "90", "00", "f00303a0", 30}, {"w", "90", "00", "f3000000", 0}}, 40);
    // Handles are in reverse order: device index 1 is the scenario's first card.
    std::vector<Transfer> t = Transfers();
    EXPECT_EQ(0, t[0].gpu);
    EXPECT_EQ(1, t[1].gpu);
}

TEST_F(LedATest, SimulatedStatusFollowsTheCommands)
{
    Start(devtest::OneGpu("i2c.90 = led-a\ni2c.90.status = 02 00 01 01 20 00 00 00 00 00"));
    EXPECT_EQ("02000101200000", Status());
    // The probe's zeros and the remote reader's FF bytes, and anything at
    // 0xA0, change nothing.
    Send("00000000");
    Send("ffffffff");
    Send("f0040404", 0xA0);
    EXPECT_EQ("02000101200000", Status());
    Send("f00403a0");
    EXPECT_EQ("02000403a00000", Status());
    Send("f1050607"); // the brightness byte stays
    EXPECT_EQ("02010506a00000", Status());
    Send("f3000000"); // so do the colours
    EXPECT_EQ("02030506a00000", Status());
    Send("f7010000");
    EXPECT_EQ("02030506a00100", Status());
    Send("f8000000");
    EXPECT_EQ("02000606e00000", Status());
}
