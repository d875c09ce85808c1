// The main window's fan control: the one fan mode of the program
// (automatic, manual, curve), the fan buttons, slider and label, the step
// table the temperature timer follows, the fan keys of "CoustomFanSpeed",
// and the fan-curve side dialog.
#include "app2/BrenvaltoDlg.h"

#include "app2/FanAdvanceDlg.h"
#include "gpu/DriverRanges.h"
#include "gpu/GpuInfo.h"
#include "gpu/ProfileFile.h"
#include "nvapi/NvApi.h"
#include "res2/brenvalto2_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

namespace {

constexpr const char16_t* kFanSection = u"CoustomFanSpeed";

void WriteFanKey(ProfileFile& store, const CString& key, int value)
{
    ProfileEntry entry = {};
    entry.SetSection(kFanSection);
    entry.SetKey(key.Str());
    entry.Number = value;
    store.WriteEntry(entry);
}

int ReadFanKey(const ProfileFile& store, const char16_t* key)
{
    ProfileEntry entry = {};
    entry.SetSection(kFanSection);
    entry.SetKey(key);
    store.ReadEntry(entry);
    return entry.Number;
}

// A step of the curve: row 0 (100 %) to 10 (0 %), column 1 to 10 (10 to
// 100 degrees). A point elsewhere (a key the file lacks reads 99) makes no
// segment.
bool InGrid(const FanCurvePoint& point)
{
    return point.Row >= 0 && point.Row <= kMaxCurveRow && point.Column >= 1 && point.Column <= kMaxCurveColumn;
}

CString Percent(int value) { return FormatString(u"%d%%", value); }

}  // namespace

// ---- start-up ----

void CBrenvaltoDlg::LoadStartupFan()
{
    ProfileFile store(ConfigFile.Str());
    if (AutoOverClock == 1) {
        // Only the fan's two keys of the start section are read.
        ProfileRecord2 record = {};
        record.SetSection(u"Start_OC");
        FillProfileKeys(record);
        for (int slot = 0; slot < kProfile2SlotCount; ++slot)
            if (slot != ProfileSlot2::FanSpeed && slot != ProfileSlot2::FanMode)
                record.Key[slot][0] = 0;
        store.ReadProfile(record);
        FanMode = record.Number[ProfileSlot2::FanMode];
        FanSpeed = record.Number[ProfileSlot2::FanSpeed];
    } else {
        FanMode = ReadFanKey(store, u"FanMode");
        FanSpeed = ReadFanKey(store, u"FanSpeed");
    }
    ApplyFanMode(0);
}

void CBrenvaltoDlg::InitFanSlider()
{
    if (!FanSlider.m_hWnd)
        return;
    FanSlider.SetBitmapChannel(IDB2_FAN_CHANNEL, IDB2_FAN_CHANNEL_ACTIVE);
    FanSlider.SetBitmapThumb(IDB2_FAN_THUMB, IDB2_FAN_THUMB_ACTIVE, TRUE);
    FanSlider.SetRange(0, kMaxFanLevel);
    FanSlider.SetPos(FanLevelWithin(FanSpeed));
}

// ---- the modes ----

void CBrenvaltoDlg::ApplyFanMode(int updatePictures)
{
    switch (FanMode) {
    case 0:
        ReturnCoolersToDriver(Device, -1);
        if (m_curveGpu == Device.CurrentIndex)
            m_curveGpu = -1;
        break;
    case 1:
        // The level the card allows is the one sent and shown.
        FanSpeed = CoolerLevelWithin(FanSpeed, FanLevelMin, FanLevelMax);
        Device.SetCoolerLevel(nv::kCoolerPolicyManual, FanSpeed, -1);
        if (m_curveGpu == Device.CurrentIndex)
            m_curveGpu = -1;
        FanSlider.SetPos(FanSpeed);
        SetFanLabel(Percent(FanSpeed));
        break;
    case 2:
        BuildFanTable(FanCurvePoints, 0);
        break;
    }
    // Any other mode (a key the file lacks) drives nothing.
    if (updatePictures)
        UpdateFanModeIcons();
}

void CBrenvaltoDlg::ApplyFanSettings(int mode, int speed, const FanCurvePoint* points)
{
    FanMode = mode;
    FanSpeed = speed;
    for (int k = 0; k < kFanCurvePointCount; ++k) {
        FanCurvePoints[k].Row = points[k].Row;
        FanCurvePoints[k].Column = points[k].Column;
        FanCurvePoints[k].Valid = 1;
    }
    // The curve window shows the curve the fan follows, not the one it held.
    if (FanAdvanceDlg) {
        FanAdvanceDlg->SetInitialPoints(FanCurvePoints);
        FanAdvanceDlg->ShowInitialPoints();
    }
    ApplyFanMode(1);
}

void CBrenvaltoDlg::BuildFanTable(const FanCurvePoint* points, int save)
{
    FanTableCount = 0;
    int previous = 0;
    for (int k = 0; k < kFanCurvePointCount; ++k) {
        FanCurvePoints[k].Row = points[k].Row;
        FanCurvePoints[k].Column = points[k].Column;
        if (points[k].Valid != 1 || !InGrid(points[k]))
            continue;
        FanTable[FanTableCount++] = {previous * 10, points[k].Column * 10, 100 - points[k].Row * 10};
        previous = points[k].Column;
    }
    // A segment of the table before holds no level of this one.
    CurrentSegment = 0;
    if (save)
        SaveFanSettings(2);
}

