// The fan-curve window in the running brenvalto3 against the simulated
// driver: the step curve clicked, closed, applied and reset; the driver's
// point curve dragged and written; the window following GPU switches and
// remote curve sets without opening by itself.
#include <string>
#include <vector>

#include "res3/fanadv_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/phone/PhoneClient.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kFanCaption[] = u"Brenvalto Fan Curve";

void Mouse(HWND window, UINT message, int x, int y)
{
    PostMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

void Click(HWND editor, int x, int y)
{
    Mouse(editor, WM_LBUTTONDOWN, x, y);
    Mouse(editor, WM_LBUTTONUP, x, y);
    Pump(300);
}

void Drag(HWND editor, POINT from, POINT to)
{
    Mouse(editor, WM_LBUTTONDOWN, from.x, from.y);
    Mouse(editor, WM_MOUSEMOVE, to.x, to.y);
    Mouse(editor, WM_LBUTTONUP, to.x, to.y);
    Pump(300);
}

HWND OpenFanWindow(const AppUnderTest& app, HWND main)
{
    PressButton(main, IDC_FAN_CURVE);
    return app.WaitWindow(kFanCaption, kWindowWait);
}

struct Opened {
    HWND main = nullptr, window = nullptr;
};

// The program started on the scenario (with a configuration file when one is
// named) and its fan-curve window opened by the curve button.
Opened StartAndOpen(AppUnderTest& app, const std::string& scenario, const char16_t* configName = nullptr,
                    const std::string& config = std::string())
{
    Opened opened;
    opened.main = StartWith(app, scenario, configName, config);
    if (opened.main)
        opened.window = OpenFanWindow(app, opened.main);
    return opened;
}

bool Shows(HWND window, int id) { return IsWindowVisible(GetDlgItem(window, id)) != FALSE; }

// Waits until key of section reads value in the configuration file.
bool WaitKey(const AppUnderTest& app, const char16_t* file, const std::string& section, const std::string& key,
             const std::string& value)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < kWindowWait; Pump(100))
        if (KeyValue(app.ReadFile(file), section, key) == value)
            return true;
    return false;
}

// The step curve's keys of a section, "column/row" per point.
std::vector<std::string> StepKeys(const std::string& file, const std::string& section)
{
    std::vector<std::string> out;
    for (int k = 0; k < 10; ++k)
        out.push_back(KeyValue(file, section, "FanSpeedX" + std::to_string(k)) + "/" +
                      KeyValue(file, section, "FanSpeedY" + std::to_string(k)));
    return out;
}

std::vector<std::string> StraightKeys()
{
    std::vector<std::string> out;
    for (int k = 0; k < 10; ++k)
        out.push_back(std::to_string(k + 1) + "/" + std::to_string(9 - k));
    return out;
}

// Waits for a manual cooler level from journal line `from` on.
bool WaitLevel(const AppUnderTest& app, int level, size_t from)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < kWindowWait; Pump(100))
        for (const auto& line : Calls(app, "NvAPI_GPU_SetCoolerLevels", from))
            if (JournalField(line, "policy") == "1" && JournalField(line, "level") == std::to_string(level))
                return true;
    return false;
}

// The SetFanCurve writes from `from` on, as "flags points".
std::vector<std::string> CurveWrites(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const auto& line : Calls(app, "NvPriv_GPU_SetFanCurve", from))
        out.push_back(JournalField(line, "flags") + " " + JournalField(line, "points"));
    return out;
}

const char16_t kStepConfig[] = u"Brenvalto_DID1B06.cfg";
const char kPointCard[] = "[gpu]\npci.device = 0x2204\nfans = 2\nfans.curve = 1\n";
const char kStepCard[] = "[gpu]\npci.device = 0x1B06\nthermal.temperature = 45\n";

} // namespace

