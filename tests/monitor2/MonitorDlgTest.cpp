// The edition-2 monitor page in a window of its own against the simulated
// driver: titles and ranges, the 500 ms poll, the temperature as read,
// failed reads, the percent-voltage look and Close.
#include "framework/WinHeaders.h"
#include "Monitor2TestSupport.h"
#include "MonitorCards.h"
#include "app2/MonitorDlg.h"
#include "res2/monitor2_ids.h"
#include "tests/gpu/DeviceTestSupport.h"
#include "tests/support/Screens.h"
#include "tests/support/SkinnedWindow.h"
#include <climits>

namespace {

using brv2::CMonitorDlg;
using m2test::Grab;
using m2test::Pump;
using m2test::PumpUntil;
using m2test::Rendered;

constexpr COLORREF kSeriesColour = RGB(0, 255, 0);
constexpr COLORREF kGrey = RGB(64, 64, 64);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kNewest = 219;  // column of the newest sample on a 220-wide plot

using m2test::kCard;

std::string Narrow(const CString& text) { return text.ToUtf8(); }

// Holds a device and the page that polls it. Tests call Open through ASSERT_NO_FATAL_FAILURE,
// because a failed ASSERT inside Open leaves only Open, not the test. The device is declared
// before the page, so it is destroyed after the page that points to it.
class MonitorPage : public devtest::DeviceTest {
protected:
    void Open(const std::string& scenario, int percentVoltage = 0)
    {
        m2test::ParkCursor();
        Load(scenario);
        ASSERT_EQ(0, device.Initialize());
        // Both fields are set before Create, so they are in place when the window is built.
        page.Device = &device;
        page.PercentVoltage = percentVoltage;
        ASSERT_TRUE(page.Create(IDD2_MONITOR, nullptr));
        page.SetWindowPos(HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        page.UpdateWindow();
    }

    void TearDown() override
    {
        // The window goes first, so the page no longer gets messages while the base fixture tears
        // down.
        if (page.m_hWnd) page.DestroyWindow();
        DeviceTest::TearDown();
    }

    std::string Value(int chart) { return Narrow(page.ValueLabels[chart].GetText()); }
    bool WaitValue(int chart, const std::string& text, DWORD ms = 4000)
    {
        // The wait pumps messages, which is what lets the page poll at all. The default of 4000 ms
        // leaves room for about eight ticks.
        return PumpUntil([&] { return Value(chart) == text; }, ms);
    }
    std::vector<std::string> Maxima()
    {
        std::vector<std::string> texts;
        for (CLabel& label : page.MaximumLabels) texts.push_back(Narrow(label.GetText()));
        return texts;
    }
    int Samples(int chart)
    {
        vornt::PlotSeries series;
        EXPECT_TRUE(page.Plots[chart].GetSeries(CMonitorDlg::kSeriesNames[chart], series));
        int count = 0;
        // A percent of -1 marks a place without a sample; a charted reading of 0 does count.
        for (const vornt::PlotPoint& point : series.points) count += point.percent != -1;
        return count;
    }

    NvGpuDevice device{NvGpuDevice::kEdition2};
    CMonitorDlg page;
};

}  // namespace

TEST(MonitorPercent, ReadingsBecomePercentsOfTheirChartWithoutOverflow)
{
    // Results are cut, not rounded: 1500 of 3800 is 39.4 and gives 39, and 121 of 120 is 100.8 and
    // gives 100. Values over the maximum may pass 100, as 5000 of 3800 gives 131, up to a ceiling.
    // An empty range and a negative value give 0. LLONG_MAX times 100 would not fit in 64 bits, so
    // that case guards the order of the arithmetic.
    const struct {
        long long value;
        int minimum, maximum, percent;
    } kCases[] = {
        {1500, 0, 3800, 39}, {121, 0, 120, 100}, {5000, 0, 3800, 131}, {77, 0, 0, 0},
        {-5, 0, 120, 0},     {LLONG_MAX, 0, 1, CMonitorDlg::kPercentCeiling}, {INT_MAX, 0, 100, 1000},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.percent, CMonitorDlg::ChartPercent(c.value, c.minimum, c.maximum)) << c.value << " of "
                                                                                       << c.maximum;
}

TEST_F(MonitorPage, ShowsTheTitlesAndEachChartsRange)
{
    ASSERT_NO_FATAL_FAILURE(Open(kCard));
    const char* const kTitles[] = {"GPU Core Clock(MHz)", "GPU Memory Clock(MHz)", "GPU Voltage(mv)",
                                   "GPU Temperature(℃)",  "GPU Utilization(%)",    "Mem Utilization(%)"};
    for (int i = 0; i < CMonitorDlg::kCharts; ++i) {
        EXPECT_EQ(kTitles[i], Narrow(page.Titles[i].GetText()));
        EXPECT_EQ("0", Narrow(page.MinimumLabels[i].GetText()));
        EXPECT_EQ(kWhite, page.ValueLabels[i].GetTextColour());
    }
    // The two clock maxima are twice the card's P0 limits: 1900 MHz gives 3800 and 5505 MHz gives
    // 11010.
    EXPECT_EQ((std::vector<std::string>{"3800", "11010", "1600", "120", "100", "100"}), Maxima());
    // Borderless: the whole 220 x 82 control is the plot, one point a column.
    for (vornt::CPlot& plot : page.Plots) {
        CRect client;
        plot.GetClientRect(&client);
        EXPECT_EQ(CSize(220, 82), client.Size());
        EXPECT_EQ(221, plot.GridWidth());
    }

    const wtest::SkinnedWindow seen = wtest::LookAtSkinnedWindow(page.m_hWnd, {300, 200});
    EXPECT_EQ(650, seen.window.Width());
    EXPECT_EQ(445, seen.window.Height());
    EXPECT_TRUE(seen.cornerCut);
    EXPECT_TRUE(seen.insideKept);
    CRect close;
    page.CloseButton.GetWindowRect(&close);
    page.ScreenToClient(&close);
    EXPECT_EQ(CRect(614, 2, 630, 16), close);
    EXPECT_TRUE(page.CloseButton.HasPicture());

    ASSERT_TRUE(WaitValue(CMonitorDlg::EngineClock, "1500"));
    // A little more than one 500 ms period, so a further tick has run before the picture is saved
    // and the values are compared.
    Pump(600);
    SaveWindowPicture(page.m_hWnd, "brenvalto2-monitor");
    const std::string kValues[] = {"1500", "5505", "850", "65", "40", "20"};
    for (int i = 0; i < CMonitorDlg::kCharts; ++i) EXPECT_EQ(kValues[i], Value(i)) << i;
}

// One clock read per tick, a tick every 500 ms; the temperature is shown as
// read, also above the chart's 120 degrees, where it is charted at the top.
TEST_F(MonitorPage, PollsEvery500msAndShowsTheTemperatureAsRead)
{
    std::string card = kCard;
    // The script pairs times with degrees: -5 at first, then 60, then 121. The first wait below
    // expects the -5 to show as 0.
    card += "thermal.script = 0, -5, 1500, 60, 3000, 121\n";
    ASSERT_NO_FATAL_FAILURE(Open(card));
    ASSERT_TRUE(WaitValue(CMonitorDlg::Temperature, "0"));
    const int reads = Calls("NvAPI_GPU_GetAllClockFrequencies");
    const int samples = Samples(CMonitorDlg::EngineClock);
    Pump(2000);
    const int newReads = Calls("NvAPI_GPU_GetAllClockFrequencies") - reads;
    // Each clock read has to add exactly one sample to the chart.
    EXPECT_EQ(newReads, Samples(CMonitorDlg::EngineClock) - samples);
    // 2000 ms hold four ticks of 500 ms; one more or less is allowed because the pump does not
    // start or stop in step with the timer.
    EXPECT_GE(newReads, 3);
    EXPECT_LE(newReads, 5);

    ASSERT_TRUE(WaitValue(CMonitorDlg::Temperature, "60"));
    ASSERT_TRUE(WaitValue(CMonitorDlg::Temperature, "121"));
    const Rendered chart = Grab(page.Plots[CMonitorDlg::Temperature].m_hWnd);
    // 121 of 120 charts as 100 percent, so the newest column has the series colour in its top row.
    EXPECT_EQ(kSeriesColour, chart.At(kNewest, 0));
}

TEST_F(MonitorPage, FailedClockReadStopsTheTick)
{
    std::string card = kCard;
    card += "status.NvAPI_GPU_GetAllClockFrequencies = -1\n";
    ASSERT_NO_FATAL_FAILURE(Open(card));
    // Lets the polling go on for a while first; the zeros below would otherwise hold just because
    // nothing had run yet.
    ASSERT_TRUE(PumpUntil([&] { return Calls("NvAPI_GPU_GetAllClockFrequencies") >= 6; }, 5000));
    // The clocks are read before the temperature and the voltage, so a failure there must keep
    // both calls from being made.
    EXPECT_EQ(0, Calls("NvAPI_GPU_GetThermalSettings"));
    EXPECT_EQ(0, Calls("NvPriv_GPU_GetVoltageDomainsStatus"));
    for (int i = 0; i < CMonitorDlg::kCharts; ++i) {
        EXPECT_EQ(0, Samples(i)) << i;
        EXPECT_EQ("", Value(i)) << i;
    }
}

// After good reads the card stops answering its temperature, voltage and
// loads: the temperature keeps its last value, the others read 0.
TEST_F(MonitorPage, FailedReadsKeepTheTemperatureAndZeroTheRest)
{
    ASSERT_NO_FATAL_FAILURE(Open(kCard));
    // Good values have to be on the page first, or there would be no temperature to keep.
    ASSERT_TRUE(WaitValue(CMonitorDlg::GpuLoad, "40"));
    std::string failing = kCard;
    failing += "status.NvAPI_GPU_GetThermalSettings = -1\nstatus.NvPriv_GPU_GetVoltageDomainsStatus = -1\n"
               "status.NvAPI_GPU_GetDynamicPstatesInfoEx = -1\n";
    Load(failing);
    // Only the driver is initialized again. The device and the page keep their state, and as the
    // new scenario fails the thermal call, the 65 below can only be the earlier reading.
    ASSERT_EQ(nv::NVAPI_OK, nv::NvAPI_Initialize());
    // A load of 0 shows that a tick has run on the failing scenario, so the other labels can be
    // compared at once.
    ASSERT_TRUE(WaitValue(CMonitorDlg::GpuLoad, "0"));
    EXPECT_EQ("0", Value(CMonitorDlg::MemoryLoad));
    EXPECT_EQ("0", Value(CMonitorDlg::CoreVoltage));
    EXPECT_EQ("65", Value(CMonitorDlg::Temperature));
    EXPECT_EQ("1500", Value(CMonitorDlg::EngineClock));
}

TEST_F(MonitorPage, PercentVoltageModelShowsTheVoltageChartGreyAndEmpty)
{
    std::string card = kCard;
    card += "pstate.0.clock.4.range = 405000, 5505000\n";
    // One P0 memory clock: the range replaces the single frequency.
    card.replace(card.find("pstate.0.clock.4.freq = 5505000\n"), 32, "");
    ASSERT_NO_FATAL_FAILURE(Open(card, 1));
    // The upper end of the range, 5505 MHz, gives the same doubled maximum as the single frequency
    // did.
    EXPECT_EQ("11010", Narrow(page.MaximumLabels[CMonitorDlg::MemoryClock].GetText()));
    // Two temperature samples prove that ticks have run, which gives the empty voltage chart below
    // its meaning.
    ASSERT_TRUE(PumpUntil([&] { return Samples(CMonitorDlg::Temperature) >= 2; }, 4000));
    EXPECT_EQ(0, Samples(CMonitorDlg::CoreVoltage));
    const Rendered voltage = Grab(page.Plots[CMonitorDlg::CoreVoltage].m_hWnd);
    EXPECT_EQ(0, voltage.Count(kSeriesColour));
    EXPECT_EQ(kGrey, voltage.At(3, 2));
    // The same count on a live chart shows that the series colour is found when a line is drawn.
    EXPECT_GT(Grab(page.Plots[CMonitorDlg::Temperature].m_hWnd).Count(kSeriesColour), 0);
    for (CLabel* label : {&page.MaximumLabels[CMonitorDlg::CoreVoltage], &page.MinimumLabels[CMonitorDlg::CoreVoltage],
                          &page.ValueLabels[CMonitorDlg::CoreVoltage]})
        EXPECT_EQ(kGrey, label->GetTextColour());
    // Only the title keeps its normal colour; the range and value labels turn grey with the chart.
    EXPECT_EQ(kWhite, page.Titles[CMonitorDlg::CoreVoltage].GetTextColour());
}

TEST_F(MonitorPage, CloseHidesThePageAndEscapeDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(Open(kCard));
    MSG escape = {page.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    // Called directly because the test's pump does not call PreTranslateMessage. A true result
    // means the key was consumed and goes no further.
    EXPECT_TRUE(page.PreTranslateMessage(&escape));
    Pump(100);
    EXPECT_TRUE(page.IsWindowVisible());

    CRect close;
    page.CloseButton.GetClientRect(&close);
    const LPARAM middle = MAKELPARAM(close.Width() / 2, close.Height() / 2);
    // Sent, not posted, so the button has handled both messages before the pump runs; the pump
    // then delivers whatever they left in the queue.
    page.CloseButton.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    page.CloseButton.SendMessage(WM_LBUTTONUP, 0, middle);
    Pump(100);
    EXPECT_FALSE(page.IsWindowVisible());
    // Close hides the window but does not destroy it, so TearDown still has a window to destroy.
    EXPECT_NE(nullptr, page.m_hWnd);
}
