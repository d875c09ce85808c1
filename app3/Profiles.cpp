// The three profiles of every GPU: chosen with the profile buttons, saved
// from the window's current settings (which also makes them the start
// settings) or loaded and put into effect; the remote commands load and
// save them for any GPU by number.
#include <cstring>

#include "app3/AdvanceDlg.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/SettingsStore.h"
#include "app3/remote/RemoteService.h"
#include "gpu/GpuState.h"
#include "gpu/ProfileFile.h"
#include "res3/resource.h"
#include "app3/BrenvaltoApp.h"
#include "widgets/MsgDlg.h"

namespace {

constexpr uint32_t kLightingBroadcast = 0x700;

// Everything a profile section holds.
struct ProfileValues {
    int32_t Panel[6]; // graphics, memory, temperature, power, voltage, display
    GpuFanSettings Fans;
    int32_t Led[6]; // mode, Logo colour, Armor colour, brightness, Logo switch, Armor switch
};

// The one mapping between the 68 keys and the values: f(slot, field).
template <class Values, class F>
void ForEachKey(Values& v, F f)
{
    using namespace ProfileSlot;
    const int panel[6] = {CoreOffset, MemOffset, TempTarget, Power, OverVolt, DisplayClock};
    for (int i = 0; i < 6; ++i)
        f(panel[i], v.Panel[i]);
    f(Fan1Mode, v.Fans.Fan1Mode);
    f(Fan1Speed, v.Fans.Fan1Speed);
    f(Fan2Mode, v.Fans.Fan2Mode);
    f(Fan2Speed, v.Fans.Fan2Speed);
    for (int i = 0; i < kFanCurvePointCount; ++i) {
        f(FanSpeedX(i), v.Fans.Fan1Points[i].Column);
        f(FanSpeedY(i), v.Fans.Fan1Points[i].Row);
        f(FanSpeedX(i + 10), v.Fans.Fan2Points[i].Column);
        f(FanSpeedY(i + 10), v.Fans.Fan2Points[i].Row);
    }
    // Point j of each fan's point curve: pixel x, pixel y.
    for (int fan = 0; fan < 2; ++fan)
        for (int j = 0; j < 3; ++j) {
            f(FanPointTj(fan * 10 + j), v.Fans.PointCurveValues[fan * 9 + j * 3]);
            f(FanPointRpm(fan * 10 + j), v.Fans.PointCurveValues[fan * 9 + j * 3 + 1]);
        }
    const int led[6] = {LedMode, LedRgb0, LedRgb1, LedBright, LedLogo, LedArmor};
    for (int i = 0; i < 6; ++i)
        f(led[i], v.Led[i]);
}

ProfileRecord RecordOf(const ProfileValues& values)
{
    ProfileRecord record = {};
    FillProfileKeys(record);
    ForEachKey(values, [&](int slot, const int32_t& field) { record.Number[slot] = field; });
    return record;
}

ProfileValues ValuesOf(const ProfileRecord& record)
{
    ProfileValues values = {};
    ForEachKey(values, [&](int slot, int32_t& field) { field = record.Number[slot]; });
    for (int i = 0; i < kFanCurvePointCount; ++i)
        values.Fans.Fan1Points[i].Valid = values.Fans.Fan2Points[i].Valid = 1;
    return values;
}

// Profile k (0..2) of gpu; false when there is no such profile, its section
// is missing or the file cannot be read, so that nothing half-read is put
// into effect.
bool ReadProfileValues(const CString& configFile, int gpu, int k, ProfileValues& values)
{
    if (k < 0 || k > 2 || gpu < 0 || gpu >= kFanSettingsGpus)
        return false;
    ProfileRecord record = {};
    const std::u16string section = GpuSectionName(gpu, GpuSectionKind(int(GpuSectionKind::Profile1) + k));
    record.SetSection(section);
    FillProfileKeys(record);
    // A section that is not there holds no profile: its zeros are no power
    // limit or temperature target to send.
    ProfileFile store(configFile.Str());
    if (!store.HasSection(section) || store.ReadProfile(record) != 0)
        return false;
    values = ValuesOf(record);
    BringIntoRanges(values.Fans);
    return true;
}

// Into the profile and the start section of gpu; a failed write is lost.
void WriteProfileValues(const CString& configFile, int gpu, int k, const ProfileValues& values)
{
    if (k < 0 || k > 2 || gpu < 0 || gpu >= kFanSettingsGpus)
        return;
    ProfileFile store(configFile.Str());
    ProfileRecord record = RecordOf(values);
    for (GpuSectionKind kind : {GpuSectionKind(int(GpuSectionKind::Profile1) + k), GpuSectionKind::StartOc}) {
        record.SetSection(GpuSectionName(gpu, kind));
        store.WriteProfileNoNewline(record);
    }
}

int32_t Int32At(const uint8_t* bytes, int offset)
{
    return static_cast<int32_t>(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                                uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24);
}

// The panel's ranges in the order of ProfileValues::Panel.
TuningRange& PanelRange(CAdvanceDlg& panel, int i)
{
    TuningRange* ranges[6] = {&panel.CoreRange,  &panel.MemRange,  &panel.TempRange,
                              &panel.PowerRange, &panel.VoltRange, &panel.DisplayRange};
    return *ranges[i];
}

void CopyPoints(const FanCurvePoint* from, FanCurvePoint* to)
{
    for (int k = 0; k < kFanCurvePointCount; ++k) {
        to[k].Row = from[k].Row;
        to[k].Column = from[k].Column;
    }
}

} // namespace

