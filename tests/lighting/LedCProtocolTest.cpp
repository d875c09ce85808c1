// The framed controller's command sequences against the simulated
// controller: the frames of each sequence in order, what the controller
// then holds in its state block, the decoding of a block into zone
// settings with the blank-controller configuration, and the colour helpers.
#include <chrono>
#include <cstring>

#include "lighting3/LedCProtocol.h"
#include "lighting3/LightingPacket.h"
#include "tests/lighting/LightingTestSupport.h"

using namespace lighttest;

namespace {

LedCZoneSetting Zone(uint8_t mode, uint8_t index, uint8_t level, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0)
{
    LedCZoneSetting z = {mode, r, g, b, index, level, 1};
    LedCPresetColour(index, z.Red, z.Green, z.Blue);
    return z;
}

class LedCTest : public LightingTest {
protected:
    void StartController(const std::string& settings = std::string())
    {
        Start(devtest::OneGpu("i2c.90 = led-c" + settings));
        mark = Transfers().size();
    }

    // The frames written to 0x90 register 0x00 since the last mark.
    std::vector<std::string> Frames() { return FramesOf(Transfers(), mark); }

    void Mark() { mark = Transfers().size(); }

    // The controller's state block, as command 1 reads it.
    std::vector<uint8_t> ReadBlock()
    {
        const uint8_t query = 0x10;
        link.SendPacket(LedCReadState, &query, 1, -1);
        uint8_t reply[413] = {};
        bus.Read(-1, LedController, 0, 1, reply, sizeof reply);
        LightingPacket p;
        EXPECT_EQ(1, ParseLightingPacket(&p, reply, sizeof reply));
        std::vector<uint8_t> block(p.Buffer, p.Buffer + (p.Buffer ? p.Length : 0));
        FreeLightingPacket(&p);
        block.resize(kLedCBlockSize);
        Mark();
        return block;
    }

    LedCLink link{bus};
    LedCLighting lighting;
    size_t mark = 0;
};

} // namespace

