// The generation-E protocol against the simulated card controller: plain and
// counted frames, the confirmation and its retries, reading the state back,
// the live registers and the remote frame.
#include <chrono>
#include <cmath>
#include <cstring>

#include "lighting3/LedEProtocol.h"
#include "tests/lighting/LightingTestSupport.h"

using namespace lighttest;

namespace {

// Dumps the raw 30 bytes of the frame as 60 hex digits, so string offsets are twice the byte
// offsets: the sequence at byte 24 starts at digit 48.
std::string FrameHex(const LedEFrame& f)
{
    return Hex(reinterpret_cast<const uint8_t*>(&f), sizeof f);
}

// Besides the colour, every value set here is non-zero and survives a round trip only if it is
// really carried. Brightness 90 also differs from the 100 that the simulated controller reports
// for a zone that was never written.
LedEZoneSetting Setting(uint8_t effect, uint8_t red, uint8_t green, uint8_t blue)
{
    LedEZoneSetting s = {};
    s.Effect = effect;
    s.Red = red;
    s.Green = green;
    s.Blue = blue;
    s.Speed = 40;
    s.Brightness = 90;
    s.Direction = 2;
    s.ColourIndex = 8;
    s.Option = 1;
    s.Red2 = 9;
    s.Green2 = 8;
    s.Blue2 = 7;
    s.DualColourIndex = 4;
    return s;
}

class LedETest : public LightingTest {
protected:
    // gtest builds a new fixture for each test, so numbering starts afresh every time. Within one
    // test the link keeps its state, even when Start loads a second scenario.
    LedELink link{bus};
};

// Uses the steady clock, which never runs backwards, and drops the fraction: 745.9 ms counts as
// 745.
long long MsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace

TEST(LedEFrames, CountedFrameCarriesSequenceAndChecksum)
{
    LedEFrame f = LedEZoneFrame(1, 1, 2, 0, Setting(3, 0x10, 0x20, 0x30));
    StampLedEFrame(f, 1);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&f);
    EXPECT_EQ("00000001", Hex(b + 24, 4));
    // The checksum starts from A0, the register the frame is written to, and adds bytes 0 to 27.
    // Those include the sequence in bytes 24 to 27, so the number has to be in place before the
    // sum is taken. The result is stored high byte first.
    unsigned sum = 0xA0;
    for (int i = 0; i < 28; ++i)
        sum += b[i];
    EXPECT_EQ(sum >> 8 & 0xFF, b[28]);
    EXPECT_EQ(sum & 0xFF, b[29]);
    // The start frame of the firmware update is the counted defaults frame 1.
    LedEFrame start = LedEDefaultsFrame();
    StampLedEFrame(start, 1);
    // Three bytes are 01 (0, 1 and the last of the sequence), so the sum is A0 + 1 + 1 + 1 = A3,
    // stored as 00 A3.
    EXPECT_EQ("0101" + std::string(50, '0') + "0100a3", FrameHex(start));
}

TEST(LedEFrames, RemoteFrameMirrorsDirection)
{
    // Directions 0 and 1 are swapped for effect 3 on zones 0 and 2 and for effect 8 on zone 1.
    // They stay as given for effect 3 on zone 1 and effect 8 on zone 0. Directions 2 and 4 pass
    // through in the cases listed.
    struct Case {
        int direction, zone, effect, expected;
    } cases[] = {
        {1, 0, 3, 0}, {1, 1, 3, 1}, {1, 0, 8, 1}, {1, 1, 8, 0}, {0, 2, 3, 1}, {2, 0, 3, 2}, {2, 1, 8, 2}, {4, 0, 8, 4},
    };
    for (const Case& c : cases) {
        LedEFrame f = LedERemoteFrame(c.zone, 0x112233, 1, 1, c.effect, 50, 60, c.direction, 8, 0);
        EXPECT_EQ(c.expected, f.Direction) << c.direction << " zone " << c.zone << " effect " << c.effect;
    }
    LedEFrame f = LedERemoteFrame(1, 0x112233, 1, 5, 3, 50, 60, 2, 8, 1);
    EXPECT_EQ("0100000000010311223332" "3c020801" + std::string(30, '0'), FrameHex(f)); // state 5 is not 1
}

