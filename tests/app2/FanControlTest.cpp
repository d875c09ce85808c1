// brenvalto2's fan control against the simulated driver, driven with the
// mouse: the step curve followed every tick as the temperature changes, the
// manual and automatic Apply with what each writes, the tachometer percent
// of its one model, the fan-curve window's buttons and editor, and what a
// GPU switch and the program's end leave the fans with.
#include <algorithm>
#include <string>
#include <vector>

#include "res2/brenvalto2_ids.h"
#include "res2/fanadv2_ids.h"
#include "res2/pictures2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

constexpr char16_t kFanCaption[] = u"Brenvalto Fan Curve";
constexpr unsigned kDevice = 0x1B80;

struct LevelSet {
    int gpu, level, policy;
};

int Number(const std::string& line, const char* name)
{
    const std::string text = JournalField(line, name);
    return text.empty() ? -1 : std::stoi(text);
}

// The cooler-levels sets the driver took, from journal line `from` on; gpu
// is the scenario's GPU number.
std::vector<LevelSet> Sets(const AppUnderTest& app, size_t from = 0)
{
    std::vector<LevelSet> out;
    for (const auto& line : Calls(app, "NvAPI_GPU_SetCoolerLevels", from))
        if (Number(line, "status") == 0)
            out.push_back({Number(line, "gpu"), Number(line, "level"), Number(line, "policy")});
    return out;
}

// The levels in order, a run of one level and policy counted once.
std::vector<std::pair<int, int>> Runs(const std::vector<LevelSet>& sets)
{
    std::vector<std::pair<int, int>> out;
    for (const LevelSet& s : sets)
        if (out.empty() || out.back() != std::make_pair(s.level, s.policy))
            out.emplace_back(s.level, s.policy);
    return out;
}

std::u16string PercentText(int value)
{
    const std::string text = std::to_string(value) + "%";
    return std::u16string(text.begin(), text.end());
}

size_t Mark(const AppUnderTest& app) { return app.JournalLines().size(); }

// Waits until at least count sets were made after `from`.
bool WaitSets(const AppUnderTest& app, size_t count, size_t from = 0, DWORD timeoutMs = 8000)
{
    return WaitFor([&] { return Sets(app, from).size() >= count; }, timeoutMs);
}

// The temperature reads after `from`: the fan timer's ticks.
size_t Reads(const AppUnderTest& app, size_t from = 0)
{
    return Calls(app, "NvAPI_GPU_GetThermalSettings", from).size();
}

std::string Card(const std::string& keys) { return "[gpu]\npci.device = 0x1B80\n" + keys + "\n"; }

std::string Config(int mode, int speed, const std::string& pointLines = std::string())
{
    return Section2() + FanSection2(mode, speed, pointLines);
}

// The text without its line that starts with key.
std::string Without(std::string text, const std::string& key)
{
    const size_t at = ("\n" + text).find("\n" + key);
    if (at != std::string::npos)
        text.erase(at, text.find('\n', at) + 1 - at);
    return text;
}

std::string FanKeys(const AppUnderTest& app)
{
    std::string out;
    for (const std::string& line : SectionLines(app.ReadFile(ConfigName(kDevice)), "CoustomFanSpeed"))
        out += line + "\n";
    return out;
}

// Presses the fan slider where its thumb goes to position, as the mouse
// does; the slider is 160 pixels wide and its thumb as wide as its bitmap.
void DragSliderTo(HWND main, int position)
{
    HBITMAP thumb = HBITMAP(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB2_FAN_THUMB), IMAGE_BITMAP, 0,
                                       0, LR_CREATEDIBSECTION));
    BITMAP info = {};
    GetObjectW(thumb, sizeof info, &info);
    DeleteObject(thumb);
    RECT client = {};
    GetClientRect(GetDlgItem(main, IDC2_FAN_SLIDER), &client);
    const int width = info.bmWidth, span = client.right - width;
    // Away from the thumb the press brings the thumb's middle to the pointer.
    for (int x = width; x < client.right; ++x) {
        const int left = std::clamp(x - width / 2, 0, span);
        if ((left * 100 + span / 2) / span == position) {
            MouseClick(main, IDC2_FAN_SLIDER, x, client.bottom / 2);
            return;
        }
    }
    ADD_FAILURE() << "no pixel of the slider gives " << position;
}

} // namespace

