// The generation-E lighting page in the real program against the simulated
// card controller: the frame each control sends (counted and confirmed on
// layout type 2), what sends nothing, on/off and Default, the P-state
// register, the settings the controller keeps across a restart, two
// linked cards: their card tabs, the bridge tab and the P-state of both,
// and the colour windows of the custom colour and the custom pair.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "res3/colour_ids.h"
#include "res3/lede_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kPageCaption[] = u"Brenvalto Lighting";

// Data of the I2C writes to device dev, register reg, from journal line from.
std::vector<std::string> Writes(const AppUnderTest& app, const std::string& dev, const std::string& reg,
                                size_t from)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from))
        if (JournalField(line, "dev") == dev && JournalField(line, "reg") == reg)
            out.push_back(JournalField(line, "gpu") + ":" + JournalField(line, "data"));
    return out;
}

// The 30-byte frames written to the controller since line from.
std::vector<std::string> Frames(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const auto& w : Writes(app, "92", "a0", from))
        if (w.size() == 2 + 60)
            out.push_back(w.substr(2));
    return out;
}

int ByteAt(const std::string& hex, int i) { return int(strtol(hex.substr(i * 2, 2).c_str(), nullptr, 16)); }

// Bytes 0-19 of a frame: on, reset, 0, 0, state, zone, effect, colour,
// speed, brightness, direction, colour index, sync, option, second colour,
// dual-colour index (20-23 are always zero).
using Bytes = std::vector<int>;
Bytes Zone(int state, int zone, int effect, int r, int g, int b, int speed, int bright, int dir, int ci,
           int sync = 0, int option = 0, int r2 = 0, int g2 = 0, int b2 = 0, int dci = 0)
{
    return {1, 0, 0, 0, state, zone, effect, r, g, b, speed, bright, dir, ci, sync, option, r2, g2, b2, dci};
}
Bytes OnOff(int on) { Bytes b(20, 0); b[0] = on; return b; }
Bytes Defaults() { Bytes b(20, 0); b[0] = b[1] = 1; return b; }

// How a step reaches the page: a button command, or a press and release
// of the mouse at (x, y) of the control (the switches and sliders).
struct Step {
    const char* what;
    int id;
    int x = -1, y = -1;
    Bytes frame = {}; // empty: the step sends nothing
};

class LedEPage : public ::testing::Test {
protected:
    void Open(const std::string& scenario)
    {
        main = app.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, main) << scenario;
        PressButton(main, IDC_LIGHTING_PANEL);
        page = app.WaitWindow(kPageCaption, kWindowWait);
        ASSERT_NE(nullptr, page);
        Pump(800); // painted, so the sliders know their width
    }

    void Start(const std::string& scenario)
    {
        ASSERT_TRUE(app.Start(scenario));
        Open(scenario);
    }

    void Act(const Step& s)
    {
        if (s.x < 0) {
            PressButton(page, s.id);
            return;
        }
        HWND control = GetDlgItem(page, s.id);
        PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(s.x, s.y));
        PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(s.x, s.y));
    }

    // Runs the steps; every frame must arrive in order, and a step that
    // sends nothing must leave the count of frames as it was. counted: each
    // frame carries the next sequence number and its checksum.
    void Run(const std::vector<Step>& steps, bool counted)
    {
        size_t from = app.JournalLines().size();
        size_t expected = 0;
        uint32_t sequence = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            Act(s);
            if (s.frame.empty())
                continue;
            ++expected;
            ASSERT_TRUE(WaitFor([&] { return Frames(app, from).size() >= expected; })) << "no frame";
            Pump(counted ? 400 : 200);
            std::vector<std::string> frames = Frames(app, from);
            ASSERT_EQ(expected, frames.size()) << "a step before sent a frame of its own";
            const std::string& f = frames.back();
            EXPECT_EQ(HexOf(s.frame) + "00000000", f.substr(0, 48));
            if (!counted) {
                EXPECT_EQ("000000000000", f.substr(48));
                continue;
            }
            uint32_t got = uint32_t(ByteAt(f, 24)) << 24 | ByteAt(f, 25) << 16 | ByteAt(f, 26) << 8 | ByteAt(f, 27);
            if (sequence == 0)
                sequence = got;
            EXPECT_EQ(sequence, got);
            ++sequence;
            int sum = 0xA0;
            for (int i = 0; i < 28; ++i)
                sum += ByteAt(f, i);
            EXPECT_EQ(sum & 0xFFFF, ByteAt(f, 28) << 8 | ByteAt(f, 29));
        }
    }

    std::string Scenario(const char* code, const std::string& more = std::string())
    {
        return "[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2204\ni2c.92 = mcu-e code=" +
               std::string(code) + more + "\n";
    }

    AppUnderTest app;
    HWND main = nullptr;
    HWND page = nullptr;
};

