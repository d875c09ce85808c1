/*
 * Polls the graphics card once a second and shows its two clocks, core voltage, temperature and
 * two loads as six charts with a text each. Readings is the shared state: ReadCard fills in the
 * values, the constructor and SetClockRanges the maxima, and every timer tick pushes the values
 * into the charts. SetClockRanges only stores its maxima, so InitCharts or ApplyClockRanges must
 * follow it before the charts use them.
 */
#include "app3/MonitorDlg.h"

#include "nvapi/NvApi.h"
#include "gpu/GpuInfo.h"
#include "res3/moreset_ids.h"
#include "widgets/WindowHelpers.h"

namespace {

constexpr UINT_PTR kPollTimer = 0;

// Ids, places, Charts and Readings are all walked with one index, so a chart moved in one of them
// must move in the others.
const int kChartIds[CMonitorDlg::kCharts] = {IDC_MON_GPU,  IDC_MON_MEM,   IDC_MON_VOLT,
                                             IDC_MON_TEMP, IDC_MON_GLOAD, IDC_MON_MLOAD};

struct ChartPlace {
    const char16_t* icon;
    int x, y;
};
const ChartPlace kPlaces[CMonitorDlg::kCharts] = {
    {u"Mon_Gpu.png", 30, 14},   {u"Mon_Mem.png", 270, 14},   {u"Mon_Volt.png", 500, 14},
    {u"Mon_Temp.png", 26, 208}, {u"Mon_GLoad.png", 264, 208}, {u"Mon_MLoad.png", 502, 208},
};

// Left, top, right, bottom: room for the range labels and the value.
const PictureRect kMargins = {26, 14, 0, 26};

// A P-state maximum in kHz (its top bit is a flag) as twice the MHz.
int ChartMaximum(int32_t khz) { return int((uint32_t(khz) & 0x7FFFFFFFu) / 500u); }

} // namespace

CMonitorDlg::CMonitorDlg(CWnd* parent) : CBkDialogST(IDD_MONITOR_PAGE, parent)
{
    // Matches the scale ReadCard produces, which divides the raw voltage by 1000.
    Readings[Voltage].Maximum = 1600;
    Readings[Temperature].Maximum = 100;
    Readings[GpuLoad].Maximum = 100;
    Readings[MemoryLoad].Maximum = 100;
    SetSwallowEnterEscape(TRUE);
    // OnInitDialog runs inside this call, so the timer is already going when the constructor
    // returns. Device need not be set by then, which is why ReadCard checks it.
    Create(IDD_MONITOR_PAGE, parent);
}

void CMonitorDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    for (int i = 0; i < kCharts; ++i)
        DDX_Control(dx, kChartIds[i], Charts[i]);
}

BOOL CMonitorDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 774, 370, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB_MONITOR_BG);
    SetTimer(kPollTimer, 1000);
    return TRUE;
}

void CMonitorDlg::SetClockRanges()
{
    // Cleared first, so that a missing device or failed read leaves 0 and not the previous card's
    // range.
    Readings[GraphicsClock].Maximum = 0;
    Readings[MemoryClock].Maximum = 0;
    if (!Device || Device->CurrentIndex < 0 || Device->CurrentIndex >= Device->GpuCount)
        return;
    // The reader always answers 0; its status tells whether P0 was read.
    PstateClockInfo p0 = {};
    Device->GetPstateClockInfo(0, &p0, -1);
    if (Device->LastStatus != nv::NVAPI_OK)
        return;
    // A maximum of 2100000 kHz becomes 4200, leaving the upper half of the chart free above 2100
    // MHz.
    Readings[GraphicsClock].Maximum = ChartMaximum(p0.GraphicsRangeMax);
    Readings[MemoryClock].Maximum = ChartMaximum(SupportedModel ? p0.MemoryRangeMax : p0.MemorySingleClock);
}

void CMonitorDlg::InitCharts()
{
    for (int i = 0; i < kCharts; ++i) {
        if (!Charts[i].m_hWnd)
            continue;
        SetupChart(&Charts[i], kPlaces[i].icon, 0, Readings[i].Maximum, kPlaces[i].x, kPlaces[i].y, kMargins);
        ShowChartText(i);
    }
}

void CMonitorDlg::ApplyClockRanges()
{
    // Only the clock ranges depend on the card; the other four keep the maxima from the
    // constructor.
    for (int i : {GraphicsClock, MemoryClock}) {
        Charts[i].RangeMaximum = Readings[i].Maximum;
        ShowChartText(i);
        if (Charts[i].m_hWnd)
            Charts[i].Invalidate(TRUE);
    }
}

void CMonitorDlg::ReadCard()
{
    if (!Device)
        return;
    PstateClockInfo clocks = {};
    // On failure both clocks keep their last values, as the temperature does below. On success kHz
    // become MHz: 1950000 gives 1950.
    if (Device->GetCurrentClocks(-1, &clocks) == 0) {
        Readings[GraphicsClock].Value = int(uint32_t(clocks.GraphicsClock) / 1000u);
        Readings[MemoryClock].Value = int(uint32_t(clocks.MemoryClock) / 1000u);
    }

    PstateClockInfo volts = {};
    const int voltRead = SupportedModel ? Device->GetCoreVoltageRails(-1, &volts) : Device->GetCoreVoltage(-1, &volts);
    // Unlike the clocks, a failed voltage read shows as 0.
    Readings[Voltage].Value = voltRead == 0 ? volts.CoreVoltage / 1000 : 0;

    // A reading above the range shows at the top, as the chart clamps it.
    int degrees = 0;
    if (Device->GetTemperature(&degrees, -1) == 0)
        Readings[Temperature].Value = degrees;

    const GpuLoads loads = ReadGpuLoads(*Device);
    Readings[GpuLoad].Value = loads.Gpu;
    Readings[MemoryLoad].Value = loads.Memory;
}

void CMonitorDlg::OnTimer(UINT_PTR id)
{
    ReadCard();
    for (int i = 0; i < kCharts; ++i) {
        // The push comes before the text, because ShowChartText prints the chart's own last value.
        // Without a device the old readings are simply pushed again.
        Charts[i].PushValue(Readings[i].Value);
        ShowChartText(i);
    }
    // A chart that cannot be seen is not invalidated (CWnd::Invalidate):
    // showing the page paints what it holds by then.
    for (Chart& chart : Charts)
        if (chart.m_hWnd)
            chart.Invalidate(TRUE);
    CBkDialogST::OnTimer(id);
}

// Writes the value and range as one text, such as "45 [0..100]" for a load of 45.
void CMonitorDlg::ShowChartText(int i)
{
    Chart& chart = Charts[i];
    ShowWindowText(chart.m_hWnd,
                   FormatString(u"%d [%d..%d]", chart.LastValue(), chart.RangeMinimum, chart.RangeMaximum).Str());
}
