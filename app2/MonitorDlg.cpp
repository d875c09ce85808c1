/*
 * Polls the current graphics card and shows its readings as six scrolling charts with number
 * labels. OnInitDialog places and styles the controls, attaches the plots, works out the clock
 * ranges and only then starts the timer. From there each tick runs Poll, which has ReadCard fill
 * Readings, scales each value to a percent for its plot and lets ShowValues update the labels.
 * Readings is the state they all share, indexed by Chart like every table here, so the enum and
 * the tables must keep the same order. In percent-voltage mode the voltage chart is greyed and
 * gets no points.
 */
#include "framework/WinHeaders.h"
#include "app2/MonitorDlg.h"
#include "app2/BrenvaltoDlg.h"
#include "gpu/GpuInfo.h"
#include "gdi/GdiHelpers.h"
#include "res2/monitor2_ids.h"
#include "res2/pictures2_ids.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace brv2 {

// These texts are also keys: AddPoint and ClearSeries find a series by its name, so the name used
// there must be the one given to AddSeries.
const char16_t* const CMonitorDlg::kSeriesNames[kCharts] = {
    u"Engine Clock MHz", u"Memory Clock MHz", u"Core Voltage mV",
    u"Temperature C",    u"Gpu Utilization %", u"Mem Utilization %",
};
const char16_t* const CMonitorDlg::kTitles[kCharts] = {
    u"GPU Core Clock(MHz)", u"GPU Memory Clock(MHz)", u"GPU Voltage(mv)",
    u"GPU Temperature(℃)",  u"GPU Utilization(%)",    u"Mem Utilization(%)",
};
const int CMonitorDlg::kPlotIds[kCharts] = {IDC2_MON_CORE_PLOT, IDC2_MON_MEM_PLOT,   IDC2_MON_VOLT_PLOT,
                                             IDC2_MON_TEMP_PLOT, IDC2_MON_GLOAD_PLOT, IDC2_MON_MLOAD_PLOT};

namespace {

constexpr int kWidth = 650, kHeight = 445;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(64, 64, 64);
constexpr COLORREF kGridColour = RGB(0, 84, 107);
constexpr int kPlotWidth = 220, kPlotHeight = 82;
constexpr int kTitleWidth = 220, kTitleHeight = 20;
constexpr int kTitlePixels = 14, kLabelPixels = 13;

struct Place {
    int x, y, width, height;
};

// Per chart: plot, title, maximum, minimum and value label, and their ids.
struct ChartLayout {
    Place plot, title, maximum, minimum, value;
    int titleId, maximumId, minimumId, valueId;
};

// One row per Chart value, in enum order. Each plot is 220 wide, so one at x 58 ends at 278 and
// its value label starts at 279. The maximum label ends where the plot begins: 28 + 30 = 58, or
// 318 + 40 = 358 for the memory clock, whose numbers get a wider box.
const ChartLayout kLayout[CMonitorDlg::kCharts] = {
    {{58, 80, kPlotWidth, kPlotHeight}, {58, 60, kTitleWidth, kTitleHeight}, {28, 80, 30, 15}, {28, 145, 30, 15},
     {279, 115, 30, 15}, IDC2_MON_CORE_TITLE, IDC2_MON_CORE_MAX, IDC2_MON_CORE_MIN, IDC2_MON_CORE_VALUE},
    {{358, 80, kPlotWidth, kPlotHeight}, {348, 60, kTitleWidth, kTitleHeight}, {318, 80, 40, 15}, {328, 145, 30, 15},
     {579, 115, 40, 15}, IDC2_MON_MEM_TITLE, IDC2_MON_MEM_MAX, IDC2_MON_MEM_MIN, IDC2_MON_MEM_VALUE},
    {{58, 200, kPlotWidth, kPlotHeight}, {58, 180, kTitleWidth, kTitleHeight}, {28, 200, 30, 15}, {28, 265, 30, 15},
     {279, 235, 30, 15}, IDC2_MON_VOLT_TITLE, IDC2_MON_VOLT_MAX, IDC2_MON_VOLT_MIN, IDC2_MON_VOLT_VALUE},
    {{358, 200, kPlotWidth, kPlotHeight}, {358, 180, kTitleWidth, kTitleHeight}, {328, 200, 30, 15},
     {328, 265, 30, 15}, {579, 235, 30, 15}, IDC2_MON_TEMP_TITLE, IDC2_MON_TEMP_MAX, IDC2_MON_TEMP_MIN,
     IDC2_MON_TEMP_VALUE},
    {{58, 322, kPlotWidth, kPlotHeight}, {58, 300, kTitleWidth, kTitleHeight}, {28, 320, 30, 15}, {28, 385, 30, 15},
     {279, 355, 30, 15}, IDC2_MON_GLOAD_TITLE, IDC2_MON_GLOAD_MAX, IDC2_MON_GLOAD_MIN, IDC2_MON_GLOAD_VALUE},
    {{358, 320, kPlotWidth, kPlotHeight}, {358, 300, kTitleWidth, kTitleHeight}, {328, 320, 30, 15},
     {328, 385, 30, 15}, {579, 355, 30, 15}, IDC2_MON_MLOAD_TITLE, IDC2_MON_MLOAD_MAX, IDC2_MON_MLOAD_MIN,
     IDC2_MON_MLOAD_VALUE},
};

constexpr Place kClosePlace = {614, 2, 16, 14};
// Reading::Shown starts at this value rather than 0; otherwise a first reading of 0 would count as
// already shown and its label would stay empty.
constexpr int kNeverShown = INT_MIN;

// Ticks of every monitor page of the program.
int g_monitorTicks = 0;
constexpr int kTicksPerColumnRepaint = 6;

void Put(CWnd& control, const Place& at) { control.MoveWindow(at.x, at.y, at.width, at.height); }

CString Decimal(int value) { return FormatString(u"%d", value); }

// Twice a frequency in kHz, in whole MHz; an unsigned reading cannot overflow.
int TwiceMhz(int32_t khz) { return int(uint64_t(uint32_t(khz)) * 2u / 1000u); }

// Goes through unsigned as TwiceMhz does, so a reading with the top bit set comes out as a large
// positive number, never a negative one.
int Mhz(int32_t khz) { return int(uint32_t(khz) / 1000u); }

}  // namespace

