// The main window's fan control: the three fan modes of the current GPU,
// the step curve the fan timer follows, the driver's point curve, the fan
// keys of the configuration file and the fan buttons, slider and gauge.
#include <cstring>
#include <memory>

#include "app3/BrenvaltoDlg.h"
#include "app3/SettingsStore.h"
#include "gpu/GpuInfo.h"
#include "gpu/ProfileFile.h"
#include "nvapi/NvApi.h"
#include "nvapi/NvApiRecords.h"
#include "res3/resource.h"

// ReadFanCoolersStatus casts the device's buffer to this driver record and clears it by the
// record's size, so a difference in size would write past the buffer or leave old bytes in it.
static_assert(sizeof(NvGpuDevice::FanCoolersStatus) == sizeof(nv::NvFanCoolersStatus), "fan-coolers status record");

namespace {

// Editor pixels of the point curve: 212 wide (0 to 100 degrees), 214 high.
constexpr int kCurveWidth = 212;
// Rows count downwards: row 0 is 100 percent and row 214 is 0 percent.
constexpr int kCurveHeight = 214;

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

int WriteFanKey(ProfileFile& store, const std::u16string& section, const std::u16string& key, int value)
{
    ProfileEntry entry = {};
    entry.SetSection(section);
    entry.SetKey(key);
    entry.Number = value;
    return store.WriteEntryDecimal(entry);
}

// The frame points of a point curve around the three the driver holds.
void SetCurveEnds(FanCurvePoint* points)
{
    // The values are row, column and flag. The first point sits at the bottom left (0 degrees, 0
    // percent) and the last at the top right (100 degrees, 100 percent), with the driver's three
    // at indexes 1 to 3 between them.
    points[0] = {kCurveHeight, 0, 0};
    points[4] = {0, kCurveWidth, 0};
}

} // namespace

// ---- start-up reads ----

void CBrenvaltoDlg::ReadFanPointCurve()
{
    // Another card's maximum is no measure of this card's fans.
    FanMaxSpeed[0] = FanMaxSpeed[1] = 0;
    // An index outside the device list gives a null handle, which the test below treats as a card
    // without a point curve.
    nv::NvPhysicalGpuHandle gpu =
        Device.CurrentIndex >= 0 && Device.CurrentIndex < Device.GpuCount ? Device.GpuHandles[Device.CurrentIndex] : nullptr;
    if (!gpu) {
        PointCurve = 0;
        return;
    }
    // The answer sets PointCurve, by which the other methods choose between a curve the driver
    // runs and a step curve the fan timer runs. A failed call counts as unsupported.
    nv::NvFanCurveCapability capability = {};
    capability.version = nv::kFanCurveCapabilityVer2;
    Device.LastStatus = nv::NvPriv_GPU_GetFanCurveCapability(gpu, &capability);
    if (Device.LastStatus != nv::NVAPI_OK || capability.supported == 0) {
        PointCurve = 0;
        return;
    }
    PointCurve = 1;

    // The maximum speeds come before the curves, because an RPM becomes a row only as a share of
    // its fan's maximum. If this read fails, the zeros set above stay and the loop below skips
    // both fans.
    auto* info = reinterpret_cast<nv::NvFanCoolersInfo*>(Device.FanCoolersInfo);
    memset(info, 0, sizeof *info);
    info->version = nv::kFanCoolersInfoVer1;
    Device.LastStatus = nv::NvPriv_GPU_GetFanCoolersInfo(gpu, info);
    if (Device.LastStatus == nv::NVAPI_OK)
        for (uint32_t f = 0; f < 2 && f < info->count; ++f)
            FanMaxSpeed[f] = static_cast<int>(info->entries[f].maximumRpm);

    // The first pass reads the curve in force and the second, with flag 1, the default curve. A
    // failed pass moves on to the next, so the defaults can be had without the current curve.
    for (int useDefaults = 0; useDefaults < 2; ++useDefaults) {
        auto curve = std::make_unique<nv::NvFanCurve>();
        *curve = {};
        curve->version = nv::kFanCurveVer2;
        curve->flags = static_cast<uint32_t>(useDefaults);
        // The card's own default curve or none: not the previous card's.
        if (useDefaults)
            memset(DefaultPointCurveWords, 0, sizeof DefaultPointCurveWords);
        Device.LastStatus = nv::NvPriv_GPU_GetFanCurve(gpu, curve.get());
        if (Device.LastStatus != nv::NVAPI_OK)
            continue;
        FanCurvePoint (*target)[kFanCurvePointCount] = useDefaults ? DefaultPointCurvePoints : PointCurvePoints;
        for (uint32_t f = 0; f < 2 && f < curve->count; ++f) {
            // Without the fan's maximum speed its RPM cannot be a percent:
            // that fan's curve stays as it was.
            if (FanMaxSpeed[f] <= 0)
                continue;
            for (int j = 0; j < nv::kFanCurvePoints; ++j) {
                const auto& p = curve->fans[f].points[j];
                // Temperatures come in 1/256 degree: 15360 is 60 degrees, and 60 * 212 / 100 gives
                // column 127. For the row, 1500 RPM of 3000 is 50 percent, 107 pixels up from the
                // bottom, so row 107. The 64-bit product keeps a large RPM times 100 from
                // overflowing.
                int x = static_cast<int>(p.temperature / 256) * kCurveWidth / 100;
                int y = kCurveHeight - static_cast<int>(int64_t(p.rpm) * 100 / FanMaxSpeed[f]) * kCurveHeight / 100;
                target[f][j + 1] = {y, x, 1};
                // The driver's own words are kept beside the pixels, because pixels are rounded;
                // ApplyPointCurve sends these words back unchanged when it restores the default.
                if (useDefaults) {
                    DefaultPointCurveWords[f][j * 3] = static_cast<int32_t>(p.temperature);
                    DefaultPointCurveWords[f][j * 3 + 1] = static_cast<int32_t>(p.fraction);
                    DefaultPointCurveWords[f][j * 3 + 2] = static_cast<int32_t>(p.rpm);
                }
            }
            SetCurveEnds(target[f]);
        }
    }
}

