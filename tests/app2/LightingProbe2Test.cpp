// brenvalto2's lighting-controller probe on a window object without its
// window, against the simulated controllers: the kind, status, variant and
// block each card leaves, the transfers and pauses that lead there, what the
// framed pages are handed, and the LED page's writes after a GPU switch.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app2/BrenvaltoDlg.h"
#include "app2/LedDlg.h"
#include "tests/lighting/LightingTestSupport.h"

using namespace lighttest;

namespace {

const char kVariantQuery[] = "ffaa0000312e30000d000110ff55";
const char kStateQuery[] = "ffaa0000312e300001000110ff55";

const std::vector<Step> kStatusSteps = {
    {"w", "90", "00", "00000000", 300},
    {"w", "90", "a0", "00000000", 300},
    {"r", "90", "00", nullptr, 300},
};
const std::vector<Step> kFramedSteps = {
    {"w", "90", "00", "00000000", 300},
    {"w", "90", "a0", "00000000", 300},
    {"r", "90", "00", nullptr, 300},
    {"w", "90", "00", kVariantQuery, 0},
    {"r", "90", "00", nullptr, 0},
    {"w", "90", "00", kStateQuery, 200},
    {"r", "90", "00", nullptr, 500},
};

// The simulated framed controller's default block: byte i is i x 7.
uint8_t DefaultBlockByte(size_t i) { return static_cast<uint8_t>(i * 7); }

class LightingProbe2 : public LightingTest {
protected:
    // The window's device on the scenario, with the journal from here on.
    void Begin(brv2::CBrenvaltoDlg& window, const std::string& scenario)
    {
        Load(scenario);
        ASSERT_EQ(0, window.Device.Initialize());
    }

    long long Probe(brv2::CBrenvaltoDlg& window)
    {
        auto begin = std::chrono::steady_clock::now();
        window.ProbeLightingController();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    }

    void Switch(brv2::CBrenvaltoDlg& window, int gpu)
    {
        window.CurrentGpu = gpu;
        window.Device.CurrentIndex = gpu;
        window.SelectGpu();
    }

    // The 4-byte commands to the controller from transfer `from` on.
    std::vector<std::string> Commands(size_t from)
    {
        std::vector<std::string> out;
        std::vector<Transfer> got = Transfers();
        for (size_t i = from; i < got.size(); ++i)
            if (got[i].dir == "w" && got[i].data.size() == 8 && got[i].data != "00000000")
                out.push_back(std::to_string(got[i].gpu) + ":" + got[i].data);
        return out;
    }
};

} // namespace

// A status whose zone type is 1 or 2 ends the probe: no frame, no variant
// query, the status kept as read (all ten bytes), the block as it was.
TEST_F(LightingProbe2, SimpleControllerEndsWithItsStatus)
{
    for (const char* status : {"02 00 03 03 e0 00 01 07 08 09", "01 03 00 00 00 01 01 00 00 00"}) {
        SCOPED_TRACE(status);
        brv2::CBrenvaltoDlg window;
        Begin(window, devtest::OneGpu(std::string("i2c.90 = led-a\ni2c.90.status = ") + status));
        const long long ms = Probe(window);
        EXPECT_EQ(brv2::kSimpleLedController, window.LedControllerKind);
        std::string expected = status;
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ(expected, Hex(window.LedStatus, sizeof window.LedStatus));
        ExpectSteps(kStatusSteps);
        EXPECT_GE(ms, 895);
        EXPECT_EQ(255, window.RynVariant);
        for (uint8_t b : window.LedCStateBlock)
            ASSERT_EQ(0xFF, b);
    }
}