CMonitorDlg::CMonitorDlg(CBrenvaltoDlg* mainWindow) : CSideDialog(IDD2_MONITOR, kMonitorSide, mainWindow), MainWindow(mainWindow)
{
    // The ranges that do not depend on the card. Both clock maxima stay 0 until SetClockRanges
    // reads them.
    Readings[CoreVoltage].Maximum = 1600;
    Readings[Temperature].Maximum = 120;
    Readings[GpuLoad].Maximum = 100;
    Readings[MemoryLoad].Maximum = 100;
    for (Reading& reading : Readings) reading.Shown = kNeverShown;
    SetSwallowEnterEscape(TRUE);
    MapCommand(IDC2_MON_CLOSE, BN_CLICKED, [this] { OnClose(); });
}

// Binds the labels and the Close button only; the plots are attached later by InitCharts through
// SubclassDlgItem.
void CMonitorDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC2_MON_CLOSE, CloseButton);
    for (int i = 0; i < kCharts; ++i) {
        DDX_Control(dx, kLayout[i].titleId, Titles[i]);
        DDX_Control(dx, kLayout[i].maximumId, MaximumLabels[i]);
        DDX_Control(dx, kLayout[i].minimumId, MinimumLabels[i]);
        DDX_Control(dx, kLayout[i].valueId, ValueLabels[i]);
    }
}

BOOL CMonitorDlg::OnInitDialog()
{
    CSideDialog::OnInitDialog();
    // Must come before LayoutControls, which builds the icon paths of the Close button from this
    // folder.
    ResourcesFolder = SetUpSkin(nullptr, kWidth, kHeight, IDB2_MONITOR_BG).Str();

    LayoutControls();
    InitLabels();
    InitCharts();
    SetClockRanges();
    SetTimer(kPollTimer, kPollMs);
    return TRUE;
}

void CMonitorDlg::LayoutControls()
{
    for (int i = 0; i < kCharts; ++i) {
        if (CWnd* plot = GetDlgItem(kPlotIds[i])) Put(*plot, kLayout[i].plot);
        Put(Titles[i], kLayout[i].title);
        Put(MaximumLabels[i], kLayout[i].maximum);
        Put(MinimumLabels[i], kLayout[i].minimum);
        Put(ValueLabels[i], kLayout[i].value);
    }
    Put(CloseButton, kClosePlace);
    CloseButton.SetIconFiles(ResourcesFolder + u"CloseH.ico", ResourcesFolder + u"Close.ico");
}