// ---- the profile buttons ----

void CBrenvaltoDlg::OnProfile1() { OnProfileButton(0); }
void CBrenvaltoDlg::OnProfile2() { OnProfileButton(1); }
void CBrenvaltoDlg::OnProfile3() { OnProfileButton(2); }

void CBrenvaltoDlg::OnProfileButton(int k)
{
    // The profiles belong to the tuning panel.
    if (ActivePanel != 0)
        return;
    ProfileIndex = k;
    ProfileChosen = 1;
    ShowProfileSelection(k);
}

void CBrenvaltoDlg::ShowProfileSelection(int k)
{
    if (k < 0 || k > 2)
        return;
    for (int i = 0; i < 3; ++i) {
        ProfileButtons[i].SetToggled(i == k);
        ProfileButtons[i].SetDisabledLook(0);
        if (ProfileButtons[i].m_hWnd)
            ProfileButtons[i].Invalidate();
    }
}

void CBrenvaltoDlg::OnSaveProfile()
{
    if (ActivePanel != 0 || ProfileChosen != 1 || !AdvanceDlg)
        return;
    if (ShowMessage(MsgDlgQuestion, u"Adjusting GPU settings may cause system instability. Continue?") != 1)
        return;
    const int gpu = CurrentGpu;
    if (gpu < 0 || gpu >= kFanSettingsGpus)
        return;
    ProfileValues values = {};
    for (int i = 0; i < 6; ++i)
        values.Panel[i] = PanelRange(*AdvanceDlg, i).Current;
    values.Fans = GpuFanSettings[gpu];
    const uint8_t led[6] = {LedA.Mode, LedA.LogoColour, LedA.ArmorColour, LedA.Bright, LedA.LogoSwitch, LedA.ArmorSwitch};
    for (int i = 0; i < 6; ++i)
        values.Led[i] = led[i];
    WriteProfileValues(ConfigFile, gpu, ProfileIndex, values);
}

void CBrenvaltoDlg::SetPanelValues(const int32_t* six)
{
    if (!AdvanceDlg)
        return;
    for (int i = 0; i < 6; ++i)
        PanelRange(*AdvanceDlg, i).Current = six[i];
}

void CBrenvaltoDlg::StoreLedASettings(const int32_t* six)
{
    // A value out of its range is kept as unknown, which no command sends.
    LedA = LedASettingsFromKeys(six);
}

void CBrenvaltoDlg::OnLoadProfile()
{
    if (ActivePanel != 0 || ProfileChosen != 1)
        return;
    const int gpu = CurrentGpu;
    ProfileValues values = {};
    if (!ReadProfileValues(ConfigFile, gpu, ProfileIndex, values))
        return;
    const int remembered = ShownFan;
    SetPanelValues(values.Panel);

    ::GpuFanSettings& stored = GpuFanSettings[gpu];
    Fan1Percent = ManualFanSpeed = stored.Fan1Speed = values.Fans.Fan1Speed;
    FanMode = stored.Fan1Mode = values.Fans.Fan1Mode;
    CopyPoints(values.Fans.Fan1Points, WorkingCurve[0]);
    CopyPoints(values.Fans.Fan1Points, stored.Fan1Points);
    ShownFan = 1;
    if (FanMode >= 0 && FanMode <= 2)
        SaveFanSettings(FanMode, gpu);

    // A one-fan board keeps its fan-2 settings as they are.
    if (FanInterface == 1 && TwoFans) {
        Fan2Percent = ManualFanSpeed = stored.Fan2Speed = values.Fans.Fan2Speed;
        FanMode = stored.Fan2Mode = values.Fans.Fan2Mode;
        CopyPoints(values.Fans.Fan2Points, WorkingCurve[1]);
        CopyPoints(values.Fans.Fan2Points, stored.Fan2Points);
        ShownFan = 2;
        SaveCurrentFanSettings(gpu);
    }

    for (int fan = 0; fan < 2; ++fan)
        for (int j = 0; j < 3; ++j) {
            const int32_t* value = &values.Fans.PointCurveValues[fan * 9 + j * 3];
            PointCurvePoints[fan][j + 1].Column = stored.PointCurveValues[fan * 9 + j * 3] = value[0];
            PointCurvePoints[fan][j + 1].Row = stored.PointCurveValues[fan * 9 + j * 3 + 1] = value[1];
        }
    StoreLedASettings(values.Led);

    ShownFan = remembered;
    ApplyGpuFanSettings(gpu, 1);
    if (AdvanceDlg)
        AdvanceDlg->ApplyToDevice(-1);
    LedASendAll();
    if (PointCurve)
        RefreshFanCurveEditor();
}

