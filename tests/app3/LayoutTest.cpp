// The main window's layout, its pictures and the switch to another GPU, in
// the real program against the simulated driver.
#include <algorithm>
#include <string>
#include <vector>

#include "app3/ButtonImages.h"
#include "res3/advance_ids.h"
#include "res3/resource.h"
#include "res3/widgets_ids.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {


size_t JournalSize(const AppUnderTest& app) { return app.JournalLines().size(); }

// A control's rectangle in the main window's client pixels.
RECT ClientRect(HWND main, int id)
{
    RECT r = {};
    HWND control = GetDlgItem(main, id);
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Calls that only a GPU switch makes while the window idles.
// (The GPU polling thread reads the P-states on its own.)
const char* const kSwitchCalls[] = {"NvAPI_GPU_GetFullName", "NvAPI_GPU_GetPCIIdentifiers",
                                    "NvPriv_GPU_GetFanCurveCapability", "NvAPI_I2CRead", "NvAPI_I2CWrite"};

std::string Utf8(const char16_t* text)
{
    std::string out;
    for (; *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

} // namespace

// Every picture the button table names is in the installation's Resources
// folder: a missing one would leave its button blank without a word.
TEST(MainLayout, EveryPictureOfTheButtonTableIsInstalled)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    const std::u16string folder = app.Folder() + u"\\Resources\\";
    int missing = 0;
    for (int row = 0; row < kButtonImageRows; ++row)
        for (const char16_t* name : {kButtonImages[row].Normal, kButtonImages[row].Highlighted,
                                     kButtonImages[row].Pressed}) {
            if (!name[0])
                continue;
            const std::u16string path = folder + name;
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
                ADD_FAILURE() << "row " << row << ": " << Utf8(name);
                ++missing;
            }
        }
    EXPECT_EQ(0, missing);
    // Rows that break the naming rule keep their own names.
    EXPECT_EQ(std::u16string(u"Fan_Apply_H.png"), kButtonImages[7].Normal);
    EXPECT_EQ(std::u16string(u"Slider_S_Splot.png"), kButtonImages[26].Pressed);
    EXPECT_EQ(std::u16string(u"Toggle_Off.png"), kButtonImages[33].Highlighted);
    EXPECT_EQ(std::u16string(u"Checked.png"), kButtonImages[62].Pressed);
    EXPECT_EQ(std::u16string(u"Led_E_3070Ti.png"), kButtonImages[149].Highlighted);
    EXPECT_EQ(std::u16string(u"Color1.png"), kButtonImages[187].Pressed);
    EXPECT_EQ(std::u16string(u""), kButtonImages[141].Highlighted);
    EXPECT_EQ(std::u16string(u"Led_E_ExSync9_H.png"), kButtonImages[198].Highlighted);
}