// Returns 0 on success and 1 on failure, when the caller's levels are left untouched. Either
// pointer may be null, and a fan the card does not report reads as 0. The whole record stays in
// Device.FanCoolersStatus, from which ReadFanCoolersLimits takes its limits.
int CBrenvaltoDlg::ReadFanCoolersStatus(int* level1, int* level2)
{
    auto* status = reinterpret_cast<nv::NvFanCoolersStatus*>(Device.FanCoolersStatus);
    // Cleared before the index test, so that after a failure no earlier card's record can be taken
    // for this one's.
    memset(status, 0, sizeof *status);
    status->version = nv::kFanCoolersStatusVer1;
    if (Device.CurrentIndex < 0 || Device.CurrentIndex >= Device.GpuCount)
        return 1;
    Device.LastStatus = nv::NvPriv_GPU_GetFanCoolersStatus(Device.GpuHandles[Device.CurrentIndex], status);
    if (Device.LastStatus != nv::NVAPI_OK)
        return 1;
    if (level1)
        *level1 = status->count > 0 ? static_cast<int>(status->entries[0].level) : 0;
    if (level2)
        *level2 = status->count > 1 ? static_cast<int>(status->entries[1].level) : 0;
    return 0;
}

void CBrenvaltoDlg::ReadFanCoolersLimits()
{
    // A failed read keeps 0..100.
    if (ReadFanCoolersStatus(nullptr, nullptr) != 0)
        return;
    const auto* status = reinterpret_cast<const nv::NvFanCoolersStatus*>(Device.FanCoolersStatus);
    if (status->count == 0)
        return;
    // The first cooler's limits serve both fans: PixelToFanSpeed and the two step-curve timers
    // bound their levels by them.
    FanMinLevel = static_cast<int>(status->entries[0].minimumLevel);
    FanMaxLevel = static_cast<int>(status->entries[0].maximumLevel);
}

// ---- putting settings into effect ----

void CBrenvaltoDlg::ApplyFanMode(int refreshButtons, int gpu)
{
    // A mode outside 0 to 2 sends nothing to the driver, though the buttons may still be
    // refreshed.
    switch (FanMode) {
    case 0:
        if (FanInterface == 0) {
            ReturnCoolersToDriver(Device, gpu);
        } else {
            // Both fans are flagged whichever one is shown, and RestoreFanCoolers is given no fan
            // number. A fan that is to stay manual must therefore be set after this, as
            // ApplyGpuFanSettings does.
            Device.SetFanFlag(0, 1);
            Device.SetFanFlag(1, 1);
            Device.RestoreFanCoolers(gpu);
        }
        break;
    case 1:
        if (FanInterface == 0)
            Device.SetCoolerLevel(nv::kCoolerPolicyManual, ManualFanSpeed, gpu);
        else
            Device.SetFanCoolersLevel(gpu, ManualFanSpeed, ShownFan);
        FanSlider.SetValue(ManualFanSpeed, 1);
        SetFanLabel(FormatString(u"%d%%", ManualFanSpeed).Str());
        break;
    case 2:
        // The step curve is the fan timer's work.
        if (PointCurve && FanMaxSpeed[ShownFan == 2 ? 1 : 0] > 0) {
            // ShownFan counts from 1 and the curve arrays from 0; a value other than 2 means the
            // first fan.
            const int fan = ShownFan == 2 ? 1 : 0;
            Device.SetFanFlag(fan, 0);
            // This addresses the device's current GPU, not the gpu argument. ApplyGpuFanSettings
            // keeps to that by sending other GPUs to ApplyOtherGpuFans.
            ApplyPointCurve(fan, 0);
        }
        break;
    }
    if (refreshButtons)
        UpdateFanButtons();
}