// Variant query read at once, the configuration read with its 200 and 500
// ms, kind 2; the variant from the answer's first payload byte.
TEST_F(LightingProbe2, FramedControllerGivesVariantAndBlock)
{
    struct Case {
        const char* variant;
        int expected;
    } cases[] = {{"0x0C", 0}, {"0x00", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        brv2::CBrenvaltoDlg window;
        Begin(window, devtest::OneGpu(std::string("i2c.90 = led-c variant=") + c.variant));
        const long long ms = Probe(window);
        EXPECT_EQ(brv2::kFramedLedController, window.LedControllerKind);
        EXPECT_EQ(c.expected, window.RynVariant);
        ExpectSteps(kFramedSteps);
        EXPECT_GE(ms, 1595);
        for (size_t i = 0; i < sizeof window.LedCStateBlock; ++i)
            ASSERT_EQ(DefaultBlockByte(i), window.LedCStateBlock[i]) << i;
        brv2::FramedControllerState handed = window.FramedHandOver();
        EXPECT_EQ(c.expected, handed.Variant);
        EXPECT_TRUE(handed.BlockRead);
        EXPECT_EQ(DefaultBlockByte(384), handed.FanStop());
        EXPECT_EQ(0, memcmp(handed.Block, window.LedCStateBlock, sizeof handed.Block));
    }
}

// Nothing answers: every transfer is tried as I2C record version 3, 2 and
// 1; the status stays FF, the variant and the block of an earlier card stay
// in the window, and the framed pages would get neither.
TEST_F(LightingProbe2, NoControllerTriesEveryRecordVersionAndKeepsWhatItHad)
{
    brv2::CBrenvaltoDlg window;
    Begin(window, devtest::OneGpu(""));
    window.LedControllerKind = brv2::kFramedLedController;
    window.RynVariant = 0;
    memset(window.LedCStateBlock, 0x5A, sizeof window.LedCStateBlock);
    Probe(window);
    EXPECT_EQ(brv2::kNoLedController, window.LedControllerKind);
    for (uint8_t b : window.LedStatus)
        EXPECT_EQ(0xFF, b);
    EXPECT_EQ(0, window.RynVariant);
    EXPECT_EQ(0x5A, window.LedCStateBlock[0]);
    EXPECT_EQ(0x5A, window.LedCStateBlock[399]);
    brv2::FramedControllerState handed = window.FramedHandOver();
    EXPECT_EQ(255, handed.Variant);
    EXPECT_FALSE(handed.BlockRead);
    for (uint8_t b : handed.Block)
        ASSERT_EQ(0xFF, b);

    // The seven transfers of a probe that finds nothing, each refused as
    // version 3, then 2, then 1.
    std::vector<Transfer> transfers = Transfers();
    ASSERT_EQ(7u * 3u, transfers.size());
    std::vector<devtest::JsonObject> lines;
    for (const auto& text : simtest::ReadLines(journal)) {
        devtest::JsonObject o;
        if (simtest::ParseJsonObject(text, o) && (o["fn"].text == "NvAPI_I2CWrite" || o["fn"].text == "NvAPI_I2CRead"))
            lines.push_back(o);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(3 - int(i % 3), int(lines[i]["ver"].number));
        EXPECT_NE(0, int(lines[i]["status"].number));
        EXPECT_EQ("90", lines[i]["dev"].text);
        EXPECT_EQ(lines[i - i % 3]["data"].text, lines[i]["data"].text);
    }
    for (size_t t = 0; t < kFramedSteps.size(); ++t) {
        EXPECT_EQ(kFramedSteps[t].dir, transfers[3 * t].dir);
        EXPECT_EQ(kFramedSteps[t].reg, transfers[3 * t].reg);
    }
}

// Only a whole frame in the 413 bytes read counts; a shorter payload fills
// the start of the block and leaves FF behind it, never an earlier card's
// bytes or zeros.
TEST_F(LightingProbe2, ConfigurationRepliesThatCountAndThoseThatDoNot)
{
    struct Case {
        const char* settings;
        int kind;
        size_t payload; // bytes of this reply in the block
    } cases[] = {
        {"length=537", brv2::kNoLedController, 0}, // announces more than 413 bytes can hold
        {"broken=1", brv2::kNoLedController, 0},   // no end marker
        {"length=10", brv2::kFramedLedController, 10},
        {"length=400", brv2::kFramedLedController, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        brv2::CBrenvaltoDlg window;
        Begin(window, devtest::OneGpu(std::string("i2c.90 = led-c ") + c.settings));
        memset(window.LedCStateBlock, 0x5A, sizeof window.LedCStateBlock); // an earlier card's
        Probe(window);
        EXPECT_EQ(c.kind, window.LedControllerKind);
        EXPECT_EQ(0, window.RynVariant); // the variant answered either way
        for (size_t i = 0; i < sizeof window.LedCStateBlock; ++i) {
            const uint8_t expected = c.kind == brv2::kNoLedController ? 0x5A
                                     : i < c.payload                 ? DefaultBlockByte(i)
                                                                     : 0xFF;
            ASSERT_EQ(expected, window.LedCStateBlock[i]) << i;
        }
        EXPECT_EQ(c.kind == brv2::kFramedLedController, window.FramedHandOver().BlockRead);
    }
}

// Three cards: a framed one with variant 0, a framed one that gives no
// usable variant and a short block, one without a controller. The window
// keeps the last variant answered, the framed pages get each card's own.
TEST_F(LightingProbe2, EachCardHandsOverItsOwnVariantAndBlock)
{
    brv2::CBrenvaltoDlg window;
    // Device GPU n is the scenario's card 2 - n.
    Begin(window, "[gpu]\npci.device = 0x1B80\n"
                  "[gpu]\npci.device = 0x1B80\ni2c.90 = led-c variant=0x55 length=20\n"
                  "[gpu]\npci.device = 0x1B80\ni2c.90 = led-c variant=0x0C\ni2c.90.state = 01 02 03\n");
    Probe(window);
    ASSERT_EQ(brv2::kFramedLedController, window.LedControllerKind);
    EXPECT_EQ(0, window.FramedHandOver().Variant);
    EXPECT_EQ(1, window.FramedHandOver().Block[0]);

    Switch(window, 1);
    EXPECT_EQ(brv2::kFramedLedController, window.LedControllerKind);
    EXPECT_EQ(0, window.RynVariant);
    brv2::FramedControllerState second = window.FramedHandOver();
    EXPECT_EQ(255, second.Variant);
    EXPECT_EQ(DefaultBlockByte(19), second.Block[19]);
    EXPECT_EQ(0xFF, second.Block[20]);
    EXPECT_EQ(0xFF, second.FanStop());

    Switch(window, 2);
    EXPECT_EQ(brv2::kNoLedController, window.LedControllerKind);
    EXPECT_EQ(0, window.RynVariant);
    EXPECT_EQ(DefaultBlockByte(19), window.LedCStateBlock[19]);
    EXPECT_EQ(255, window.FramedHandOver().Variant);
}

// The LED page writes only while the current GPU's controller is the simple
// one: a profile Load (SendAll) after a switch to a framed card sends no
// 4-byte command, nor does the start-up restore; back on the simple card
// it sends again, to that card.
TEST_F(LightingProbe2, LedPageWritesOnlyToASimpleController)
{
    brv2::CBrenvaltoDlg window;
    Begin(window, "[gpu]\npci.device = 0x1B80\ni2c.90 = led-c\n"
                  "[gpu]\npci.device = 0x1B80\ni2c.90 = led-a\ni2c.90.status = 02 01 02 03 e0 00 01\n");
    Probe(window);
    window.CreateLedPage();
    ASSERT_NE(nullptr, window.LedDlg);
    size_t from = Transfers().size();
    window.LedDlg->SendAll();
    EXPECT_EQ((std::vector<std::string>{"1:f7000100", "1:f1020307"}), Commands(from));

    Switch(window, 1);
    ASSERT_EQ(brv2::kFramedLedController, window.LedControllerKind);
    from = Transfers().size();
    window.LedDlg->SendAll();
    window.LedDlg->RestoreFromConfig();
    EXPECT_TRUE(Commands(from).empty());

    Switch(window, 0);
    from = Transfers().size();
    window.LedDlg->SendAll();
    EXPECT_EQ((std::vector<std::string>{"1:f7000100", "1:f1020307"}), Commands(from));
}
