// The main window's side of the remote fan and tuning commands.
#include "app3/AdvanceDlg.h"
#include "app3/BrenvaltoDlg.h"

void CBrenvaltoDlg::SetFanValue(int gpu, int speed, int mode, int fan)
{
    if (gpu < 0 || gpu >= kFanSettingsGpus || (mode != 0 && mode != 1))
        return;
    ::GpuFanSettings& stored = GpuFanSettings[gpu];
    if (mode == 0) {
        stored.Fan1Mode = stored.Fan1Speed = stored.Fan2Mode = stored.Fan2Speed = 0;
    } else if (fan == 0) {
        stored.Fan1Mode = 1;
        stored.Fan1Speed = speed;
    } else if (fan == 1) {
        stored.Fan2Mode = 1;
        stored.Fan2Speed = speed;
    } else {
        return;
    }
    if (gpu != CurrentGpu)
        return;
    // The cooler levels drive one cooler, fan 1's: fan 2's setting is kept
    // for fan 2 and drives nothing.
    if (mode == 1 && fan == 1 && FanInterface != 1)
        return;

    // The fan keys are saved and applied from the working state of the shown
    // fan: the phone's fan is brought to the front and its setting becomes
    // that state.
    const bool second = mode == 1 && fan == 1;
    if (FanInterface == 1 && mode == 1 && ShownFan != fan + 1)
        SelectFan(fan + 1);
    FanMode = mode;
    if (mode == 1) {
        ManualFanSpeed = speed;
        (second ? Fan2Percent : Fan1Percent) = speed;
    }
    SaveFanSettings(mode, CurrentGpu);
    ApplyGpuFanSettings(CurrentGpu, 0);
}

void CBrenvaltoDlg::SetGpuValue(int gpu, int coreMHz, int voltage, int memMHz, int powerPercent, int thermal,
                                int pixelClock)
{
    if (gpu != CurrentGpu || !AdvanceDlg)
        return;
    AdvanceDlg->SetTargetValues(coreMHz, memMHz, voltage, powerPercent, thermal, pixelClock);
}