// Turns an editor pixel into the driver's units: temperature in 1/256 degree, fraction in 1/65536
// of full speed, and RPM. With a maximum of 3000 RPM and limits of 0 to 100, column 106 and row
// 107 give 12800 (50 degrees), 32768 and 1500. It also leaves the resulting percent in
// LastPointPercent.
void CBrenvaltoDlg::PixelToFanSpeed(int fan, int x, int y, uint32_t* temperature, uint32_t* fraction, uint32_t* rpm)
{
    // Within the editor, and at a level the card allows, as the step curve's.
    x = Clamp(x, 0, kCurveWidth);
    const int percent = Clamp(100 - Clamp(y, 0, kCurveHeight) * 100 / kCurveHeight, FanMinLevel, FanMaxLevel);
    const int maximum = FanMaxSpeed[fan];
    // The percent is worked out again from the truncated RPM so that fraction and RPM agree. With
    // a maximum of 1150, 33 percent gives 379 RPM, which counts back as 32 percent, and the
    // fraction is built from 32.
    const int speed = percent * maximum / 100;
    // Without a maximum speed the percent stands as it is.
    LastPointPercent = maximum > 0 ? speed * 100 / maximum : percent;
    *rpm = static_cast<uint32_t>(speed);
    *fraction = static_cast<uint32_t>(LastPointPercent * 65536 / 100);
    *temperature = static_cast<uint32_t>(x * 100 / kCurveWidth * 256);
}

void CBrenvaltoDlg::ApplyPointCurve(int fan, int useDefaults)
{
    // Without the fan's maximum speed no point has an RPM: the driver keeps
    // the curve it has.
    if (!useDefaults && FanMaxSpeed[fan] <= 0)
        return;
    Device.SetFanFlag(fan, 0);
    if (Device.CurrentIndex < 0 || Device.CurrentIndex >= Device.GpuCount)
        return;
    auto curve = std::make_unique<nv::NvFanCurve>();
    *curve = {};
    curve->version = nv::kFanCurveVer2;
    // The record carries a single fan, in slot 0, and fanIndex says which one it is. When reading,
    // by contrast, each fan has its own slot.
    curve->count = 1;
    curve->fanIndex = static_cast<uint32_t>(fan);
    curve->flags = useDefaults ? 1 : 0;
    for (int j = 0; j < nv::kFanCurvePoints; ++j) {
        auto& p = curve->fans[0].points[j];
        if (useDefaults) {
            // Three words a point, in the order ReadFanPointCurve stored them: temperature,
            // fraction, RPM.
            p.temperature = static_cast<uint32_t>(DefaultPointCurveWords[fan][j * 3]);
            p.fraction = static_cast<uint32_t>(DefaultPointCurveWords[fan][j * 3 + 1]);
            p.rpm = static_cast<uint32_t>(DefaultPointCurveWords[fan][j * 3 + 2]);
        } else {
            // Index 0 is a frame point, so the driver's point j is the editor's point j + 1.
            const FanCurvePoint& point = PointCurvePoints[fan][j + 1];
            PixelToFanSpeed(fan, point.Column, point.Row, &p.temperature, &p.fraction, &p.rpm);
        }
    }
    Device.LastStatus = nv::NvPriv_GPU_SetFanCurve(Device.GpuHandles[Device.CurrentIndex], curve.get());
}

// Takes over an edited curve for the shown fan: first into the working state and the GPU's stored
// settings, then into the file. A point curve is then sent to the driver, while a step curve only
// gets its table built and waits for the fan timer. The points array must hold kFanCurvePointCount
// entries for a step curve; a point curve uses entries 1 to 3.
void CBrenvaltoDlg::ApplyFanCurve(const FanCurvePoint* points, int restore)
{
    const int fan = FanInterface == 1 && ShownFan == 2 ? 1 : 0;
    ::GpuFanSettings& stored = GpuFanSettings[Clamp(CurrentGpu, 0, kFanSettingsGpus - 1)];
    // The fan timer follows a step table only while this count is above zero. The step branch sets
    // it again; with a point curve it stays zero and the timer leaves the fans to the driver.
    FanTableCount = 0;
    if (PointCurve) {
        for (int j = 1; j <= 3; ++j) {
            PointCurvePoints[fan][j] = points[j];
            // Nine words a fan, three a point. For the second fan's second point the offset is 9 +
            // 3, so its column goes to 12 and its row to 13, and word 14 is left alone.
            stored.PointCurveValues[fan * 9 + (j - 1) * 3] = points[j].Column;
            stored.PointCurveValues[fan * 9 + (j - 1) * 3 + 1] = points[j].Row;
        }
    } else {
        FanCurvePoint* kept = fan == 0 ? stored.Fan1Points : stored.Fan2Points;
        for (int k = 0; k < kFanCurvePointCount; ++k) {
            WorkingCurve[fan][k].Row = points[k].Row;
            WorkingCurve[fan][k].Column = points[k].Column;
            kept[k].Row = points[k].Row;
            kept[k].Column = points[k].Column;
        }
        // Step points count in tens. A point at column 6, row 3 after one at column 4 becomes the
        // segment from 40 to 60 degrees at 70 percent.
        FanTableCount = BuildFanTable(WorkingCurve[fan], FanTable[fan]);
    }
    // SaveFanSettings reads the curve from PointCurvePoints or WorkingCurve, not from the
    // argument, so they must be filled by now. The mode it writes for the fan is FanMode, whatever
    // the 2 here says.
    SaveFanSettings(2, CurrentGpu);
    if (PointCurve) {
        // With restore set, the driver gets the saved default words and the points just stored are
        // not used.
        ApplyPointCurve(fan, restore);
        if (Device.CurrentIndex >= 0 && Device.CurrentIndex < Device.GpuCount) {
            // Cooler ids count from 1. The rest of the entry stays zero, so no manual level goes
            // along with the new curve.
            nv::NvFanCoolersControl control = {};
            control.version = nv::kFanCoolersControlVer1;
            control.count = 1;
            control.entries[0].coolerId = static_cast<uint32_t>(fan + 1);
            Device.LastStatus =
                nv::NvAPI_GPU_ClientFanCoolersSetControl(Device.GpuHandles[Device.CurrentIndex], &control);
        }
    }
}

