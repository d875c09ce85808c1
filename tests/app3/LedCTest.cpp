// The generation-C lighting page in the real program against the simulated
// framed controller: what a block shows, the frames each control sends
// (clicked as a user does), what sends nothing, the slider's levels, Wave and
// leaving it, the custom colour through the colour window, Default,
// scrolling inside the panel rectangle, and a switch between cards.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "res3/colour_ids.h"
#include "res3/ledc_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/app3/LightingPageTest.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kConfig[] = u"Brenvalto_DID1B06.cfg";
const char16_t kColourCaption[] = u"Brenvalto Color";

// A frame as "command[payload hex]", the command in decimal.
std::string F(int command, std::vector<int> payload) { return std::to_string(command) + "[" + HexOf(payload) + "]"; }

// A state block over the controller's own defaults (three-zone words,
// Idle zones Breathing blue, Active zones Static red, lighting on); each
// change is an offset and the bytes from there.
struct Change {
    int at;
    std::vector<int> bytes;
};
std::string Block(const std::vector<Change>& changes = {})
{
    std::vector<int> b(400, 0);
    auto put = [&](int at, std::vector<int> bytes) {
        for (size_t i = 0; i < bytes.size(); ++i)
            b[at + i] = bytes[i];
    };
    put(68, {0x00, 0x78});
    put(79, {0x03, 0x87});
    put(90, {0x04, 0x00});
    put(70, {1});
    for (int base : {0, 192}) {
        const std::vector<int> colour = base ? std::vector<int>{0xFF, 0, 0} : std::vector<int>{0, 0, 0xFF};
        for (int at : {15, 0, 50})
            put(base + at, colour);
        for (int at : {60, 71, 82})
            put(base + at, {base ? 0 : 1, 0});
    }
    for (const Change& c : changes)
        put(c.at, c.bytes);
    return HexOf(b);
}

std::string Card(const std::string& block, const std::string& name = "NVIDIA GeForce GTX 1080",
                 const std::string& more = std::string())
{
    return "[gpu]\nname = " + name + "\npci.device = 0x1B06\ni2c.90 = led-c" + more + "\ni2c.90.state = " + block +
           "\n";
}

// The frames written to 0x90 register 0 since journal line from, as
// "gpu:frame" when withGpu.
std::vector<std::string> Frames(const AppUnderTest& app, size_t from, bool withGpu = false)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from)) {
        const std::string data = JournalField(line, "data");
        if (JournalField(line, "dev") != "90" || JournalField(line, "reg") != "00" || data.rfind("ffaa", 0) != 0 ||
            data.size() < 26)
            continue;
        const int count = std::stoi(data.substr(18, 4), nullptr, 16);
        const std::string frame =
            std::to_string(std::stoi(data.substr(16, 2), nullptr, 16)) + "[" + data.substr(22, count * 2) + "]";
        out.push_back(withGpu ? JournalField(line, "gpu") + ":" + frame : frame);
    }
    return out;
}

// The brightness slider released at value v (0-100): its track is 180
// pixels from x 7.
// The press lands inside the track (its right end is outside), the drag
// goes on to the value.
void ReleaseSlider(HWND page, int v)
{
    HWND slider = GetDlgItem(page, IDC_LEDC_BRIGHTNESS);
    ASSERT_NE(nullptr, slider);
    const int x = 7 + (v * 180 + 99) / 100;
    PostMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(std::min(x, 186), 10));
    PostMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
    PostMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
}

