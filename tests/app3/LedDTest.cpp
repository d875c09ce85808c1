// The generation-D lighting page in the real program against the simulated
// controller: what a state shows, the 8-byte command each control sends
// (clicked as a user does), on/off and Default, the custom colour, two
// linked cards with their tabs and the bridge tab, a card that does not
// answer, and a switch between two cards.
#include <string>
#include <vector>

#include "res3/colour_ids.h"
#include "res3/ledd_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/app3/LightingPageTest.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kColourCaption[] = u"Brenvalto Color";

// A generation-D card: the controller's state bytes from 0 (mode, R, G, B,
// brightness, ..., byte 12 on); byte 28 marks a board without the code.
std::string Card(const std::string& state, bool k305e, const std::string& name = "NVIDIA GeForce GTX 1080",
                 const std::string& device = "0x1B06", const std::string& more = std::string())
{
    std::string padded = state;
    if (!k305e)
        padded += std::string(28 * 2 - state.size(), '0') + "01";
    return "[gpu]\nname = " + name + "\npci.device = " + device + "\ni2c.92 = led-d" + (k305e ? " k305e=1" : "") +
           more + "\ni2c.92.state = " + padded + "\ni2c.94 = memory\n";
}

// The 8-byte commands to 0x92 without a register since journal line from,
// as "gpu:bytes" (the probe's identify command left out).
std::vector<std::string> Commands(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from)) {
        const std::string data = JournalField(line, "data");
        if (JournalField(line, "dev") == "92" && JournalField(line, "reg").empty() && data.size() == 16 &&
            data != "a0f1000000000000")
            out.push_back(JournalField(line, "gpu") + ":" + data);
    }
    return out;
}

// Writes to the bridge at 0x94 since from, as "gpu:reg=bytes".
std::vector<std::string> BridgeWrites(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from))
        if (JournalField(line, "dev") == "94")
            out.push_back(JournalField(line, "gpu") + ":" + JournalField(line, "reg") + "=" +
                          JournalField(line, "data"));
    return out;
}

// The GPUs whose state at 0x92 register A0 was read since from.
std::vector<std::string> StateReads(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvAPI_I2CRead", from))
        if (JournalField(line, "dev") == "92" && JournalField(line, "reg") == "a0")
            out.push_back(JournalField(line, "gpu"));
    return out;
}

class LedDPageTest : public LightingPageTest {
protected:
    LedDPageTest() : LightingPageTest(IDC_LEDD_FLOW, IDC_LEDD_NVLINK) {}

    void Open(const std::string& scenario, const char16_t* config = u"Brenvalto_DID1B06.cfg")
    {
        OpenPage(scenario, config, ProgramSection());
    }

    // Exactly these commands since the mark; the mark moves on.
    void Expect(const std::vector<std::string>& commands)
    {
        WaitFor([&] { return Commands(app, mark).size() >= commands.size(); }, 5000);
        Pump(commands.empty() ? 800 : 300);
        EXPECT_EQ(commands, Commands(app, mark));
        mark = JournalSize();
    }

};

} // namespace

