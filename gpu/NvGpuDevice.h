// The one object through which the user interface reaches the graphics card:
// it starts NVAPI, keeps the GPU and display handles and the PCI identity of
// the GPU that was current at start, remembers the last status and wraps the
// NVAPI operations behind methods that take a GPU index (-1: the current GPU).
#pragma once
#include <cstdint>
#include <string>

#include "gpu/PstateClockInfo.h"
#include "nvapi/NvApiRecords.h"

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

    // Clocks, P-states 2.0, VF points and voltage. Unless said otherwise:
    // 0 success, 1 failure; readers leave what they did not reach untouched.

    // Copies the entries of P-state pstate (16: the current one) from the
    // P-states 2.0 record (versions 3, 2, 1). Always 0: a failed read shows
    // as untouched fields and in LastStatus.
    int GetPstateClockInfo(int pstate, PstateClockInfo* info, int gpu);
    // P0's graphics and memory clock offsets and core base-voltage offset.
    int SetClockOffsets(int gpu, PstateClockInfo info);
    // The over-voltage offset; only a record that carries it counts.
    int SetOverVoltage(int gpu, PstateClockInfo info);
    int GetCurrentClocks(int gpu, PstateClockInfo* info);
    // 1 only when the boost clocks cannot be read.
    int GetBaseBoostClocks(int gpu, PstateClockInfo* info);
    int GetCoreVoltage(int gpu, PstateClockInfo* info);
    int GetCoreVoltageRails(int gpu, PstateClockInfo* info);
    // Current GPU. The offset ranges and VF indexes of clock domains 0 and 1.
    void GetVfClockRanges(PstateClockInfo* info);
    // Current GPU. The graphics and memory offsets of the VF points; 1 with
    // info untouched when any of the three reads fails.
    int GetVfClockOffsets(PstateClockInfo* info);
    // Current GPU. 1 success, 0 failure; point 0 to 254.
    int SetVfPointOffset(int point, int offsetKhz);
    // Current GPU; percent untouched on failure.
    void GetVoltageBoost(uint8_t* percent);
    int SetVoltageBoost(int gpu, uint8_t percent);

    // Thermal, coolers, fans, power and thermal policies, displays.

    int GetTemperature(int* temperature, int gpu);
    // record holds at least sizeof CoolerSettings (1368 bytes).
    int GetCoolerSettings(uint8_t* record, int gpu);
    // Current GPU: cooler 0's level, 0 on failure.
    int GetFanLevel();
    // policy nv::kCoolerPolicyManual or nv::kCoolerPolicyAuto.
    int SetCoolerLevel(int policy, int level, int gpu);
    // 1 success, 0 failure. level 0 hands the fan back to automatic control.
    int SetFanCoolersLevel(int gpu, int level, int cooler);
    int RestoreFanCoolers(int gpu);
    // Current GPU; 1 success, 0 failure.
    int SetFanFlag(int fan, int flag);
    int GetPowerLimits(PstateClockInfo* info, int gpu);
    int SetPowerLimit(int gpu, PstateClockInfo info);
    int GetThermalLimits(PstateClockInfo* info, int gpu);
    int SetThermalLimit(int gpu, PstateClockInfo info);
    int SetThermalPriority(int gpu, int flag);
    int GetUtilization(int gpu, PstateClockInfo* info);
    // Display ids of every GPU's connected displays (ids holds kMaxDisplays).
    // 0, -1 when a display query fails, or the enumeration's NVAPI status.
    int GetConnectedDisplays(uint32_t* ids, int* count);
    // The first display's pixel clock: 0, -1 without a display, or a status.
    int GetPixelClock(PstateClockInfo* info);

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
    bool ReadVfTables(nv::NvClkDomainsInfo& domains, nv::NvVfPointsInfo& points);
    int ReadThermalPolicies(nv::NvPhysicalGpuHandle handle, nv::NvThermalPoliciesInfo& info);
};