// Points on the sliders: the track starts half a thumb (7 px) in and spans
// 180 px for 0-100.
constexpr int kHalf = 97, kQuarter = 52, kTrackY = 10;

} // namespace

TEST_F(LedEPage, EveryChangeOnLayoutTwoSendsOneCountedFrame)
{
    ASSERT_TRUE(app.Install());
    // Layout type 2; the controller starts at its defaults: on, every zone
    // STATIC, black, brightness 100; the page shows Idle zone 0.
    ASSERT_NO_FATAL_FAILURE(Start(Scenario("K317E")));
    SaveWindowPicture(page, "brenvalto3-lede-layout2");

    const int G[3] = {50, 207, 167}, P[3] = {147, 52, 194};
    Run({
            {"red", IDC_LEDE_RED, -1, -1, Zone(0, 0, 0, 255, 0, 0, 0, 100, 0, 0)},
            {"green", IDC_LEDE_GREEN, -1, -1, Zone(0, 0, 0, 0, 255, 0, 0, 100, 0, 3)},
            // STATIC held the speed at its minimum; BREATHE gives it back.
            {"breathe", IDC_LEDE_BREATH, -1, -1, Zone(0, 0, 1, 0, 255, 0, 0, 100, 0, 3)},
            {"speed released at 50", IDC_LEDE_SPEED, kHalf, kTrackY, Zone(0, 0, 1, 0, 255, 0, 50, 100, 0, 3)},
            {"brightness released at 25", IDC_LEDE_BRIGHTNESS, kQuarter, kTrackY,
             Zone(0, 0, 1, 0, 255, 0, 50, 25, 0, 3)},
            {"active state", IDC_LEDE_ACTIVE},
            {"extended group", IDC_LEDE_MODE1},
            {"rainbow: no brightness", IDC_LEDE_RAINBOW, -1, -1, Zone(1, 0, 8, 0, 0, 0, 0, 0, 0, 0)},
            {"right", IDC_LEDE_RIGHT, -1, -1, Zone(1, 0, 8, 0, 0, 0, 0, 0, 1, 0)},
            {"duet takes the preset pair", IDC_LEDE_DUET, -1, -1,
             Zone(1, 0, 23, G[0], G[1], G[2], 0, 0, 1, 0, 0, 0, P[0], P[1], P[2], 0)},
            {"second preset pair", IDC_LEDE_DCLR2, -1, -1, Zone(1, 0, 23, 209, 252, 0, 0, 0, 1, 0, 0, 0, 241, 12, 0, 2)},
            {"sync: the sync zone 2", IDC_LEDE_SYNC_SY, -1, -1, Zone(1, 2, 0, 0, 0, 0, 0, 100, 0, 0, 1)},
            // Back on zone 0 the page shows what it sent there, colours too.
            {"individual again", IDC_LEDE_SYNC_IN, -1, -1,
             Zone(1, 0, 23, 209, 252, 0, 0, 0, 1, 0, 0, 0, 241, 12, 0, 2)},
            {"idle state", IDC_LEDE_IDLE},
            {"zone button L1", IDC_LEDE_L1},
            {"white on idle zone 1", IDC_LEDE_WHITE, -1, -1, Zone(0, 1, 0, 255, 255, 255, 0, 100, 0, 6)},
            {"off", IDC_LEDE_ON, 5, 5, OnOff(0)},
            {"a colour while off", IDC_LEDE_RED},
            {"an effect while off", IDC_LEDE_STROBE},
            {"on", IDC_LEDE_ON, 5, 5, OnOff(1)},
            {"default", IDC_LEDE_DEFAULT, -1, -1, Defaults()},
            {"idle after default", IDC_LEDE_IDLE},
            {"a zone button in sync mode", IDC_LEDE_L0},
            {"blue on the sync zone", IDC_LEDE_BLUE, -1, -1, Zone(0, 2, 0, 0, 0, 255, 0, 100, 0, 5, 1, 0, 0, 0, 255, 1)},
        },
        true);
    // Layout type 2 has no P-state watch.
    EXPECT_TRUE(Writes(app, "92", "a2", 0).empty());
    CloseNormally(app, main);
}

