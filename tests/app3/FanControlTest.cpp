// The main window's fan control against the simulated driver: the step
// curve followed as the temperature changes, the manual level stored, and
// what the fans are left with when the program ends.
#include <algorithm>
#include <string>
#include <vector>

#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kConfig[] = u"Brenvalto_DID1B06.cfg";

struct LevelSet {
    int level, policy;
};

int Field(const std::string& line, const std::string& name)
{
    size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 3));
}

// Every cooler-levels set the program made, in order.
std::vector<LevelSet> LevelSets(const AppUnderTest& app)
{
    std::vector<LevelSet> out;
    for (const auto& line : app.JournalLines())
        if (line.find("\"fn\":\"NvAPI_GPU_SetCoolerLevels\"") != std::string::npos &&
            line.find("\"status\":0") != std::string::npos)
            out.push_back({Field(line, "level"), Field(line, "policy")});
    return out;
}

// The manual levels in order, runs of one level counted once.
std::vector<int> ManualLevels(const std::vector<LevelSet>& sets)
{
    std::vector<int> out;
    for (const auto& s : sets)
        if (s.policy == 1 && (out.empty() || out.back() != s.level))
            out.push_back(s.level);
    return out;
}

// A configuration file that has been through its first run, fan 1 in mode
// `mode` at `speed` on the straight step curve.
std::string FanConfig(int mode, int speed)
{
    return ProgramSection() + FanKeys("GPU_0_Default", mode, speed);
}

} // namespace

// The card's temperature goes 0, 45, 101 degrees over six seconds: nothing
// is set before a segment matched, then 50 % raised to the card's minimum,
// then the maximum; when the program ends the fan is the driver's again.
TEST(FanControl, CurveFollowsTheTemperatureAndIsReleasedAtExit)
{
    AppUnderTest app;
    HWND main = StartWith(app,
                          "[gpu]\npci.device = 0x1B06\ncooler.min = 55\ncooler.max = 90\n"
                          "thermal.script = 0, 0, 2500, 45, 5000, 101\n",
                          kConfig, FanConfig(2, 0));
    ASSERT_NE(nullptr, main);

    std::vector<int> levels;
    for (int waited = 0; waited < 15000; waited += 250) {
        levels = ManualLevels(LevelSets(app));
        if (!levels.empty() && levels.back() == 90)
            break;
        Pump(250);
    }
    EXPECT_EQ(levels, (std::vector<int>{55, 90}));
    SaveWindowPicture(main, "fan-curve-mode");
    CloseNormally(app, main);

    std::vector<LevelSet> sets = LevelSets(app);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back().policy, 0x20) << "the last set gives the fan back to the driver";
}

// Manual with the slider at 70 (where it followed the fan's speed in
// automatic mode): 70 % goes to the card and into the GPU's section, and
// the level the user chose stays after the program ends.
TEST(FanControl, ManualStoresTheSliderLevelAndKeepsItAtExit)
{
    AppUnderTest app;
    // This card's fan percent comes from its tachometer: 2100 of 3000 RPM.
    HWND main = StartWith(app,
                          "[gpu]\npci.device = 0x1B06\ncooler.level = 70\nthermal.temperature = 45\n"
                          "cooler.tach = 1\ncooler.tach.max = 3000\ncooler.tach.reading = 2100\n",
                          kConfig, FanConfig(0, 25));
    ASSERT_NE(nullptr, main);
    // Automatic at start: the driver's policy at its own level.
    std::vector<LevelSet> start = LevelSets(app);
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start.front().policy, 0x20);
    EXPECT_EQ(start.front().level, 70);

    Pump(1500); // a few fan-timer ticks: the slider follows the fan
    PressButton(main, IDC_FAN_MANUAL);
    std::string file;
    for (int waited = 0; waited < 5000; waited += 250) {
        file = app.ReadFile(kConfig);
        if (KeyValue(file, "GPU_0_Default", "Fan1Speed") == "70")
            break;
        Pump(250);
    }
    EXPECT_EQ(KeyValue(file, "GPU_0_Default", "Fan1Speed"), "70");
    EXPECT_EQ(KeyValue(file, "GPU_0_Default", "Fan1Mode"), "1");
    EXPECT_EQ(ManualLevels(LevelSets(app)), (std::vector<int>{70}));
    CloseNormally(app, main);

    std::vector<LevelSet> sets = LevelSets(app);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back().policy, 1);
    EXPECT_EQ(sets.back().level, 70);
}