// A window's rectangle in the client coordinates of another.
RECT RectIn(HWND window, HWND parent)
{
    RECT r = {};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class LedCPageTest : public LightingPageTest {
protected:
    LedCPageTest() : LightingPageTest(IDC_LEDC_WAVE, IDC_LEDC_SCROLL) {}

    void Open(const std::string& scenario, const std::string& config = ProgramSection())
    {
        OpenPage(scenario, kConfig, config);
    }

    // Exactly these frames since the mark (waiting for them, then a little
    // longer for any more); the mark moves on.
    void Expect(const std::vector<std::string>& frames, bool withGpu = false)
    {
        WaitFor([&] { return Frames(app, mark, withGpu).size() >= frames.size(); }, 5000);
        Pump(frames.empty() ? 800 : 300);
        EXPECT_EQ(frames, Frames(app, mark, withGpu));
        mark = JournalSize();
    }

    std::u16string Text(int id) const { return ControlText(page, id); }
};

// The zone sequence of a Static zone with the colour given.
std::vector<std::string> StaticZone(int state, int zone, int r, int g, int b)
{
    return {F(11, {1, state}), F(4, {zone, r, g, b, 1}), F(9, {zone, 0xFF, 0xFF}), F(8, {zone, 0, 7, 13, 0, 240}),
            F(11, {0, 0})};
}
std::vector<std::string> BreathingZone(int state, int zone, int r, int g, int b)
{
    return {F(11, {1, state}), F(4, {zone, r, g, b, 1}), F(9, {zone, 0xFF, 0xFF}), F(8, {zone, 1, 7, 13, 1, 208}),
            F(11, {0, 0})};
}
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<std::string> OnOff(int on)
{
    return {F(11, {1, 0}), F(5, {0, on}), F(5, {1, on}), F(5, {2, on}), F(11, {1, 1}),
            F(5, {0, on}), F(5, {1, on}), F(5, {2, on}), F(11, {0, 0})};
}

} // namespace

// Lighting off in the block: the page is greyed and its colour, mode, zone
// and state clicks send nothing; On lights every zone, off darkens them.
TEST_F(LedCPageTest, WithTheLightingOffOnlyTheSwitchesAct)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card(Block({{70, {0}}}))));
    SaveWindowPicture(main, "brenvalto3-ledc-off");
    // Apply stays hidden: every choice goes at once.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, IDC_PANEL_APPLY)));
    EXPECT_FALSE(Enabled(IDC_LEDC_BLUE));
    EXPECT_FALSE(Enabled(IDC_LEDC_STATIC));
    for (int id : {IDC_LEDC_ACTIVE, IDC_LEDC_IDLE, IDC_LEDC_REAR, IDC_LEDC_FRONT, IDC_LEDC_BLUE, IDC_LEDC_RED,
                   IDC_LEDC_CUSTOM, IDC_LEDC_STATIC, IDC_LEDC_WAVE, IDC_LEDC_CYCLE})
        MouseClick(page, id);
    ReleaseSlider(page, 50);
    PressButton(main, IDC_PANEL_APPLY);
    PressButton(main, IDC_PANEL_DEFAULT);
    Expect({});
    EXPECT_EQ(nullptr, app.WaitWindow(kColourCaption, 0));

    MouseClick(page, IDC_LEDC_ON);
    Expect(OnOff(1));
    EXPECT_TRUE(Enabled(IDC_LEDC_STATIC));
    EXPECT_EQ(u"BREATHING", Text(IDC_LEDC_MODE_TEXT)); // Idle zone 0
    MouseClick(page, IDC_LEDC_FANSTOP);
    Expect({F(12, {1})});
    MouseClick(page, IDC_LEDC_ON);
    Expect(OnOff(0));
    EXPECT_FALSE(Enabled(IDC_LEDC_STATIC));
    EXPECT_EQ(u"", Text(IDC_LEDC_MODE_TEXT));
    // The fan-stop switch acts with the lighting off too.
    MouseClick(page, IDC_LEDC_FANSTOP);
    Expect({F(12, {0})});
    CloseNormally(app, main);
}

// Active zone 2 at level 4 (red 9F in the block), Static: Blue scales to
// the level; the state and zone clicks send nothing. Enter and Escape
// leave the page where it is.
TEST_F(LedCPageTest, APresetGoesAtOnceScaledToTheZonesLevel)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card(Block({{192 + 50, {0x9F, 0, 0}}, {192, {0x3F, 0, 0}}}))));
    MouseClick(page, IDC_LEDC_ACTIVE);
    // The slider shows a level where its release gives that level back.
    MouseClick(page, IDC_LEDC_FRONT);
    Pump(300);
    EXPECT_EQ(u"25", Text(IDC_LEDC_BRIGHT_TEXT)); // level 1
    MouseClick(page, IDC_LEDC_REAR);
    Expect({});
    EXPECT_EQ(u"STATIC", Text(IDC_LEDC_MODE_TEXT));
    EXPECT_EQ(u"62", Text(IDC_LEDC_BRIGHT_TEXT)); // level 4
    MouseClick(page, IDC_LEDC_BLUE);
    Expect(StaticZone(1, 2, 0x00, 0x00, 0x9F));
    // Breathing sends the preset unscaled, and greys the slider.
    MouseClick(page, IDC_LEDC_BREATH);
    Expect(BreathingZone(1, 2, 0x00, 0x00, 0xFF));
    EXPECT_FALSE(Enabled(IDC_LEDC_BRIGHTNESS));
    // Cycle sends white and greys the colours.
    MouseClick(page, IDC_LEDC_CYCLE);
    Expect({F(11, {1, 1}), F(4, {2, 0xFF, 0xFF, 0xFF, 1}), F(9, {2, 0xFF, 0xFF}), F(8, {2, 2, 7, 13, 0, 240}),
            F(11, {0, 0})});
    EXPECT_FALSE(Enabled(IDC_LEDC_RED));
    MouseClick(page, IDC_LEDC_RED);
    Expect({});

    ExpectKeysKeepPage(page, IDC_LEDC_STATIC);
    CloseNormally(app, main);
}