// One GPU: every control where the layout puts it, and the GPU buttons past
// the only GPU do nothing; the first one still switches (to itself).
TEST(MainLayout, ControlsInPlaceAndGpuButtonsBeyondTheCountDoNothing)
{
    AppUnderTest app;
    HWND main = StartWith(app);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA GeForce GTX 1080 Ti"));
    Pump(700);
    SaveWindowPicture(main, "brenvalto3-main-layout");
    // The positions are client pixels of the whole 1000 x 470 window.
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(1000, client.right);
    EXPECT_EQ(470, client.bottom);

    struct Place {
        int id, x, y, width, height; // 0: the picture's size
    };
    const Place places[] = {
        {IDC_MINIMIZE, 946, 14, 0, 0},      {IDC_CLOSE, 972, 14, 0, 0},        {IDC_MORE_SETTINGS, 910, 10, 0, 0},
        {IDC_FAN_AUTO, 1, 98, 0, 0},        {IDC_FAN_MANUAL, 1, 128, 0, 0},    {IDC_FAN_CURVE, 1, 160, 0, 0},
        {IDC_SCANNER, 40, 180, 0, 0},       {IDC_GPU0, 666, 180, 0, 0},        {IDC_GPU1, 666, 209, 0, 0},
        {IDC_GPU2, 666, 238, 0, 0},         {IDC_GPU3, 666, 267, 0, 0},        {IDC_TUNING_PANEL, 770, 58, 0, 0},
        {IDC_LIGHTING_PANEL, 880, 58, 0, 0}, {IDC_PANEL_DEFAULT, 785, 415, 72, 19}, {IDC_PANEL_APPLY, 880, 415, 0, 0},
        {IDC_PROFILE1, 480, 438, 0, 0},     {IDC_PROFILE2, 495, 438, 0, 0},    {IDC_PROFILE3, 510, 438, 0, 0},
        {IDC_PROFILE_SAVE, 530, 439, 0, 0}, {IDC_PROFILE_LOAD, 565, 439, 0, 0}, {IDC_PROFILES_PICTURE, 410, 438, 0, 0},
        {IDC_FAN_SLIDER, 140, 246, 0, 0},   {IDC_FAN_GAUGE, 98, 18, 0, 0},     {IDC_TEMP_GAUGE, 168, 272, 0, 0},
        {IDC_CLOCK_GAUGE, 336, 76, 0, 0},   {IDC_GPU_NAME, 388, 410, 230, 30}, {IDC_FAN_LABEL, 275, 252, 30, 20},
        {IDC_PANEL_AREA, 768, 95, 227, 304},
    };
    for (const Place& p : places) {
        RECT r = ClientRect(main, p.id);
        EXPECT_EQ(p.x, r.left) << p.id;
        EXPECT_EQ(p.y, r.top) << p.id;
        if (p.width) {
            EXPECT_EQ(p.width, r.right - r.left) << p.id;
            EXPECT_EQ(p.height, r.bottom - r.top) << p.id;
        } else {
            // Sized to a picture that loaded.
            EXPECT_GT(r.right - r.left, 1) << p.id;
            EXPECT_GT(r.bottom - r.top, 1) << p.id;
        }
    }
    for (int id : {IDC_FAN_APPLY, IDC_FAN_TAB1, IDC_FAN_TAB2, IDC_HIDDEN_STATIC, IDC_BIOS})
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, id))) << id;
    // The panel fills the panel rectangle.
    HWND panel = FindPanel(main);
    ASSERT_NE(nullptr, panel);
    RECT pr;
    GetWindowRect(panel, &pr);
    MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&pr), 2);
    EXPECT_EQ(768, pr.left);
    EXPECT_EQ(95, pr.top);

    size_t before = JournalSize(app);
    for (int id : {IDC_GPU1, IDC_GPU2, IDC_GPU3})
        PressButton(main, id);
    Pump(1500);
    for (const char* fn : kSwitchCalls)
        EXPECT_TRUE(Calls(app, fn, before).empty()) << fn;
    EXPECT_EQ(u"NVIDIA GeForce GTX 1080 Ti", ControlText(main, IDC_GPU_NAME));

    // The button of the GPU there is does switch, so the silence above is
    // the buttons' own.
    before = JournalSize(app);
    PressButton(main, IDC_GPU0);
    EXPECT_TRUE(WaitCalls(app, "NvAPI_GPU_GetFullName", 1, before));
    CloseNormally(app, main);
}

namespace {

// Handle 0 (the start GPU) is the last card of the scenario, "Beta", with a
// generation-A controller, fan limits 30..100 and power 100 % of 50..110;
// "Alpha" has no controller, a fan minimum of 70 and power 90 % of 60..120.
// Both follow the straight step curve, which asks 50 % at 45 degrees.
const char kTwoGpus[] = R"([gpu alpha]
name = NVIDIA Card Alpha
pci.device = 0x1B06
cooler.min = 70
cooler.max = 100
thermal.temperature = 45
power.policy.0 = 0, 60000, 90000, 120000, 90000
[gpu beta]
name = NVIDIA Card Beta
pci.device = 0x1B06
cooler.min = 30
cooler.max = 100
thermal.temperature = 45
power.policy.0 = 0, 50000, 100000, 110000, 100000
i2c.90 = led-a
i2c.90.status = 02 00 00 00 00 00 00 00 00 00
)";

std::string CurveConfig()
{
    return ProgramSection() + FanKeys("GPU_0_Default", 2, 0) + FanKeys("GPU_1_Default", 2, 0);
}

int Field(const std::string& line, const std::string& name)
{
    size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 3));
}

} // namespace

