// brenvalto2's fan-stop page: the second page of the framed controller, in
// the main window's panel rectangle (dialog 300 on bitmap 294). Only its
// switch reaches the controller: the fan-stop indicator, sent at once. Its
// two slider rows with their number fields and the four Default and Apply
// buttons change nothing outside the page.
#pragma once
#include <cstdint>
#include <string>

#include "framework/Framework.h"
#include "gdi/PrettifyEdit.h"
#include "kit2/BitmapSlider.h"
#include "kit2/ButtonST.h"
#include "lighting2/Edition2Bus.h"
#include "lighting3/LedCProtocol.h"

namespace brv2 {

class CFanVoltDlg : public CBkDialogST {
public:
    static constexpr int kWidth = 318;
    static constexpr int kHeight = 327;

    // Creates the page window, hidden, as a child of parent.
    explicit CFanVoltDlg(CWnd* parent);
    ~CFanVoltDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Set by the main window; read at every send.
    NvGpuDevice* Device = nullptr;
    // While the current GPU has no framed controller the switch sends
    // nothing (its picture still follows the click).
    void SetControllerPresent(bool present) { m_bus.Enabled = present; }
    bool ControllerPresent() const { return m_bus.Enabled; }

    // The program folder followed by "\Resources\".
    std::u16string ResourceFolder;

    CBitmapSlider UpperSlider, LowerSlider;
    CPrettifyEdit UpperField, LowerField;
    CButtonST Switch, UpperDefault, UpperApply, LowerDefault, LowerApply;

    // 0 off, 1 on.
    uint8_t SwitchState = 0;
    // The fields' numbers.
    int UpperNumber = 0, LowerNumber = 0;
    // Each row's remembered position and its range.
    struct Row {
        int Position, Minimum, Maximum;
    };
    Row Upper{0, 0, 20}, Lower{0, 0, 30};

    // "Fv_On.ico" for a non-zero state, else "Fv_Off.ico".
    void ShowFanStopState(uint8_t state);
    // The switch: the other state, sent, then shown.
    void SetFanStopIndicator();
    // Command 12 with the byte to the controller of the current GPU.
    void SendFanStopIndicator(uint8_t state);
    // The icon file the switch shows ("" before any).
    const std::string& SwitchPicture() const { return m_switchPicture; }

    // The slider position a typed number stands for: 0 up to 0, the
    // row's maximum from cap on, otherwise (v + 10) / 10.
    static int PositionOfField(int value, int cap, int maximum);

protected:
    void OnOK() override {}
    void OnCancel() override {}

private:
    LRESULT OnSliderMoved(WPARAM id, LPARAM position);
    void OnFieldLeft(UINT id);

    std::string m_switchPicture;
    Edition2I2cBus m_bus{Device};
    LedCLink m_link{m_bus};
};

}  // namespace brv2
