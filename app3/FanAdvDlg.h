// The fan-curve window: a small skinned window over the main window in
// which the user shapes the curve of the shown fan of the current GPU, as
// ten steps or, where the driver follows a curve of its own, as three
// points. Apply and Default hand the curve to the main window's fan control.
#pragma once
#include "framework/Framework.h"
#include "app3/FanSettings.h"
#include "gdi/FanCurve.h"
#include "gpu/NvGpuDevice.h"
#include "widgets/Button.h"
#include "widgets/ImageEx.h"
#include "widgets/Listeners.h"
#include "widgets/StaticEx.h"

class CBrenvaltoDlg;

class CFanAdvDlg : public CBkDialogST, public OnClickListener {
public:
    // No window yet: the main window creates it (Create) when first shown.
    explicit CFanAdvDlg(CBrenvaltoDlg* mainWindow);
    ~CFanAdvDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnClick(CWnd*) override {}

    // The shown fan's ten step points or, with pointCurve, entries 0 to 4
    // of its point curve become InitialPoints (each valid).
    void SetInitialPoints(const FanCurvePoint* step, const FanCurvePoint* point, NvGpuDevice* device, int pointCurve);
    // An existing window's editor takes InitialPoints in the mode they are
    // for, with the point's labels and units or without.
    void ShowInitialPoints();
    // The dragged point's temperature and fan percent (editor pixels).
    void ShowFanCurvePoint(int x, int y);
    void OnApply();
    void OnDefault();

    NvGpuDevice* Device = nullptr;
    Button CloseButton, Fan1Button, Fan2Button, DefaultButton, ApplyButton;
    int Initialised = 0;
    int PointCurveMode = 0;
    CString ResourcesFolder;
    CFanCurve Editor;
    StaticEx TemperatureLabel, PercentLabel;
    ImageEx SignPicture;
    // The editor's points as it last reported them; the straight curve of
    // Default; the points the main window handed over.
    FanCurvePoint WorkingPoints[kFanCurvePointCount] = {};
    FanCurvePoint DefaultPoints[kFanCurvePointCount] = {};
    FanCurvePoint InitialPoints[kFanCurvePointCount] = {};

private:
    void InitControls();
    LRESULT OnCurveChanged(WPARAM, LPARAM);
    void SetLabel(StaticEx& label, const std::u16string& text);
    void EnterCurveMode();

    CBrenvaltoDlg* m_main;
};