TEST(LedCColours, ScaleColourToLevel)
{
    struct Case {
        int level;
        uint8_t r, g, b;
        uint8_t er, eg, eb;
    } cases[] = {
        {3, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x7F}, // preset Blue
        {7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0, 0xFF, 0x00, 0xFF, 0x1F, 0x00, 0x1F},
        {3, 0x12, 0x34, 0x56, 0x12, 0x34, 0x56}, // not a preset
        {3, 0xFF, 0x80, 0x00, 0xFF, 0x80, 0x00},
        {3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // black is no preset
        {255, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00}, // a level never loaded: modulo 256
        {-1, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        uint8_t r = c.r, g = c.g, b = c.b;
        ScaleColourToLevel(c.level, r, g, b);
        EXPECT_EQ(Hex(&c.er, 1) + Hex(&c.eg, 1) + Hex(&c.eb, 1), Hex(&r, 1) + Hex(&g, 1) + Hex(&b, 1))
            << "level " << c.level;
    }
}

TEST(LedCColours, ColourIndexAndPresetMatch)
{
    EXPECT_EQ(1, ColourIndexFromRgb(0x5F, 0x5F5F00));
    EXPECT_EQ(2, ColourIndexFromRgb(0xFF, 0xFF00FF));
    EXPECT_EQ(5, ColourIndexFromRgb(0x7F, 0x00007F));
    EXPECT_EQ(6, ColourIndexFromRgb(0x1F, 0x1F1F1F));
    EXPECT_EQ(255, ColourIndexFromRgb(0xFF, 0xFF0000)); // Red is not one of them
    EXPECT_EQ(255, ColourIndexFromRgb(0x7F, 0x0000FF));

    uint8_t index = 9, level = 9;
    EXPECT_TRUE(MatchLedCPreset(0x5F, 0x5F, 0x5F, index, level));
    EXPECT_EQ(LightingWhite, index);
    EXPECT_EQ(2, level);
    EXPECT_TRUE(MatchLedCPreset(0x00, 0x00, 0x7F, index, level));
    EXPECT_EQ(LightingBlue, index);
    EXPECT_EQ(3, level);
    EXPECT_FALSE(MatchLedCPreset(0x64, 0x00, 0x00, index, level));
    EXPECT_FALSE(MatchLedCPreset(0x00, 0x00, 0x00, index, level));
}

TEST_F(LedCTest, ZoneSequenceByMode)
{
    struct Case {
        const char* what;
        int state, zone;
        LedCZoneSetting setting;
        std::vector<std::string> middle; // between 11 [1, state] and 11 [0, 0]
    } cases[] = {
        {"Static Blue level 3", 0, 2, Zone(LedCStatic, LightingBlue, 3),
         {F(4, {2, 0, 0, 0x7F, 1}), F(9, {2, 0xFF, 0xFF}), F(8, {2, 0, 7, 13, 0, 240})}},
        {"Static custom level 3", 1, 1, Zone(LedCStatic, LightingCustom, 3, 0x12, 0x34, 0x56),
         {F(4, {1, 0x12, 0x34, 0x56, 1}), F(9, {1, 0xFF, 0xFF}), F(8, {1, 0, 7, 13, 0, 240})}},
        {"Breathing Red level 2", 0, 1, Zone(LedCBreathing, LightingRed, 2),
         {F(4, {1, 0xFF, 0, 0, 1}), F(9, {1, 0xFF, 0xFF}), F(8, {1, 1, 7, 13, 1, 208})}},
        {"Strobe Green level 0", 1, 0, Zone(LedCStrobe, LightingGreen, 0),
         {F(4, {0, 0, 0x1F, 0, 1}), F(9, {0, 0xFF, 0xFF}), F(8, {0, 4, 7, 13, 16, 0})}},
        {"Cycle sends white", 0, 2, Zone(LedCCycle, LightingBlue, 1),
         {F(4, {2, 0xFF, 0xFF, 0xFF, 1}), F(9, {2, 0xFF, 0xFF}), F(8, {2, 2, 7, 13, 0, 240})}},
        {"unknown mode", 0, 0, Zone(kLedCUnknown, LightingRed, 7), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartController();
        link.SendZone(lighting, c.state, c.zone, c.setting);
        std::vector<std::string> expected = {F(11, {1, c.state})};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.push_back(F(11, {0, 0}));
        EXPECT_EQ(expected, Frames());
    }
}

// Wave takes the Wave words in its state, the Logo switch inside a bracket
// of its own; leaving it puts the three-zone words back. The simulated
// controller's block shows both.
TEST_F(LedCTest, WaveAndLeavingIt)
{
    // A blank controller, configured as three zones first.
    StartController(" variant=0x0c\ni2c.90.state = 00");
    std::vector<uint8_t> blank(kLedCBlockSize, 0);
    ASSERT_EQ(LedCBlockKind::Blank, link.LoadState(blank.data(), 0, true, lighting));
    Mark();
    lighting.States[RynIdle].Zones[RynLogo] = Zone(LedCWave, LightingRed, 7);
    lighting.States[RynIdle].Zones[RynFront] = Zone(LedCStatic, LightingBlue, 3);
    link.SendStoredZone(lighting, RynIdle, RynLogo);
    EXPECT_EQ(1, lighting.States[RynIdle].Wave);
    EXPECT_EQ((std::vector<std::string>{F(11, {1, 0}), F(6, {1, 0x03, 0x87, 0}), F(6, {0, 0x03, 0xFF, 1}),
                                        F(11, {1, 0}), F(5, {0, 1}), F(11, {0, 0}), F(10, {0, 0}),
                                        F(4, {0, 0xFF, 0xFF, 0xFF, 1}), F(9, {0, 0xFF, 0xFF}),
                                        F(8, {0, 6, 7, 13, 0, 10}), F(11, {0, 0})}),
              Frames());
    std::vector<uint8_t> block = ReadBlock();
    EXPECT_EQ(0x03FF, LedCWordOf(block.data(), 0));
    EXPECT_EQ(0x0000, LedCWordOf(block.data(), 1)); // disabled reads 0
    EXPECT_EQ(0x0400, LedCWordOf(block.data(), 2));
    EXPECT_EQ(6, block[60]);

    // The page stores the new mode of zone 0 first, then leaves Wave.
    lighting.States[RynIdle].Zones[RynLogo] = Zone(LedCStatic, LightingRed, 7);
    link.ResendIdleConfig(lighting, true);
    EXPECT_EQ(0, lighting.States[RynIdle].Wave);
    std::vector<std::string> frames = Frames();
    ASSERT_EQ(5u + 2 * 5u, frames.size());
    EXPECT_EQ((std::vector<std::string>{F(11, {1, 0}), F(6, {0, 0x03, 0xFF, 0}), F(6, {0, 0x00, 0x78, 1}),
                                        F(6, {1, 0x03, 0x87, 1}), F(11, {0, 0})}),
              std::vector<std::string>(frames.begin(), frames.begin() + 5));
    // Zones 0 and 1 follow.
    EXPECT_EQ(F(4, {0, 0xFF, 0, 0, 1}), frames[5 + 1]);
    EXPECT_EQ(F(4, {1, 0, 0, 0x7F, 1}), frames[5 + 5 + 1]);
    block = ReadBlock();
    EXPECT_EQ(0x0078, LedCWordOf(block.data(), 0));
    EXPECT_EQ(0x0387, LedCWordOf(block.data(), 1));
    EXPECT_EQ(0x0400, LedCWordOf(block.data(), 2));

    // Without the flag nothing goes out.
    lighting.States[RynIdle].Wave = 0;
    link.ResendIdleConfig(lighting, true);
    link.ResendActiveConfig(lighting);
    EXPECT_TRUE(Frames().empty());

    // Active leaves Wave in its own bracket and sends no zones here.
    lighting.States[RynActive].Wave = 1;
    link.ResendActiveConfig(lighting);
    EXPECT_EQ((std::vector<std::string>{F(11, {1, 1}), F(6, {0, 0x03, 0xFF, 0}), F(6, {0, 0x00, 0x78, 1}),
                                        F(6, {1, 0x03, 0x87, 1}), F(11, {0, 1})}),
              Frames());
}

// Before any Default the Logo's switch byte is unknown (255): Wave then
// sends it lit, as the page shows it, not 255.
TEST_F(LedCTest, WaveSendsTheLogoSwitchLitUntilItIsKnown)
{
    const struct {
        uint8_t stored, sent;
    } cases[] = {{kLedCUnknown, 1}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.stored));
        StartController();
        lighting = LedCLighting();
        lighting.States[RynActive].Zones[RynLogo].Switch = c.stored;
        link.SendZone(lighting, RynActive, RynLogo, Zone(LedCWave, LightingRed, 7));
        std::vector<std::string> frames = Frames();
        ASSERT_EQ(11u, frames.size());
        EXPECT_EQ(F(5, {0, c.sent}), frames[4]);
    }
}

TEST_F(LedCTest, OnOffIsNineFramesAndSwitchesTheController)
{
    StartController();
    link.SendOnOff(false, -1);
    EXPECT_EQ((std::vector<std::string>{F(11, {1, 0}), F(5, {0, 0}), F(5, {1, 0}), F(5, {2, 0}), F(11, {1, 1}),
                                        F(5, {0, 0}), F(5, {1, 0}), F(5, {2, 0}), F(11, {0, 0})}),
              Frames());
    EXPECT_EQ(0, ReadBlock()[kLedCLightingOn]);
    link.SendOnOff(true, -1);
    EXPECT_EQ(9u, Frames().size());
    EXPECT_EQ(1, ReadBlock()[kLedCLightingOn]);
}

TEST_F(LedCTest, RemoteZoneSequenceScalesEveryModeAndChecksItsValues)
{
    StartController();
    EXPECT_TRUE(link.SendZoneFromRemote(1, 2, LedCBreathing, LightingWhite, 0, 1, 0, 0, 0, 0));
    EXPECT_EQ((std::vector<std::string>{F(11, {1, 1}), F(4, {2, 0x1F, 0x1F, 0x1F, 1}), F(9, {2, 0xFF, 0xFF}),
                                        F(8, {2, 1, 7, 13, 1, 208}), F(11, {0, 0})}),
              Frames());
    Mark();
    // Wave sends the switch byte given and touches no page.
    EXPECT_TRUE(link.SendZoneFromRemote(0, 0, LedCWave, LightingCustom, 7, 0, 0, 1, 2, 3));
    std::vector<std::string> frames = Frames();
    ASSERT_EQ(11u, frames.size());
    EXPECT_EQ(F(5, {0, 0}), frames[4]);
    Mark();
    struct Bad {
        int state, zone, mode, index, level;
    } bad[] = {{2, 0, 0, 0, 0}, {0, 3, 0, 0, 0}, {0, 0, 5, 0, 0}, {0, 0, 0, 8, 0}, {0, 0, 0, 0, 8}, {0, 0, 0, -1, 0}};
    for (const Bad& b : bad)
        EXPECT_FALSE(link.SendZoneFromRemote(b.state, b.zone, b.mode, b.index, b.level, 1, 0, 0, 0, 0));
    EXPECT_TRUE(Frames().empty());
}

TEST_F(LedCTest, DefaultResetsTheControllerWaitsAndSendsEveryZone)
{
    StartController(" variant=0x0c");
    lighting.LightingOn = 0;
    EXPECT_FALSE(link.SendDefault(lighting, 0));
    EXPECT_TRUE(Frames().empty());

    lighting.LightingOn = 1;
    lighting.States[RynIdle].Wave = 1;
    auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.SendDefault(lighting, 0));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count(),
              1000);
    std::vector<std::string> frames = Frames();
    const std::vector<std::string> head = {F(11, {1, 0}), F(255, {0x10}), F(11, {1, 1}), F(255, {0x10}),
                                           F(11, {0, 0}), F(6, {0, 0, 0x78, 1}), F(6, {1, 3, 0x87, 1}),
                                           F(6, {2, 4, 0, 1}), F(11, {1, 1}), F(6, {0, 0, 0x78, 1}),
                                           F(6, {1, 3, 0x87, 1}), F(6, {2, 4, 0, 1}), F(11, {0, 0})};
    // Then the leave-Wave words (the Idle flag was set), six zones of five
    // frames, and on.
    ASSERT_EQ(head.size() + 5 + 6 * 5 + 9, frames.size());
    EXPECT_EQ(head, std::vector<std::string>(frames.begin(), frames.begin() + long(head.size())));
    // The 1000 ms fall after the reset bracket.
    std::vector<Transfer> t = Transfers();
    EXPECT_GE(t[mark + 5].t - t[mark + 4].t, 998);
    EXPECT_EQ(F(4, {0, 0, 0, 0xFF, 1}), frames[head.size() + 5 + 1]);    // Idle: Breathing Blue
    EXPECT_EQ(F(4, {0, 0xFF, 0, 0, 1}), frames[head.size() + 5 + 15 + 1]); // Active: Static Red
    EXPECT_EQ(F(5, {2, 1}), frames[frames.size() - 2]);
    for (const LedCStateSettings& s : lighting.States) {
        EXPECT_EQ(0, s.Wave);
        for (const LedCZoneSetting& z : s.Zones)
            EXPECT_EQ(1, z.Switch);
    }

    // A one-zone board takes its one word in each state.
    StartController(" variant=0x00");
    EXPECT_TRUE(link.SendDefault(lighting, 1));
    frames = Frames();
    EXPECT_EQ((std::vector<std::string>{F(6, {0, 0, 1, 1}), F(11, {1, 1}), F(6, {0, 0, 1, 1}), F(11, {0, 0})}),
              std::vector<std::string>(frames.begin() + 5, frames.begin() + 9));
}