// A two-fan card with both fans on curves of their own: at 45 degrees fan 1
// is in its (40, 50] segment at 50 %, fan 2 in its own (40, 50] segment,
// the fourth, at 70 %; at exit both go back to the driver.
TEST(FanControl, EachFanFollowsItsOwnCurve)
{
    std::string config = ProgramSection() + "[GPU_0_Default]\r\n"
                         "Fan1Mode=2\r\nFan1Speed=0\r\nFan2Mode=2\r\nFan2Speed=0\r\n";
    for (int k = 0; k < 10; ++k) {
        config += "FanSpeedX" + std::to_string(k) + "=" + std::to_string(k + 1) + "\r\n";
        config += "FanSpeedY" + std::to_string(k) + "=" + std::to_string(9 - k) + "\r\n";
        config += "FanSpeedX" + std::to_string(k + 10) + "=" + std::to_string(k < 9 ? k + 2 : 10) + "\r\n";
        config += "FanSpeedY" + std::to_string(k + 10) + "=" + std::to_string(k < 6 ? 6 - k : 0) + "\r\n";
    }
    AppUnderTest app;
    HWND main = StartWith(app, "[gpu]\npci.device = 0x2204\nfans = 2\nthermal.temperature = 45\n",
                          u"Brenvalto_DID2204.cfg", config);
    ASSERT_NE(nullptr, main);

    auto controls = [&] {
        std::vector<std::string> out;
        for (const auto& line : app.JournalLines())
            if (line.find("\"fn\":\"NvAPI_GPU_ClientFanCoolersSetControl\"") != std::string::npos) {
                size_t at = line.find("\"entries\":\"");
                out.push_back(at == std::string::npos ? "" : line.substr(at + 11, line.find('"', at + 11) - at - 11));
            }
        return out;
    };
    std::vector<std::string> seen;
    for (int waited = 0; waited < 8000; waited += 250) {
        seen = controls();
        if (std::find(seen.begin(), seen.end(), "2:70:1") != seen.end())
            break;
        Pump(250);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "1:50:1"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "2:70:1"), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "2:80:1"), seen.end()) << "fan 2 never takes fan 1's segment";
    CloseNormally(app, main);

    seen = controls();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "1:0:0");
    EXPECT_EQ(seen.back(), "2:0:0");
}

// The driver's own curve: fan 1's stored points (50 % at 50 degrees among
// them) are written once at start in the driver's words. Without the fans'
// maximum speed (its read fails) the percents still go out, with no RPM,
// and nothing divides by the missing maximum.
TEST(FanControl, PointCurveIsWrittenToTheDriver)
{
    struct Case {
        const char* what;
        const char* extra;
        const char* points;
    };
    const Case cases[] = {
        {"maximum known", "", "5376:16384:750,12800:32768:1500,19200:52428:2400"},
        {"maximum unknown", "status.NvPriv_GPU_GetFanCoolersInfo = -5\n", "5376:16384:0,12800:32768:0,19200:52428:0"},
    };
    std::string config = ProgramSection() + "[GPU_0_Default]\r\n"
                         "Fan1Mode=2\r\nFan1Speed=0\r\nFan2Mode=0\r\nFan2Speed=0\r\n"
                         "FanPointTj0=45\r\nFanPointRpm0=161\r\nFanPointTj1=106\r\nFanPointRpm1=107\r\n"
                         "FanPointTj2=159\r\nFanPointRpm2=43\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppUnderTest app;
        HWND main = StartWith(app, std::string("[gpu]\npci.device = 0x2204\nfans = 2\nfans.curve = 1\n") + c.extra,
                              u"Brenvalto_DID2204.cfg", config);
        ASSERT_NE(nullptr, main);
        Pump(1000);
        std::vector<std::string> writes;
        for (const auto& line : app.JournalLines())
            if (line.find("\"fn\":\"NvPriv_GPU_SetFanCurve\"") != std::string::npos) {
                size_t at = line.find("\"points\":\"");
                if (at != std::string::npos)
                    writes.push_back(line.substr(at + 10, line.find('"', at + 10) - at - 10));
            }
        EXPECT_EQ(writes, std::vector<std::string>{c.points});
        CloseNormally(app, main);
    }
}