void CBrenvaltoDlg::RestoreDefaultFanCurve()
{
    if (!PointCurve)
        return;
    const int fan = FanInterface == 1 && ShownFan == 2 ? 1 : 0;
    // A default curve never read is all zeros, which would stop the fan.
    bool read = false;
    // One nonzero word is enough to count as read. ReadFanPointCurve clears these words before
    // asking the driver, so a failed read leaves them all zero.
    for (int32_t word : DefaultPointCurveWords[fan])
        read = read || word != 0;
    if (!read)
        return;
    ::GpuFanSettings& stored = GpuFanSettings[Clamp(CurrentGpu, 0, kFanSettingsGpus - 1)];
    for (int j = 1; j <= 3; ++j) {
        PointCurvePoints[fan][j] = DefaultPointCurvePoints[fan][j];
        stored.PointCurveValues[fan * 9 + (j - 1) * 3] = DefaultPointCurvePoints[fan][j].Column;
        stored.PointCurveValues[fan * 9 + (j - 1) * 3 + 1] = DefaultPointCurvePoints[fan][j].Row;
    }
    HandFanCurveToWindow(fan);
    SaveFanSettings(2, CurrentGpu);
    // The raw default words are sent, not the pixels copied above, so rounding does not alter the
    // default curve.
    ApplyPointCurve(fan, 1);
}

// Writes the shown fan's settings to the GPU's section and mirrors them in memory. The mode
// argument chooses the keys: 0 only the modes, 1 also the speed, 2 also the curve. The value
// written as the mode is FanMode, except that automatic on the fan-coolers interface writes zeros.
// A GPU outside the table is ignored.
void CBrenvaltoDlg::SaveFanSettings(int mode, int gpu)
{
    if (gpu < 0 || gpu >= kFanSettingsGpus)
        return;
    ProfileFile store(ConfigFile.Str());
    const std::u16string section = GpuSectionName(gpu, GpuSectionKind::Default);
    ::GpuFanSettings& stored = GpuFanSettings[gpu];
    const bool second = FanInterface == 1 && ShownFan == 2;

    // This interface has one cooler, so its mode goes to fan 1 for whatever mode argument came in.
    if (FanInterface == 0) {
        WriteFanKey(store, section, u"Fan1Mode", FanMode);
        stored.Fan1Mode = FanMode;
    } else if (mode == 0) {
        // Automatic hands both fans back together, so both stored modes become 0, whichever fan is
        // shown.
        WriteFanKey(store, section, u"Fan1Mode", 0);
        WriteFanKey(store, section, u"Fan2Mode", 0);
        stored.Fan1Mode = stored.Fan2Mode = 0;
    } else if (mode == 1 || mode == 2) {
        WriteFanKey(store, section, second ? u"Fan2Mode" : u"Fan1Mode", FanMode);
        (second ? stored.Fan2Mode : stored.Fan1Mode) = FanMode;
    }

    if (mode == 1) {
        // The speed comes from the per-fan percents, not from ManualFanSpeed, so a caller must set
        // them first, as OnFanApply does.
        const int percent = second ? Fan2Percent : Fan1Percent;
        WriteFanKey(store, section, second ? u"Fan2Speed" : u"Fan1Speed", percent);
        (second ? stored.Fan2Speed : stored.Fan1Speed) = percent;
    } else if (mode == 2 && PointCurve) {
        const int fan = second ? 1 : 0;
        for (int k = 0; k < 3; ++k) {
            const FanCurvePoint& p = PointCurvePoints[fan][k + 1];
            // Fan 1 has numbers 0 to 2 and fan 2 has 10 to 12. The values under both keys are
            // editor pixels, not degrees or RPM.
            const int number = fan * 10 + k;
            WriteFanKey(store, section, FormatString(u"FanPointTj%d", number).Str(), p.Column);
            WriteFanKey(store, section, FormatString(u"FanPointRpm%d", number).Str(), p.Row);
        }
    } else if (mode == 2) {
        const int fan = second ? 1 : 0;
        FanCurvePoint* kept = fan == 0 ? stored.Fan1Points : stored.Fan2Points;
        for (int k = 0; k < kFanCurvePointCount; ++k) {
            // The column is in tens of degrees, and the row counts tens of percent down from 100.
            // Ten points a fan fill the numbers 0 to 9 and 10 to 19 without a clash.
            const FanCurvePoint& p = WorkingCurve[fan][k];
            WriteFanKey(store, section, FormatString(u"FanSpeedX%d", fan * 10 + k).Str(), p.Column);
            WriteFanKey(store, section, FormatString(u"FanSpeedY%d", fan * 10 + k).Str(), p.Row);
            kept[k].Row = p.Row;
            kept[k].Column = p.Column;
        }
    }
}

