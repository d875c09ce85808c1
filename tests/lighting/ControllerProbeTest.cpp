// The lighting-controller probes against the simulated controllers: the kind,
// layout and sub-variant each controller gives, with the transfers and pauses
// that lead there.
#include <chrono>
#include <cstring>

#include "lighting3/ControllerProbe.h"
#include "tests/lighting/LightingTestSupport.h"

using namespace lighttest;

namespace {

// Written to an address with no register byte, which is why the steps below have an empty
// register. A reply is then read from register a0 at 0x92, or with no register at 0x90.
const char kId[] = "a0f1000000000000";
// Both queries are framed packets: ffaa opens and ff55 closes them. The byte before the two length
// bytes is the command, 0d here and 01 for the state query. Length 0001 is followed by the one
// payload byte 10.
const char kVariantQuery[] = "ffaa0000312e30000d000110ff55";
const char kStateQuery[] = "ffaa0000312e300001000110ff55";

// Up to the generation-A test, on a board without the card's controller.
const std::vector<Step> kIdSteps = {
    {"w", "92", "", kId, 100},
    {"r", "92", "a0", nullptr, 0},
    {"w", "90", "", kId, 100},
    {"r", "90", "", nullptr, 0},
    {"r", "90", "", nullptr, 0},
};
// The last number of a step is the pause in milliseconds that follows it. These three steps alone
// cost 900 ms, and together with the two 100 ms pauses of kIdSteps a probe that ends here takes
// 1100 ms.
const std::vector<Step> kLedASteps = {
    {"w", "90", "00", "00000000", 300},
    {"w", "90", "a0", "00000000", 300},
    {"r", "90", "00", nullptr, 300},
};
// The first read is the whole generation-D test, so a generation-D controller ends the probe right
// after it. The other four steps ask the framed controller for its variant and then its state
// block, with 700 ms of pauses.
const std::vector<Step> kRestSteps = {
    {"r", "92", "a0", nullptr, 0},
    {"w", "90", "00", kVariantQuery, 0},
    {"r", "90", "00", nullptr, 0},
    {"w", "90", "00", kStateQuery, 200},
    {"r", "90", "00", nullptr, 500},
};

// Appends the lists in the order given, which matters because the result is compared with the
// transfers as a sequence.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class ProbeTest : public LightingTest {
protected:
    // Loads a one-GPU scenario and runs the current-GPU probe on it. The state member is
    // deliberately not reset here: tests plant values in it beforehand to see whether the probe
    // clears, keeps or overwrites them. A test that probes in a loop therefore has to reset it
    // itself.
    ProbeOutcome Probe(const std::string& scenario, int mcuBoard = -1, int iapBoard = 0)
    {
        Start(devtest::OneGpu(scenario));
        // The clock starts after the scenario is loaded, so elapsedMs covers the probe and its
        // pauses but not the setup.
        auto begin = std::chrono::steady_clock::now();
        ProbeOutcome outcome = ProbeCurrentController(bus, state, mcuBoard, iapBoard);
        elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
        return outcome;
    }

    LightingProbeState state;
    long long elapsedMs = 0;
};

} // namespace

TEST_F(ProbeTest, NoControllerRunsEveryTestAndPausesAboutOnePointEightSeconds)
{
    state.Kind = LightingGenE; // the previous GPU's
    state.SubVariant = 2;
    state.RynVariant = 0; // an earlier GPU's framed controller
    state.LedCStateRead = true;
    ProbeOutcome outcome = Probe("");
    EXPECT_EQ(LightingNone, state.Kind);
    EXPECT_EQ(0, state.SubVariant);
    EXPECT_TRUE(outcome.HideBiosControls);
    EXPECT_EQ(ProbeFollowUp::None, outcome.FollowUp);
    ExpectSteps(Join({kIdSteps, kLedASteps, kRestSteps}));
    // The pauses add up to 200 + 900 + 700 = 1800 ms. The lower bound leaves 5 ms for timer
    // rounding, the upper one room for a slow machine.
    EXPECT_GE(elapsedMs, 1795);
    EXPECT_LT(elapsedMs, 2300);
    const uint8_t zeros[kLedAStatusSize] = {};
    EXPECT_EQ(0, memcmp(zeros, state.LedAStatus, sizeof zeros));
    // 255 stands for an unknown variant, because 0 is a real answer of the framed controller. The
    // planted 0 must not survive into a GPU that has no such controller.
    EXPECT_EQ(255, state.RynVariant);
    EXPECT_FALSE(state.LedCStateRead);
}