TEST(LedEFrames, AudioLevelAndZoneCounts)
{
    // The peak x 100, truncated, above 0.01; a meter's stray value stays
    // within the byte's 0 to 100.
    const struct {
        // 0.999 gives 99 because the product is cut, not rounded, and 1.5 is held at 100 instead
        // of becoming 150. NaN compares false with everything, so it needs a case of its own to
        // show that it ends as 0.
        float peak;
        int level;
    } levels[] = {{0.0f, 0},   {0.01f, 0},  {0.0123f, 1}, {0.5f, 50},           {0.999f, 99},
                  {1.0f, 100}, {1.5f, 100}, {-0.3f, 0},   {std::nanf(""), 0}};
    for (const auto& l : levels)
        EXPECT_EQ(l.level, LedEAudioLevel(l.peak)) << l.peak;
    // Indexed by layout number. Layout 9 and the negative layout below have no zones, which is why
    // a state read with layout 9 sends no zone query.
    const int counts[] = {5, 3, 3, 3, 4, 7, 5, 7, 7, 0};
    for (int layout = 0; layout < 10; ++layout)
        EXPECT_EQ(counts[layout], LedEZoneCount(layout)) << layout;
    EXPECT_EQ(0, LedEZoneCount(-1));
}

TEST_F(LedETest, PlainLayoutsWriteTheFrameOnceWithoutNumber)
{
    Start(devtest::OneGpu("i2c.92 = mcu-e code=K281E"));
    link.LayoutType = 0;
    LedEFrame f = LedEDefaultsFrame();
    memset(f.Sequence, 0x77, 6); // stale bytes never go out
    EXPECT_TRUE(link.SendBlock(f));
    // The last six bytes, sequence and checksum, go out as zeros. A single step also shows that a
    // plain frame is not followed by the a4 write and the read that confirm a counted one.
    ExpectSteps({{"w", "92", "a0", ("0101" + std::string(56, '0')).c_str(), 0}});
    EXPECT_EQ(0u, link.Sequence);
}

TEST_F(LedETest, LayoutTwoFirstFrameIsNumberedOneAndConfirmed)
{
    Start(devtest::OneGpu("i2c.92 = mcu-e code=K317E"));
    link.LayoutType = 2;
    LedEFrame f = LedEZoneFrame(1, 0, 1, 0, Setting(1, 255, 0, 0));
    EXPECT_TRUE(link.SendBlock(f));
    // SendBlock does the numbering, so the expectation stamps a copy of its own. The counter goes
    // up before it is used: from 0, the first frame carries 1.
    LedEFrame sent = f;
    StampLedEFrame(sent, 1);
    std::string frame = FrameHex(sent);
    ExpectSteps({{"w", "92", "a0", frame.c_str(), 100}, {"w", "92", "", "a4", 50}, {"r", "92", "a0", nullptr, 0}}, 60);
    EXPECT_EQ("00000001", frame.substr(48, 8));
    EXPECT_EQ(1u, link.Sequence);
    EXPECT_EQ(1u, link.EchoedSequence);
}

TEST_F(LedETest, RejectingControllerGetsFiveConsecutiveFrames)
{
    Start(devtest::OneGpu("i2c.92 = mcu-e code=K342E reject=100"));
    link.LayoutType = 2;
    // Starting from 41 makes the numbers visible: the five attempts carry 42 to 46, so a retry
    // takes a fresh number instead of repeating the refused one.
    link.Sequence = 41;
    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.SendBlock(LedEOnOffFrame(0)));
    long long ms = MsSince(begin);
    // Each attempt pauses 100 ms after the frame and 50 ms after the a4 write, so five take 750
    // ms. The bound allows 5 ms for timer rounding.
    EXPECT_GE(ms, 745);
    EXPECT_LT(ms, 1200);
    std::vector<Transfer> t = Transfers();
    // Five attempts of three transfers each: frame, a4 write, reply read.
    ASSERT_EQ(15u, t.size());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        LedEFrame expected = LedEOnOffFrame(0);
        StampLedEFrame(expected, 42 + i);
        EXPECT_EQ(FrameHex(expected), t[i * 3].data);
        EXPECT_EQ("a4", t[i * 3 + 1].data);
        // The echo matches, but byte 5 says refused.
        EXPECT_EQ("00" + Hex(expected.Sequence, 4) + "0000000000", t[i * 3 + 2].data);
    }
    EXPECT_EQ(46u, link.Sequence);
    // The echoed number is recorded even though the controller refused the frame, so a matching
    // echo alone does not mean acceptance.
    EXPECT_EQ(46u, link.EchoedSequence);
}