TEST_F(LedEPage, LayoutZeroZonesPstateAndTheSettingsKeptAcrossARestart)
{
    ASSERT_TRUE(app.Install());
    std::string store;
    for (char16_t c : app.Folder() + u"\\controller.state")
        store += char(c);
    const std::string scenario = Scenario("K281E", " store=" + store) + "pstate.current = 0\n";
    ASSERT_NO_FATAL_FAILURE(Start(scenario));
    SaveWindowPicture(page, "brenvalto3-lede-layout0");

    Run({
            {"rear is zone 4", IDC_LEDE_REAR},
            {"blue on the rear", IDC_LEDE_BLUE, -1, -1, Zone(0, 4, 0, 0, 0, 255, 0, 100, 0, 5)},
            {"L1 is zone 0", IDC_LEDE_L1},
            {"L0 is zone 3", IDC_LEDE_L0},
            {"breathe on zone 3", IDC_LEDE_BREATH, -1, -1, Zone(0, 3, 1, 0, 0, 0, 0, 100, 0, 0)},
            {"blue", IDC_LEDE_BLUE, -1, -1, Zone(0, 3, 1, 0, 0, 255, 0, 100, 0, 5)},
            {"speed 50", IDC_LEDE_SPEED, kHalf, kTrackY, Zone(0, 3, 1, 0, 0, 255, 50, 100, 0, 5)},
        },
        false);
    // From the unknown P-state to P0: one 01, and nothing while it stays.
    ASSERT_TRUE(WaitFor([&] { return !Writes(app, "92", "a2", 0).empty(); }, 3000));
    Pump(2500);
    EXPECT_EQ(std::vector<std::string>{"0:01"}, Writes(app, "92", "a2", 0));
    CloseNormally(app, main);

    // A new start reads zone 3 back from the controller: Apply sends it as
    // it was left.
    size_t second = app.JournalLines().size();
    ASSERT_NO_FATAL_FAILURE(Start(scenario));
    ASSERT_TRUE(WaitFor([&] { return !Writes(app, "92", "a2", second).empty(); }, 3000));
    Run({{"apply what was read", IDC_LEDE_APPLY, -1, -1, Zone(0, 3, 1, 0, 0, 255, 50, 100, 0, 5)},
         {"default", IDC_LEDE_DEFAULT, -1, -1, Defaults()}},
        false);
    // Default forgets the P-state, so the next tick writes it again.
    ASSERT_TRUE(WaitFor([&] { return Writes(app, "92", "a2", second).size() >= 2; }, 3000));
    Pump(1500);
    EXPECT_EQ((std::vector<std::string>{"0:01", "0:01"}), Writes(app, "92", "a2", second));
    CloseNormally(app, main);
}

TEST_F(LedEPage, LayoutFiveHoldsTheOptionInvertedAndDefaultSendsOnlyItsFrame)
{
    ASSERT_TRUE(app.Install());
    ASSERT_NO_FATAL_FAILURE(Start(Scenario("K363E")));
    SaveWindowPicture(page, "brenvalto3-lede-layout5");
    // The option box shows the stored 0 as checked; the frame carries 0.
    Run({
            {"extended group", IDC_LEDE_MODE1},
            {"rainbow on zone 1", IDC_LEDE_RAINBOW, -1, -1, Zone(0, 1, 8, 0, 0, 0, 0, 0, 0, 0)},
            {"L3 is zone 3", IDC_LEDE_L3},
            {"slide on zone 3", IDC_LEDE_SLIDE, -1, -1, Zone(0, 3, 7, 0, 0, 0, 0, 100, 0, 0)},
            {"right", IDC_LEDE_RIGHT, -1, -1, Zone(0, 3, 7, 0, 0, 0, 0, 100, 1, 0)},
            {"default", IDC_LEDE_DEFAULT, -1, -1, Defaults()},
            // The sync zone 5 with Idle's DUET blue of the page's defaults.
            {"apply after default", IDC_LEDE_APPLY, -1, -1,
             Zone(0, 5, 23, 0, 0, 255, 20, 0, 1, 5, 1, 0, 0, 0, 255, 1)},
        },
        false);

    // Return gives the main window back; the lighting button brings the
    // page again, and its close button ends the program.
    PressButton(page, IDC_LEDE_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(page); }, 5000));
    PressButton(main, IDC_LIGHTING_PANEL);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(page) != FALSE; }, 5000));
    PressButton(page, IDC_LEDE_CLOSE);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(20000, &code));
    EXPECT_EQ(0u, code);
}