// Wave only on zone 0, which then takes Front's place (its Logo switch lit
// before any Default, as the page shows it); leaving it sends the
// three-zone words back with zones 0 and 1, then zone 0 again; Wave on
// Front sends Front as it is.
TEST_F(LedCPageTest, WaveTakesFrontAndLeavingItRestoresTheZones)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card(Block())));
    EXPECT_TRUE(Enabled(IDC_LEDC_FRONT));
    MouseClick(page, IDC_LEDC_WAVE);
    Expect({F(11, {1, 0}), F(6, {1, 0x03, 0x87, 0}), F(6, {0, 0x03, 0xFF, 1}), F(11, {1, 0}), F(5, {0, 1}),
            F(11, {0, 0}), F(10, {0, 0}), F(4, {0, 0xFF, 0xFF, 0xFF, 1}), F(9, {0, 0xFF, 0xFF}),
            F(8, {0, 6, 7, 13, 0, 10}), F(11, {0, 0})});
    EXPECT_FALSE(Enabled(IDC_LEDC_FRONT));
    EXPECT_FALSE(Enabled(IDC_LEDC_BLUE));
    EXPECT_EQ(u"WAVE", Text(IDC_LEDC_MODE_TEXT));
    MouseClick(page, IDC_LEDC_FRONT);
    Expect({});

    MouseClick(page, IDC_LEDC_STATIC);
    Expect(Join({{F(11, {1, 0}), F(6, {0, 0x03, 0xFF, 0}), F(6, {0, 0x00, 0x78, 1}), F(6, {1, 0x03, 0x87, 1}),
                  F(11, {0, 0})},
                 StaticZone(0, 0, 0, 0, 0xFF), BreathingZone(0, 1, 0, 0, 0xFF), StaticZone(0, 0, 0, 0, 0xFF)}));
    EXPECT_TRUE(Enabled(IDC_LEDC_FRONT));
    // Front stays free when the state is shown again.
    MouseClick(page, IDC_LEDC_ACTIVE);
    MouseClick(page, IDC_LEDC_IDLE);
    Pump(300);
    EXPECT_TRUE(Enabled(IDC_LEDC_FRONT));
    // Another Static sends no leave-Wave words.
    MouseClick(page, IDC_LEDC_STATIC);
    Expect(StaticZone(0, 0, 0, 0, 0xFF));

    MouseClick(page, IDC_LEDC_FRONT);
    MouseClick(page, IDC_LEDC_WAVE);
    Expect(BreathingZone(0, 1, 0, 0, 0xFF));
    EXPECT_EQ(u"BREATHING", Text(IDC_LEDC_MODE_TEXT));
    CloseNormally(app, main);
}