// The switch to the second GPU: its name, its calls, its own fan limits and
// panel ranges, and, with no controller on it, the tuning panel back with
// the lighting button disabled.
TEST(MainLayout, SwitchToTheSecondGpuTakesThatCardsValues)
{
    AppUnderTest app;
    HWND main = StartWith(app, kTwoGpus, u"Brenvalto_DID1B06.cfg", CurveConfig());
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card Beta"));
    HWND panel = FindPanel(main);
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(WaitText(panel, IDC_ADV_POWER_EDIT, u"100"));

    // The start card's lighting page takes the panel rectangle.
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)));
    PressButton(main, IDC_LIGHTING_PANEL);
    Pump(500);
    EXPECT_FALSE(IsWindowVisible(panel));
    // The generation-A page sends its mode only on Apply, which stays.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_PANEL_APPLY)));
    // The profiles belong to the tuning panel: no profile is chosen here,
    // so Save does not ask.
    PressButton(main, IDC_PROFILE1);
    PressButton(main, IDC_PROFILE_SAVE);
    EXPECT_EQ(nullptr, app.WaitMessageBox(u"Adjusting GPU settings may cause system instability. Continue?", 1000));

    size_t before = JournalSize(app);
    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card Alpha"));
    // Scenario card 0 is handle 1: the switch's reads go to it alone.
    for (const char* fn : kSwitchCalls) {
        if (std::string(fn) == "NvAPI_I2CWrite")
            continue;
        auto calls = Calls(app, fn, before);
        EXPECT_FALSE(calls.empty()) << fn;
        for (const auto& line : calls)
            EXPECT_NE(std::string::npos, line.find("\"gpu\":0")) << line;
    }

    EXPECT_TRUE(WaitText(panel, IDC_ADV_POWER_EDIT, u"90"));
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_PANEL_APPLY)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IDC_LIGHTING_PANEL)));
    RECT def = ClientRect(main, IDC_PANEL_DEFAULT);
    EXPECT_EQ(785, def.left);

    // The step curve on the new card is held at that card's minimum.
    DWORD start = GetTickCount();
    int level = -1;
    while (level < 0 && GetTickCount() - start < kWindowWait) {
        for (const auto& line : Calls(app, "NvAPI_GPU_SetCoolerLevels", before))
            if (line.find("\"gpu\":0") != std::string::npos && line.find("\"status\":0") != std::string::npos)
                level = Field(line, "level");
        Pump(100);
    }
    EXPECT_EQ(70, level);
    SaveWindowPicture(main, "brenvalto3-second-gpu");
    CloseNormally(app, main);
}

namespace {

// Two tuning cards on cooler levels: the start card (handle 0, the last of
// the scenario) with graphics offsets up to +500 MHz, the other at +800 of
// up to +1000.
std::string TuningCards()
{
    const std::string from = "pstate.0.clock.0.delta = 0, -200000, 1000000";
    std::string start = kTuningCardScenario, other = kTuningCardScenario;
    other.replace(other.find(from), from.size(), "pstate.0.clock.0.delta = 800000, -200000, 1000000");
    start.replace(start.find(from), from.size(), "pstate.0.clock.0.delta = 0, -200000, 500000");
    return other + "thermal.temperature = 45\n" + start + "thermal.temperature = 45\n";
}

// A fan section: fan 1 on the straight step curve, fan 2's ten points from
// column(k) and row(k).
std::string FanSection(int gpu, int mode1, int speed1, int mode2, int (*column)(int), int (*row)(int))
{
    std::string text = "[GPU_" + std::to_string(gpu) + "_Default]\r\nFan1Mode=" + std::to_string(mode1) +
                       "\r\nFan1Speed=" + std::to_string(speed1) + "\r\nFan2Mode=" + std::to_string(mode2) +
                       "\r\nFan2Speed=0\r\n";
    for (int k = 0; k < 10; ++k) {
        text += "FanSpeedX" + std::to_string(k) + "=" + std::to_string(k + 1) + "\r\n";
        text += "FanSpeedY" + std::to_string(k) + "=" + std::to_string(9 - k) + "\r\n";
        text += "FanSpeedX" + std::to_string(k + 10) + "=" + std::to_string(column(k)) + "\r\n";
        text += "FanSpeedY" + std::to_string(k + 10) + "=" + std::to_string(row(k)) + "\r\n";
    }
    return text;
}

// The per-fan sets (cooler:level:mode) of the journal's GPU from line from.
std::vector<std::string> FanSets(const AppUnderTest& app, int gpu, size_t from)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvAPI_GPU_ClientFanCoolersSetControl", from)) {
        size_t at = line.find("\"entries\":\"");
        if (Field(line, "gpu") == gpu && at != std::string::npos)
            out.push_back(line.substr(at + 11, line.find('"', at + 11) - at - 11));
    }
    return out;
}