namespace {

// Two generation-E cards linked by SLI (a model outside the NvLink tool's
// list, so the bridge tab shows), each with the bridge controller at 0x94.
// The device's GPU 0 is the scenario's second card: handles are kept in
// reverse enumeration order, and the journal counts in scenario order.
std::string LinkedCards(const std::string& more = std::string())
{
    std::string card = "[gpu]\nname = NVIDIA GeForce RTX\npci.device = 0x1E07\ni2c.92 = mcu-e code=K281E\n"
                       "i2c.94 = memory\n" + more;
    return "[driver]\nsli.afr_groups = 2\n" + card + card;
}
const char kDeviceGpu0[] = "1", kDeviceGpu1[] = "0";

// The journal's GPUs of the controller reads since line from.
std::vector<std::string> ReadGpus(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvAPI_I2CRead", from))
        if (JournalField(line, "dev") == "92")
            out.push_back(JournalField(line, "gpu"));
    return out;
}

} // namespace

TEST_F(LedEPage, LinkedCardsReadTheChosenCardAndColourTheBridgeOfGpuZeroOnly)
{
    ASSERT_TRUE(app.Install());
    ASSERT_NO_FATAL_FAILURE(Start(LinkedCards()));
    SaveWindowPicture(page, "brenvalto3-lede-linked-cards");

    for (int card : {1, 0}) {
        SCOPED_TRACE(card);
        size_t from = app.JournalLines().size();
        PressButton(page, card == 0 ? IDC_LEDE_CARD1 : IDC_LEDE_CARD2);
        // Layout type 0 has five zones in each of two states.
        ASSERT_TRUE(WaitFor([&] { return ReadGpus(app, from).size() >= 10; }));
        Pump(300);
        std::vector<std::string> gpus = ReadGpus(app, from);
        EXPECT_EQ(std::vector<std::string>(gpus.size(), card == 0 ? kDeviceGpu0 : kDeviceGpu1), gpus);
    }

    // From the second card's tab the bridge still belongs to GPU 0.
    PressButton(page, IDC_LEDE_CARD2);
    Pump(500);
    size_t from = app.JournalLines().size();
    PressButton(page, IDC_LEDE_NVLINK);
    PressButton(page, IDC_LEDE_RED);
    ASSERT_TRUE(WaitFor([&] { return !Writes(app, "94", "08", from).empty(); }));
    Pump(300);
    const std::string g0 = std::string(kDeviceGpu0) + ":";
    EXPECT_EQ(std::vector<std::string>{g0 + "01"}, Writes(app, "94", "60", from));
    EXPECT_EQ(std::vector<std::string>{g0 + "ff000064"}, Writes(app, "94", "6c", from));
    EXPECT_EQ(std::vector<std::string>{g0 + "01"}, Writes(app, "94", "08", from));
    EXPECT_TRUE(Frames(app, from).empty()) << "a zone frame from the bridge tab";
    CloseNormally(app, main);
}

TEST_F(LedEPage, LinkedCardsTakeAPstateChangeFromEightToZeroOnce)
{
    ASSERT_TRUE(app.Install());
    // P8 from the first read at start-up, P0 ten seconds later.
    ASSERT_NO_FATAL_FAILURE(Start(LinkedCards("pstate.script = 0, 8, 10000, 0\n")));
    const std::string g0 = std::string(kDeviceGpu0) + ":", g1 = std::string(kDeviceGpu1) + ":";
    ASSERT_TRUE(WaitFor([&] { return Writes(app, "92", "a2", 0).size() >= 2; }, 5000));
    ASSERT_EQ((std::vector<std::string>{g0 + "00", g1 + "00"}), Writes(app, "92", "a2", 0))
        << "the page's first look did not find P8";
    ASSERT_TRUE(WaitFor([&] { return Writes(app, "92", "a2", 0).size() >= 4; }, 15000));
    Pump(2500);
    EXPECT_EQ((std::vector<std::string>{g0 + "00", g1 + "00", g0 + "01", g1 + "01"}), Writes(app, "92", "a2", 0));
    CloseNormally(app, main);
}