TEST_F(ProbeTest, BoardCodesGiveLayoutAndSubVariant)
{
    struct Case {
        const char* code;
        int layout, subVariant;
        ProbeFollowUp followUp;
    } cases[] = {
        {"K342A", 3, 2, ProbeFollowUp::CheckFirmware},
        {"K363W", 6, 1, ProbeFollowUp::CheckFirmware}, // sub-variant of the previous GPU
        {"K317E", 2, 0, ProbeFollowUp::CheckFirmware},
        {"K378E", 8, 1, ProbeFollowUp::CheckFirmwareThenBiosSwitch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        state = LightingProbeState();
        // Planting 1 separates codes that set the sub-variant from those that leave it alone:
        // K342A turns it into 2 and K317E into 0, while K363W must still show 1.
        state.SubVariant = 1;
        ProbeOutcome outcome = Probe(std::string("i2c.92 = mcu-e code=") + c.code);
        EXPECT_EQ(LightingGenE, state.Kind);
        EXPECT_EQ(c.layout, state.LayoutType);
        EXPECT_EQ(c.subVariant, state.SubVariant);
        EXPECT_EQ(c.followUp, outcome.FollowUp);
        EXPECT_FALSE(outcome.HideBiosControls);
        EXPECT_EQ(0, memcmp(state.ControllerIdBlock, c.code, 5));
        EXPECT_EQ(0, memcmp(state.ControllerIdBlock + 5, "-1004", 5));
        // A controller that answers at 0x92 ends the probe after one write and one read; address
        // 0x90 is not touched.
        ExpectSteps({{"w", "92", "", kId, 100}, {"r", "92", "a0", nullptr, 0}});
    }
}

// The loader answers the register-less read at 0x90 with the first four characters of its code.
// That reply sends the next read to register a0 for the whole code, where a board without a loader
// gets a second register-less read instead. A nonzero iapBoard asks for recovery with K317E and
// K342E, but K281E still gets the plain firmware check.
TEST_F(ProbeTest, UpdateLoaderHandsOverToTheFirmwareCheckAndDropsTheEarlierKind)
{
    struct Case {
        const char* code;
        int iapBoard;
        ProbeFollowUp followUp;
    } cases[] = {
        {"K317E", 0, ProbeFollowUp::CheckFirmware},
        {"K317E", 1, ProbeFollowUp::RecoverLoader},
        {"K342E", 1, ProbeFollowUp::RecoverLoader},
        {"K281E", 1, ProbeFollowUp::CheckFirmware},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.iapBoard ? " IAP" : ""));
        state = LightingProbeState();
        state.Kind = LightingGenE;
        ProbeOutcome outcome = Probe(std::string("i2c.90 = mcu-loader code=") + c.code, -1, c.iapBoard);
        EXPECT_EQ(LightingNone, state.Kind);
        EXPECT_EQ(c.followUp, outcome.FollowUp);
        EXPECT_EQ(0, memcmp(state.ControllerIdBlock, c.code, 5));
        // Four bytes, not five: for K317E the expected reply is 4b333137, the characters K317.
        std::string loaderCode = Hex(reinterpret_cast<const uint8_t*>(c.code), 4);
        ExpectSteps({{"w", "92", "", kId, 100},
                     {"r", "92", "a0", nullptr, 0},
                     {"w", "90", "", kId, 100},
                     {"r", "90", "", loaderCode.c_str(), 0},
                     {"r", "90", "a0", nullptr, 0}});
    }
}