// Breath, colour 10 20 30, brightness 50, on: the main window's Apply sends
// that; each mode, colour and the slider go at once; ON off greys the
// groups; Default sends only the controller's reset.
TEST_F(LedDPageTest, TheStateShowsAndEveryChangeGoesAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card("031020303200000000000000010000", true)));
    SaveWindowPicture(main, "brenvalto3-ledd-k305e");
    EXPECT_EQ(u"50", ControlText(page, IDC_LEDD_BRIGHT_TEXT));
    EXPECT_TRUE(Shown(IDC_LEDD_BRIGHTNESS));
    EXPECT_FALSE(Shown(IDC_LEDD_CARD1)) << "tabs without linked cards";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, IDC_PANEL_APPLY)));
    PressButton(main, IDC_PANEL_APPLY);
    Expect({"0:a000031020303204"});

    MouseClick(page, IDC_LEDD_FLOW);
    Expect({"0:a000021020303204"});
    EXPECT_FALSE(Enabled(IDC_LEDD_BRIGHTNESS));
    MouseClick(page, IDC_LEDD_STATIC);
    Expect({"0:a000001020303204"});
    EXPECT_TRUE(Enabled(IDC_LEDD_BRIGHTNESS));
    MouseClick(page, IDC_LEDD_RED);
    Expect({"0:a00000ff00003204"});
    HWND slider = GetDlgItem(page, IDC_LEDD_BRIGHTNESS);
    PostMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7 + 144, 10)); // 80 of the 180-pixel track
    PostMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(7 + 144, 10));
    Expect({"0:a00000ff00005004"});
    EXPECT_EQ(u"80", ControlText(page, IDC_LEDD_BRIGHT_TEXT));

    MouseClick(page, IDC_LEDD_ON);
    Expect({"0:a0fc000000000000"});
    EXPECT_FALSE(Enabled(IDC_LEDD_STATIC));
    EXPECT_FALSE(Enabled(IDC_LEDD_BLUE));
    for (int id : {IDC_LEDD_STATIC, IDC_LEDD_BLUE, IDC_LEDD_CUSTOM})
        MouseClick(page, id);
    PressButton(main, IDC_PANEL_APPLY);
    PressButton(main, IDC_PANEL_DEFAULT);
    Expect({});
    EXPECT_EQ(nullptr, app.WaitWindow(kColourCaption, 0));
    MouseClick(page, IDC_LEDD_ON);
    Expect({"0:a0fc010000000000"});

    PressButton(main, IDC_PANEL_DEFAULT);
    Expect({"0:a0fa000000000000"});
    EXPECT_EQ(u"100", ControlText(page, IDC_LEDD_BRIGHT_TEXT));
    PressButton(main, IDC_PANEL_APPLY);
    Expect({"0:a000000000ff6404"});

    // Enter and Escape, also as commands, leave the page where it is.
    ExpectKeysKeepPage(page, IDC_LEDD_STATIC);
    CloseNormally(app, main);
}

// The custom colour: the colour window over the main window with the
// page's colour; a release sends mode, colour and brightness.
TEST_F(LedDPageTest, TheCustomColourGoesThroughTheColourWindow)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card("030000ff3200000000000000010000", true)));
    MouseClick(page, IDC_LEDD_CUSTOM);
    HWND colour = app.WaitWindow(kColourCaption, kWindowWait);
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(main, GetWindow(colour, GW_OWNER));
    Pump(500);
    EXPECT_EQ(u"255", ControlText(colour, IDC_ADVCLR_BLUE));
    Expect({});
    MouseClick(colour, IDC_ADVCLR_PICKER, 355, 209);
    Expect({"0:a00003ff09093204"});
    CloseNormally(app, main);
}

namespace {

// Two generation-D cards linked by SLI (a model outside the NvLink tool's
// list), each with the bridge's controller at 0x94. The device's GPU 0 is
// the scenario's second card.
std::string LinkedCards(const std::string& second = "i2c.92 = led-d")
{
    std::string first = Card("04ff000064000000000000000100", false, "NVIDIA Card A", "0x1E07");
    std::string card2 = Card("01000080140000000000000001", false, "NVIDIA Card B", "0x1E07");
    if (second != "i2c.92 = led-d")
        card2 += "i2c.92.missing = 1\n";
    return "[driver]\nsli.afr_groups = 2\n" + card2 + first;
}
const char16_t kLinkedConfig[] = u"Brenvalto_DID1E07.cfg";
const char kDeviceGpu0[] = "1", kDeviceGpu1[] = "0";

} // namespace