// A block whose Idle zone 0 is in Wave starts with Front taken.
TEST_F(LedCPageTest, ABlockInWaveStartsWithFrontTaken)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card(Block({{68, {0x03, 0xFF}}, {79, {0, 0}}, {60, {6, 0}}}))));
    EXPECT_EQ(u"WAVE", Text(IDC_LEDC_MODE_TEXT));
    EXPECT_FALSE(Enabled(IDC_LEDC_FRONT));
    EXPECT_TRUE(Enabled(IDC_LEDC_REAR));
    // Leaving it sends the words back: the page knows the controller holds them.
    MouseClick(page, IDC_LEDC_CYCLE);
    Expect(Join({{F(11, {1, 0}), F(6, {0, 0x03, 0xFF, 0}), F(6, {0, 0x00, 0x78, 1}), F(6, {1, 0x03, 0x87, 1}),
                  F(11, {0, 0})},
                 {F(11, {1, 0}), F(4, {0, 0xFF, 0xFF, 0xFF, 1}), F(9, {0, 0xFF, 0xFF}), F(8, {0, 2, 7, 13, 0, 240}),
                  F(11, {0, 0})},
                 BreathingZone(0, 1, 0, 0, 0xFF),
                 {F(11, {1, 0}), F(4, {0, 0xFF, 0xFF, 0xFF, 1}), F(9, {0, 0xFF, 0xFF}), F(8, {0, 2, 7, 13, 0, 240}),
                  F(11, {0, 0})}}));
    CloseNormally(app, main);
}

// Slider releases give levels by integer steps: 12 is 0, 37 is 1, 50 is 3,
// 70 is 4, 100 is 7; the blue of a Static zone carries the level.
TEST_F(LedCPageTest, SliderReleasesGiveTheirLevels)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card(Block({{60, {0, 0}}})))); // Idle zone 0 Static
    struct Case {
        int value, blue;
    } cases[] = {{12, 0x1F}, {37, 0x3F}, {50, 0x7F}, {70, 0x9F}, {100, 0xFF}, {25, 0x3F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ReleaseSlider(page, c.value);
        Expect(StaticZone(0, 0, 0, 0, c.blue));
        const std::string value = std::to_string(c.value);
        EXPECT_EQ(std::u16string(value.begin(), value.end()), Text(IDC_LEDC_BRIGHT_TEXT));
    }
    CloseNormally(app, main);
}

// The custom colour: the window lies over the main window, owned by it; a
// release on the wheel sends the zone unscaled; the window dragged takes
// the main window along and the page stays in its panel; after Return a
// preset and the slider act again.
TEST_F(LedCPageTest, TheCustomColourWindowAppliesAndTheSliderActsAfterIt)
{
    ASSERT_TRUE(app.Install());
    ASSERT_NO_FATAL_FAILURE(Open(Card(Block({{60, {0, 0}}})),
                                 ProgramSection("Transparence=1\r\nTransPercent=5\r\n")));
    MouseClick(page, IDC_LEDC_CUSTOM);
    HWND colour = app.WaitWindow(kColourCaption, kWindowWait);
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(main, GetWindow(colour, GW_OWNER));
    RECT m = {}, c = {};
    GetWindowRect(main, &m);
    GetWindowRect(colour, &c);
    EXPECT_TRUE(EqualRect(&m, &c));
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(colour, nullptr, &alpha, &flags));
    EXPECT_EQ(153, alpha); // 60 %
    Pump(500);
    SaveWindowPicture(colour, "brenvalto3-ledc-colour-window");
    EXPECT_EQ(u"255", ControlText(colour, IDC_ADVCLR_BLUE)) << "the zone's blue on the read-outs";
    Expect({});

    // Hue 0 at saturation 246 on the blue's full value: custom, not scaled.
    MouseClick(colour, IDC_ADVCLR_PICKER, 355, 209);
    Expect(StaticZone(0, 0, 0xFF, 0x09, 0x09));
    ReleaseSlider(page, 50); // under the colour window
    Expect({});

    const RECT panel = RectIn(page, main);
    SetWindowPos(colour, nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] {
        RECT r = {};
        GetWindowRect(main, &r);
        return r.left == 100 && r.top == 80;
    }));
    Pump(300);
    RECT moved = {};
    GetWindowRect(main, &moved);
    EXPECT_EQ(1000, moved.right - moved.left);
    EXPECT_EQ(470, moved.bottom - moved.top);
    const RECT after = RectIn(page, main);
    EXPECT_TRUE(EqualRect(&panel, &after)) << "the page left its panel";

    MouseClick(colour, IDC_ADVCLR_RETURN, 3, 3);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(colour); }, 5000));
    MouseClick(page, IDC_LEDC_BLUE);
    Expect(StaticZone(0, 0, 0, 0, 0xFF));
    ReleaseSlider(page, 50);
    Expect(StaticZone(0, 0, 0, 0, 0x7F));
    CloseNormally(app, main);
}