// Two linked cards: a frame for the card that is not the current GPU is
// confirmed by that card, once, not refused five times by the other.
TEST_F(LedETest, LinkedLayoutTwoCardConfirmsItsOwnFrame)
{
    Start("[gpu]\ni2c.92 = mcu-e code=K317E\n[gpu]\ni2c.92 = mcu-e code=K317E\n");
    link.LayoutType = 2;
    link.Linked = true;
    link.SelectedCard = 1;
    EXPECT_TRUE(link.SendBlock(LedEOnOffFrame(1)));
    EXPECT_EQ(1u, link.Sequence);
    // Each entry joins GPU, direction and register: "0wa0" is a write to register a0 on scenario
    // GPU 0. All three steps must name the same card, because the reply has to come from the card
    // that got the frame.
    std::vector<std::string> got;
    for (const auto& t : Transfers())
        got.push_back(std::to_string(t.gpu) + t.dir + t.reg);
    // Device GPU 1 is the first scenario GPU.
    EXPECT_EQ((std::vector<std::string>{"0wa0", "0w", "0ra0"}), got);
}

TEST_F(LedETest, OneRejectionThenAcceptance)
{
    Start(devtest::OneGpu("i2c.92 = mcu-e code=K317E reject=1"));
    link.LayoutType = 2;
    EXPECT_TRUE(link.SendBlock(LedEOnOffFrame(1)));
    // The refused frame used number 1 and the accepted one number 2, which makes two rounds of
    // three transfers.
    EXPECT_EQ(2u, link.Sequence);
    EXPECT_EQ(6u, Transfers().size());
}

TEST_F(LedETest, ReadStateQueriesEveryZoneThenTheFanSwitch)
{
    Start(devtest::OneGpu("i2c.92 = mcu-e code=K356E fan=0"));
    link.LayoutType = 4;
    link.SendBlock(LedEZoneFrame(1, 0, 3, 1, Setting(5, 1, 2, 3)));  // audio effect, idle zone 3
    link.SendBlock(LedEZoneFrame(1, 1, 0, 0, Setting(8, 4, 5, 6)));
    // Marks where the two setup frames end, so that only the transfers made by ReadState are
    // checked.
    size_t before = Transfers().size();

    LedEStateTable table;
    // 7 is not a value the read can yield here, so the later check passes only if ReadState really
    // stores a result.
    int fanSwitch = 7;
    bool audio = false;
    link.ReadState(-1, table, fanSwitch, audio);

    std::vector<Transfer> t = Transfers();
    t.erase(t.begin(), t.begin() + before);
    // Two states, idle then active, times four zones, each a write and a read, make 16 transfers.
    // The fan query adds two.
    ASSERT_EQ(2u * 2 * 4 + 2, t.size());
    size_t i = 0;
    for (int state = 0; state < 2; ++state)
        for (int zone = 0; zone < 4; ++zone) {
            SCOPED_TRACE(std::to_string(state) + "/" + std::to_string(zone));
            EXPECT_EQ("w", t[i].dir);
            EXPECT_EQ("", t[i].reg);
            // The literal serves as a table of byte values: adding state or zone points at the
            // byte to print. State 1, zone 2 gives a0f0000000010200. The query goes out without a
            // register, while its reply is read from a0.
            EXPECT_EQ("a0f0000000" + Hex(reinterpret_cast<const uint8_t*>("\0\1\2\3") + state, 1) +
                          Hex(reinterpret_cast<const uint8_t*>("\0\1\2\3") + zone, 1) + "00",
                      t[i].data);
            EXPECT_EQ("r", t[i + 1].dir);
            EXPECT_EQ("a0", t[i + 1].reg);
            i += 2;
        }
    EXPECT_EQ("w", t[i].dir);
    EXPECT_EQ("b0", t[i].data);
    EXPECT_EQ("", t[i].reg);
    EXPECT_EQ("r", t[i + 1].dir);
    EXPECT_EQ("", t[i + 1].reg);

    // Zones is indexed by state first, then zone, and the whole setting is compared, not just the
    // colour.
    LedEZoneSetting idle3 = Setting(5, 1, 2, 3), active0 = Setting(8, 4, 5, 6);
    EXPECT_EQ(0, memcmp(&idle3, &table.Zones[0][3], sizeof idle3));
    EXPECT_EQ(0, memcmp(&active0, &table.Zones[1][0], sizeof active0));
    EXPECT_EQ(100, table.Zones[0][0].Brightness); // the controller's default
    EXPECT_EQ(1, table.On);
    EXPECT_EQ(1, table.Sync); // the last idle zone read carries the sync byte written with zone 3
    EXPECT_EQ(1, fanSwitch);  // reply 0
    EXPECT_TRUE(audio);
}

