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

namespace {

// A GPU section with fan 1 on the driver's own curve: 50 % at 50 degrees
// among its three points.
std::string PointCurveSection(int gpu)
{
    return "[GPU_" + std::to_string(gpu) + "_Default]\r\n"
           "Fan1Mode=2\r\nFan1Speed=0\r\nFan2Mode=0\r\nFan2Speed=0\r\n"
           "FanPointTj0=45\r\nFanPointRpm0=161\r\nFanPointTj1=106\r\nFanPointRpm1=107\r\n"
           "FanPointTj2=159\r\nFanPointRpm2=43\r\n";
}

// The points of every fan-curve write from line `from` on, with the
// journal's GPU.
std::vector<std::string> CurveWrites(const AppUnderTest& app, size_t from = 0)
{
    std::vector<std::string> writes;
    for (const auto& line : Calls(app, "NvPriv_GPU_SetFanCurve", from)) {
        size_t at = line.find("\"points\":\"");
        if (at != std::string::npos)
            writes.push_back(std::to_string(Field(line, "gpu")) + ":" +
                             line.substr(at + 10, line.find('"', at + 10) - at - 10));
    }
    return writes;
}

} // namespace

// The driver's own curve: fan 1's stored points are written once at start in
// the driver's words. Without the fans' maximum speed (its read fails) no
// point has an RPM: the driver keeps the curve it has.
TEST(FanControl, PointCurveIsWrittenToTheDriver)
{
    struct Case {
        const char* what;
        const char* extra;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"maximum known", "", {"0:5376:16384:750,12800:32768:1500,19200:52428:2400"}},
        {"maximum unknown", "status.NvPriv_GPU_GetFanCoolersInfo = -5\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppUnderTest app;
        HWND main = StartWith(app, std::string("[gpu]\npci.device = 0x2204\nfans = 2\nfans.curve = 1\n") + c.extra,
                              u"Brenvalto_DID2204.cfg", ProgramSection() + PointCurveSection(0));
        ASSERT_NE(nullptr, main);
        Pump(1000);
        EXPECT_EQ(c.writes, CurveWrites(app));
        CloseNormally(app, main);
    }
}

// A switch to a card whose fans' maximum cannot be read: the card left
// behind lends it none of its own.
TEST(FanControl, PointCurveOfTheNextCardTakesNoMaximumOfTheLast)
{
    const std::string card = "pci.device = 0x2204\nfans = 2\nfans.curve = 1\n";
    AppUnderTest app;
    // Device GPU 0 is the last card of the scenario.
    HWND main = StartWith(app, "[gpu]\n" + card + "status.NvPriv_GPU_GetFanCoolersInfo = -5\n[gpu]\n" + card,
                          u"Brenvalto_DID2204.cfg",
                          ProgramSection() + PointCurveSection(0) + PointCurveSection(1));
    ASSERT_NE(nullptr, main);
    Pump(1000);
    ASSERT_EQ(std::vector<std::string>{"1:5376:16384:750,12800:32768:1500,19200:52428:2400"}, CurveWrites(app));
    const size_t before = app.JournalLines().size();
    PressButton(main, IDC_GPU1);
    // The switch is done when the fan timer reads the new card's fans again
    // (its limits are read once during the switch).
    auto statusReads = [&] {
        size_t n = 0;
        for (const auto& line : Calls(app, "NvPriv_GPU_GetFanCoolersStatus", before))
            n += Field(line, "gpu") == 0;
        return n;
    };
    for (DWORD start = GetTickCount(); statusReads() < 3 && GetTickCount() - start < kWindowWait;)
        Pump(100);
    ASSERT_GE(statusReads(), 3u);
    EXPECT_EQ(std::vector<std::string>{}, CurveWrites(app, before));
    CloseNormally(app, main);
}

namespace {

// What a control shows: its pixels as painted, read from its top-level
// window's surface (the one that holds what its children draw).
std::vector<uint32_t> Look(HWND control)
{
    HWND window = GetAncestor(control, GA_ROOT);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r, outer;
    GetWindowRect(control, &r);
    GetWindowRect(window, &outer);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, source, r.left - outer.left, r.top - outer.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(size_t(w) * h);
    GetDIBits(memory, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return pixels;
}

void Click(HWND control)
{
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

} // namespace

// The fan-mode buttons pressed with the mouse: after Manual and then Auto,
// Auto looks as the active mode did at start and Manual as it did then, not
// as a press that went before.
TEST(FanControl, ModeButtonsShowOneActiveMode)
{
    AppUnderTest app;
    HWND main = StartWith(app, "[gpu]\npci.device = 0x1B06\n", kConfig, FanConfig(0, 50));
    ASSERT_NE(nullptr, main);
    Pump(800);
    HWND automatic = GetDlgItem(main, IDC_FAN_AUTO), manual = GetDlgItem(main, IDC_FAN_MANUAL);
    const std::vector<uint32_t> autoAtStart = Look(automatic), manualAtStart = Look(manual);
    ASSERT_NE(autoAtStart, manualAtStart) << "the active mode does not look active";

    Click(manual);
    std::string file;
    for (int waited = 0; waited < 5000 && KeyValue(file, "GPU_0_Default", "Fan1Mode") != "1"; waited += 100) {
        Pump(100);
        file = app.ReadFile(kConfig);
    }
    ASSERT_EQ("1", KeyValue(file, "GPU_0_Default", "Fan1Mode"));
    Click(automatic);
    for (int waited = 0; waited < 5000 && KeyValue(file, "GPU_0_Default", "Fan1Mode") != "0"; waited += 100) {
        Pump(100);
        file = app.ReadFile(kConfig);
    }
    ASSERT_EQ("0", KeyValue(file, "GPU_0_Default", "Fan1Mode"));
    Pump(300);
    SaveWindowPicture(main, "brenvalto3-fan-mode-buttons");
    EXPECT_EQ(autoAtStart, Look(automatic));
    EXPECT_EQ(manualAtStart, Look(manual)) << "Manual kept the look of its press";
    CloseNormally(app, main);
}