void CBrenvaltoDlg::SaveCurrentFanSettings(int gpu)
{
    // FanMode serves as the mode argument here, so a value outside the three modes writes nothing
    // at all.
    if (FanMode >= 0 && FanMode <= 2)
        SaveFanSettings(FanMode, gpu);
}

// Brings the stored settings of the current GPU into the working state and sends nothing to the
// driver. The fan counts from 0 here, unlike ShownFan.
void CBrenvaltoDlg::LoadFanState(int fan)
{
    // The slider reports its moves to this window, over fan percents.
    FanSlider.SetListener(this);
    // A maximum of 0 is taken as a range not set yet; a range already there is kept.
    if (FanSlider.GetMaximum() == 0)
        FanSlider.SetRange(0, 100);
    const ::GpuFanSettings& stored = GpuFanSettings[Clamp(CurrentGpu, 0, kFanSettingsGpus - 1)];
    for (int k = 0; k < kFanCurvePointCount; ++k) {
        WorkingCurve[0][k] = stored.Fan1Points[k];
        WorkingCurve[1][k] = stored.Fan2Points[k];
    }
    // Both tables are built whichever fan is asked for, because the timer may follow both. Each
    // build returns the same count, so one FanTableCount serves the two.
    BuildFanTable(WorkingCurve[0], FanTable[0]);
    FanTableCount = BuildFanTable(WorkingCurve[1], FanTable[1]);
    ManualFanSpeed = fan == 1 ? stored.Fan2Speed : stored.Fan1Speed;
    FanMode = fan == 1 ? stored.Fan2Mode : stored.Fan1Mode;
    FanSlider.SetValue(ManualFanSpeed, 1);
}

// Puts a GPU's stored modes into effect. A negative gpu or the current one goes through the
// working state and ApplyFanMode; another GPU is handled apart. On the fan-coolers interface,
// bothFans decides whether two non-automatic fans are both sent or only the shown one.
void CBrenvaltoDlg::ApplyGpuFanSettings(int gpu, int bothFans)
{
    if (gpu >= 0 && gpu != CurrentGpu) {
        ApplyOtherGpuFans(gpu);
        return;
    }
    const ::GpuFanSettings& stored = GpuFanSettings[Clamp(CurrentGpu, 0, kFanSettingsGpus - 1)];
    if (FanInterface == 0) {
        // One cooler: fan 1's settings, whatever the working state held.
        FanMode = stored.Fan1Mode;
        ManualFanSpeed = stored.Fan1Speed;
        ApplyFanMode(1, gpu);
        return;
    }
    const int m1 = stored.Fan1Mode, s1 = stored.Fan1Speed, m2 = stored.Fan2Mode, s2 = stored.Fan2Speed;
    const int remembered = ShownFan;
    // Points the working state at one fan, since ApplyFanMode reads its fan, mode and speed from
    // there. It sends nothing itself.
    auto show = [&](int fan, int mode, int speed) {
        ShownFan = fan;
        FanMode = mode;
        ManualFanSpeed = speed;
        (fan == 2 ? Fan2Percent : Fan1Percent) = speed;
    };

    // The restore covers both fans, so it comes first and fan 1 is set by the call at the end. The
    // other way round, the restore would undo fan 1's setting.
    if (m1 != 0 && m2 == 0) {
        FanMode = 0;
        ApplyFanMode(0, gpu);
        show(1, m1, s1);
    } else if (m1 != 0 && m2 != 0 && bothFans) {
        // Fan 2 is sent here and fan 1 by the shared call at the end, whose refresh then shows fan
        // 1's mode.
        show(2, m2, s2);
        ApplyFanMode(0, gpu);
        show(1, m1, s1);
    } else if (m1 != 0 && m2 != 0) {
        show(remembered, remembered == 2 ? m2 : m1, remembered == 2 ? s2 : s1);
    } else if (m1 == 0 && m2 != 0) {
        // The same order for fan 2: restore, then its own mode. This branch returns by itself,
        // because the working mode goes back to 0 before the buttons are drawn.
        FanMode = 0;
        ApplyFanMode(0, gpu);
        show(2, m2, s2);
        ApplyFanMode(0, gpu);
        FanMode = 0;
        UpdateFanButtons();
        ShownFan = remembered;
        return;
    } else {
        FanMode = 0;
        ApplyFanMode(1, gpu);
        return;
    }
    ApplyFanMode(1, gpu);
    // ShownFan was borrowed only to address each fan; the selection goes back to what it was.
    ShownFan = remembered;
}