void CBrenvaltoDlg::SaveFanSettings(int kind)
{
    ProfileFile store(ConfigFile.Str());
    WriteFanKey(store, u"FanMode", FanMode);
    if (kind == 1)
        WriteFanKey(store, u"FanSpeed", FanPercent);
    if (kind == 2)
        for (int d = 0; d < kFanCurvePointCount; ++d) {
            WriteFanKey(store, FormatString(u"FanSpeedX%d", d), FanCurvePoints[d].Column);
            WriteFanKey(store, FormatString(u"FanSpeedY%d", d), FanCurvePoints[d].Row);
        }
}

void CBrenvaltoDlg::SetFanLabel(const CString& text)
{
    // The same text again repaints nothing (nor the background under it).
    if (!FanLabel.m_hWnd || FanLabel.GetText() == text)
        return;
    FanLabel.SetText(text);
    CRect r;
    FanLabel.GetWindowRect(&r);
    ScreenToClient(&r);
    InvalidateRect(&r, FALSE);
}

// ---- the fan buttons and slider ----

void CBrenvaltoDlg::OnFanAuto()
{
    FanMode = 0;
    UpdateFanModeIcons();
}

void CBrenvaltoDlg::OnFanManual()
{
    FanMode = 1;
    UpdateFanModeIcons();
    SetFanLabel(Percent(FanSlider.GetPos()));
}

void CBrenvaltoDlg::OnFanApply()
{
    if (FanMode == 0) {
        Device.SetCoolerLevel(nv::kCoolerPolicyAuto, FanLevelWithin(FanPercent), -1);
        SaveFanSettings(0);
    } else if (FanMode == 1) {
        FanPercent = CoolerLevelWithin(FanSlider.GetPos(), FanLevelMin, FanLevelMax);
        Device.SetCoolerLevel(nv::kCoolerPolicyManual, FanPercent, -1);
        SaveFanSettings(1);
    } else {
        // The curve is applied by the fan-curve window.
        return;
    }
    if (m_curveGpu == Device.CurrentIndex)
        m_curveGpu = -1;
}

void CBrenvaltoDlg::OnFanAdvance()
{
    FanMode = 2;
    UpdateFanModeIcons();
    OpenSideDialog(kFanAdvanceSide);
}

LRESULT CBrenvaltoDlg::OnFanSliderChanged(WPARAM id, LPARAM)
{
    // Nothing is sent before Apply.
    if (FanMode == 1 && id == IDC2_FAN_SLIDER)
        SetFanLabel(Percent(FanSlider.GetPos()));
    return 0;
}

// ---- the temperature timer and the GPU switch ----

void CBrenvaltoDlg::RunFanCurve()
{
    if (FanMode != 2 || FanTableCount <= 0)
        return;
    int degrees = 0;
    if (Device.GetTemperature(&degrees, -1) == 0)
        Temperature = degrees;
    if (int found = FindFanSegment(FanTable, FanTableCount, Temperature))
        CurrentSegment = found;
    const int level = StepCurveLevel(FanTable, CurrentSegment, Temperature, FanLevelMin, FanLevelMax);
    if (level < 0)
        return;
    // Sent on every tick, whether or not it changed.
    Device.SetCoolerLevel(nv::kCoolerPolicyManual, level, -1);
    m_curveGpu = Device.CurrentIndex;
}

void CBrenvaltoDlg::FollowFanSlider()
{
    // In manual mode the slider is the user's.
    if (FanMode == 0 || FanMode == 2)
        FanSlider.SetPos(FanLevelWithin(FanPercent));
}

void CBrenvaltoDlg::RefreshManualFan()
{
    if (FanMode != 1)
        return;
    FanPercent = Device.GetFanLevel();
    FanSlider.SetPos(FanLevelWithin(FanPercent));
    SetFanLabel(Percent(FanPercent));
}

void CBrenvaltoDlg::ReleaseCurveFan()
{
    if (m_curveGpu < 0 || m_curveGpu == Device.CurrentIndex)
        return;
    ReturnCoolersToDriver(Device, m_curveGpu);
    m_curveGpu = -1;
    // The new GPU's temperature has matched no segment yet.
    CurrentSegment = 0;
}

void CBrenvaltoDlg::OnDestroy()
{
    // The curve follows no GPU once the window is gone.
    if (m_curveGpu >= 0) {
        ReturnCoolersToDriver(Device, m_curveGpu);
        m_curveGpu = -1;
    }
    CBkDialogST::OnDestroy();
}

// ---- the fan-curve side dialog ----

void CBrenvaltoDlg::PrepareFanAdvanceDialog()
{
    if (!FanAdvanceDlg) {
        FanAdvanceDlg = new CFanAdvanceDlg(this);
        AdoptSideDialog(kFanAdvanceSide, FanAdvanceDlg);
    }
    FanAdvanceDlg->SetInitialPoints(FanCurvePoints);
}

}  // namespace brv2
