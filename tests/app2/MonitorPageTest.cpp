// brenvalto2's monitor page in the running program: opened by its button,
// the card's ranges, the 500 ms poll, the temperature as read, a failed
// P-state read, the percent-voltage look, a GPU switch and Close.
#include <string>
#include <vector>

#include "res2/brenvalto2_ids.h"
#include "res2/monitor2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/monitor2/MonitorCards.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

constexpr char16_t kMonitorCaption[] = u"Brenvalto Monitor";
constexpr COLORREF kSeriesColour = RGB(0, 255, 0);
constexpr COLORREF kGrey = RGB(64, 64, 64);
constexpr int kNewest = 219;  // column of the newest sample of a 220-wide plot

using m2test::kCard;

const int kMaximumIds[] = {IDC2_MON_CORE_MAX, IDC2_MON_MEM_MAX,   IDC2_MON_VOLT_MAX,
                           IDC2_MON_TEMP_MAX, IDC2_MON_GLOAD_MAX, IDC2_MON_MLOAD_MAX};
const int kMinimumIds[] = {IDC2_MON_CORE_MIN, IDC2_MON_MEM_MIN,   IDC2_MON_VOLT_MIN,
                           IDC2_MON_TEMP_MIN, IDC2_MON_GLOAD_MIN, IDC2_MON_MLOAD_MIN};

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
    return out;
}

std::vector<std::string> Maxima(HWND monitor)
{
    std::vector<std::string> texts;
    for (int id : kMaximumIds) texts.push_back(Narrow(ControlText(monitor, id)));
    return texts;
}

// The page opened by its button and laid where the screen shows it whole.
HWND OpenMonitor(AppUnderTest& app, HWND main)
{
    Click(main, IDC2_SHOW_MONITOR);
    HWND monitor = app.WaitWindow(kMonitorCaption, kWindowWait);
    if (monitor) SetWindowPos(monitor, HWND_TOP, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return monitor;
}

int Count(const Pixels& pixels, COLORREF colour)
{
    int n = 0;
    for (COLORREF c : pixels.data) n += c == colour;
    return n;
}

// A plot of the page as the screen shows it after a paint of its own.
Pixels Grab(HWND monitor, int plotId)
{
    HWND plot = GetDlgItem(monitor, plotId);
    RedrawWindow(plot, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(100);
    return Capture(plot);
}

// brenvalto2 started on a scenario, its monitor page opened.
class MonitorPage2 : public ::testing::Test {
protected:
    void Open(const std::string& scenario)
    {
        main = Start2(app, scenario, 0x1234, Section2());
        ASSERT_NE(nullptr, main);
        EXPECT_EQ(0u, Calls(app, "NvPriv_GPU_GetVoltageDomainsStatus").size());
        monitor = OpenMonitor(app, main);
        ASSERT_NE(nullptr, monitor);
    }

    void TearDown() override
    {
        if (main) CloseNormally(app, main);
    }

    AppUnderTest app{Program::Brenvalto2};
    HWND main = nullptr;
    HWND monitor = nullptr;
};

}  // namespace

TEST_F(MonitorPage2, OpensFromItsButtonWithTheTitlesAndTheCardsRanges)
{
    ASSERT_NO_FATAL_FAILURE(Open(kCard));
    const struct {
        int id;
        const char16_t* text;
    } kTitles[] = {
        {IDC2_MON_CORE_TITLE, u"GPU Core Clock(MHz)"}, {IDC2_MON_MEM_TITLE, u"GPU Memory Clock(MHz)"},
        {IDC2_MON_VOLT_TITLE, u"GPU Voltage(mv)"},     {IDC2_MON_TEMP_TITLE, u"GPU Temperature(℃)"},
        {IDC2_MON_GLOAD_TITLE, u"GPU Utilization(%)"}, {IDC2_MON_MLOAD_TITLE, u"Mem Utilization(%)"},
    };
    for (const auto& t : kTitles) EXPECT_EQ(t.text, ControlText(monitor, t.id)) << t.id;
    EXPECT_EQ((std::vector<std::string>{"3800", "11010", "1600", "120", "100", "100"}), Maxima(monitor));
    for (int id : kMinimumIds) EXPECT_EQ(u"0", ControlText(monitor, id)) << id;
    EXPECT_TRUE(WaitText(monitor, IDC2_MON_CORE_VALUE, u"1500"));
    EXPECT_TRUE(WaitText(monitor, IDC2_MON_MLOAD_VALUE, u"20"));

    // Each tick of the page reads the clocks once, then the voltage; a tick
    // every 500 ms (the main window's clock gauge reads the clocks too).
    ASSERT_TRUE(WaitCalls(app, "NvPriv_GPU_GetVoltageDomainsStatus", 6, 0));
    SaveWindowPicture(monitor, "brenvalto2-monitor-page");
    const std::vector<std::string> lines = app.JournalLines();
    std::vector<long> ticks;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (JournalField(lines[i], "fn") != "NvPriv_GPU_GetVoltageDomainsStatus") continue;
        EXPECT_EQ("NvAPI_GPU_GetAllClockFrequencies", JournalField(lines[i - 1], "fn")) << i;
        ticks.push_back(std::stol(JournalField(lines[i], "t")));
    }
    ASSERT_GE(ticks.size(), 6u);
    const long average = (ticks.back() - ticks.front()) / long(ticks.size() - 1);
    EXPECT_GE(average, 450);
    EXPECT_LE(average, 650);
}