// The step curve: two clicks, closed with X (nothing written, the clicks
// kept), opened again and applied: the file and, at 45 degrees, the fan
// follow; Default puts the straight curve back in both.
TEST(FanCurveWindow, StepCurveClickedClosedAppliedAndReset)
{
    AppUnderTest app;
    auto [main, window] =
        StartAndOpen(app, kStepCard, kStepConfig, ProgramSection() + FanKeys("GPU_0_Default", 0, 40));
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(main, GetWindow(window, GW_OWNER));
    RECT m = {}, w = {};
    GetWindowRect(main, &m);
    GetWindowRect(window, &w);
    EXPECT_EQ(m.left + 150, w.left);
    EXPECT_EQ(m.top + 100, w.top);
    EXPECT_EQ(345, w.right - w.left);
    EXPECT_EQ(315, w.bottom - w.top);
    EXPECT_FALSE(Shows(window, IDC_FANADV_SIGN)) << "a step curve has no point units";
    EXPECT_FALSE(Shows(window, IDC_FANADV_FAN1));
    EXPECT_FALSE(Shows(window, IDC_FANADV_FAN2));

    HWND editor = GetDlgItem(window, IDC_FANADV_CURVE);
    Click(editor, 100, 50);  // point 4: 50 degrees, 80 %
    Click(editor, 211, 213); // point 9: 100 degrees, 0 %
    PressButton(window, IDC_FANADV_CLOSE);
    Pump(500);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(StraightKeys(), StepKeys(app.ReadFile(kStepConfig), "GPU_0_Default")) << "X writes nothing";

    ASSERT_EQ(window, OpenFanWindow(app, main));
    size_t mark = app.JournalLines().size();
    PressButton(window, IDC_FANADV_APPLY);
    ASSERT_TRUE(WaitKey(app, kStepConfig, "GPU_0_Default", "FanSpeedY4", "2")) << "the clicks survived the X";
    std::vector<std::string> applied = StraightKeys();
    applied[4] = "5/2";
    applied[9] = "10/10";
    const std::string file = app.ReadFile(kStepConfig);
    EXPECT_EQ(applied, StepKeys(file, "GPU_0_Default"));
    EXPECT_EQ("2", KeyValue(file, "GPU_0_Default", "Fan1Mode"));
    EXPECT_TRUE(WaitLevel(app, 80, mark)) << "45 degrees is in the (40, 50] segment at 80 %";
    SaveWindowPicture(window, "fan-curve-window-step");

    mark = app.JournalLines().size();
    PressButton(window, IDC_FANADV_DEFAULT);
    ASSERT_TRUE(WaitKey(app, kStepConfig, "GPU_0_Default", "FanSpeedY4", "5"));
    EXPECT_EQ(StraightKeys(), StepKeys(app.ReadFile(kStepConfig), "GPU_0_Default"));
    EXPECT_TRUE(WaitLevel(app, 50, mark));
    CloseNormally(app, main);
}

// A card whose driver follows its own curve, on the first run: the window
// shows point 1 of the driver's curve (30 % at 30 degrees), a drag of point
// 2 shows where it goes, a drag out of order changes nothing, Apply writes
// the three points in the driver's words and stores the pixels; Default
// gives the driver's default curve back.
TEST(FanCurveWindow, PointCurveDraggedAppliedAndReset)
{
    AppUnderTest app;
    auto [main, window] = StartAndOpen(app, kPointCard);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(Shows(window, IDC_FANADV_SIGN));
    EXPECT_TRUE(WaitText(window, IDC_FANADV_TEMP, u"29"));
    EXPECT_TRUE(WaitText(window, IDC_FANADV_PERCENT, u"30"));

    HWND editor = GetDlgItem(window, IDC_FANADV_CURVE);
    Drag(editor, {127, 86}, {106, 107});
    EXPECT_TRUE(WaitText(window, IDC_FANADV_TEMP, u"50"));
    EXPECT_TRUE(WaitText(window, IDC_FANADV_PERCENT, u"50"));
    Drag(editor, {106, 107}, {64, 100}); // left of point 1 + 2
    EXPECT_EQ(u"50", ControlText(window, IDC_FANADV_TEMP));
    EXPECT_EQ(u"50", ControlText(window, IDC_FANADV_PERCENT));
    SaveWindowPicture(window, "fan-curve-window-points");

    const char16_t* config = u"Brenvalto_DID2204.cfg";
    size_t mark = app.JournalLines().size();
    PressButton(window, IDC_FANADV_APPLY);
    ASSERT_TRUE(WaitKey(app, config, "GPU_0_Default", "FanPointTj1", "106"));
    const std::string file = app.ReadFile(config);
    EXPECT_EQ("107", KeyValue(file, "GPU_0_Default", "FanPointRpm1"));
    EXPECT_EQ("63", KeyValue(file, "GPU_0_Default", "FanPointTj0"));
    EXPECT_EQ("2", KeyValue(file, "GPU_0_Default", "Fan1Mode"));
    ASSERT_TRUE(WaitCalls(app, "NvPriv_GPU_SetFanCurve", 1, mark));
    EXPECT_EQ(CurveWrites(app, mark),
              std::vector<std::string>{"0 7424:19660:900,12800:32768:1500,22784:65536:3000"});
    auto controls = Calls(app, "NvAPI_GPU_ClientFanCoolersSetControl", mark);
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ("1:0:0", JournalField(controls.back(), "entries")) << "fan 1 back to the driver, which follows the curve";

    mark = app.JournalLines().size();
    PressButton(window, IDC_FANADV_DEFAULT);
    ASSERT_TRUE(WaitKey(app, config, "GPU_0_Default", "FanPointTj1", "127"));
    EXPECT_TRUE(WaitText(window, IDC_FANADV_TEMP, u"29"));
    EXPECT_TRUE(WaitText(window, IDC_FANADV_PERCENT, u"30"));
    std::vector<std::string> writes = CurveWrites(app, mark);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ('1', writes[0][0]) << "the driver's default curve: " << writes[0];
    CloseNormally(app, main);
}