void CMonitorDlg::InitLabels()
{
    for (int i = 0; i < kCharts; ++i) {
        Titles[i].SetFontName(u"DINPro").SetFontHeight(kTitlePixels).SetTextColour(kWhite).SetText(kTitles[i]);
        for (CLabel* label : {&MaximumLabels[i], &MinimumLabels[i], &ValueLabels[i]})
            label->SetFontName(u"DINPro").SetFontHeight(kLabelPixels).SetTextColour(kWhite);
    }
    ShowVoltageMode();
}

// Also used by InitCharts, because ShowVoltageMode first runs from InitLabels, before the plots
// have windows, and cannot colour the grid then.
COLORREF CMonitorDlg::GridColourOf(int chart) const
{
    return chart == CoreVoltage && PercentVoltage ? kGrey : kGridColour;
}

void CMonitorDlg::InitCharts()
{
    for (int i = 0; i < kCharts; ++i) {
        vornt::CPlot& plot = Plots[i];
        // A plot that is already attached is kept. If the control cannot be attached the chart
        // gets no series, and later AddPoint calls for it find nothing and return.
        if (!plot.m_hWnd && !plot.SubclassDlgItem(kPlotIds[i], this)) continue;
        // A dialog gives a bordered control the sunken edge: both go, so the
        // plot's client area is the whole control.
        plot.ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0);
        // The static type is a number within SS_TYPEMASK, not a single flag, so the old type has
        // to be cleared before SS_OWNERDRAW is set. Owner drawing is what brings painting to
        // CPlot::DrawItem. SWP_FRAMECHANGED makes the window recompute its frame after both style
        // changes.
        plot.ModifyStyle(WS_BORDER | SS_TYPEMASK, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, SWP_FRAMECHANGED);
        // At 1 the curve has purely its own colour, with nothing of the grid colour mixed in.
        plot.Blend = 1.0f;
        plot.ShowGrid = 1;
        plot.GridColour = GridColourOf(i);
        plot.GridPenStyle = PS_SOLID;
        plot.Interval = -1;
        plot.SetTimer(vornt::CPlot::kScrollTimer, USER_TIMER_MAXIMUM);
        // Before the series exists: the series keeps its first colour.
        plot.SetSeriesStyle(kSeriesNames[i]);
        plot.AddSeries(Readings[i].Maximum, kSeriesNames[i], Readings[i].Minimum, i == GpuLoad ? 1 : 0);
    }
}

void CMonitorDlg::ShowVoltageMode()
{
    const COLORREF text = PercentVoltage ? kGrey : kWhite;
    for (CLabel* label : {&MaximumLabels[CoreVoltage], &MinimumLabels[CoreVoltage], &ValueLabels[CoreVoltage]})
        if (label->m_hWnd) label->SetTextColour(text);
    vornt::CPlot& plot = Plots[CoreVoltage];
    if (!plot.m_hWnd) return;
    plot.GridColour = GridColourOf(CoreVoltage);
    // ClearSeries invalidates the plot itself, so both branches end in a repaint with the new grid
    // colour.
    if (PercentVoltage)
        plot.ClearSeries(kSeriesNames[CoreVoltage]);
    else
        plot.Invalidate(FALSE);
}

// 45 degrees in a range of 0 to 120 is 37.5 and gives 37. The subtractions are done in long long
// and double, so extreme readings cannot overflow. A clock whose maximum could not be read has the
// range 0 to 0 and stays at 0.
int CMonitorDlg::ChartPercent(long long value, int minimum, int maximum)
{
    if (maximum == minimum) return 0;
    const double percent = std::trunc(double(value - minimum) / (double(maximum) - double(minimum)) * 100.0);
    if (!(percent > 0.0)) return 0;
    return percent >= kPercentCeiling ? kPercentCeiling : int(percent);
}