bool Holds(const std::vector<std::string>& sets, const std::string& set)
{
    return std::find(sets.begin(), sets.end(), set) != sets.end();
}

} // namespace

// The switch to a card with a wider offset range: the panel takes the new
// range before the new offset, so +800 stays +800 on screen and on Apply;
// the card left behind, whose fan was following the step curve, goes back
// to the driver.
TEST(MainLayout, SwitchTakesTheNewRangesFirstAndReleasesTheCurveOfTheCardLeft)
{
    AppUnderTest app;
    HWND main = StartWith(app, TuningCards(), kTuningCardConfig,
                          ProgramSection() + FanKeys("GPU_0_Default", 2, 0) +
                              FanKeys("GPU_1_Default", 0, 0));
    ASSERT_NE(nullptr, main);
    HWND panel = FindPanel(main);
    ASSERT_NE(nullptr, panel);
    // The start card's fan follows its curve (50 % at 45 degrees).
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_SetCoolerLevels", 1, 0));

    size_t before = JournalSize(app);
    PressButton(main, IDC_GPU1);
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"800"));
    bool released = false;
    for (const auto& line : Calls(app, "NvAPI_GPU_SetCoolerLevels", before))
        released = released || (Field(line, "gpu") == 1 && Field(line, "policy") == 0x20);
    EXPECT_TRUE(released) << "the card left behind keeps the curve's last level";

    before = JournalSize(app);
    PressButton(main, IDC_PANEL_APPLY);
    HWND question = app.WaitMessageBox(
        u"The new settings may cause your system to be unstable.Do you want to continue?", kWindowWait);
    ASSERT_NE(nullptr, question);
    PressButton(question, IDC_MSG_OK);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_SetPstates20", 1, before));
    const std::string set = Calls(app, "NvAPI_GPU_SetPstates20", before)[0];
    EXPECT_EQ(0, Field(set, "gpu"));
    EXPECT_NE(std::string::npos, set.find("c0=800000")) << set;
    CloseNormally(app, main);
}

// Two two-fan cards with fan 2 on curves of their own. With fan 2 shown at
// the switch, the new card's fan 1 (manual 60 %) is not sent to its fan 2
// nor saved over fan 2's keys, and its fan 2 follows its own curve (80 % at
// 45 degrees), not the last card's (70 %).
TEST(MainLayout, SwitchGivesEachFanOfTheNewCardItsOwnSettings)
{
    const std::string card = "[gpu]\npci.device = 0x2204\nfans = 2\nthermal.temperature = 45\n";
    const std::string config =
        ProgramSection() +
        FanSection(0, 2, 0, 2, [](int k) { return k < 9 ? k + 2 : 10; }, [](int k) { return k < 6 ? 6 - k : 0; }) +
        FanSection(1, 1, 60, 2, [](int k) { return k + 1; }, [](int k) { return k < 6 ? 6 - k : 0; });
    AppUnderTest app;
    HWND main = StartWith(app, card + card, u"Brenvalto_DID2204.cfg", config);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientFanCoolersSetControl", 1, 0));
    PressButton(main, IDC_FAN_TAB2);
    Pump(1200);
    ASSERT_TRUE(Holds(FanSets(app, 1, 0), "2:70:1"));

    const size_t before = JournalSize(app);
    PressButton(main, IDC_GPU1);
    std::vector<std::string> sets;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 8000 && !Holds(sets, "2:80:1"); Pump(250))
        sets = FanSets(app, 0, before);
    EXPECT_TRUE(Holds(sets, "1:60:1"));
    EXPECT_TRUE(Holds(sets, "2:80:1"));
    for (const char* wrong : {"2:60:1", "2:70:1", "2:50:1"})
        EXPECT_FALSE(Holds(sets, wrong)) << wrong;
    const std::string file = app.ReadFile(u"Brenvalto_DID2204.cfg");
    for (int k = 0; k < 10; ++k) {
        const std::string x = "FanSpeedX" + std::to_string(k + 10), y = "FanSpeedY" + std::to_string(k + 10);
        EXPECT_EQ(std::to_string(k + 1), KeyValue(file, "GPU_1_Default", x)) << x;
        EXPECT_EQ(std::to_string(k < 6 ? 6 - k : 0), KeyValue(file, "GPU_1_Default", y)) << y;
    }
    CloseNormally(app, main);
}