// Without the card's default curve (its reads fail) Default sends nothing,
// also after a switch from a card whose default was read: a curve of zeros
// would stop the fan, another card's is not this one's.
TEST(FanCurveWindow, DefaultWithoutTheCardsCurveSendsNothing)
{
    const char kFailing[] = "[gpu]\nname = NVIDIA Failing Card\npci.device = 0x2204\nfans = 2\nfans.curve = 1\n"
                            "status.NvPriv_GPU_GetFanCurve = -5\n";
    struct Case {
        const char* what;
        std::string scenario;
        bool switchFirst;
    } const cases[] = {
        {"never read", kFailing, false},
        {"read on the other card", std::string(kFailing) + kPointCard, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppUnderTest app;
        HWND main = StartWith(app, c.scenario);
        ASSERT_NE(nullptr, main);
        if (c.switchFirst) {
            PressButton(main, IDC_GPU1);
            ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Failing Card"));
        }
        HWND window = OpenFanWindow(app, main);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(Shows(window, IDC_FANADV_SIGN));
        size_t mark = app.JournalLines().size();
        PressButton(window, IDC_FANADV_DEFAULT);
        Pump(1500);
        EXPECT_EQ(std::vector<std::string>{}, CurveWrites(app, mark));
        CloseNormally(app, main);
    }
}

// The card's fan minimum holds for the driver's curve as for the step
// curve: 30 % and 60 % go out as 40 % and 60 %; the stored pixels stay.
TEST(FanCurveWindow, PointLevelsAreRaisedToTheFanMinimum)
{
    AppUnderTest app;
    auto [main, window] = StartAndOpen(app, std::string(kPointCard) + "fans.min_level = 40\n");
    ASSERT_NE(nullptr, window);
    size_t mark = app.JournalLines().size();
    PressButton(window, IDC_FANADV_APPLY);
    ASSERT_TRUE(WaitCalls(app, "NvPriv_GPU_SetFanCurve", 1, mark));
    EXPECT_EQ(CurveWrites(app, mark),
              std::vector<std::string>{"0 7424:26214:1200,15104:39321:1800,22784:65536:3000"});
    ASSERT_TRUE(WaitKey(app, u"Brenvalto_DID2204.cfg", "GPU_0_Default", "Fan1Mode", "2"));
    EXPECT_EQ("150", KeyValue(app.ReadFile(u"Brenvalto_DID2204.cfg"), "GPU_0_Default", "FanPointRpm0"));
    CloseNormally(app, main);
}

// A click on fan 2 of the fan gauge gives the open window fan 2's step
// curve; the window's Apply stores its edit as fan 2's and leaves fan 1's
// alone.
TEST(FanCurveWindow, FanSelectionGivesTheWindowThatFansStepCurve)
{
    const char16_t* name = u"Brenvalto_DID2204.cfg";
    AppUnderTest app;
    auto [main, window] = StartAndOpen(app, "[gpu]\npci.device = 0x2204\nfans = 2\nthermal.temperature = 45\n", name,
                                       ProgramSection() + FanKeys("GPU_0_Default", 2, 0, 2, 0));
    ASSERT_NE(nullptr, window);
    HWND gauge = GetDlgItem(main, IDC_FAN_GAUGE);
    Mouse(gauge, WM_LBUTTONDOWN, 90, 135); // fan 2's picture
    Mouse(gauge, WM_LBUTTONUP, 90, 135);
    Pump(500);
    Click(GetDlgItem(window, IDC_FANADV_CURVE), 100, 50);
    PressButton(window, IDC_FANADV_APPLY);
    ASSERT_TRUE(WaitKey(app, name, "GPU_0_Default", "FanSpeedY14", "2"));
    const std::string file = app.ReadFile(name);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::to_string(k + 1), KeyValue(file, "GPU_0_Default", "FanSpeedX" + std::to_string(k + 10)));
        EXPECT_EQ(k == 4 ? "2" : std::to_string(9 - k), KeyValue(file, "GPU_0_Default", "FanSpeedY" + std::to_string(k + 10)));
    }
    EXPECT_EQ(StraightKeys(), StepKeys(file, "GPU_0_Default"));
    EXPECT_EQ("2", KeyValue(file, "GPU_0_Default", "Fan2Mode"));
    CloseNormally(app, main);
}

