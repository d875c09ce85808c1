// brenvalto2's framed-controller model without its window: the loading of
// state blocks (the blank-controller configurations, the words it decodes
// and the ones it leaves), the zone sends, leaving Wave in the Turbo state,
// and the guard that keeps a GPU without the controller silent. Every frame
// goes through the edition-2 transfers to the simulated controller.
#include <cstring>

#include "RynTestSupport.h"

using namespace ryntest;
using brv2::RynLedModel;

namespace {

class Model : public RynLedModel {
public:
    int Refreshes = 0;
    std::vector<int> WaveSwitches;

protected:
    void RefreshPage() override { ++Refreshes; }
    void OnWaveSwitchSent(uint8_t logoSwitch) override { WaveSwitches.push_back(logoSwitch); }
};

class RynModelTest : public RynTest {
protected:
    void StartModel(const std::string& settings, uint8_t variant)
    {
        StartController(settings);
        model.Device = &device;
        model.RynVariant = variant;
        model.SetControllerPresent(true);
    }

    Model model;
};

void ExpectDefaultModel(const LedCLighting& lighting)
{
    for (int z = 0; z < kRynZones; ++z) {
        SCOPED_TRACE(z);
        const LedCZoneSetting& idle = lighting.States[RynIdle].Zones[z];
        EXPECT_EQ(LedCBreathing, idle.Mode);
        EXPECT_EQ(LightingBlue, idle.ColourIndex);
        EXPECT_EQ(0xFF, idle.Blue);
        EXPECT_EQ(7, idle.Level);
        const LedCZoneSetting& turbo = lighting.States[RynActive].Zones[z];
        EXPECT_EQ(LedCStatic, turbo.Mode);
        EXPECT_EQ(LightingRed, turbo.ColourIndex);
        EXPECT_EQ(0xFF, turbo.Red);
    }
    EXPECT_EQ(0, lighting.States[RynIdle].ZoneButtonState);
    EXPECT_EQ(0, lighting.States[RynActive].ZoneButtonState);
    EXPECT_EQ(1, lighting.IdleSelected);
    EXPECT_EQ(1, lighting.LightingOn);
}

} // namespace

// All words 0: the configuration of the board's variant (none for an
// unknown one), the default model either way, and the page refreshed.
TEST_F(RynModelTest, BlankControllerTakesItsVariantsConfiguration)
{
    const std::vector<std::string> variant1 = {
        F(6, {0, 0, 1, 1}), F(4, {0, 0, 0, 0xFF, 1}), F(9, {0, 0xFF, 0xFF}), F(8, {0, 1, 7, 13, 0, 240}),
        F(3, {0, 1, 1}),    F(11, {1, 1}),            F(6, {0, 0, 1, 1}),    F(4, {0, 0xFF, 0, 0, 1}),
        F(3, {0, 1, 1}),    F(11, {0, 0})};
    const struct {
        const char* sim;
        uint8_t variant;
        size_t frames;
    } cases[] = {{"0x0c", 0, 22}, {"0x00", 1, 10}, {"0x55", 255, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant));
        model.Lighting = LedCLighting();
        model.Refreshes = 0;
        StartModel(std::string(" variant=") + c.sim + "\ni2c.90.state = 00", c.variant);
        const std::vector<uint8_t> blank = Block(0, 0, 0);
        EXPECT_EQ(LedCBlockKind::Blank, model.LoadState(blank.data()));
        const std::vector<std::string> frames = Frames();
        EXPECT_EQ(c.frames, frames.size());
        if (c.variant == 1) {
            EXPECT_EQ(variant1, frames);
        }
        if (c.variant == 0) {
            EXPECT_EQ(F(6, {0, 0, 0x78, 1}), frames.front());
            EXPECT_EQ(F(3, {7, 0xFF, 1}), frames[frames.size() - 2]);
            EXPECT_EQ(F(11, {0, 0}), frames.back());
        }
        ExpectDefaultModel(model.Lighting);
        EXPECT_EQ(1, model.Refreshes);
    }
}