// The straight curve: 55 degrees lies in (50, 60], sent as 60 % on every
// tick; the card's minimum raises 10 % at 10 degrees; past 100 degrees,
// once a step matched, the card's maximum; at 0 degrees no step matched, so
// nothing is sent.
TEST(FanControl2, TheStraightCurveSendsItsStepOnEveryTick)
{
    struct Case {
        const char* keys;
        std::vector<std::pair<int, int>> runs;
    };
    const Case cases[] = {
        {"thermal.temperature = 55", {{60, 1}}},
        {"thermal.temperature = 10\ncooler.min = 30", {{30, 1}}},
        {"thermal.script = 0, 55, 1500, 101\ncooler.max = 90", {{60, 1}, {90, 1}}},
        {"thermal.temperature = 0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        AppUnderTest app(Program::Brenvalto2);
        HWND main = Start2(app, Card(c.keys), kDevice, Config(2, 0));
        ASSERT_NE(nullptr, main);
        WaitFor([&] { return Runs(Sets(app)) == c.runs && Sets(app).size() >= 4; }, 6000);
        // Enough ticks for every set to have been made.
        ASSERT_TRUE(WaitFor([&] { return Reads(app) >= 6; }, 8000));
        const std::vector<LevelSet> sets = Sets(app);
        EXPECT_EQ(c.runs, Runs(sets));
        if (!c.runs.empty())
            EXPECT_GE(sets.size(), 4u) << "the level goes out on every tick";
        CloseNormally(app, main);
    }
}

// Manual with the slider at 65, Apply: 65 % with the manual policy, mode 1
// and speed 65 written. Auto, Apply: the driver's policy, and only the
// mode written.
TEST(FanControl2, ApplySendsAndWritesTheChosenMode)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, Card("thermal.temperature = 40\ncooler.level = 35"), kDevice, Config(0, 20));
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitFor([&] { return Reads(app) >= 2; }));

    Click(main, IDC2_FAN_MANUAL);
    ASSERT_TRUE(WaitText(main, IDC2_FAN_LABEL, u"35%")) << "the slider followed the fan in automatic mode";
    size_t mark = Mark(app);
    DragSliderTo(main, 65);
    ASSERT_TRUE(WaitText(main, IDC2_FAN_LABEL, u"65%"));
    Pump(600);
    EXPECT_TRUE(Sets(app, mark).empty()) << "nothing is sent before Apply";
    EXPECT_TRUE(ButtonShowsIcon(app, main, IDC2_FAN_MANUAL, u"Fan_Manual_H.ICO"));
    EXPECT_TRUE(ButtonShowsIcon(app, main, IDC2_FAN_AUTO, u"Fan_Auto.ICO"));

    Click(main, IDC2_FAN_APPLY);
    ASSERT_TRUE(WaitSets(app, 1, mark));
    std::vector<LevelSet> sets = Sets(app, mark);
    EXPECT_EQ(65, sets.back().level);
    EXPECT_EQ(1, sets.back().policy);
    ASSERT_TRUE(WaitFor([&] { return FanKeys(app).find("FanSpeed=65\n") != std::string::npos; }));
    std::string keys = FanKeys(app);
    EXPECT_NE(std::string::npos, keys.find("FanMode=1\n"));
    Pump(1200);
    EXPECT_EQ(1u, Sets(app, mark).size()) << "the timer sends nothing in manual mode";
    EXPECT_TRUE(WaitText(main, IDC2_FAN_LABEL, u"65%"));

    Click(main, IDC2_FAN_AUTO);
    EXPECT_TRUE(ButtonShowsIcon(app, main, IDC2_FAN_AUTO, u"Fan_Auto_H.ICO"));
    mark = Mark(app);
    Click(main, IDC2_FAN_APPLY);
    ASSERT_TRUE(WaitSets(app, 1, mark));
    EXPECT_EQ(32, Sets(app, mark).back().policy);
    ASSERT_TRUE(WaitFor([&] { return FanKeys(app).find("FanMode=0\n") != std::string::npos; }));
    EXPECT_EQ(Without(keys, "FanMode="), Without(FanKeys(app), "FanMode=")) << "only the mode is written";
    CloseNormally(app, main);
}