TEST_F(LedCTest, DecodingKnownBlocks)
{
    StartController();
    // Three zones, Idle Logo 5F 5F 5F (White level 2) Static, Front 64 00 00
    // (custom) Breathing with sub-value 3 (Cycle), Rear 00 00 7F Strobe;
    // Active Logo in Wave.
    std::vector<uint8_t> b = Block(0x0078, 0x0387, 0x0400);
    memset(&b[15], 0x5F, 3);
    b[0] = 0x64;
    b[52] = 0x7F;
    b[71] = 1, b[72] = 3;
    b[82] = 4;
    b[192 + 60] = 6;
    b[192 + 17] = 0xFF;
    b[kLedCLightingOn] = 1;
    b[kLedCFanStopByte] = 1;
    EXPECT_EQ(LedCBlockKind::Decoded, link.LoadState(b.data(), 0, true, lighting));
    const LedCStateSettings& idle = lighting.States[RynIdle];
    EXPECT_EQ(0, idle.ZoneButtonState);
    EXPECT_EQ(LedCStatic, idle.Zones[0].Mode);
    EXPECT_EQ(LightingWhite, idle.Zones[0].ColourIndex);
    EXPECT_EQ(2, idle.Zones[0].Level);
    EXPECT_EQ(0xFF, idle.Zones[0].Red); // the preset's full colour
    EXPECT_EQ(LedCCycle, idle.Zones[1].Mode);
    EXPECT_EQ(LightingCustom, idle.Zones[1].ColourIndex);
    EXPECT_EQ(7, idle.Zones[1].Level);
    EXPECT_EQ(0x64, idle.Zones[1].Red);
    EXPECT_EQ(LedCStrobe, idle.Zones[2].Mode);
    EXPECT_EQ(LightingBlue, idle.Zones[2].ColourIndex);
    EXPECT_EQ(3, idle.Zones[2].Level);
    const LedCStateSettings& active = lighting.States[RynActive];
    EXPECT_EQ(LedCWave, active.Zones[0].Mode);
    EXPECT_EQ(3, active.ZoneButtonState);
    EXPECT_EQ(1, active.Wave);
    EXPECT_EQ(LightingBlue, active.Zones[0].ColourIndex);
    EXPECT_EQ(1, lighting.LightingOn);
    EXPECT_EQ(1, lighting.FanStop);
    EXPECT_TRUE(Frames().empty()); // decoding sends nothing

    // The Wave words; a variant-1 board's Logo colour is at offset 0; an
    // unknown variant leaves the Logo colour as it was.
    b = Block(0x03FF, 0, 0x0400);
    b[60] = 6;
    b[0] = 0xFF;
    EXPECT_EQ(LedCBlockKind::Decoded, link.LoadState(b.data(), 1, true, lighting));
    EXPECT_EQ(3, lighting.States[RynIdle].ZoneButtonState);
    EXPECT_EQ(1, lighting.States[RynIdle].Wave);
    EXPECT_EQ(LightingRed, lighting.States[RynIdle].Zones[0].ColourIndex);
    EXPECT_EQ(0, lighting.States[RynActive].Wave); // this card's block, not the last one's
    b = Block(0x0001, 0, 0);
    memset(&b[15], 0x1F, 3);
    EXPECT_EQ(LedCBlockKind::Decoded, link.LoadState(b.data(), 255, true, lighting));
    EXPECT_EQ(LightingRed, lighting.States[RynIdle].Zones[0].ColourIndex);

    // The alternate three-zone words: edition 3 decodes them, edition 2 not.
    b = Block(0x00FF, 0x0300, 0x0400);
    EXPECT_EQ(LedCBlockKind::Decoded, link.LoadState(b.data(), 0, true, lighting));
    link.DecodeAlternateWords = false;
    EXPECT_EQ(LedCBlockKind::Unknown, link.LoadState(b.data(), 0, true, lighting));
}