// The words this edition decodes, and the ones it leaves as they were
// (the three-zone words 00FF 0300 0400 among them); the page is refreshed
// in every case and nothing is sent.
TEST_F(RynModelTest, KnownWordsAreDecodedOthersLeaveTheModel)
{
    const struct {
        uint16_t w0, w1, w2;
        LedCBlockKind kind;
        uint8_t idleButtons;
    } cases[] = {
        {0x0078, 0x0387, 0x0400, LedCBlockKind::Decoded, 0},
        {0x0001, 0x0000, 0x0000, LedCBlockKind::Decoded, 0},
        {0x03FF, 0x0000, 0x0400, LedCBlockKind::Decoded, 3},
        {0x00FF, 0x0300, 0x0400, LedCBlockKind::Unknown, kLedCUnknown},
        {0x07FF, 0x0000, 0x0400, LedCBlockKind::Unknown, kLedCUnknown},
    };
    StartModel("", 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w0);
        model.Lighting = LedCLighting();
        model.Refreshes = 0;
        std::vector<uint8_t> b = Block(c.w0, c.w1, c.w2);
        b[kLedCLightingOn] = 1;
        if (c.idleButtons == 3)
            b[60] = 6; // the Logo zone in Wave
        EXPECT_EQ(c.kind, model.LoadState(b.data()));
        EXPECT_EQ(c.idleButtons, model.Lighting.States[RynIdle].ZoneButtonState);
        const bool decoded = c.kind == LedCBlockKind::Decoded;
        EXPECT_EQ(decoded ? 0 : kLedCUnknown, model.Lighting.States[RynActive].ZoneButtonState);
        EXPECT_EQ(decoded ? 1 : 0, model.Lighting.LightingOn);
        EXPECT_EQ(c.idleButtons == 3 ? 1 : 0, model.Lighting.States[RynIdle].Wave);
        EXPECT_EQ(1, model.Refreshes);
    }
    EXPECT_TRUE(Frames().empty());
}

TEST_F(RynModelTest, DecodingZones)
{
    StartModel("", 0);
    std::vector<uint8_t> b = Block(0x0078, 0x0387, 0x0400);
    b[60] = 1, b[61] = 3;                  // Idle Logo: Breath with sub-value 3 is Cycle
    b[17] = 0x7F;                          // Idle Logo colour 00 00 7F (variant 0: offset 15)
    b[0] = 0x10, b[1] = 0x20, b[2] = 0x30; // Idle Front: no preset
    b[71] = 4;                             // Idle Front Strobe
    b[50] = 0xBF, b[51] = 0xBF;            // Idle Rear Yellow level 5
    b[192 + 71] = 1;                       // Turbo Front Breath
    b[192 + 50] = 0x1F;                    // Turbo Rear Red level 0
    model.LoadState(b.data());
    const LedCStateSettings& idle = model.Lighting.States[RynIdle];
    EXPECT_EQ(LedCCycle, idle.Zones[RynLogo].Mode);
    EXPECT_EQ(LightingBlue, idle.Zones[RynLogo].ColourIndex);
    EXPECT_EQ(3, idle.Zones[RynLogo].Level);
    EXPECT_EQ(0xFF, idle.Zones[RynLogo].Blue); // the preset's full colour
    EXPECT_EQ(LedCStrobe, idle.Zones[RynFront].Mode);
    EXPECT_EQ(LightingCustom, idle.Zones[RynFront].ColourIndex);
    EXPECT_EQ(7, idle.Zones[RynFront].Level);
    EXPECT_EQ(0x20, idle.Zones[RynFront].Green); // kept as read
    EXPECT_EQ(LightingYellow, idle.Zones[RynRear].ColourIndex);
    EXPECT_EQ(5, idle.Zones[RynRear].Level);
    const LedCStateSettings& turbo = model.Lighting.States[RynActive];
    EXPECT_EQ(LedCBreathing, turbo.Zones[RynFront].Mode);
    EXPECT_EQ(LightingRed, turbo.Zones[RynRear].ColourIndex);
    EXPECT_EQ(0, turbo.Zones[RynRear].Level);

    // Variant 1 takes the Logo colour from offset 0.
    model.RynVariant = 1;
    model.LoadState(b.data());
    EXPECT_EQ(0x10, model.Lighting.States[RynIdle].Zones[RynLogo].Red);
}

