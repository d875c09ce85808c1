#include "gpu/NvGpuDevice.h"

#include <cstdio>
#include <cstring>

#include "nvapi/NvApi.h"

using namespace nv;

namespace {

const char16_t* const kMemoryTypes[] = {
    u"UNKNOWN", u"SDRAM", u"DDR1", u"DDR2", u"GDDR2", u"GDDR3", u"GDDR4",
    u"DDR3", u"GDDR5", u"LPDDR2", u"GDDR5X", u"HBM1", u"HBM2", u"SDDR4",
};

const char16_t* const kMemoryMakers[] = {
    u"UNKNOWN", u"Samsung", u"Qimonda", u"Elpida", u"Etron", u"Nanya",
    u"Hynix", u"Mosel", u"Winbond", u"Esmt", u"Micron",
};

template <size_t N>
constexpr uint32_t CountOf(const char16_t* const (&)[N]) { return N; }

// Copies an enumeration into the handle table, last enumerated first, as
// far as the table has room; a count beyond the enumeration array is the
// driver's fault and is cut to the array.
int AppendReversed(NvPhysicalGpuHandle* table, int used, const NvPhysicalGpuHandle* found, NvU32 count)
{
    int total = count > static_cast<NvU32>(kMaxPhysicalGpus) ? kMaxPhysicalGpus : static_cast<int>(count);
    int n = total < NvGpuDevice::kMaxGpus - used ? total : NvGpuDevice::kMaxGpus - used;
    for (int i = 0; i < n; ++i)
        table[used + i] = found[total - 1 - i];
    return n;
}

} // namespace

void PrintNvapiError(NvStatus status, const char* functionName)
{
    NvShortString text = {};
    NvAPI_GetErrorMessage(status, text);
    text[kShortStringSize - 1] = '\0';
    fprintf(stderr, "NVAPI ERROR: %s: %s\n", functionName, text);
}

NvGpuDevice::NvGpuDevice()
    : LastStatus(NVAPI_OK), StatusText{}, CurrentIndex(0), GpuCount(0), DisplayCount(0),
      DisplayHandles{}, GpuHandles{}, VendorId(0), DeviceId(0), SubVendorId(0), SubDeviceId(0),
      CoolerSettings{}, FanCoolersInfo{}, FanCoolersStatus{}, ClockInfo{}, LastTemperature(0),
      FanLevel(0), PstateToRead(kCurrentPstate)
{
}

NvPhysicalGpuHandle NvGpuDevice::Handle(int gpu) const
{
    int index = gpu == -1 ? CurrentIndex : gpu;
    if (index < 0 || index >= GpuCount)
        return nullptr;
    return GpuHandles[index];
}

void NvGpuDevice::Record(NvStatus status)
{
    LastStatus = status;
}

void NvGpuDevice::RecordWithText(NvStatus status)
{
    LastStatus = status;
    memset(StatusText, 0, sizeof(StatusText));
    NvAPI_GetErrorMessage(status, StatusText);
    StatusText[sizeof(StatusText) - 1] = '\0';
}

int NvGpuDevice::Initialize()
{
    LoadNvApi();
    RecordWithText(NvAPI_Initialize());
    if (LastStatus != NVAPI_OK)
        return 1;

    NvPhysicalGpuHandle found[kMaxPhysicalGpus] = {};
    NvU32 count = 0;
    int tcc = 0;
    if (NvAPI_EnumTCCPhysicalGPUs(found, &count) == NVAPI_OK)
        tcc = AppendReversed(GpuHandles, 0, found, count);

    memset(found, 0, sizeof(found));
    count = 0;
    NvStatus status = NvAPI_EnumPhysicalGPUs(found, &count);
    int other = status == NVAPI_OK ? AppendReversed(GpuHandles, tcc, found, count) : 0;
    GpuCount = tcc + other;
    RecordWithText(status);
    if (status != NVAPI_OK)
        return 2;

    DisplayCount = 0;
    while (DisplayCount < kMaxDisplays) {
        NvDisplayHandle display = nullptr;
        if (NvAPI_EnumNvidiaDisplayHandle(static_cast<NvU32>(DisplayCount), &display) != NVAPI_OK)
            break;
        DisplayHandles[DisplayCount++] = display;
    }

    // The ids stay 0 when they cannot be read; start-up goes on.
    GetPciIds(CurrentIndex, &VendorId, &DeviceId, &SubVendorId, &SubDeviceId);
    return 0;
}