// Another GPU than the shown one: its own modes and levels through its own
// fan interface; the shown GPU's working state stays as it is. The fan
// timer follows the shown GPU's curves only, so a fan in curve mode is left
// to what the driver holds.
void CBrenvaltoDlg::ApplyOtherGpuFans(int gpu)
{
    if (gpu < 0 || gpu >= kFanSettingsGpus)
        return;
    const ::GpuFanSettings& stored = GpuFanSettings[gpu];
    int twoFans = 0;
    // FanInterface describes the shown GPU, so this GPU's interface and fan count are asked for
    // separately. FanMinLevel and FanMaxLevel are likewise not used here, having been read from
    // the current card.
    if (FanInterfaceOf(gpu, &twoFans) == 0) {
        if (stored.Fan1Mode == 0)
            ReturnCoolersToDriver(Device, gpu);
        else if (stored.Fan1Mode == 1)
            Device.SetCoolerLevel(nv::kCoolerPolicyManual, FanLevelWithin(stored.Fan1Speed), gpu);
        return;
    }
    const int fans = twoFans ? 2 : 1;
    const int modes[2] = {stored.Fan1Mode, stored.Fan2Mode};
    const int speeds[2] = {stored.Fan1Speed, stored.Fan2Speed};
    // The restore takes the whole GPU, so it must precede the manual levels. With modes 1 and 0,
    // both fans are restored and then fan 1 alone is set. On a card with one fan the second stored
    // mode does not count.
    if (modes[0] == 0 || (fans == 2 && modes[1] == 0))
        Device.RestoreFanCoolers(gpu);
    for (int fan = 0; fan < fans; ++fan)
        if (modes[fan] == 1)
            Device.SetFanCoolersLevel(gpu, FanLevelWithin(speeds[fan]), fan + 1);
}

// Reloads one fan, counted from 0, from the stored settings and puts it into effect. FanMode must
// be loaded before ApplyFanCurve runs, since that saves FanMode to the file.
void CBrenvaltoDlg::ApplyStoredFanSettings(int fan)
{
    const ::GpuFanSettings& stored = GpuFanSettings[Clamp(CurrentGpu, 0, kFanSettingsGpus - 1)];
    FanMode = fan == 1 ? stored.Fan2Mode : stored.Fan1Mode;
    ManualFanSpeed = fan == 1 ? stored.Fan2Speed : stored.Fan1Speed;
    const FanCurvePoint* kept = fan == 1 ? stored.Fan2Points : stored.Fan1Points;
    for (int k = 0; k < kFanCurvePointCount; ++k) {
        WorkingCurve[fan == 1][k].Row = kept[k].Row;
        WorkingCurve[fan == 1][k].Column = kept[k].Column;
    }
    ApplyFanMode(1, -1);
    if (!PointCurve) {
        FanCurvePoint points[kFanCurvePointCount];
        // ApplyFanCurve writes WorkingCurve while it reads its argument, so it is given a copy.
        // The call also rebuilds the table the fan timer follows.
        memcpy(points, WorkingCurve[fan == 1], sizeof points);
        ApplyFanCurve(points, 0);
    }
    // It runs on every GPU switch and remote curve set: an open window
    // follows, none opens.
    HandFanCurveToWindow(fan == 1 ? 1 : 0);
}

// ---- fan selection, buttons and labels ----

void CBrenvaltoDlg::SelectFan(int fan)
{
    if (FanInterface != 1 || (fan != 1 && fan != 2))
        return;
    // Timer 1 rests while the working state changes over to the other fan, and starts again with a
    // full 500 ms once state, buttons and curve window agree.
    KillTimer(1);
    ShownFan = fan;
    FanTableCount = 0;
    ShowFanTabs(fan - 1);
    LoadFanState(fan - 1);
    UpdateFanButtons();
    HandFanCurveToWindow(fan - 1);
    SetTimer(1, 500);
}

void CBrenvaltoDlg::OnSelect(int fan) { SelectFan(fan); }

void CBrenvaltoDlg::OnFanTab(int fan) { SelectFan(fan); }

void CBrenvaltoDlg::UpdateFanButtons()
{
    // Fan modes can be applied before the window exists; there is nothing to draw on then.
    if (!m_hWnd)
        return;
    FanAutoButton.SetPressedState(FanMode == 0);
    FanManualButton.SetPressedState(FanMode == 1);
    FanCurveButton.SetPressedState(FanMode == 2);
    if (CWnd* label = GetDlgItem(IDC_FAN_LABEL))
        label->ShowWindow(FanMode == 1 ? SW_SHOW : SW_HIDE);
}

void CBrenvaltoDlg::ShowFanTabs(int fan)
{
    if (!m_hWnd)
        return;
    // BM_SETSTATE changes only the pressed look and raises no click, so this cannot lead back into
    // SelectFan.
    SendDlgItemMessageW(m_hWnd, IDC_FAN_TAB1, BM_SETSTATE, fan == 0, 0);
    SendDlgItemMessageW(m_hWnd, IDC_FAN_TAB2, BM_SETSTATE, fan == 1, 0);
}

void CBrenvaltoDlg::SetFanLabel(const std::u16string& text)
{
    // The fan timer shows the same percent again and again: only a new
    // text costs a repaint (and finding the label, a round trip to the
    // server).
    if (FanSpeedLabel.GetText() == text && !text.empty())
        return;
    // The text is remembered only once the label is found. Remembered earlier, it would make the
    // next call with the same text return without showing it.
    CWnd* label = m_hWnd ? GetDlgItem(IDC_FAN_LABEL) : nullptr;
    if (!label)
        return;
    // The label draws its own text; the window text keeps it readable from
    // outside.
    FanSpeedLabel.SetText(text);
    label->SetWindowText(text.c_str());
    CRect r;
    // The rectangle comes in screen coordinates, while InvalidateRect takes the client coordinates
    // of this window.
    label->GetWindowRect(&r);
    ScreenToClient(&r);
    InvalidateRect(&r, FALSE);
}