// Each card tab reads only its card and sends to it; the bridge tab's colour
// goes to the bridge of GPU 0 and sends no command to a card.
TEST_F(LedDPageTest, LinkedCardsHaveATabEachAndOneForTheBridge)
{
    ASSERT_NO_FATAL_FAILURE(Open(LinkedCards(), kLinkedConfig));
    SaveWindowPicture(main, "brenvalto3-ledd-linked");
    for (int id : {IDC_LEDD_CARD1, IDC_LEDD_CARD2, IDC_LEDD_NVLINK})
        EXPECT_TRUE(Shown(id)) << id;
    const std::string g0 = std::string(kDeviceGpu0) + ":", g1 = std::string(kDeviceGpu1) + ":";
    PressButton(main, IDC_PANEL_APPLY);
    Expect({g0 + "a00004ff00006404"});

    MouseClick(page, IDC_LEDD_CARD2);
    ASSERT_TRUE(WaitFor([&] { return !StateReads(app, mark).empty(); }));
    Pump(300);
    EXPECT_EQ(std::vector<std::string>{kDeviceGpu1}, StateReads(app, mark));
    PressButton(main, IDC_PANEL_APPLY);
    Expect({g1 + "a000010000801404"});
    MouseClick(page, IDC_LEDD_WHITE);
    Expect({g1 + "a00001ffffff1404"});

    MouseClick(page, IDC_LEDD_CARD1);
    ASSERT_TRUE(WaitFor([&] { return !StateReads(app, mark).empty(); }));
    Pump(300);
    EXPECT_EQ(std::vector<std::string>{kDeviceGpu0}, StateReads(app, mark));
    MouseClick(page, IDC_LEDD_ON);
    Expect({g0 + "a0fc000000000000"});
    MouseClick(page, IDC_LEDD_ON);
    Expect({g0 + "a0fc010000000000"});

    // From the second card's tab too, the bridge is GPU 0's.
    MouseClick(page, IDC_LEDD_CARD2);
    Pump(500);
    MouseClick(page, IDC_LEDD_NVLINK);
    Pump(300);
    mark = JournalSize();
    EXPECT_FALSE(Enabled(IDC_LEDD_ON));
    EXPECT_FALSE(Enabled(IDC_LEDD_STATIC));
    MouseClick(page, IDC_LEDD_WHITE);
    ASSERT_TRUE(WaitFor([&] { return BridgeWrites(app, mark).size() >= 3; }));
    Pump(300);
    EXPECT_EQ((std::vector<std::string>{g0 + "60=01", g0 + "6c=ffffff64", g0 + "08=01"}), BridgeWrites(app, mark));
    MouseClick(page, IDC_LEDD_ON);
    MouseClick(page, IDC_LEDD_CYCLE);
    PressButton(main, IDC_PANEL_DEFAULT);
    Expect({});
    CloseNormally(app, main);
}

// A card tab whose card does not answer has no state: nothing goes to it,
// while the other card's tab acts again.
TEST_F(LedDPageTest, ACardThatDoesNotAnswerGetsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(LinkedCards("missing"), kLinkedConfig));
    MouseClick(page, IDC_LEDD_CARD2);
    Pump(500);
    EXPECT_FALSE(Enabled(IDC_LEDD_STATIC));
    mark = JournalSize();
    for (int id : {IDC_LEDD_ON, IDC_LEDD_STATIC, IDC_LEDD_RED, IDC_LEDD_CUSTOM})
        MouseClick(page, id);
    PressButton(main, IDC_PANEL_APPLY);
    PressButton(main, IDC_PANEL_DEFAULT);
    Expect({});
    EXPECT_EQ(nullptr, app.WaitWindow(kColourCaption, 0));

    MouseClick(page, IDC_LEDD_CARD1);
    Pump(500);
    mark = JournalSize();
    MouseClick(page, IDC_LEDD_RED);
    Expect({std::string(kDeviceGpu0) + ":a00004ff00006404"});
    CloseNormally(app, main);
}

// Two cards, not linked: the page takes each card's state and the
// brightness row of the "K305E" board only.
TEST_F(LedDPageTest, GpuSwitchTakesTheNewCardsStateAndRow)
{
    // Device GPU 0 is the scenario's last card.
    ASSERT_NO_FATAL_FAILURE(Open(Card("00ff00006400000000000000000000", false, "NVIDIA Card Plain") +
                                 Card("031020303200000000000000010000", true, "NVIDIA Card K305E")));
    EXPECT_TRUE(Shown(IDC_LEDD_BRIGHTNESS));
    PressButton(main, IDC_PANEL_APPLY);
    Expect({"1:a000031020303204"});

    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card Plain"));
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_FALSE(Shown(IDC_LEDD_BRIGHTNESS));
    // This card's lighting is off: the groups are grey until ON.
    EXPECT_FALSE(Enabled(IDC_LEDD_STATIC));
    MouseClick(page, IDC_LEDD_ON);
    Expect({"0:a0fc010000000000"});
    MouseClick(page, IDC_LEDD_BLUE);
    Expect({"0:a000000000ff6404"});

    PressButton(main, IDC_GPU0);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card K305E"));
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_TRUE(Shown(IDC_LEDD_BRIGHTNESS));
    MouseClick(page, IDC_LEDD_CYCLE);
    Expect({"1:a000041020303204"});
    CloseNormally(app, main);
}
