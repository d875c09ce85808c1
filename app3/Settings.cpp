// The main window's share of the start-up that reads the card and the
// configuration file: board classification, the settings load with the
// first-run defaults, and the fan settings every GPU starts with.
#include <cstring>
#include <memory>

#include "app3/BoardClassification.h"
#include "app3/BrenvaltoApp.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/SettingsStore.h"
#include "gpu/AutoRun.h"
#include "nvapi/NvApi.h"
#include "widgets/MsgDlg.h"

static_assert(sizeof(NvGpuDevice::FanCoolersInfo) == sizeof(nv::NvFanCoolersInfo), "fan-coolers record");

void CBrenvaltoDlg::IdentifyBoard()
{
    uint16_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    Device.GetPciIds(-1, &vendor, &device, &subVendor, &subDevice);
    BoardFlags flags =
        ClassifyBoard(vendor, device, subVendor, subDevice, [this] { return ReadFanCoolerCount(); });
    SupportedModel = flags.SupportedModel;
    FanTachRead = flags.FanTachRead;
    FanInterface = flags.FanInterface;
    TwoFans = flags.TwoFans;
    McuBoard = flags.McuBoard;
    NvLinkToolGpu = flags.NvLinkToolGpu;
    GpuModelIndex = flags.GpuModelIndex;
}

int CBrenvaltoDlg::ReadFanCoolerCount()
{
    auto* info = reinterpret_cast<nv::NvFanCoolersInfo*>(Device.FanCoolersInfo);
    // Nothing of another card's record may stay behind a failed read.
    memset(info, 0, sizeof *info);
    info->version = nv::kFanCoolersInfoVer1;
    if (Device.CurrentIndex < 0 || Device.CurrentIndex >= Device.GpuCount)
        return -1;
    Device.LastStatus = nv::NvPriv_GPU_GetFanCoolersInfo(Device.GpuHandles[Device.CurrentIndex], info);
    return Device.LastStatus == nv::NVAPI_OK ? static_cast<int>(info->count) : -1;
}

int CBrenvaltoDlg::FanInterfaceOf(int gpu, int* twoFans)
{
    uint16_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    Device.GetPciIds(gpu, &vendor, &device, &subVendor, &subDevice);
    const BoardFlags flags = ClassifyBoard(vendor, device, subVendor, subDevice, [&] {
        if (gpu < 0 || gpu >= Device.GpuCount)
            return -1;
        // The device's own record is the shown GPU's.
        auto info = std::make_unique<nv::NvFanCoolersInfo>();
        *info = {};
        info->version = nv::kFanCoolersInfoVer1;
        return nv::NvPriv_GPU_GetFanCoolersInfo(Device.GpuHandles[gpu], info.get()) == nv::NVAPI_OK
                   ? static_cast<int>(info->count)
                   : -1;
    });
    if (twoFans)
        *twoFans = flags.TwoFans;
    return flags.FanInterface;
}

void CBrenvaltoDlg::LoadSettings()
{
    ProfileFile store(ConfigFile.Str());
    ProgramOptions options{Initialized, AutoOverClock, StartupMinimize, Synchronize,
                           Transparence, TransPercent,  Top,             AudioMsg};
    if (LoadProgramSettings(store, Device.GpuCount, options, GpuFanSettings)) {
        Initialized = options.Initialized;
        AutoOverClock = options.AutoOverClock;
        StartupMinimize = options.StartupMinimize;
        Synchronize = options.Synchronize;
        Transparence = options.Transparence;
        TransPercent = options.TransPercent;
        Top = options.Top;
        AudioMsg = options.AudioMsg;
        return;
    }

    // First run on this card (or a file that lost "Initialized"). Only the
    // start with Windows is told when it cannot be stored; a file that
    // cannot be written brings the first run back at the next start.
    AutoOverClock = 0;
    StartupMinimize = 0;
    Initialized = 0;
    WriteFirstRunSections(store, Device.GpuCount);
    int autoRun = SetAutoRunValue() == ERROR_SUCCESS ? 1 : 0;
    if (WriteAutoRunSetting(store, autoRun) != 0)
        ShowMessage(MsgDlgNotice, u"Save configuration of auto run to file failed!");
    WriteDefaultGpuSections();
}

void CBrenvaltoDlg::WriteDefaultGpuSections()
{
    ProfileFile store(ConfigFile.Str());
    ProfileRecord record = DefaultGpuRecord(CoreValue, MemValue, Fan1Percent, Fan2Percent, PointCurvePoints);
    for (int gpu = 0; gpu < Device.GpuCount; ++gpu) {
        Device.ClockInfo = {};
        Device.GetPowerLimits(&Device.ClockInfo, gpu);
        int read = Device.GetThermalLimits(&Device.ClockInfo, gpu);
        record.Number[ProfileSlot::TempTarget] = read == 0 ? Device.ClockInfo.TempTargetDefault : 0;
        WriteGpuSections(store, gpu, record);
        if (gpu < kFanSettingsGpus) {
            ::GpuFanSettings& fans = GpuFanSettings[gpu];
            fans.Fan1Mode = 0;
            fans.Fan1Speed = Fan1Percent;
            fans.Fan2Mode = 0;
            fans.Fan2Speed = Fan2Percent;
        }
    }
}

void CBrenvaltoDlg::LoadStartupSettings()
{
    ProfileFile store(ConfigFile.Str());
    LoadStartupFanSettings(store, Device.GpuCount, CurrentGpu, AutoOverClock != 0, GpuFanSettings, PointCurvePoints);
    LoadFanState(0);
    ApplyGpuFanSettings(CurrentGpu, 1);
}