namespace {

const char16_t kColourCaption[] = u"Brenvalto Color";
const char16_t kPairCaption[] = u"Brenvalto Colors";

// A press and release of the mouse at (x, y) of a window's control.
void ClickAt(HWND window, int id, int x, int y)
{
    HWND control = GetDlgItem(window, id);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::vector<LONG> Place(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Presses the page's button that opens a colour window; the window, which
// must be owned by the main window and lie exactly over it (or null).
HWND OpenColourWindow(const AppUnderTest& app, HWND main, HWND page, int button, const char16_t* caption)
{
    PressButton(page, button);
    HWND window = app.WaitWindow(caption, kWindowWait);
    if (!window)
        return nullptr;
    EXPECT_EQ(main, GetWindow(window, GW_OWNER));
    EXPECT_EQ(Place(main), Place(window));
    Pump(500);
    return window;
}

// The frames since from are exactly these (bytes 0-19; the rest zero).
void ExpectFrames(const AppUnderTest& app, size_t from, const std::vector<Bytes>& frames)
{
    ASSERT_TRUE(WaitFor([&] { return Frames(app, from).size() >= frames.size(); })) << "no frame";
    Pump(300);
    std::vector<std::string> expected;
    for (const Bytes& b : frames)
        expected.push_back(HexOf(b) + "00000000" + "000000000000");
    EXPECT_EQ(expected, Frames(app, from));
}

// The window buttons of a colour window as a user presses them: Return
// gives the main window (and the page over it) back, Min minimises the
// main window, Close ends the program. open brings the window again.
void CheckWindowButtons(AppUnderTest& app, HWND main, HWND page, HWND window, int returnId, int minId, int closeId,
                        const std::function<void()>& open, const std::function<void(HWND, int)>& press)
{
    press(window, returnId);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 5000)) << "Return";
    EXPECT_TRUE(IsWindowVisible(main) && IsWindowVisible(page));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)));
    open();
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 5000)) << "opened again";
    press(window, minId);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(main) != FALSE; }, 5000)) << "Min";
    PostMessageW(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(main) && IsWindowVisible(window); }, 5000));
    press(window, closeId);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(20000, &code)) << "Close";
    EXPECT_EQ(0u, code);
}

} // namespace

TEST_F(LedEPage, TheCustomColourWindowLiesOverTheMainWindowAndAppliesARelease)
{
    ASSERT_TRUE(app.Install());
    ASSERT_NO_FATAL_FAILURE(Start(Scenario("K281E")));
    size_t from = app.JournalLines().size();
    PressButton(page, IDC_LEDE_BLUE);
    ASSERT_NO_FATAL_FAILURE(ExpectFrames(app, from, {Zone(0, 3, 0, 0, 0, 255, 0, 100, 0, 5)}));

    from = app.JournalLines().size();
    HWND colour = OpenColourWindow(app, main, page, IDC_LEDE_CUSTOM, kColourCaption);
    ASSERT_NE(nullptr, colour);
    SaveWindowPicture(colour, "brenvalto3-colour-window");
    EXPECT_EQ(u"255", ControlText(colour, IDC_ADVCLR_BLUE)) << "the page's blue on the read-outs";
    EXPECT_TRUE(Frames(app, from).empty()) << "opening sent a frame";

    // Hue 0 at saturation 246 on the blue's full value; colour index 8.
    ClickAt(colour, IDC_ADVCLR_PICKER, 355, 209);
    ASSERT_NO_FATAL_FAILURE(ExpectFrames(app, from, {Zone(0, 3, 0, 255, 9, 9, 0, 100, 0, 8)}));
    EXPECT_EQ(u"9", ControlText(colour, IDC_ADVCLR_GREEN));

    CheckWindowButtons(
        app, main, page, colour, IDC_ADVCLR_RETURN, IDC_ADVCLR_MIN, IDC_ADVCLR_CLOSE,
        [&] { PressButton(page, IDC_LEDE_CUSTOM); }, [](HWND w, int id) { ClickAt(w, id, 3, 3); });
}