TEST_F(LedCTest, UnknownOrUnreadBlocksChangeNothing)
{
    StartController();
    ResetLedCState(lighting);
    lighting.FanStop = 0;
    const LedCLighting before = lighting;
    std::vector<uint8_t> b = Block(0x07FF, 0, 0x0400);
    b[kLedCFanStopByte] = 1;
    EXPECT_EQ(LedCBlockKind::Unknown, link.LoadState(b.data(), 0, true, lighting));
    EXPECT_EQ(0, memcmp(&before.States, &lighting.States, sizeof before.States));
    EXPECT_EQ(1, lighting.FanStop); // the indicator is the card's whatever the words

    // A block this probe did not read: not even the blank configuration.
    lighting.FanStop = 0;
    b = Block(0, 0, 0);
    b[kLedCFanStopByte] = 1;
    EXPECT_EQ(LedCBlockKind::NotRead, link.LoadState(b.data(), 0, false, lighting));
    EXPECT_EQ(0, lighting.FanStop);
    EXPECT_TRUE(Frames().empty());
}

// A blank controller gets the configuration of its variant; the simulated
// one then reports the blocks the pages decode as their defaults.
TEST_F(LedCTest, BlankControllerConfigurationByVariant)
{
    struct Case {
        const char* variant;
        uint8_t ryn;
        size_t frames;
    } cases[] = {{"0x0c", 0, 22}, {"0x00", 1, 10}, {"0x55", 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        StartController(std::string(" variant=") + c.variant + "\ni2c.90.state = 00");
        lighting = LedCLighting();
        std::vector<uint8_t> blank = ReadBlock();
        ASSERT_EQ(LedCBlockKind::Blank, link.LoadState(blank.data(), c.ryn, true, lighting));
        std::vector<std::string> frames = Frames();
        EXPECT_EQ(c.frames, frames.size());
        // The default mirror, whatever was sent.
        EXPECT_EQ(LedCBreathing, lighting.States[RynIdle].Zones[2].Mode);
        EXPECT_EQ(LightingRed, lighting.States[RynActive].Zones[2].ColourIndex);
        EXPECT_EQ(1, lighting.LightingOn);
        if (c.frames == 0)
            continue;
        EXPECT_EQ(F(11, {0, 0}), frames.back());
        LedCLighting read;
        std::vector<uint8_t> block = ReadBlock();
        ASSERT_EQ(LedCBlockKind::Decoded, link.LoadState(block.data(), c.ryn, true, read));
        EXPECT_EQ(LedCBreathing, read.States[RynIdle].Zones[0].Mode);
        EXPECT_EQ(LightingBlue, read.States[RynIdle].Zones[0].ColourIndex);
        EXPECT_EQ(LightingRed, read.States[RynActive].Zones[0].ColourIndex);
        EXPECT_EQ(7, read.States[RynActive].Zones[0].Level);
    }
    // Variant 0's frames in order.
    StartController(" variant=0x0c\ni2c.90.state = 00");
    std::vector<uint8_t> blank(kLedCBlockSize, 0);
    link.LoadState(blank.data(), 0, true, lighting);
    std::vector<std::string> words = {F(6, {0, 0, 0x78, 1}), F(6, {1, 3, 0x87, 1}), F(6, {2, 4, 0, 1})};
    std::vector<std::string> expected = words;
    for (int z = 0; z < 3; ++z)
        for (const std::string& f : {F(4, {z, 0, 0, 0xFF, 1}), F(9, {z, 0xFF, 0xFF}), F(8, {z, 1, 7, 13, 0, 240})})
            expected.push_back(f);
    expected.push_back(F(3, {0x07, 0xFF, 0x01}));
    expected.push_back(F(11, {1, 1}));
    expected.insert(expected.end(), words.begin(), words.end());
    for (int z = 0; z < 3; ++z)
        expected.push_back(F(4, {z, 0xFF, 0, 0, 1}));
    expected.push_back(F(3, {0x07, 0xFF, 0x01}));
    expected.push_back(F(11, {0, 0}));
    EXPECT_EQ(expected, Frames());
}

TEST_F(LedCTest, FanStopIndicator)
{
    StartController();
    link.SetFanStopIndicator(lighting, true);
    EXPECT_EQ(1, lighting.FanStop);
    EXPECT_EQ((std::vector<std::string>{F(12, {1})}), Frames());
    EXPECT_EQ(1, ReadBlock()[kLedCFanStopByte]);
    SendFanStopIndicatorRaw(bus, 0, false);
    std::vector<Transfer> t = Transfers();
    EXPECT_EQ("ffaa0000312e30000c000100ff55", t.back().data);
    EXPECT_EQ(0, ReadBlock()[kLedCFanStopByte]);
}