// Default: the controller's own defaults, a second, the configuration, every
// zone and the lighting on; the page then shows Idle zone 0 Breathing blue.
TEST_F(LedCPageTest, DefaultResetsTheControllerAndThePage)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card(Block({{60, {0, 0}}}))));
    MouseClick(page, IDC_LEDC_ACTIVE);
    MouseClick(page, IDC_LEDC_FRONT);
    PressButton(main, IDC_PANEL_DEFAULT);
    ASSERT_TRUE(WaitFor([&] { return Frames(app, mark).size() >= 52; }, 10000));
    Pump(300);
    const std::vector<std::string> got = Frames(app, mark);
    ASSERT_EQ(52u, got.size());
    const std::vector<std::string> start = {F(11, {1, 0}), F(255, {0x10}), F(11, {1, 1}), F(255, {0x10}),
                                            F(11, {0, 0})};
    EXPECT_EQ(start, std::vector<std::string>(got.begin(), got.begin() + 5));
    const std::vector<std::string> words = {F(6, {0, 0x00, 0x78, 1}), F(6, {1, 0x03, 0x87, 1}),
                                            F(6, {2, 0x04, 0x00, 1}), F(11, {1, 1})};
    EXPECT_EQ(words, std::vector<std::string>(got.begin() + 5, got.begin() + 9));
    EXPECT_EQ(BreathingZone(0, 0, 0, 0, 0xFF), std::vector<std::string>(got.begin() + 13, got.begin() + 18));
    EXPECT_EQ(OnOff(1), std::vector<std::string>(got.end() - 9, got.end()));
    // The second after the reset.
    std::vector<long long> times;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", mark))
        if (JournalField(line, "dev") == "90")
            times.push_back(std::stoll(JournalField(line, "t")));
    ASSERT_GE(times.size(), 6u);
    EXPECT_GE(times[5] - times[4], 995);
    mark = JournalSize();
    EXPECT_EQ(u"BREATHING", Text(IDC_LEDC_MODE_TEXT));
    MouseClick(page, IDC_LEDC_RED);
    Expect(BreathingZone(0, 0, 0xFF, 0, 0));
    CloseNormally(app, main);
}

// The page keeps to the panel rectangle, so Default beside it stays
// clickable; the wheel and the bar move the page 5 pixels, a line 10, a
// drag by the difference, never past either end, the controls with it.
TEST_F(LedCPageTest, ThePageScrollsInsideThePanel)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card(Block())));
    RECT panel = RectIn(page, main);
    EXPECT_EQ((std::vector<LONG>{768, 95, 227, 304}),
              (std::vector<LONG>{panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top}));
    RECT def = RectIn(GetDlgItem(main, IDC_PANEL_DEFAULT), main), overlap = {};
    EXPECT_FALSE(IntersectRect(&overlap, &def, &panel)) << "the page covers Default";
    EXPECT_EQ(GetDlgItem(main, IDC_PANEL_DEFAULT),
              ChildWindowFromPointEx(main, POINT{def.left + 3, def.top + 3}, CWP_SKIPINVISIBLE));

    HWND control = GetDlgItem(page, IDC_LEDC_FANSTOP);
    const LONG home = RectIn(control, page).top;
    auto moved = [&] { return home - RectIn(control, page).top; };
    // The program turns the wheel to the window under the cursor: a
    // picture on the page, which passes it on to the page.
    RECT picture = {};
    GetWindowRect(GetDlgItem(page, IDC_LEDC_VOLTAGE_PICTURE), &picture);
    ASSERT_TRUE(SetCursorPos(picture.left + 5, picture.top + 5));
    // Each step is waited for; a step that moves nothing gets a while.
    auto settle = [&](LONG expected) {
        if (!WaitFor([&] { return moved() == expected; }, 3000))
            return;
        Pump(150);
    };
    auto wheel = [&](int delta, LONG expected) {
        PostMessageW(main, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(picture.left + 5, picture.top + 5));
        settle(expected);
        EXPECT_EQ(expected, moved()) << delta;
    };
    wheel(-120, 5);
    wheel(-120, 10);
    wheel(120, 5);
    Pump(300);
    wheel(-240, 5); // not one notch: passed on
    HWND bar = GetDlgItem(page, IDC_LEDC_SCROLL);
    for (auto [code, expected] : {std::pair<int, LONG>{SB_LINEDOWN, 15}, {SB_PAGEDOWN, 20}, {SB_LINEUP, 10},
                                  {SB_PAGEUP, 5}}) {
        PostMessageW(page, WM_VSCROLL, MAKEWPARAM(code, 0), LPARAM(bar));
        settle(expected);
        EXPECT_EQ(expected, moved()) << code;
    }
    for (int i = 0; i < 40; ++i)
        PostMessageW(main, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(picture.left + 5, picture.top + 5));
    settle(146);
    EXPECT_EQ(146, moved()) << "the bottom of the 450-pixel page";
    Pump(300);
    wheel(-120, 146);
    SaveWindowPicture(main, "brenvalto3-ledc-scrolled");
    // A control moved along still acts.
    MouseClick(page, IDC_LEDC_FANSTOP);
    Expect({F(12, {1})});
    panel = RectIn(page, main);
    EXPECT_EQ(304, panel.bottom - panel.top);

    for (int i = 0; i < 40; ++i)
        PostMessageW(page, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), LPARAM(bar));
    settle(0);
    EXPECT_EQ(0, moved());
    // The thumb dragged down by 43 of its 86 pixels of travel.
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 48));
    PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(5, 48));
    settle(73);
    EXPECT_EQ(73, moved());
    CloseNormally(app, main);
}