TEST_F(LedEPage, TheCustomColourOfTheBridgeTabGoesToTheBridgeOfGpuZero)
{
    ASSERT_TRUE(app.Install());
    ASSERT_NO_FATAL_FAILURE(Start(LinkedCards()));
    PressButton(page, IDC_LEDE_CARD2);
    Pump(500);
    PressButton(page, IDC_LEDE_BLUE);
    PressButton(page, IDC_LEDE_NVLINK);
    Pump(300);
    size_t from = app.JournalLines().size();
    HWND colour = OpenColourWindow(app, main, page, IDC_LEDE_CUSTOM, kColourCaption);
    ASSERT_NE(nullptr, colour);
    ClickAt(colour, IDC_ADVCLR_PICKER, 355, 209);
    ASSERT_TRUE(WaitFor([&] { return !Writes(app, "94", "08", from).empty(); }));
    Pump(300);
    EXPECT_EQ(std::vector<std::string>{std::string(kDeviceGpu0) + ":ff090964"}, Writes(app, "94", "6c", from));
    EXPECT_TRUE(Frames(app, from).empty()) << "a zone frame from the bridge tab";
    CloseNormally(app, main);
}

TEST_F(LedEPage, TheCustomPairWindowSendsEachWheelsOwnColourAndDragsThePageAlong)
{
    ASSERT_TRUE(app.Install());
    ASSERT_TRUE(app.WriteFile(u"Brenvalto_DID2204.cfg", ProgramSection("Transparence=1\r\nTransPercent=5\r\n")));
    ASSERT_NO_FATAL_FAILURE(Start(Scenario("K363E")));
    // After Default: Idle's sync zone 5 in DUET, both colours blue.
    size_t from = app.JournalLines().size();
    PressButton(page, IDC_LEDE_DEFAULT);
    ASSERT_NO_FATAL_FAILURE(ExpectFrames(app, from, {Defaults()}));

    from = app.JournalLines().size();
    HWND pair = OpenColourWindow(app, main, page, IDC_LEDE_DCLR_CUSTOM, kPairCaption);
    ASSERT_NE(nullptr, pair);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(pair, nullptr, &alpha, &flags));
    EXPECT_EQ(153, alpha) << "60 percent";
    SaveWindowPicture(pair, "brenvalto3-colour-pair-window");

    // The cursor rests over the first wheel while the second one is used.
    RECT first = {};
    GetWindowRect(GetDlgItem(pair, IDC_ADVDCLR_PICKER0), &first);
    SetCursorPos(first.left + 210, first.top + 209);
    ClickAt(pair, IDC_ADVDCLR_PICKER1, 355, 209);
    // Low on the second wheel, where its window's top 40 pixels end.
    ClickAt(pair, IDC_ADVDCLR_PICKER1, 210, 350);
    const Bytes pair1 = Zone(0, 5, 23, 0, 0, 255, 20, 0, 1, 5, 1, 0, 255, 9, 9, 4);
    const Bytes pair2 = Zone(0, 5, 23, 0, 0, 255, 20, 0, 1, 5, 1, 0, 135, 16, 255, 4);
    ASSERT_NO_FATAL_FAILURE(ExpectFrames(app, from, {pair1, pair2}));
    EXPECT_EQ(u"255", ControlText(pair, IDC_ADVDCLR_BLUE0));
    EXPECT_EQ(u"135", ControlText(pair, IDC_ADVDCLR_RED1));

    // Moved by the user: the page and the main window come along.
    SetWindowPos(pair, nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::vector<LONG> moved = {100, 80, 1000, 470};
    EXPECT_TRUE(WaitFor([&] { return Place(page) == moved && Place(main) == moved; }, 5000))
        << Place(page)[0] << "," << Place(page)[1] << " / " << Place(main)[0] << "," << Place(main)[1];

    CheckWindowButtons(
        app, main, page, pair, IDC_ADVDCLR_RETURN, IDC_ADVDCLR_MIN, IDC_ADVDCLR_CLOSE,
        [&] { PressButton(page, IDC_LEDE_DCLR_CUSTOM); }, [](HWND w, int id) { PressButton(w, id); });
}

// The page's Min button takes the page away with the main window: an owned
// window stays on screen when its owner only hides.
TEST_F(LedEPage, MinHidesThePageWithTheMainWindow)
{
    ASSERT_TRUE(app.Install());
    ASSERT_NO_FATAL_FAILURE(Start(Scenario("K363E")));
    PressButton(page, IDC_LEDE_MIN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5000));
    EXPECT_FALSE(IsWindowVisible(page));
    PostMessageW(main, WM_USER + 64, 128, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    CloseNormally(app, main);
}

