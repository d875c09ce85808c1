// The generation-D commands: their bytes, what is never sent, the state the
// simulated controller reports after each command, a read that fails, and
// the remote form with its pause.
#include <cstring>

#include "lighting3/LedDProtocol.h"
#include "tests/lighting/LightingTestSupport.h"

using namespace lighttest;

namespace {

std::string Hex8(const LedDCommand& c) { return Hex(c.Bytes, sizeof c.Bytes); }

class LedDTest : public LightingTest {
protected:
    // Bytes 0-4 and 12 of the state, as "mmrrggbbll-oo".
    std::string State()
    {
        uint8_t state[kLedDStateSize];
        ReadLedDState(bus, -1, state);
        return Hex(state, 5) + "-" + Hex(state + LedDStateOn, 1);
    }

    void Write(const std::vector<uint8_t>& bytes, uint32_t reg = 0, uint32_t registerSize = 0)
    {
        bus.Write(-1, Mcu, reg, registerSize, bytes.data(), uint32_t(bytes.size()));
    }
};

} // namespace

TEST(LedDCommands, BytesAndWhatIsNotSent)
{
    struct Case {
        int mode, brightness;
        const char* bytes; // nullptr: refused
    } cases[] = {
        {0, 100, "a0000010203064" "04"}, {3, 50, "a0000310203032" "04"}, {4, 0, "a0000410203000" "04"},
        {5, 50, nullptr},                {-1, 50, nullptr},              {255, 50, nullptr},
        {2, 101, nullptr},               {2, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.brightness);
        LedDCommand out = {};
        ASSERT_EQ(c.bytes != nullptr, LedDModeCommand(c.mode, 0x10, 0x20, 0x30, c.brightness, out));
        if (c.bytes)
            EXPECT_EQ(c.bytes, Hex8(out));
    }
    EXPECT_EQ("a0fc010000000000", Hex8(LedDSwitchCommand(LedDSwitch, 1)));
    EXPECT_EQ("a0fa000000000000", Hex8(LedDSwitchCommand(LedDDefaults, 0)));
}

// The simulated controller takes mode and colour, the switch and its
// defaults into the state it reports, and nothing else.
TEST_F(LedDTest, TheControllerReportsWhatItWasSent)
{
    Start(devtest::OneGpu("i2c.92 = led-d k305e=1\ni2c.92.state = 03 10 20 30 32 00 00 00 00 00 00 00 01"));
    EXPECT_EQ("0310203032-01", State());

    LedDCommand colour;
    ASSERT_TRUE(LedDModeCommand(LedDFlow, 0xFF, 0x00, 0x80, 20, colour));
    SendLedDCommand(bus, -1, colour);
    EXPECT_EQ("02ff008014-01", State());
    SendLedDCommand(bus, -1, LedDSwitchCommand(LedDSwitch, 0));
    EXPECT_EQ("02ff008014-00", State());

    // Other commands, the identify command among them, and writes with a
    // register change nothing.
    Write({0xA0, 0xF1, 0, 0, 0, 0, 0, 0});
    Write({0xA0, 0x00, 1, 1, 1, 1, 1}); // seven bytes
    Write({0xA0, 0x00, 1, 1, 1, 1, 1, 4}, 0xA0, 1);
    Write({0xB0});
    EXPECT_EQ("02ff008014-00", State());

    SendLedDCommand(bus, -1, LedDSwitchCommand(LedDDefaults, 0));
    EXPECT_EQ("000000ff64-01", State());
    uint8_t state[kLedDStateSize];
    ReadLedDState(bus, -1, state);
    EXPECT_EQ(0, memcmp(state + 20, "K305E", 5)) << "the board code stays";
}

TEST_F(LedDTest, AReadThatFailsIsNoState)
{
    for (const char* card : {"i2c.92 = led-d missing=1", "i2c.94 = memory"}) {
        SCOPED_TRACE(card);
        Start(devtest::OneGpu(card));
        uint8_t state[kLedDStateSize];
        memset(state, 0x00, sizeof state);
        ReadLedDState(bus, -1, state);
        EXPECT_EQ(std::string(kLedDStateSize * 2, 'f'), Hex(state, kLedDStateSize));
    }
}

TEST_F(LedDTest, TheRemoteFormSwitchesThenSendsWithoutBrightness)
{
    Start(devtest::OneGpu("i2c.92 = led-d"));
    const size_t before = Transfers().size();
    EXPECT_FALSE(SendLedDColourFromRemote(bus, -1, 5, 0x102030));
    EXPECT_FALSE(SendLedDColourFromRemote(bus, -1, LedDBreath, 0x1000000));
    EXPECT_EQ(before, Transfers().size()) << "a mode or colour out of range sent something";

    Start(devtest::OneGpu("i2c.92 = led-d"));
    SendLedDSwitchFromRemote(bus, -1, true);
    ASSERT_TRUE(SendLedDColourFromRemote(bus, -1, LedDBreath, 0x102030));
    ExpectSteps({{"w", "92", "", "a0fc010000000000", 0}, {"w", "92", "", "a000031020300004", 0}});
}