// Three framed cards: the page follows the card shown, the single-zone
// board with only Logo, a card whose words it does not know greyed, and
// every frame goes to the shown card.
TEST_F(LedCPageTest, GpuSwitchTakesTheNewCardsBlock)
{
    // Device GPU 0 is the scenario's last card, GPU 2 its first.
    const std::string unknown = Card(Block({{68, {0x12, 0x34}}}), "NVIDIA Card Unknown");
    const std::string single =
        Card(Block({{68, {0, 1}}, {79, {0, 0}}, {90, {0, 0}}, {0, {0, 0xFF, 0}}, {60, {0, 0}}}), "NVIDIA Card Single",
             " variant=0x00");
    const std::string three = Card(Block({{60, {0, 0}}}), "NVIDIA Card Three");
    ASSERT_NO_FATAL_FAILURE(Open(unknown + single + three));
    MouseClick(page, IDC_LEDC_RED);
    Expect({"2:" + F(11, {1, 0}), "2:" + F(4, {0, 0xFF, 0, 0, 1}), "2:" + F(9, {0, 0xFF, 0xFF}),
            "2:" + F(8, {0, 0, 7, 13, 0, 240}), "2:" + F(11, {0, 0})},
           true);

    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card Single"));
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    SaveWindowPicture(main, "brenvalto3-ledc-single-zone");
    EXPECT_TRUE(Enabled(IDC_LEDC_LOGO));
    EXPECT_FALSE(Enabled(IDC_LEDC_FRONT));
    EXPECT_FALSE(Enabled(IDC_LEDC_REAR));
    EXPECT_EQ(u"STATIC", Text(IDC_LEDC_MODE_TEXT));
    MouseClick(page, IDC_LEDC_REAR);
    MouseClick(page, IDC_LEDC_BLUE);
    Expect({"1:" + F(11, {1, 0}), "1:" + F(4, {0, 0, 0, 0xFF, 1}), "1:" + F(9, {0, 0xFF, 0xFF}),
            "1:" + F(8, {0, 0, 7, 13, 0, 240}), "1:" + F(11, {0, 0})},
           true);

    // Nothing of the last card stays on a card whose block cannot be read.
    PressButton(main, IDC_GPU2);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card Unknown"));
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_FALSE(Enabled(IDC_LEDC_BLUE));
    MouseClick(page, IDC_LEDC_BLUE);
    MouseClick(page, IDC_LEDC_STATIC);
    Expect({});

    PressButton(main, IDC_GPU0);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card Three"));
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_TRUE(Enabled(IDC_LEDC_FRONT));
    MouseClick(page, IDC_LEDC_FRONT);
    MouseClick(page, IDC_LEDC_GREEN);
    Expect({"2:" + F(11, {1, 0}), "2:" + F(4, {1, 0, 0xFF, 0, 1}), "2:" + F(9, {1, 0xFF, 0xFF}),
            "2:" + F(8, {1, 1, 7, 13, 1, 208}), "2:" + F(11, {0, 0})},
           true);
    CloseNormally(app, main);
}