// The mode at start: a file without "FanMode" drives nothing and lights no
// mode button; a manual speed the card does not allow goes out as the
// card's limit; automatic hands the fan to the driver.
TEST(FanControl2, TheStartModeComesFromTheFile)
{
    struct Case {
        int mode, speed;
        const char* keys;
        std::vector<std::pair<int, int>> runs;
        const char16_t* lit;  // the one mode button lit, or none
    };
    const Case cases[] = {
        {-1, 50, "cooler.level = 40", {}, nullptr},
        {1, 150, "cooler.max = 80", {{80, 1}}, u"Fan_Manual_H.ICO"},
        {1, 5, "cooler.min = 20\ncooler.level = 30", {{20, 1}}, u"Fan_Manual_H.ICO"},
        {0, 50, "cooler.level = 40", {{40, 32}}, u"Fan_Auto_H.ICO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.speed);
        AppUnderTest app(Program::Brenvalto2);
        HWND main = Start2(app, Card(std::string("thermal.temperature = 55\n") + c.keys), kDevice,
                           Config(c.mode, c.speed));
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(WaitFor([&] { return Reads(app) >= 3; }));
        EXPECT_EQ(c.runs, Runs(Sets(app)));
        const int buttons[] = {IDC2_FAN_AUTO, IDC2_FAN_MANUAL, IDC2_FAN_ADVANCE};
        const char16_t* plain[] = {u"Fan_Auto.ICO", u"Fan_Manual.ICO", u"Fan_Advance.ICO"};
        const char16_t* lit[] = {u"Fan_Auto_H.ICO", u"Fan_Manual_H.ICO", u"Fan_Advance_H.ICO"};
        for (int b = 0; b < 3; ++b) {
            const bool on = c.lit && std::u16string(c.lit) == lit[b];
            EXPECT_TRUE(ButtonShowsIcon(app, main, buttons[b], on ? lit[b] : plain[b])) << b;
        }
        if (c.mode == 1)
            EXPECT_TRUE(WaitText(main, IDC2_FAN_LABEL, PercentText(c.runs.front().first)));
        CloseNormally(app, main);
    }
}

// With "AutoOverClock" the fan of the start section counts, not that of
// "CoustomFanSpeed", and it is put into effect twice during start-up; a
// start section without "FanMode" means automatic.
TEST(FanControl2, AutoOverClockTakesTheStartSectionsFan)
{
    struct Case {
        const char* startSection;
        std::vector<std::pair<int, int>> runs;
        size_t sets;
    };
    // With a power target, or the start-up overclock asks before the window
    // shows.
    const Case cases[] = {
        {"[Start_OC]\r\nPower=100\r\nFanSpeed=70\r\nFanMode=1\r\n", {{70, 1}}, 2},
        {"[Start_OC]\r\nPower=100\r\nFanSpeed=70\r\n", {{40, 32}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startSection);
        AppUnderTest app(Program::Brenvalto2);
        HWND main = Start2(app, Card("thermal.temperature = 55\ncooler.level = 40"), kDevice,
                           Section2("AutoOverClock=1\r\n") + c.startSection + FanSection2(2, 30));
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(WaitFor([&] { return Reads(app) >= 3; }));
        EXPECT_EQ(c.runs, Runs(Sets(app)));
        EXPECT_EQ(c.sets, Sets(app).size());
        CloseNormally(app, main);
    }
}

// Device 0x1B06 shows its fan from the tachometer against its maximum:
// 1500 of 3000 is 50 % (fan bar 245), a reading below 300 a stopped fan,
// and a maximum of 0 no percent at all, whatever level the cooler reports.
TEST(FanControl2, TheTachometerModelShowsItsReadingAgainstItsMaximum)
{
    struct Case {
        int maximum, reading;
        unsigned bar;
    };
    const Case cases[] = {{3000, 1500, IDB2_FAN_FIRST + 11}, {3000, 299, IDB2_FAN_FIRST}, {0, 1500, IDB2_FAN_FIRST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        SCOPED_TRACE(c.maximum);
        AppUnderTest app(Program::Brenvalto2);
        const std::string card = "[gpu]\npci.device = 0x1B06\nthermal.temperature = 50\ncooler.level = 70\n"
                                 "cooler.tach = 1\ncooler.tach.max = " +
                                 std::to_string(c.maximum) + "\ncooler.tach.reading = " + std::to_string(c.reading) +
                                 "\n";
        HWND main = Start2(app, card, 0x1B06, Section2() + FanSection2(0, 0));
        ASSERT_NE(nullptr, main);
        EXPECT_TRUE(GaugeShows(GetDlgItem(main, IDC2_TEMP_GAUGE), IDB2_TEMP_BG, IDB2_TEMP_FIRST + 10, c.bar));
        CloseNormally(app, main);
    }
}

// Curve points the file holds outside the grid (a missing key reads 99)
// make no step, and the next point's step starts where the last good one
// ended: without column 9 nothing covers 95 degrees; without row 4 the
// step of point 5 covers 45 degrees.
TEST(FanControl2, CurvePointsOutsideTheGridMakeNoStep)
{
    struct Case {
        const char* missing;
        int degrees;
        std::vector<std::pair<int, int>> runs;
    };
    const Case cases[] = {
        {"", 95, {{100, 1}}},
        {"FanSpeedX9=", 95, {}},
        {"FanSpeedY4=", 45, {{60, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        AppUnderTest app(Program::Brenvalto2);
        const std::string fan = *c.missing ? Without(FanSection2(2, 0), c.missing) : FanSection2(2, 0);
        HWND main = Start2(app, Card("thermal.temperature = " + std::to_string(c.degrees)), kDevice,
                           Section2() + fan);
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(WaitFor([&] { return Reads(app) >= 4; }));
        EXPECT_EQ(c.runs, Runs(Sets(app)));
        CloseNormally(app, main);
    }
}

// The fan-curve window at 45 degrees over a file curve whose fifth step is
// 70 %: Apply without an edit keeps the table and the curve; Default, then
// the close button, changes nothing; a click in column 5, row 2, then Apply
// makes (40, 50] 80 % and writes the point; the hidden Reset (its command)
// then Apply leaves one step (0, 100] at 100 %.
TEST(FanControl2, TheFanWindowHandsItsCurveToTheFanControl)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, Card("thermal.temperature = 45"), kDevice, Config(2, 0, "FanSpeedY4=3\r\n"));
    ASSERT_NE(nullptr, main);
    const std::vector<std::pair<int, int>> seventy = {{70, 1}};
    ASSERT_TRUE(WaitSets(app, 2));
    EXPECT_EQ(seventy, Runs(Sets(app)));
    const std::string fileCurve = FanKeys(app);

    auto applied = [&](HWND fan, const std::string& key) {
        const size_t mark = Mark(app);
        MouseClick(fan, IDC2_FANADV_APPLY);
        EXPECT_TRUE(WaitFor([&] { return Calls(app, "NvAPI_GPU_GetThermalSettings", mark).size() >= 3; }));
        if (!key.empty())
            EXPECT_TRUE(WaitFor([&] { return FanKeys(app).find(key) != std::string::npos; })) << key;
        return Mark(app);
    };

    // Room on the screen for the window docked at the left edge.
    SetWindowPos(main, nullptr, 600, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Click(main, IDC2_FAN_ADVANCE);
    HWND fan = app.WaitWindow(kFanCaption, kWindowWait);
    ASSERT_NE(nullptr, fan);
    size_t mark = applied(fan, "");
    ASSERT_TRUE(WaitSets(app, 2, mark));
    EXPECT_EQ(seventy, Runs(Sets(app, mark))) << "Apply without an edit keeps the table";
    EXPECT_EQ(fileCurve, FanKeys(app));

    MouseClick(fan, IDC2_FANADV_DEFAULT);
    MouseClick(fan, IDC2_FANADV_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(fan); }));
    mark = Mark(app);
    ASSERT_TRUE(WaitSets(app, 2, mark));
    EXPECT_EQ(seventy, Runs(Sets(app, mark))) << "Default applies nothing";
    EXPECT_EQ(fileCurve, FanKeys(app));

    // Column 5 spans x 116 to 144 of the 29-pixel cells, row 2 y 58 to 86.
    Click(main, IDC2_FAN_ADVANCE);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(fan) != FALSE; }));
    MouseClick(fan, IDC2_FANADV_CURVE, 130, 70);
    Pump(500);
    SaveWindowPicture(fan, "brenvalto2-fan-curve-edited");
    mark = applied(fan, "FanSpeedX4=5\nFanSpeedY4=2\n");
    ASSERT_TRUE(WaitSets(app, 2, mark));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{80, 1}}), Runs(Sets(app, mark)));
    EXPECT_NE(std::string::npos, FanKeys(app).find("FanMode=2\n"));
    EXPECT_NE(std::string::npos, FanKeys(app).find("FanSpeedX3=4\nFanSpeedY3=6\n")) << "the default curve elsewhere";

    PressButton(fan, IDC2_FANADV_RESET);
    mark = applied(fan, "FanSpeedX0=0\nFanSpeedY0=0\n");
    ASSERT_TRUE(WaitSets(app, 2, mark));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{100, 1}}), Runs(Sets(app, mark)));
    std::string flat;
    for (int d = 0; d < 10; ++d)
        flat += "FanSpeedX" + std::to_string(d) + "=" + (d == 9 ? "10" : "0") + "\nFanSpeedY" + std::to_string(d) +
                "=0\n";
    EXPECT_NE(std::string::npos, FanKeys(app).find(flat));
    CloseNormally(app, main);
}