void CMonitorDlg::SetClockRanges()
{
    // The reader answers 0 whatever happened: what it leaves zero counts as
    // not read.
    PstateClockInfo p0 = {};
    if (Device) Device->GetPstateClockInfo(0, &p0, -1);
    // With a P-state maximum of 2000000 kHz the range ends at 4000, so a card running at 2000 MHz
    // draws at 50 percent, half way up.
    Readings[EngineClock].Maximum = TwiceMhz(p0.GraphicsRangeMax);
    Readings[MemoryClock].Maximum = TwiceMhz(PercentVoltage ? p0.MemoryRangeMax : p0.MemorySingleClock);
    for (int i = 0; i < kCharts; ++i) {
        if (MaximumLabels[i].m_hWnd) MaximumLabels[i].SetText(Decimal(Readings[i].Maximum));
        if (MinimumLabels[i].m_hWnd) MinimumLabels[i].SetText(u"0");
    }
}

void CMonitorDlg::RefreshForCurrentGpu(int percentVoltage)
{
    // Compares truth values, so a change from one nonzero mode to another does not wipe the
    // voltage chart. The clock ranges are read again in either case, since they belong to the
    // card.
    const bool changed = (percentVoltage != 0) != (PercentVoltage != 0);
    PercentVoltage = percentVoltage;
    if (!m_hWnd) return;
    if (changed) ShowVoltageMode();
    SetClockRanges();
}

void CMonitorDlg::ReadCard(const PstateClockInfo& clocks)
{
    Readings[EngineClock].Value = Mhz(clocks.GraphicsClock);
    // Widened before the multiplication and clamped afterwards, so a large clock times the
    // multiplier stays within int.
    const long long memory = (long long)Mhz(clocks.MemoryClock) * MemoryMultiplier;
    Readings[MemoryClock].Value = int(std::clamp<long long>(memory, INT_MIN, INT_MAX));

    PstateClockInfo volts = {};
    // A failed read gives 0. A raw 1050000 becomes 1050, which is 65 percent of the 1600 maximum.
    Readings[CoreVoltage].Value = Device->GetCoreVoltage(-1, &volts) == 0 ? volts.CoreVoltage / 1000 : 0;

    // Shown as read: an overheating card must never read 0. Only a
    // reading below zero shows 0.
    int degrees = 0;
    // When the read fails the previous temperature stays, unlike the voltage, which drops to 0.
    if (Device->GetTemperature(&degrees, -1) == 0) Readings[Temperature].Value = std::max(degrees, 0);

    const GpuLoads loads = ReadGpuLoads(*Device);
    Readings[GpuLoad].Value = loads.Gpu;
    Readings[MemoryLoad].Value = loads.Memory;
}

void CMonitorDlg::ShowValues()
{
    for (int i = 0; i < kCharts; ++i) {
        Reading& reading = Readings[i];
        // Unchanged numbers are skipped to spare a repaint. Shown is updated only after the text
        // is set, so a label without a window is tried again on the next tick.
        if (reading.Value == reading.Shown || !ValueLabels[i].m_hWnd) continue;
        // The label paints its whole rectangle again for a new text.
        ValueLabels[i].SetText(Decimal(reading.Value));
        reading.Shown = reading.Value;
    }
}

void CMonitorDlg::Poll()
{
    if (!Device) return;
    // While the clocks cannot be read the charts stand still.
    PstateClockInfo clocks = {};
    if (Device->GetCurrentClocks(-1, &clocks) != 0) return;
    ReadCard(clocks);
    for (int i = 0; i < kCharts; ++i) {
        // Keeps the cleared voltage chart empty; its number is still written by ShowValues, in
        // grey.
        if (i == CoreVoltage && PercentVoltage) continue;
        const Reading& r = Readings[i];
        Plots[i].AddPoint(kSeriesNames[i], ChartPercent(r.Value, r.Minimum, r.Maximum), r.Value, u"", TRUE);
    }
    ShowValues();
    if (++g_monitorTicks >= kTicksPerColumnRepaint) {
        g_monitorTicks = 0;
        for (vornt::CPlot& plot : Plots) {
            if (!plot.m_hWnd) continue;
            RECT client = {};
            plot.GetClientRect(&client);
            // Narrows the rectangle to the rightmost pixel column: a client area 220 wide gives
            // 219 to 220. A width of 0 gives an empty rectangle instead of a left edge of -1.
            client.left = client.right > 0 ? client.right - 1 : 0;
            plot.InvalidateRect(&client, FALSE);
        }
    }
}

void CMonitorDlg::OnTimer(UINT_PTR id)
{
    if (id == kPollTimer) Poll();
    CBkDialogST::OnTimer(id);
}

void CMonitorDlg::OnClose()
{
    CloseAsSideDialog();
}

}  // namespace brv2