// Static and Strobe show the level in a preset; Breath and a custom colour
// go as they are; a level never loaded leaves a preset at full.
TEST_F(RynModelTest, ZoneSendsScaleOnlyPresetsOfStaticAndStrobe)
{
    const struct {
        const char* what;
        int state, zone, mode, index, level;
        uint8_t r, g, b;
        uint8_t sr, sg, sb;
    } cases[] = {
        {"Static Red 3", 0, 0, LedCStatic, LightingRed, 3, 0xFF, 0, 0, 0x7F, 0, 0},
        {"Breath Red 3", 1, 2, LedCBreathing, LightingRed, 3, 0xFF, 0, 0, 0xFF, 0, 0},
        {"Static custom 0", 0, 1, LedCStatic, LightingCustom, 0, 0x12, 0x34, 0x56, 0x12, 0x34, 0x56},
        {"Strobe Cyan 1", 1, 1, LedCStrobe, LightingCyan, 1, 0, 0xFF, 0xFF, 0, 0x3F, 0x3F},
        {"Static never loaded", 0, 2, LedCStatic, LightingGreen, kLedCUnknown, 0, 0xFF, 0, 0, 0xFF, 0},
        {"Cycle", 1, 0, LedCCycle, LightingBlue, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    StartModel("", 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        if (c.state == RynIdle)
            model.SendIdleZone(c.zone, c.mode, c.index, c.level, c.r, c.g, c.b);
        else
            model.SendActiveZone(c.zone, c.mode, c.index, c.level, c.r, c.g, c.b);
        EXPECT_EQ(ZoneFrames(c.state, c.zone, c.mode, c.sr, c.sg, c.sb), Frames());
    }
    EXPECT_TRUE(model.WaveSwitches.empty());
}

// Leaving Wave in the Turbo state puts the three-zone words back in its own
// bracket, closed by 11 [00 01], then sends its Logo and Front zones again.
TEST_F(RynModelTest, TurboLeavesWaveWithItsLogoAndFrontZones)
{
    StartModel("", 0);
    model.ResetState();
    model.Lighting.States[RynActive].Zones[RynFront].ColourIndex = LightingGreen;
    LedCPresetColour(LightingGreen, model.Lighting.States[RynActive].Zones[RynFront].Red,
                     model.Lighting.States[RynActive].Zones[RynFront].Green,
                     model.Lighting.States[RynActive].Zones[RynFront].Blue);
    model.ResendActiveConfig(); // no Wave layout: nothing
    model.ResendIdleConfig(true);
    EXPECT_TRUE(Frames().empty());

    model.Lighting.States[RynActive].Wave = 1;
    model.ResendActiveConfig();
    EXPECT_EQ(TurboLeavesWave(0, 0xFF, 0), Frames());
    EXPECT_EQ(0, model.Lighting.States[RynActive].Wave);
}

// A GPU without the framed controller: no frame reaches it, no pause is
// waited, and a block it did not give leaves the model as it was.
TEST_F(RynModelTest, NothingGoesToAGpuWithoutTheController)
{
    StartModel("", 0);
    model.SetControllerPresent(false);
    const std::vector<uint8_t> blank = Block(0, 0, 0);
    EXPECT_EQ(LedCBlockKind::NotRead, model.LoadState(blank.data()));
    EXPECT_EQ(0, model.Lighting.LightingOn);
    EXPECT_EQ(kLedCUnknown, model.Lighting.States[RynIdle].Zones[RynLogo].Mode);
    EXPECT_EQ(1, model.Refreshes);
    model.ResetState();
    model.SendIdleZone(0, LedCStatic, LightingRed, 7, 0xFF, 0, 0);
    model.SendOnOff(1);
    model.OnDefault();
    EXPECT_TRUE(Transfers().size() == mark);

    // Without a device nothing is sent either.
    model.SetControllerPresent(true);
    model.Device = nullptr;
    model.SendOnOff(1);
    EXPECT_TRUE(Transfers().size() == mark);
}

TEST(RynModel, ColoursAndZoneColours)
{
    const struct {
        int index;
        uint8_t r, g, b;
    } presets[] = {{0, 0xFF, 0, 0},    {1, 0xFF, 0xFF, 0}, {2, 0xFF, 0, 0xFF},   {3, 0, 0xFF, 0},
                   {4, 0, 0xFF, 0xFF}, {5, 0, 0, 0xFF},    {6, 0xFF, 0xFF, 0xFF}, {7, 1, 2, 3},
                   {255, 1, 2, 3}};
    for (const auto& p : presets) {
        uint8_t r = 1, g = 2, b = 3;
        RynLedModel::ColourFromIndex(r, g, b, p.index);
        EXPECT_EQ(std::vector<int>({p.r, p.g, p.b}), std::vector<int>({r, g, b})) << p.index;
    }
    Model model;
    model.SetZoneColor(1, 2, 0x12, 0x34, 0x56);
    EXPECT_EQ(0x34, model.Lighting.States[RynActive].Zones[RynRear].Green);
    const LedCLighting before = model.Lighting;
    model.SetZoneColor(2, 0, 9, 9, 9);
    model.SetZoneColor(0, 3, 9, 9, 9);
    model.SetZoneColor(-1, 0, 9, 9, 9);
    EXPECT_EQ(0, memcmp(&before, &model.Lighting, sizeof before));
}