void CBrenvaltoDlg::ShowFanPercent(int value) { SetFanLabel(FormatString(u"%d", value).Str()); }

void CBrenvaltoDlg::OnFanAuto()
{
    // OnFanApply goes by FanMode, so the mode has to be set before the call.
    FanMode = 0;
    UpdateFanButtons();
    OnFanApply();
}

void CBrenvaltoDlg::OnFanManual()
{
    FanMode = 1;
    UpdateFanButtons();
    OnFanApply();
}

// Sends and saves the mode chosen by the buttons. Curve mode does neither here: ApplyFanCurve is
// the path for that.
void CBrenvaltoDlg::OnFanApply()
{
    if (FanMode == 0) {
        if (FanInterface == 0) {
            Device.SetCoolerLevel(nv::kCoolerPolicyAuto, Fan1Percent, -1);
        } else {
            Device.SetFanFlag(0, 1);
            Device.SetFanFlag(1, 1);
            Device.RestoreFanCoolers(-1);
        }
        SaveFanSettings(0, CurrentGpu);
    } else if (FanMode == 1) {
        // The slider's value goes into the per-fan percent first, because SaveFanSettings writes
        // the speed from there.
        const int value = FanSlider.GetValue();
        (ShownFan == 2 && FanInterface == 1 ? Fan2Percent : Fan1Percent) = value;
        if (FanInterface == 0)
            Device.SetCoolerLevel(nv::kCoolerPolicyManual, value, -1);
        else
            Device.SetFanCoolersLevel(-1, value, ShownFan);
        SaveFanSettings(1, CurrentGpu);
    }
    PreviousShownFan = 0;
}

void CBrenvaltoDlg::OnFanCurveWindow()
{
    // Nothing is saved at this point. On the cooler-levels interface, though, the timer starts to
    // follow an already built step table as soon as FanMode is 2.
    FanMode = 2;
    UpdateFanButtons();
    ShowFanCurveWindow();
}

void CBrenvaltoDlg::OnValueChanged(int, int value) { SetFanLabel(FormatString(u"%d", value).Str()); }

// During a drag only the label changes. The level is sent and saved once, on release, which spares
// a driver call and a file write for every move.
void CBrenvaltoDlg::OnValueReleased(int, int)
{
    if (FanMode == 1)
        OnFanApply();
}

BOOL CBrenvaltoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A command that matches no case, or another notification, goes on to the base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FAN_AUTO:
            OnFanAuto();
            return TRUE;
        case IDC_FAN_MANUAL:
            OnFanManual();
            return TRUE;
        case IDC_FAN_APPLY:
            OnFanApply();
            return TRUE;
        case IDC_FAN_CURVE:
            OnFanCurveWindow();
            return TRUE;
        case IDC_FAN_TAB1:
            OnFanTab(1);
            return TRUE;
        case IDC_FAN_TAB2:
            OnFanTab(2);
            return TRUE;
        }
    }
    return CBkDialogST::OnCommand(wParam, lParam);
}

// ---- timers ----

void CBrenvaltoDlg::RunFanTimerCoolerLevels()
{
    // A failed temperature read leaves the last temperature in use, and a search that finds no
    // segment returns 0 and leaves the last segment. A negative level means there is nothing to
    // set this time.
    if (FanTableCount > 0 && FanMode == 2) {
        int degrees = 0;
        if (Device.GetTemperature(&degrees, -1) == 0)
            Temperature = degrees;
        if (int found = FindFanSegment(FanTable[0], FanTableCount, Temperature))
            CurrentSegment = found;
        int level = StepCurveLevel(FanTable[0], CurrentSegment, Temperature, FanMinLevel, FanMaxLevel);
        if (level >= 0)
            Device.SetCoolerLevel(nv::kCoolerPolicyManual, level, -1);
    }
    Fan1Percent = FanTachRead ? TachometerPercent(Device) : Device.GetFanLevel();
    // In automatic and curve mode the slider follows the fan; in manual mode it stays where the
    // user put it.
    if (FanMode == 0 || FanMode == 2)
        FanSlider.SetValue(Fan1Percent, 1);
}