// Shown as read, also above the chart's 120 degrees, where it is charted on
// the top row.
TEST_F(MonitorPage2, ValueLabelsFollowTheTemperatureAndA121ReadingShowsAtTheTop)
{
    std::string card = kCard;
    card += "thermal.script = 0, 50, 5000, 121\n";
    ASSERT_NO_FATAL_FAILURE(Open(card));
    EXPECT_TRUE(WaitText(monitor, IDC2_MON_TEMP_VALUE, u"50"));
    ASSERT_TRUE(WaitText(monitor, IDC2_MON_TEMP_VALUE, u"121"));
    const Pixels chart = Grab(monitor, IDC2_MON_TEMP_PLOT);
    ASSERT_EQ(220, chart.width);
    EXPECT_EQ(kSeriesColour, chart.At(kNewest, 0));
}

TEST_F(MonitorPage2, FailedPstateReadGivesMaximaZeroAndClockChartsAtZeroPercent)
{
    std::string card = kCard;
    card += "status.NvAPI_GPU_GetPstates20 = -1\n";
    ASSERT_NO_FATAL_FAILURE(Open(card));
    EXPECT_EQ((std::vector<std::string>{"0", "0", "1600", "120", "100", "100"}), Maxima(monitor));
    ASSERT_TRUE(WaitText(monitor, IDC2_MON_CORE_VALUE, u"1500"));
    for (int id : {IDC2_MON_CORE_PLOT, IDC2_MON_MEM_PLOT}) {
        const Pixels chart = Grab(monitor, id);
        ASSERT_EQ(82, chart.height);
        EXPECT_EQ(kSeriesColour, chart.At(kNewest, 80)) << id;
        EXPECT_NE(kSeriesColour, chart.At(kNewest, 79)) << id;
    }
}

// Handle 0 is the scenario's last card (Beta); the first (Alpha) is a
// percent-voltage model. After the switch the clock maxima are Alpha's and
// its voltage chart is grey and empty; back on Beta it is charted again.
TEST_F(MonitorPage2, GpuSwitchTakesTheNewCardsMaximaAndVoltageLook)
{
    ASSERT_NO_FATAL_FAILURE(Open(m2test::TwoCards()));
    EXPECT_EQ("3800", Maxima(monitor)[0]);
    ASSERT_TRUE(WaitText(monitor, IDC2_MON_VOLT_VALUE, u"850"));
    EXPECT_GT(Count(Grab(monitor, IDC2_MON_VOLT_PLOT), kSeriesColour), 0);

    Click(main, IDC2_GPU1);
    ASSERT_TRUE(WaitText(monitor, IDC2_MON_CORE_MAX, u"3000"));
    EXPECT_EQ(u"8000", ControlText(monitor, IDC2_MON_MEM_MAX));
    ASSERT_TRUE(WaitText(monitor, IDC2_MON_CORE_VALUE, u"1200"));
    const Pixels voltage = Grab(monitor, IDC2_MON_VOLT_PLOT);
    EXPECT_EQ(0, Count(voltage, kSeriesColour));
    EXPECT_EQ(kGrey, voltage.At(3, 2));

    // Back on the first card the voltage is charted again.
    Click(main, IDC2_GPU0);
    ASSERT_TRUE(WaitText(monitor, IDC2_MON_CORE_MAX, u"3800"));
    EXPECT_TRUE(WaitFor([&] { return Count(Grab(monitor, IDC2_MON_VOLT_PLOT), kSeriesColour) > 0; }, 4000));
}

TEST_F(MonitorPage2, CloseHidesThePageAndTheButtonShowsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(Open(kCard));
    Click(monitor, IDC2_MON_CLOSE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(monitor); }, 3000));
    EXPECT_TRUE(IsWindow(monitor));
    EXPECT_EQ(monitor, OpenMonitor(app, main));
    EXPECT_TRUE(IsWindowVisible(monitor));
}
