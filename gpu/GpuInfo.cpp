/*
 * Collects what the program needs to know about a card: descriptive texts, startup limits, cooler
 * levels, loads and fan speed as a percentage. In the readers that return a record, an item that
 * cannot be read keeps its default. LastStatus and the CoolerSettings buffer belong to the device
 * and are shared by these functions, so a later call can overwrite them. ReturnCoolersToDriver is
 * the one function here that sets something on the card.
 */
#include "gpu/GpuInfo.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "nvapi/NvApi.h"

namespace {

// Stops at the terminator or after max bytes, so a field filled to its end is not overrun. Each
// byte becomes one UTF-16 unit; the unsigned cast keeps 0xE9 at 0x00E9, where a signed char would
// give 0xFFE9.
std::u16string Widen(const char* text, size_t max)
{
    std::u16string out;
    for (size_t i = 0; i < max && text[i]; ++i)
        out.push_back(static_cast<unsigned char>(text[i]));
    return out;
}

template <class... Args>
std::u16string Format(const char* format, Args... args)
{
    char text[64] = {};
    snprintf(text, sizeof text, format, args...);
    return Widen(text, sizeof text);
}

std::u16string Upper(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return text;
}

} // namespace

GpuInfoTexts ReadGpuInfo(NvGpuDevice& device, int gpu)
{
    GpuInfoTexts out;
    // -1 means the current GPU. An index outside the list leaves handle null, and the items asked
    // for by handle then stay empty.
    const int index = gpu == -1 ? device.CurrentIndex : gpu;
    nv::NvPhysicalGpuHandle handle =
        index >= 0 && index < device.GpuCount ? device.GpuHandles[index] : nullptr;

    if (handle) {
        nv::NvShortString name = {};
        device.LastStatus = nv::NvAPI_GPU_GetFullName(handle, name);
        if (device.LastStatus == nv::NVAPI_OK)
            out.Name = Widen(name, sizeof name);
    }

    // The driver is the machine's: always shown, 0.00 when unread.
    nv::NvU32 version = 0;
    nv::NvShortString branch = {};
    device.LastStatus = nv::NvAPI_SYS_GetDriverAndBranchVersion(&version, branch);
    if (device.LastStatus != nv::NVAPI_OK)
        version = 0;
    // 47205 becomes 472.05: the last two digits follow the point, and %02u keeps their leading
    // zero.
    out.Driver = Format("ForceWare %u.%02u", unsigned(version / 100), unsigned(version % 100));

    if (handle) {
        nv::NvShortString vbios = {};
        device.LastStatus = nv::NvAPI_GPU_GetVbiosVersionString(handle, vbios);
        if (device.LastStatus == nv::NVAPI_OK)
            out.Vbios = Upper(Widen(vbios, sizeof vbios));

        nv::NvU32 cores = 0;
        device.LastStatus = nv::NvAPI_GPU_GetGpuCoreCount(handle, &cores);
        if (device.LastStatus == nv::NVAPI_OK)
            out.Cores = Format("%u", unsigned(cores));
    }

    uint32_t sizeMb = 0;
    std::u16string type, maker;
    const bool sized = device.GetMemorySizeMB(gpu, &sizeMb) == 0;
    device.GetMemoryTypeName(gpu, type);
    device.GetMemoryMakerName(gpu, maker);
    // An unread size drops out together with its unit, leaving type and maker.
    out.Memory = (sized ? Format("%u MB ", unsigned(sizeMb)) : std::u16string()) + type + u"  " + maker;

    if (handle) {
        nv::NvU32 width = 0, location = 0;
        device.LastStatus = nv::NvPriv_GPU_GetMemoryBusInfo(handle, &width, &location);
        if (device.LastStatus == nv::NVAPI_OK)
            out.BusWidth = Format("%u Bit", unsigned(width));
    }

    PstateClockInfo clocks = {};
    if (device.GetBaseBoostClocks(gpu, &clocks) == 0) {
        out.BaseClock = Format("%d", clocks.GraphicsBaseClock / 1000);
        out.BoostClock = Format("%d", clocks.GraphicsBoostClock / 1000);
    }

    uint16_t vendor = 0, deviceId = 0, subVendor = 0, subDevice = 0;
    if (device.GetPciIds(gpu, &vendor, &deviceId, &subVendor, &subDevice) == 0) {
        // Padded to four digits, then put in upper case: 0x1b6 becomes 01B6.
        out.VendorId = Upper(Format("%04x", unsigned(vendor)));
        out.DeviceId = Upper(Format("%04x", unsigned(deviceId)));
        out.SubVendorId = Upper(Format("%04x", unsigned(subVendor)));
        out.SubDeviceId = Upper(Format("%04x", unsigned(subDevice)));
    }
    return out;
}