int NvGpuDevice::GetPciIds(int gpu, uint16_t* vendor, uint16_t* device, uint16_t* subVendor, uint16_t* subDevice)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvU32 internalId = 0, subSystemId = 0, revisionId = 0, externalId = 0;
    Record(NvAPI_GPU_GetPCIIdentifiers(handle, &internalId, &subSystemId, &revisionId, &externalId));
    if (LastStatus != NVAPI_OK)
        return 1;
    *vendor = static_cast<uint16_t>(internalId & 0xFFFF);
    *device = static_cast<uint16_t>(externalId & 0xFFFF);
    *subVendor = static_cast<uint16_t>(subSystemId & 0xFFFF);
    *subDevice = static_cast<uint16_t>(subSystemId >> 16);
    return 0;
}

int NvGpuDevice::GetMemorySizeMB(int gpu, uint32_t* sizeMb)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvU32 sizeKb = 0;
    *sizeMb = 0;
    Record(NvAPI_GPU_GetPhysicalFrameBufferSize(handle, &sizeKb));
    if (LastStatus != NVAPI_OK)
        return 1;
    // Half up, in 64 bits so that the largest KB values do not wrap.
    *sizeMb = static_cast<uint32_t>((static_cast<uint64_t>(sizeKb) + 512) / 1024);
    return 0;
}

int NvGpuDevice::MemoryName(int gpu, uint32_t interfaceId, const char16_t* const* names, uint32_t count,
                            std::u16string& text)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvU32 value = 0;
    NvStatus status = interfaceId == static_cast<uint32_t>(InterfaceId::NvPriv_GPU_GetMemoryType)
                          ? NvPriv_GPU_GetMemoryType(handle, &value)
                          : NvPriv_GPU_GetMemoryMaker(handle, &value);
    Record(status);
    if (status != NVAPI_OK)
        return 1;
    if (value < count)
        text = names[value];
    return 0;
}

int NvGpuDevice::GetMemoryTypeName(int gpu, std::u16string& text)
{
    return MemoryName(gpu, static_cast<uint32_t>(InterfaceId::NvPriv_GPU_GetMemoryType), kMemoryTypes,
                      CountOf(kMemoryTypes), text);
}

int NvGpuDevice::GetMemoryMakerName(int gpu, std::u16string& text)
{
    return MemoryName(gpu, static_cast<uint32_t>(InterfaceId::NvPriv_GPU_GetMemoryMaker), kMemoryMakers,
                      CountOf(kMemoryMakers), text);
}

int NvGpuDevice::I2cTransferOnce(int gpu, const I2cTransfer& transfer, bool write)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    // The record points at four register bytes; a larger count would send
    // bytes that are not ours.
    if (!handle || transfer.RegisterAddressSize > 4)
        return 1;
    NvU8 reg[4] = {
        static_cast<NvU8>(transfer.RegisterAddress), static_cast<NvU8>(transfer.RegisterAddress >> 8),
        static_cast<NvU8>(transfer.RegisterAddress >> 16), static_cast<NvU8>(transfer.RegisterAddress >> 24),
    };
    NvI2cInfoV3 info = {};
    info.version = kI2cInfoVer3;
    info.displayMask = 1;
    info.isDdcPort = 1;
    info.deviceAddress = static_cast<NvU8>(transfer.DeviceAddress);
    info.registerAddress = reg;
    info.registerAddressSize = transfer.RegisterAddressSize;
    info.data = transfer.Data;
    info.dataSize = transfer.DataSize;
    info.speed = kI2cSpeedDeprecated;
    info.speedCode = NVI2C_SPEED_100KHZ;
    info.portId = 1;
    info.portIdSet = 1;
    Record(write ? NvAPI_I2CWrite(handle, &info) : NvAPI_I2CRead(handle, &info));
    return LastStatus == NVAPI_OK ? 0 : 1;
}

int NvGpuDevice::I2cRead(int gpu, I2cTransfer transfer)
{
    return I2cTransferOnce(gpu, transfer, false);
}

int NvGpuDevice::I2cWrite(int gpu, I2cTransfer transfer)
{
    return I2cTransferOnce(gpu, transfer, true);
}