namespace {

// The zone queries (A0 F0 ...) to the controller of a journal GPU since
// line from.
size_t ZoneReads(const AppUnderTest& app, const std::string& gpu, size_t from)
{
    size_t n = 0;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from))
        n += JournalField(line, "dev") == "92" && JournalField(line, "data").rfind("a0f0", 0) == 0 &&
             JournalField(line, "gpu") == gpu;
    return n;
}

} // namespace

// A GPU switch between a layout-0 card (handle 0, watched for its P-state)
// and a layout-2 card (not watched; its option box in the extended group):
// the page, opened before, takes each card's layout: zones, option box and
// P-state watch alike.
TEST_F(LedEPage, GpuSwitchGivesThePageTheNewCardsLayout)
{
    ASSERT_TRUE(app.Install());
    const std::string layout2 =
        "[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2204\ni2c.92 = mcu-e code=K317E\n";
    ASSERT_NO_FATAL_FAILURE(Start(layout2 + Scenario("K281E")));
    const std::string first = "1", second = "0"; // the journal's GPUs of handles 0 and 1
    ASSERT_TRUE(WaitFor([&] { return !Writes(app, "92", "a2", 0).empty(); }, 3000));
    PressButton(page, IDC_LEDE_RETURN);

    size_t from = app.JournalLines().size();
    PressButton(main, IDC_GPU1);
    // Layout type 2: three zones in each state.
    ASSERT_TRUE(WaitFor([&] { return ZoneReads(app, second, from) >= 6; }));
    Pump(2500);
    EXPECT_EQ(6u, ZoneReads(app, second, from));
    EXPECT_TRUE(Writes(app, "92", "a2", from).empty()) << "layout type 2 is not watched";
    PressButton(main, IDC_LIGHTING_PANEL);
    PressButton(page, IDC_LEDE_MODE1);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(page, IDC_LEDE_OPTION)) != FALSE; }, 3000));
    PressButton(page, IDC_LEDE_RETURN);

    from = app.JournalLines().size();
    PressButton(main, IDC_GPU0);
    ASSERT_TRUE(WaitFor([&] { return ZoneReads(app, first, from) >= 10; }));
    // Back on the watched card, whose controller hears its P-state again.
    EXPECT_TRUE(WaitFor([&] { return !Writes(app, "92", "a2", from).empty(); }, 3000));
    for (const std::string& w : Writes(app, "92", "a2", from))
        EXPECT_EQ(first + ":", w.substr(0, 2));
    PressButton(main, IDC_LIGHTING_PANEL);
    PressButton(page, IDC_LEDE_MODE1);
    Pump(500);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_LEDE_OPTION))) << "layout type 0 has no option";
    CloseNormally(app, main);
}

// A switch from a watched generation-E card to a card without that
// controller: the page's P-state watch stops, so nothing is written to
// device 0x92 of a card that has no such controller.
TEST_F(LedEPage, GpuSwitchToACardWithoutTheControllerStopsThePstateWatch)
{
    ASSERT_TRUE(app.Install());
    ASSERT_NO_FATAL_FAILURE(Start("[gpu]\npci.device = 0x2204\npstate.current = 8\n" + Scenario("K281E")));
    ASSERT_TRUE(WaitFor([&] { return !Writes(app, "92", "a2", 0).empty(); }, 3000));
    PressButton(page, IDC_LEDE_RETURN);
    size_t from = app.JournalLines().size();
    PressButton(main, IDC_GPU1);
    Pump(2500);
    EXPECT_TRUE(Writes(app, "92", "a2", from).empty()) << "the P-state went to a card without the controller";
    CloseNormally(app, main);
}

// A switch to the one generation-E card makes the page then: its first read
// goes to that card with that card's layout, not to GPU 0, which has none.
TEST_F(LedEPage, PageMadeByAGpuSwitchReadsTheNewCard)
{
    ASSERT_TRUE(app.Install());
    ASSERT_TRUE(app.Start(Scenario("K281E") + "[gpu]\npci.device = 0x2204\n"));
    main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)));
    size_t from = app.JournalLines().size();
    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitFor([&] { return ZoneReads(app, "0", from) >= 10; }));
    Pump(500);
    EXPECT_EQ(0u, ZoneReads(app, "1", from)) << "GPU 0 was read as a generation-E card";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)));
    CloseNormally(app, main);
}