// ---- the remote forms ----

void CBrenvaltoDlg::LoadProfile(int k, int n)
{
    ProfileValues values = {};
    if (!ReadProfileValues(ConfigFile, n, k, values))
        return;
    // Whatever GPU the panel shows; ApplyToDevice reads the shown GPU back.
    SetPanelValues(values.Panel);

    ::GpuFanSettings& stored = GpuFanSettings[n];
    stored.Fan1Mode = values.Fans.Fan1Mode;
    stored.Fan1Speed = values.Fans.Fan1Speed;
    stored.Fan2Mode = values.Fans.Fan2Mode;
    stored.Fan2Speed = values.Fans.Fan2Speed;
    CopyPoints(values.Fans.Fan1Points, stored.Fan1Points);
    CopyPoints(values.Fans.Fan2Points, stored.Fan2Points);
    // The working curves are the shown GPU's: another GPU's points would
    // end up in its section with the next curve save.
    if (n == CurrentGpu) {
        CopyPoints(values.Fans.Fan1Points, WorkingCurve[0]);
        CopyPoints(values.Fans.Fan2Points, WorkingCurve[1]);
    }

    {
        ProfileFile store(ConfigFile.Str());
        const std::u16string section = GpuSectionName(n, GpuSectionKind::Default);
        auto write = [&](const std::u16string& key, int value) {
            ProfileEntry entry = {};
            entry.SetSection(section);
            entry.SetKey(key);
            entry.Number = value;
            store.WriteEntry(entry);
        };
        write(u"Fan1Mode", stored.Fan1Mode);
        write(u"Fan1Speed", stored.Fan1Speed);
        write(u"Fan2Mode", stored.Fan2Mode);
        write(u"Fan2Speed", stored.Fan2Speed);
        for (int i = 0; i < 2 * kFanCurvePointCount; ++i) {
            const FanCurvePoint& p = i < 10 ? stored.Fan1Points[i] : stored.Fan2Points[i - 10];
            write(FormatString(u"FanSpeedX%d", i).Str(), p.Column);
            write(FormatString(u"FanSpeedY%d", i).Str(), p.Row);
        }
    }

    ApplyGpuFanSettings(n, 0);
    if (AdvanceDlg)
        AdvanceDlg->ApplyToDevice(n);

    if (n >= 4 || GpuLightingKind[n] != 1)
        return;
    LedASendProfile(n, values.Led);
    if (n == CurrentGpu) {
        StoreLedASettings(values.Led);
        LedAShowSettings();
    }
    // The phone counts GPUs as the records do.
    const int record = n < Device.GpuCount ? GpuStateIndexOf(Device.GpuHandles[n]) : -1;
    if (record >= 0)
        PostRemoteBroadcast(kLightingBroadcast, static_cast<uint32_t>(record));
}

void CBrenvaltoDlg::SaveProfile(int k, int n, const uint8_t* request)
{
    if (!request)
        return;
    ProfileValues values = {};
    // Graphics, memory, thermal limit, pixel clock, voltage, power limit.
    const int panelSlot[6] = {0, 1, 2, 5, 4, 3};
    for (int i = 0; i < 6; ++i)
        values.Panel[panelSlot[i]] = Int32At(request, 16 + 4 * i);
    values.Fans.Fan1Speed = Int32At(request, 40);
    values.Fans.Fan1Mode = Int32At(request, 44);
    values.Fans.Fan2Speed = Int32At(request, 48);
    values.Fans.Fan2Mode = Int32At(request, 52);
    for (int i = 0; i < 2 * kFanCurvePointCount; ++i) {
        FanCurvePoint& p = i < 10 ? values.Fans.Fan1Points[i] : values.Fans.Fan2Points[i - 10];
        p.Column = Int32At(request, 56 + 8 * i);
        p.Row = Int32At(request, 60 + 8 * i);
    }
    for (int i = 0; i < 4; ++i)
        values.Led[i] = Int32At(request, 216 + 4 * i);
    // A received zone value of 0 is stored as switch byte 1.
    values.Led[4] = Int32At(request, 232) == 0 ? 1 : 0;
    values.Led[5] = Int32At(request, 236) == 0 ? 1 : 0;
    // The phone sends no point curve: the profile keeps the one it holds.
    ProfileValues stored = {};
    if (ReadProfileValues(ConfigFile, n, k, stored))
        memcpy(values.Fans.PointCurveValues, stored.Fans.PointCurveValues, sizeof values.Fans.PointCurveValues);
    // Stored as a save from the window holds them: within the GPU's ranges.
    BringIntoRanges(values.Fans);
    if (AdvanceDlg) {
        int32_t* panel = values.Panel;
        const TunedValues tuned =
            WithinRanges({panel[0], panel[1], panel[2], panel[3], panel[4], panel[5]}, AdvanceDlg->RangesOf(n));
        const int32_t within[6] = {tuned.Core, tuned.Mem, tuned.Temp, tuned.Power, tuned.Volt, tuned.Display};
        memcpy(panel, within, sizeof within);
    }
    WriteProfileValues(ConfigFile, n, k, values);
}