StartupLimits ReadStartupLimits(NvGpuDevice& device)
{
    StartupLimits limits;
    PstateClockInfo info = {};
    // The reader always returns 0: the status tells whether it read.
    device.GetPstateClockInfo(NvGpuDevice::kCurrentPstate, &info, -1);
    if (device.LastStatus == nv::NVAPI_OK) {
        // Passed on undivided, unlike the power default below, which is brought from thousandths
        // to whole percent.
        limits.CoreOffset = info.GraphicsOffset;
        limits.MemOffset = info.MemoryOffset;
    }
    PstateClockInfo power = {};
    if (device.GetPowerLimits(&power, -1) == 0)
        limits.PowerDefault = power.PowerLimitDefault / 1000;
    PstateClockInfo thermal = {};
    if (device.GetThermalLimits(&thermal, -1) == 0)
        limits.TempDefault = thermal.TempTargetDefault;
    return limits;
}

CoolerLimits ReadCoolerLimits(NvGpuDevice& device)
{
    CoolerLimits limits;
    if (device.GetCoolerSettings(device.CoolerSettings, -1) != 0)
        return limits;
    nv::NvCoolerHead cooler;
    // Copies the first cooler's head out of the raw buffer, which need not be aligned for direct
    // access as a record.
    memcpy(&cooler, device.CoolerSettings + offsetof(nv::NvCoolerSettingsV4, coolers), sizeof cooler);
    limits.Min = static_cast<int>(cooler.defaultMinLevel);
    limits.Max = static_cast<int>(cooler.defaultMaxLevel);
    limits.Level = static_cast<int>(cooler.currentLevel);
    return limits;
}

GpuLoads ReadGpuLoads(NvGpuDevice& device)
{
    GpuLoads loads;
    PstateClockInfo info = {};
    if (device.GetUtilization(-1, &info) == 0) {
        loads.Gpu = info.GpuLoad;
        loads.Memory = info.MemoryControllerLoad;
    }
    return loads;
}

int TachometerPercent(NvGpuDevice& device)
{
    if (device.GetCoolerSettings(device.CoolerSettings, -1) != 0)
        return 0;
    nv::NvU32 version = 0;
    memcpy(&version, device.CoolerSettings, sizeof version);
    // The tail is located by the version 4 layout; bytes of another version would be misread.
    if (version != nv::kCoolerSettingsVer4)
        return 0;
    nv::NvCoolerV4Tail tail;
    memcpy(&tail, device.CoolerSettings + offsetof(nv::NvCoolerSettingsV4, coolers) + sizeof(nv::NvCoolerHead),
           sizeof tail);
    // A reading under 300 counts as none, and the test for a zero maximum keeps the division below
    // defined.
    if (tail.tachReading < 300 || tail.tachPresent != 1 || tail.tachMaximum == 0)
        return 0;
    // Multiplying first keeps the fraction, and 64 bits hold the product: 1500 of 3000 gives
    // 150000 / 3000 = 50. A reading above the maximum gives more than 100.
    return static_cast<int>(int64_t{tail.tachReading} * 100 / tail.tachMaximum);
}

// Sets the automatic cooler policy. The call that sets it also takes a level, so the first
// cooler's current level is read and sent along; when that read fails, nothing is sent.
void ReturnCoolersToDriver(NvGpuDevice& device, int gpu)
{
    if (device.GetCoolerSettings(device.CoolerSettings, gpu) != 0)
        return;
    nv::NvCoolerHead cooler;
    memcpy(&cooler, device.CoolerSettings + offsetof(nv::NvCoolerSettingsV4, coolers), sizeof cooler);
    device.SetCoolerLevel(nv::kCoolerPolicyAuto, static_cast<int>(cooler.currentLevel), gpu);
}