namespace {

// Scenario card 0 is the window's GPU 2 (IDC_GPU1): a step card; card 1,
// the start GPU, offers the driver's curve.
const char kStepAndPointCards[] = R"([gpu step]
name = NVIDIA Step Card
pci.device = 0x2204
fans = 2
thermal.temperature = 45
[gpu point]
name = NVIDIA Point Card
pci.device = 0x2204
fans = 2
fans.curve = 1
)";

} // namespace

// GPU switches between a point-curve card and a step card: no window opens
// by itself; an open one takes the new card's mode, units, labels and
// curve, and its Apply stores a step curve on the step card in curve mode.
TEST(FanCurveWindow, GpuSwitchOpensNoWindowAndUpdatesAnOpenOne)
{
    AppUnderTest app;
    HWND main = StartWith(app, kStepAndPointCards);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Point Card"));
    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Step Card"));
    EXPECT_EQ(nullptr, app.WaitWindow(kFanCaption, 1000));

    HWND window = OpenFanWindow(app, main);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(Shows(window, IDC_FANADV_SIGN));

    PressButton(main, IDC_GPU0);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Point Card"));
    EXPECT_TRUE(WaitText(window, IDC_FANADV_TEMP, u"29"));
    EXPECT_TRUE(WaitText(window, IDC_FANADV_PERCENT, u"30"));
    EXPECT_TRUE(Shows(window, IDC_FANADV_SIGN));
    EXPECT_TRUE(IsWindowVisible(window));

    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Step Card"));
    EXPECT_TRUE(WaitText(window, IDC_FANADV_TEMP, u""));
    EXPECT_FALSE(Shows(window, IDC_FANADV_SIGN));
    Click(GetDlgItem(window, IDC_FANADV_CURVE), 100, 50);
    PressButton(window, IDC_FANADV_APPLY);
    const char16_t* config = u"Brenvalto_DID2204.cfg";
    ASSERT_TRUE(WaitKey(app, config, "GPU_1_Default", "FanSpeedY4", "2"));
    std::vector<std::string> applied = StraightKeys();
    applied[4] = "5/2";
    const std::string file = app.ReadFile(config);
    EXPECT_EQ(applied, StepKeys(file, "GPU_1_Default"));
    EXPECT_EQ("2", KeyValue(file, "GPU_1_Default", "Fan1Mode")) << "Apply of the curve window is curve mode";
    SaveWindowPicture(window, "fan-curve-window-after-switch");
    CloseNormally(app, main);
}

// A remote curve set opens no window; with the window open its editor takes
// the new rows, so its Apply stores them rather than the old ones.
TEST(FanCurveWindow, RemoteCurveSetUpdatesAnOpenWindowOnly)
{
    AppUnderTest app;
    HWND main = StartWith(app, kStepCard, kStepConfig, ProgramSection() + FanKeys("GPU_0_Default", 2, 0));
    ASSERT_NE(nullptr, main);
    phone::PhoneClient phone;
    bool open = false;
    for (int i = 0; i < 80 && !open; ++i)
        if (!(open = phone.Open(kSessionPort, 2000)))
            Sleep(250);
    ASSERT_TRUE(open);
    auto setRows = [&](uint32_t row) {
        RemoteMessage curve = phone::MakeRequest(0x506, 0, {{52, 0}});
        for (int k = 0; k < 10; ++k)
            curve.Put(12 + 4 * k, row);
        RemoteMessage reply;
        EXPECT_EQ(phone::ReadResult::Message, phone.Ask(curve, reply, 5000));
        RemoteMessage broadcast;
        phone.Read(broadcast, 5000);
    };
    setRows(3);
    EXPECT_EQ(nullptr, app.WaitWindow(kFanCaption, 1000));

    HWND window = OpenFanWindow(app, main);
    ASSERT_NE(nullptr, window);
    setRows(8);
    PressButton(window, IDC_FANADV_APPLY);
    Pump(1000);
    std::vector<std::string> rows;
    for (int k = 0; k < 10; ++k)
        rows.push_back(std::to_string(k + 1) + "/8");
    EXPECT_EQ(rows, StepKeys(app.ReadFile(kStepConfig), "GPU_0_Default"));
    phone.Close();
    CloseNormally(app, main);
}
