// The one object through which the user interface reaches the graphics card:
// it starts NVAPI, keeps the GPU and display handles and the PCI identity of
// the GPU that was current at start, remembers the last status and wraps the
// NVAPI operations behind methods that take a GPU index (-1: the current GPU).
#pragma once
#include <cstdint>
#include <string>

#include "gpu/PstateClockInfo.h"
#include "nvapi/NvApiTypes.h"

// One I2C transfer: 8-bit device address (7-bit address << 1), up to four
// register-address bytes sent low byte first, and the caller's data buffer.
struct I2cTransfer {
    uint32_t DeviceAddress;
    uint32_t RegisterAddress;
    uint32_t RegisterAddressSize; // 0 for none, at most 4
    uint8_t* Data;
    uint32_t DataSize;
};

// Writes "NVAPI ERROR: <function>: <status text>" to standard error.
void PrintNvapiError(nv::NvStatus status, const char* functionName);

class NvGpuDevice {
public:
    static constexpr int kMaxGpus = nv::kMaxPhysicalGpus;
    static constexpr int kMaxDisplays = nv::kMaxDisplayHandles;
    static constexpr int kCurrentPstate = 16;

    NvGpuDevice();

    // 0 success, 1 NVAPI does not start, 2 the GPUs cannot be enumerated.
    int Initialize();

    // Each returns 0 on success, 1 on failure.
    int GetPciIds(int gpu, uint16_t* vendor, uint16_t* device, uint16_t* subVendor, uint16_t* subDevice);
    int GetMemorySizeMB(int gpu, uint32_t* sizeMb);
    int GetMemoryTypeName(int gpu, std::u16string& text);
    int GetMemoryMakerName(int gpu, std::u16string& text);
    int I2cRead(int gpu, I2cTransfer transfer);
    int I2cWrite(int gpu, I2cTransfer transfer);

    // Members in their fixed order; the user interface reads several directly.
    nv::NvStatus LastStatus;
    char StatusText[nv::kShortStringSize];
    int CurrentIndex;
    int GpuCount;
    int DisplayCount;
    nv::NvDisplayHandle DisplayHandles[kMaxDisplays];
    nv::NvPhysicalGpuHandle GpuHandles[kMaxGpus];
    uint16_t VendorId;
    uint16_t DeviceId;
    uint16_t SubVendorId;
    uint16_t SubDeviceId;
    alignas(4) uint8_t CoolerSettings[1368];
    alignas(4) uint8_t FanCoolersInfo[1580];
    alignas(4) uint8_t FanCoolersStatus[1704];
    PstateClockInfo ClockInfo;
    int LastTemperature;
    int FanLevel;
    int PstateToRead;

private:
    // The handle for a GPU index, or nullptr when the index names no GPU.
    nv::NvPhysicalGpuHandle Handle(int gpu) const;
    void Record(nv::NvStatus status);
    void RecordWithText(nv::NvStatus status);
    int MemoryName(int gpu, uint32_t interfaceId, const char16_t* const* names, uint32_t count, std::u16string& text);
    int I2cTransferOnce(int gpu, const I2cTransfer& transfer, bool write);
};