// A rebuilt table starts without a step: at 0 degrees the step found at 55
// degrees is kept (60 %), but once the window applies a new table no level
// of the earlier one goes out.
TEST(FanControl2, ARebuiltTableSendsNoLevelOfTheEarlierOne)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, Card("thermal.script = 0, 55, 1000, 0"), kDevice, Config(2, 0));
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitFor([&] { return Reads(app) >= 5; }));
    size_t mark = Mark(app);
    ASSERT_TRUE(WaitSets(app, 2, mark));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 1}}), Runs(Sets(app))) << "0 degrees keeps the step";

    Click(main, IDC2_FAN_ADVANCE);
    HWND fan = app.WaitWindow(kFanCaption, kWindowWait);
    ASSERT_NE(nullptr, fan);
    PressButton(fan, IDC2_FANADV_RESET);
    Pump(300);
    MouseClick(fan, IDC2_FANADV_APPLY);
    ASSERT_TRUE(WaitFor([&] { return FanKeys(app).find("FanSpeedX0=0\n") != std::string::npos; }));
    mark = Mark(app);
    ASSERT_TRUE(WaitFor([&] { return Reads(app, mark) >= 4; }));
    EXPECT_TRUE(Sets(app, mark).empty());
    CloseNormally(app, main);
}

// Two different cards, the first at 55 degrees, the second at 25 with a
// cooler minimum of 40. In curve mode the card left goes back to the
// driver and the curve follows the new card within its own limits; the end
// of the program gives the card followed back too. A manual level stays on
// the card left, and the label shows the new card's level.
TEST(FanControl2, AGpuSwitchAndTheEndGiveTheCurvesCardBack)
{
    // Scenario GPU 1 is the device's GPU 0 (listed in reverse).
    const std::string scenario = "[gpu]\nname = Card B\npci.device = 0x1B81\nthermal.temperature = 25\n"
                                 "cooler.min = 40\ncooler.level = 45\n"
                                 "[gpu]\nname = Card A\npci.device = 0x1B80\nthermal.temperature = 55\n"
                                 "cooler.level = 33\n";
    {
        SCOPED_TRACE("curve");
        AppUnderTest app(Program::Brenvalto2);
        HWND main = Start2(app, scenario, kDevice, Config(2, 0));
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(WaitSets(app, 2));
        size_t mark = Mark(app);
        Click(main, IDC2_GPU1);
        ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"Card B"));
        ASSERT_TRUE(WaitSets(app, 3, mark));
        std::vector<LevelSet> sets = Sets(app, mark);
        size_t back = 0;
        while (back < sets.size() && !(sets[back].gpu == 1 && sets[back].policy == 32))
            ++back;
        ASSERT_LT(back, sets.size()) << "card A goes back to the driver";
        for (size_t i = back + 1; i < sets.size(); ++i) {
            EXPECT_EQ(0, sets[i].gpu);
            EXPECT_EQ(40, sets[i].level) << "30 % raised to card B's minimum";
            EXPECT_EQ(1, sets[i].policy);
        }

        mark = Mark(app);
        Click(main, IDC2_GPU0);
        ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"Card A"));
        ASSERT_TRUE(WaitSets(app, 3, mark));
        sets = Sets(app, mark);
        EXPECT_TRUE(std::any_of(sets.begin(), sets.end(),
                                [](const LevelSet& s) { return s.gpu == 0 && s.policy == 32; }));
        EXPECT_EQ(1, sets.back().gpu);
        EXPECT_EQ(60, sets.back().level);
        CloseNormally(app, main);
        sets = Sets(app);
        EXPECT_EQ(1, sets.back().gpu);
        EXPECT_EQ(32, sets.back().policy) << "the journal ends with the driver's policy";
    }
    {
        SCOPED_TRACE("manual");
        AppUnderTest app(Program::Brenvalto2);
        HWND main = Start2(app, scenario, kDevice, Config(1, 50));
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(WaitSets(app, 1));
        const size_t mark = Mark(app);
        Click(main, IDC2_GPU1);
        ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"Card B"));
        EXPECT_TRUE(WaitText(main, IDC2_FAN_LABEL, u"45%"));
        Pump(1000);
        CloseNormally(app, main);
        const std::vector<LevelSet> sets = Sets(app);
        EXPECT_TRUE(Sets(app, mark).empty()) << "the manual level stays";
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(1, sets.back().gpu);
        EXPECT_EQ(50, sets.back().level);
        EXPECT_EQ(1, sets.back().policy);
    }
}