void CBrenvaltoDlg::RunFanTimerFanCoolers()
{
    ::GpuFanSettings& stored = GpuFanSettings[Clamp(CurrentGpu, 0, kFanSettingsGpus - 1)];
    // The stored modes decide here, not FanMode, which describes only one fan at a time.
    const int m1 = stored.Fan1Mode, m2 = stored.Fan2Mode;
    if (!PointCurve && FanTableCount > 0 && (m1 == 2 || m2 == 2)) {
        int degrees = 0;
        if (Device.GetTemperature(&degrees, -1) == 0)
            Temperature = degrees;
        // Each fan on its own curve, and on its own segment of it.
        int* segments[2] = {&CurrentSegment, &Fan2Segment};
        for (int fan = 0; fan < 2; ++fan) {
            if ((fan == 0 ? m1 : m2) != 2)
                continue;
            if (int found = FindFanSegment(FanTable[fan], FanTableCount, Temperature))
                *segments[fan] = found;
            int level = StepCurveLevel(FanTable[fan], *segments[fan], Temperature, FanMinLevel, FanMaxLevel);
            if (level >= 0)
                Device.SetFanCoolersLevel(-1, level, fan + 1);
        }
    }
    // The zeros matter when the status read fails, for the levels are then left as they are and
    // count as readings of 0.
    int l1 = 0, l2 = 0;
    ReadFanCoolersStatus(&l1, &l2);
    const bool manual1 = m1 == 1, manual2 = m2 == 1;
    const bool known1 = m1 == 0 || m1 == 1 || m1 == 2, known2 = m2 == 0 || m2 == 1 || m2 == 2;
    if (!known1 || !known2)
        return;
    // With neither fan manual, the readings also become the stored speeds in memory, so
    // LoadFanState later puts the slider at the last level read. A manual fan's stored speed is
    // left alone.
    if (!manual1 && !manual2) {
        stored.Fan1Speed = Fan1Percent = l1;
        stored.Fan2Speed = Fan2Percent = l2;
    } else if (manual2 && !manual1) {
        Fan1Percent = l1;
        // A manual fan that reads 0 is shown as 30, which also happens after a failed status read.
        Fan2Percent = l2 == 0 ? 30 : l2;
        ShowFanPercent(Fan2Percent);
    } else if (manual1 && !manual2) {
        Fan2Percent = l2;
        Fan1Percent = l1 == 0 ? 30 : l1;
        ShowFanPercent(Fan1Percent);
    } else {
        Fan1Percent = l1 == 0 ? 30 : l1;
        Fan2Percent = l2 == 0 ? 30 : l2;
        // There is one label for two manual fans, so it shows the selected one.
        ShowFanPercent(ShownFan == 2 ? Fan2Percent : Fan1Percent);
    }
}

void CBrenvaltoDlg::RunFanTimer()
{
    if (FanInterface == 0)
        RunFanTimerCoolerLevels();
    else
        RunFanTimerFanCoolers();
    // The gauge is drawn again only when its arc moves or a number on it
    // changes.
    const int shown[3] = {FanGauge.Fan1Value, FanGauge.Fan2Value, FanGauge.SelectedFan};
    // The old values are copied first because SetValues overwrites them.
    FanGauge.SetValues(Fan1Percent, Fan2Percent, ShownFan);
    const bool changed = shown[0] != FanGauge.Fan1Value || shown[1] != FanGauge.Fan2Value ||
                         shown[2] != FanGauge.SelectedFan;
    // StepAnimation stands first in the test so that it runs on each tick; after "changed" it
    // would be skipped whenever a number differs, and the arc would not move.
    if ((FanGauge.StepAnimation() || changed) && FanGauge.m_hWnd)
        FanGauge.Invalidate();
    PreviousShownFan = ShownFan;
}

namespace {

void AimArc(ArcProgressBar& gauge, int arc, int value)
{
    // An arc the gauge does not have is skipped. The upper bound is raised to the minimum if it
    // lies below, so the target cannot fall under the minimum.
    if (ProgressInfo* info = gauge.Arc(arc))
        info->Target = Clamp(value, info->Minimum, info->Maximum < info->Minimum ? info->Minimum : info->Maximum);
}

void StepGauge(ArcProgressBar& gauge)
{
    if (gauge.StepAnimation() && gauge.m_hWnd)
        gauge.Invalidate();
}

} // namespace

void CBrenvaltoDlg::StepTemperatureGauge()
{
    AimArc(TemperatureGauge, 0, Temperature);
    StepGauge(TemperatureGauge);
}

void CBrenvaltoDlg::StepClockGauge()
{
    // Both arcs get their targets before the single step, so they move together and cost one
    // repaint.
    AimArc(ClockGauge, 0, MemValue);
    AimArc(ClockGauge, 1, CoreValue);
    StepGauge(ClockGauge);
}

// ---- shutdown ----

void CBrenvaltoDlg::ReleaseCurveFans()
{
    if (PointCurve)
        return; // the driver follows its own curve
    if (FanInterface == 0) {
        // Without the timer, a step-curve fan would stay at its last level, so it goes back to the
        // automatic policy. A segment of 0 means the timer has not found one yet.
        if (FanMode == 2 && CurrentSegment != 0)
            Device.SetCoolerLevel(nv::kCoolerPolicyAuto, Fan1Percent, -1);
        return;
    }
    const ::GpuFanSettings& stored = GpuFanSettings[Clamp(CurrentGpu, 0, kFanSettingsGpus - 1)];
    // Each fan is judged by its own stored mode and its own segment, so one that is manual or
    // automatic is left alone.
    if (stored.Fan1Mode == 2 && CurrentSegment != 0)
        Device.SetFanCoolersLevel(-1, 0, 1);
    if (stored.Fan2Mode == 2 && Fan2Segment != 0)
        Device.SetFanCoolersLevel(-1, 0, 2);
}

void CBrenvaltoDlg::OnDestroy()
{
    ReleaseCurveFans();
    // However the window ends (WM_CLOSE too), its tray icon goes with it.
    RemoveTrayIcon();
    CBkDialogST::OnDestroy();
}