// With mcuBoard 0 instead of the default -1, silence at both addresses does not lead on to the LED
// tests. The probe stops after the identification steps, fills in the code K281E itself and asks
// for the firmware check.
TEST_F(ProbeTest, ControllerBoardWithoutAnswerChecksTheFirstBoardsFirmware)
{
    ProbeOutcome outcome = Probe("", 0);
    EXPECT_EQ(LightingNone, state.Kind);
    EXPECT_EQ(ProbeFollowUp::CheckFirmware, outcome.FollowUp);
    EXPECT_EQ(0, memcmp(state.ControllerIdBlock, "K281E", 5));
    // The filled-in code is zero-terminated, unlike a code read from a controller, which continues
    // with more text.
    EXPECT_EQ(0, state.ControllerIdBlock[5]);
    ExpectSteps(kIdSteps);
}

TEST_F(ProbeTest, GenerationAStatus)
{
    // The first status byte decides: 01 and 02 are accepted, 00 and 03 are not. The rejected cases
    // go through all 5 + 3 + 5 = 13 transfers.
    struct Case {
        const char* scenario;
        int kind;
    } cases[] = {
        {"i2c.90 = led-a\ni2c.90.status = 02 11 22 33 44 55 66 77 88 99", LightingGenA},
        {"i2c.90 = led-a status=01", LightingGenA},
        {"i2c.90 = led-c status=02", LightingGenA}, // wins over the framed controller
        {"i2c.90 = led-a status=00", LightingNone},
        {"i2c.90 = led-a status=03", LightingNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        state = LightingProbeState();
        Probe(c.scenario);
        EXPECT_EQ(c.kind, state.Kind);
        if (c.kind == LightingGenA)
            ExpectSteps(Join({kIdSteps, kLedASteps}));
        else
            EXPECT_EQ(Join({kIdSteps, kLedASteps, kRestSteps}).size(), Transfers().size());
    }
    // The first case's block is the status as read.
    state = LightingProbeState();
    // Probed again because the loop replaced the state for each case, so the first case's bytes
    // are gone by now.
    Probe("i2c.90 = led-a\ni2c.90.status = 02 11 22 33 44 55 66 77 88 99");
    EXPECT_EQ("02112233445566778899", Hex(state.LedAStatus, kLedAStatusSize));
    EXPECT_GE(elapsedMs, 1095);
}

TEST_F(ProbeTest, GenerationDState)
{
    // A state block starting with ff is refused even with k305e=1, so the code cannot make up for
    // a wrong first byte.
    struct Case {
        const char* scenario;
        int kind, variant;
    } cases[] = {
        {"i2c.92 = led-d", LightingGenD, 0},
        {"i2c.92 = led-d k305e=1 state=05", LightingGenD, 1}, // byte 28 not needed with the code
        {"i2c.92 = led-d state=ff00000000000000000000000000000000000000000000000000000001", LightingNone},
        {"i2c.92 = led-d state=ff k305e=1", LightingNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        state = LightingProbeState();
        // Neither variant is 7, so a match has to write the field, also when the variant is 0.
        state.LedDVariant = 7;
        Probe(c.scenario);
        EXPECT_EQ(c.kind, state.Kind);
        if (c.kind == LightingGenD) {
            EXPECT_EQ(c.variant, state.LedDVariant);
            ExpectSteps(Join({kIdSteps, kLedASteps, {{"r", "92", "a0", nullptr, 0}}}));
        }
    }
}

TEST_F(ProbeTest, FramedControllerGivesItsVariantAndStateBlock)
{
    Probe("i2c.90 = led-c");
    EXPECT_EQ(LightingGenC, state.Kind);
    EXPECT_EQ(0, state.RynVariant);
    EXPECT_TRUE(state.LedCStateRead);
    // The simulated pattern wraps at 256: offset 36 holds 252 and offset 37 holds 259 - 256 = 3.
    for (size_t i = 0; i < kLedCStateBlockSize; ++i)
        ASSERT_EQ(uint8_t(i * 7), state.LedCStateBlock[i]) << i;
    // This is the last test of the probe, so success makes the same transfers and pauses as
    // finding no controller at all.
    ExpectSteps(Join({kIdSteps, kLedASteps, kRestSteps}));
    EXPECT_GE(elapsedMs, 1795);
}

TEST_F(ProbeTest, VariantReplies)
{
    struct Case {
        const char* variant;
        int expected;
    } cases[] = {{"0x0c", 0}, {"0x00", 1}, {"0x55", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        Start(devtest::OneGpu(std::string("i2c.90 = led-c variant=") + c.variant));
        // 9 is no variant a reply can give. The third case expects it back, which shows that an
        // unrecognised reply leaves the caller's value untouched.
        uint8_t variant = 9;
        QueryRynVariant(bus, variant);
        EXPECT_EQ(c.expected, variant);
    }
}

// Without its end marker, or with a payload short of the whole block.
TEST_F(ProbeTest, StateReplyWithoutWholeFrameIsNoFramedController)
{
    for (const char* scenario : {"i2c.90 = led-c broken=1", "i2c.90 = led-c length=398"}) {
        SCOPED_TRACE(scenario);
        state = LightingProbeState();
        // The fill shows up a partial copy: the simulated pattern would put 00 at offset 0 and e9
        // at offset 399. The block may be overwritten only once the whole frame has been checked.
        memset(state.LedCStateBlock, 0x5A, sizeof state.LedCStateBlock);
        Probe(scenario);
        EXPECT_EQ(LightingNone, state.Kind);
        EXPECT_FALSE(state.LedCStateRead);
        EXPECT_EQ(0x5A, state.LedCStateBlock[0]);
        EXPECT_EQ(0x5A, state.LedCStateBlock[399]);
    }
}

TEST_F(ProbeTest, MissingOrSlowControllers)
{
    Probe("i2c.92 = mcu-e code=K281E missing=1");
    EXPECT_EQ(LightingNone, state.Kind);
    for (const auto& t : Transfers())
        EXPECT_NE(0, t.status);

    state = LightingProbeState();
    Probe("i2c.92 = mcu-e code=K294E delay=150");
    EXPECT_EQ(LightingGenE, state.Kind);
    EXPECT_EQ(1, state.LayoutType);
    // The 100 ms pause plus at least one 150 ms delay gives 250 ms, less 5 ms for rounding. A slow
    // answer still counts as an answer.
    EXPECT_GE(elapsedMs, 245);
}

TEST_F(ProbeTest, PerGpuTableOfTwoCards)
{
    Start("[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K281E\n"
          "[gpu]\npci.device = 0x1B06\ni2c.90 = led-c\n");
    ASSERT_EQ(2, device.GpuCount);
    // Handles are in reverse enumeration order: index 0 is the second card.
    int kinds[4];
    // Indexes 2 and 3 lie past the two cards and must give no kind without causing a transfer.
    for (int gpu = 0; gpu < 4; ++gpu)
        kinds[gpu] = ProbeGpuLightingKind(bus, gpu);
    EXPECT_EQ(LightingGenC, kinds[0]);
    EXPECT_EQ(LightingGenE, kinds[1]);
    EXPECT_EQ(LightingNone, kinds[2]);
    EXPECT_EQ(LightingNone, kinds[3]);

    // Each card ran its steps in order; the missing ones made no call.
    std::vector<std::string> order;
    // Each entry is the scenario's GPU number, direction, address and register run together:
    // 1w9000 is a write by GPU 1 to 0x90, register 00. An identification write has no register and
    // ends with the address.
    for (const auto& t : Transfers())
        order.push_back(std::to_string(t.gpu) + t.dir + t.dev + t.reg);
    // The per-GPU probe tests in another order than the current-GPU one: generation A, framed
    // controller, generation D, and the card controller last. It also sends no variant query, so
    // the framed controller's card is done after five transfers.
    std::vector<std::string> expected = {
        // the framed controller's card (scenario GPU 1)
        "1w9000", "1w90a0", "1r9000", "1w9000", "1r9000",
        // the card controller's card (scenario GPU 0): every test down to the code
        "0w9000", "0w90a0", "0r9000", "0w9000", "0r9000", "0r92a0", "0w92", "0r92a0",
    };
    EXPECT_EQ(expected, order);
}

TEST_F(ProbeTest, PerGpuKindsOfEachController)
{
    // Several of these scenarios give another kind in ProbeCurrentController: there the broken
    // frame gives none, k305e=1 with state 05 gives generation D and K342A gives generation E. The
    // two probes cannot simply replace each other.
    struct Case {
        const char* scenario;
        int kind;
    } cases[] = {
        {"i2c.90 = led-a status=02", LightingGenA},
        {"i2c.90 = led-c", LightingGenC},
        {"i2c.90 = led-c broken=1", LightingGenC}, // the start of the reply is enough here
        {"i2c.92 = led-d", LightingGenD},
        {"i2c.92 = led-d k305e=1 state=05", LightingNone}, // the code is not tested here
        {"i2c.92 = mcu-e code=K281E", LightingGenE},
        {"i2c.92 = mcu-e code=K342A", LightingNone}, // only the first board's code counts
        {"", LightingNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Start(devtest::OneGpu(c.scenario));
        EXPECT_EQ(c.kind, ProbeGpuLightingKind(bus, 0));
    }
}

TEST(BoardCodes, ComparedInTableOrderOverFiveBytes)
{
    const uint8_t k363a[] = {'K', '3', '6', '3', 'A', 0};
    const BoardCode* code = FindBoardCode(k363a);
    ASSERT_NE(nullptr, code);
    EXPECT_EQ(7, code->LayoutType);
    EXPECT_TRUE(code->BiosSwitch);
    // Shares four characters with a known code. The fifth must count, since K363A, K363W and K363E
    // have layouts 7, 6 and 5.
    const uint8_t partial[] = {'K', '3', '6', '3', 'X', 0};
    EXPECT_EQ(nullptr, FindBoardCode(partial));
}

TEST_F(ProbeTest, ShippedScenarioHasOneControllerOfEachKind)
{
    LoadFile("lighting.scn");
    ASSERT_EQ(0, device.Initialize());
    ASSERT_EQ(4, device.GpuCount);
    const int expected[4] = {LightingGenA, LightingGenD, LightingGenC, LightingNone}; // K363E is not K281E
    for (int gpu = 0; gpu < 4; ++gpu)
        EXPECT_EQ(expected[gpu], ProbeGpuLightingKind(bus, gpu)) << gpu;
    // The current GPU's probe knows the other codes.
    device.CurrentIndex = 3;
    // The same card that gave no kind above is now recognised as generation E, because this probe
    // looks its code up in the board table.
    ProbeOutcome outcome = ProbeCurrentController(bus, state, -1, 0);
    EXPECT_EQ(LightingGenE, state.Kind);
    EXPECT_EQ(5, state.LayoutType);
    EXPECT_EQ(ProbeFollowUp::CheckFirmwareThenBiosSwitch, outcome.FollowUp);
}

TEST_F(ProbeTest, BadControllerSettingsFailTheScenario)
{
    // Calls the simulator's loader directly, since the test needs its result code and no device
    // has to be started.
    auto load = devtest::Control<sim::PFN_SimLoadScenarioText>(sim::kSimLoadScenarioTextId);
    // Among the refused values are a code of three characters instead of five and a status of
    // eleven bytes, one more than the ten-byte status block.
    for (const char* model : {"mcu-e code=K28", "mcu-e layout=9", "mcu-e colour=1", "led-a delay=20000",
                              "led-d state=00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff00",
                              "led-c status=0011223344556677889900", "mcu-loader missing=2"}) {
        std::string text = devtest::OneGpu(std::string("i2c.92 = ") + model);
        EXPECT_EQ(sim::kSimBadScenario, load(text.c_str())) << model;
    }
}