TEST_F(LedETest, UnknownLayoutReadsNoZoneAndSilentControllerLeavesTheTableCleared)
{
    Start(devtest::OneGpu("i2c.92 = mcu-e code=K363E fan=1"));
    link.LayoutType = 9;
    LedEStateTable table;
    // Set beforehand so the test can see that the table is cleared even when no zone is read.
    table.On = 1;
    int fanSwitch = 1;
    bool audio = false;
    link.ReadState(-1, table, fanSwitch, audio);
    // The fan switch is queried whatever the layout. Its reply is inverted: 01 here gives 0, as 0
    // gives 1 in the test above.
    ExpectSteps({{"w", "92", "", "b0", 0}, {"r", "92", "", "01", 0}});
    EXPECT_EQ(0, table.On);
    EXPECT_EQ(0, fanSwitch);

    Start(devtest::OneGpu(""));
    link.LayoutType = 0;
    table.Zones[0][0].Effect = 3;
    fanSwitch = 5;
    link.ReadState(-1, table, fanSwitch, audio);
    EXPECT_EQ(0, table.Zones[0][0].Effect);
    // With no controller to answer, the table is cleared but the caller's fan switch value stays
    // untouched.
    EXPECT_EQ(5, fanSwitch);
    EXPECT_FALSE(audio);
}

TEST_F(LedETest, LiveRegistersGoToBothLinkedCards)
{
    Start("[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K363E\n[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K363E\n");
    // P-state 8 writes 00 and P-state 0 writes 01 to register a2. The repeated 0 returns false and
    // sends nothing. Linked is still off, so only the current GPU is written.
    EXPECT_TRUE(link.UpdatePstate(8));  // from the unknown P-state 16
    EXPECT_TRUE(link.UpdatePstate(0));
    EXPECT_FALSE(link.UpdatePstate(0));
    link.Linked = true;
    link.SelectedCard = 1;
    link.SendAudioLevel(LedEAudioLevel(0.5f));
    // Unlike the audio level and the P-state, the fan switch goes to the selected card alone,
    // hence the single b0 entry. On is sent as 00.
    EXPECT_EQ(0, link.SendFanSwitch(true));
    // Without this the P-state would still be 0 and the next call would send nothing.
    link.ForgetPstate();
    EXPECT_TRUE(link.UpdatePstate(0));

    std::vector<std::string> got;
    for (const auto& t : Transfers())
        got.push_back(std::to_string(t.gpu) + " " + t.reg + "=" + t.data);
    // Handle 0, the current GPU, is the second scenario GPU.
    std::vector<std::string> expected = {"1 a2=00", "1 a2=01", "1 a3=32", "0 a3=32", "0 b0=00", "1 a2=01", "0 a2=01"};
    EXPECT_EQ(expected, got);
}

TEST_F(LedETest, RemoteFrameAndBridgeColour)
{
    Start("[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K317E\ni2c.94 = memory\n");
    link.LayoutType = 2; // the remote frame is plain on every layout
    link.SendFromRemote(0, 0, 0xFF8000, 1, 1, 8, 50, 100, 1, 8, 0);
    // The bridge takes three writes in this order: 01 to register 60, the colour followed by 64 to
    // 6c, then 01 to 08.
    SetNvLinkBridgeColour(bus, 1, 2, 3);
    LedEFrame remote = LedERemoteFrame(0, 0xFF8000, 1, 1, 8, 50, 100, 1, 8, 0);
    std::string frame = FrameHex(remote);
    ExpectSteps({{"w", "92", "a0", frame.c_str(), 0},
                 {"w", "94", "60", "01", 0},
                 {"w", "94", "6c", "01020364", 0},
                 {"w", "94", "08", "01", 0}});
    EXPECT_EQ(0u, link.Sequence);
}
