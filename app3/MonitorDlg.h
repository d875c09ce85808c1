// The monitor page of the more-settings window: six charts of the current
// GPU's clocks, voltage, temperature and loads, read once a second through
// the device, also while the page is hidden.
#pragma once
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "widgets/Chart.h"

class CMonitorDlg : public CBkDialogST {
public:
    enum ChartIndex { GraphicsClock, MemoryClock, Voltage, Temperature, GpuLoad, MemoryLoad, kCharts };

    // Makes the page at once, a child of parent.
    explicit CMonitorDlg(CWnd* parent);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // The clock charts' maxima (twice the MHz) from P-state 0 of the
    // current GPU; both 0 when it cannot be read.
    void SetClockRanges();
    // Pictures, places and ranges of the six charts.
    void InitCharts();
    // The clock charts take the maxima SetClockRanges found.
    void ApplyClockRanges();

    NvGpuDevice* Device = nullptr;
    int SupportedModel = 0;

    struct Reading {
        int Value = 0;
        int Maximum = 0;
    };
    Reading Readings[kCharts];
    Chart Charts[kCharts];

protected:
    void OnTimer(UINT_PTR id) override;

private:
    void ReadCard();
    // The chart's window text carries what it shows, for whatever reads the
    // control: "value [minimum..maximum]".
    void ShowChartText(int chart);
};
