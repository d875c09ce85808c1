// The fan-curve side dialog: a skinned window docked at the main window's
// left edge, in which the user clicks the ten steps of the fan curve on the
// step form of the curve editor; Apply hands the curve to the main window's
// fan control, which builds its table and writes the curve.
#pragma once
#include "app2/SideDialog.h"
#include "gdi/FanCurve.h"
#include "kit2/ButtonST.h"

namespace brv2 {

class CFanAdvanceDlg : public CSideDialog {
public:
    explicit CFanAdvanceDlg(CBrenvaltoDlg* mainWindow);
    ~CFanAdvanceDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Row and column of each of the ten points, every point valid.
    void SetInitialPoints(const FanCurvePoint* points);
    // An existing window's editor takes InitialPoints.
    void ShowInitialPoints();

    // Button 1181, and the main window's close of the docked dialog.
    void OnClose() override;
    void CloseDocked() override { OnClose(); }
    // 1184: the straight curve into the editor; nothing is applied.
    void OnDefault();
    // 1182: the edited curve to the fan control, which writes it.
    void OnApply();
    // 1183 (not shown): only the top level at 100 degrees.
    void OnReset();

    CString ResourcesFolder;  // with the trailing backslash
    CButtonST CloseButton, DefaultButton, ApplyButton, ResetButton;
    CFanCurve Editor;
    // The editor's points as it last reported them; the straight curve of
    // Default (10 % at 10 degrees to 100 % at 100); the main window's.
    FanCurvePoint WorkingPoints[kFanCurvePointCount] = {};
    FanCurvePoint DefaultPoints[kFanCurvePointCount] = {};
    FanCurvePoint InitialPoints[kFanCurvePointCount] = {};

private:
    LRESULT OnCurveChanged(WPARAM, LPARAM);
};

}  // namespace brv2
