// The monitor side dialog of brenvalto2: six charts of the current GPU's
// engine clock, memory clock, core voltage, temperature, GPU load and
// memory-controller load, with their ranges and current values, read every
// 500 ms through the main window's device from its first opening on.
#pragma once
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "app2/Plot.h"
#include "kit2/ButtonST.h"
#include "kit2/Label.h"
#include "app2/SideDialog.h"
#include <string>

namespace brv2 {

class CBrenvaltoDlg;

class CMonitorDlg : public CSideDialog {
public:
    enum Chart { EngineClock, MemoryClock, CoreVoltage, Temperature, GpuLoad, MemoryLoad, kCharts };
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollMs = 500;
    // A percent is kept within 0 .. this: anything far above the range
    // draws at the top edge all the same.
    static constexpr int kPercentCeiling = 1000;

    // No window yet: the main window creates it on first use.
    explicit CMonitorDlg(CBrenvaltoDlg* mainWindow = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // The clock charts' maxima from P-state 0 of the current GPU (twice the
    // graphics maximum and twice the memory clock, in MHz); 0 when it cannot
    // be read. Every chart's range labels show its range.
    void SetClockRanges();
    // Binds, styles and fills the six plots with their series.
    void InitCharts();
    // After a GPU switch: the new card's voltage mode and clock ranges.
    void RefreshForCurrentGpu(int percentVoltage);

    // Chart percent of a reading: trunc((value - minimum) / (maximum -
    // minimum) x 100), 0 for an empty range, held within 0 .. kPercentCeiling.
    static int ChartPercent(long long value, int minimum, int maximum);

    struct Reading {
        int Value = 0;
        int Minimum = 0;
        int Maximum = 0;
        int Shown = 0;  // the value the label shows
    };

    // Set by the main window, which opens and docks the page.
    CBrenvaltoDlg* MainWindow = nullptr;
    NvGpuDevice* Device = nullptr;
    std::u16string ResourcesFolder;
    vornt::CPlot Plots[kCharts];
    CButtonST CloseButton;
    // Per chart: title, maximum, minimum and value label.
    CLabel Titles[kCharts];
    CLabel MaximumLabels[kCharts];
    CLabel MinimumLabels[kCharts];
    CLabel ValueLabels[kCharts];
    Reading Readings[kCharts];
    int MemoryMultiplier = 1;
    // 1 when the card's voltage is handled in percent: no voltage chart.
    int PercentVoltage = 0;
    static const char16_t* const kSeriesNames[kCharts];
    static const char16_t* const kTitles[kCharts];
    static const int kPlotIds[kCharts];

protected:
    void OnTimer(UINT_PTR id) override;
    // The Close button and WM_CLOSE: the side-dialog close contract.
    void OnClose() override;

private:
    void LayoutControls();
    void InitLabels();
    // Grey voltage chart and labels in percent-voltage mode, else white.
    void ShowVoltageMode();
    COLORREF GridColourOf(int chart) const;
    // One tick of the poll timer.
    void Poll();
    void ReadCard(const PstateClockInfo& clocks);
    void ShowValues();
};

}  // namespace brv2
