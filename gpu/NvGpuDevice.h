// The one object through which the user interface reaches the graphics card:
// it starts NVAPI, keeps the GPU and display handles and the PCI identity of
// the GPU that was current at start, remembers the last status and wraps the
// NVAPI operations behind methods that take a GPU index (-1: the current GPU).
#pragma once
#include <cstdint>
#include <string>

#include "gpu/DisplayConfig.h"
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
    // The program a device serves: edition 2 sends the earlier record
    // versions of the policies and the VF-point control.
    static constexpr int kEdition3 = 3;
    static constexpr int kEdition2 = 2;
    // The one I2C device of edition 2 (its lighting controller).
    static constexpr uint8_t kEdition2I2cDevice = 0x90;

    explicit NvGpuDevice(int edition = kEdition3);

    // 0 success, 1 NVAPI does not start, 2 the GPUs cannot be enumerated.
    int Initialize();

    // Each returns 0 on success, 1 on failure.
    int GetPciIds(int gpu, uint16_t* vendor, uint16_t* device, uint16_t* subVendor, uint16_t* subDevice);
    int GetMemorySizeMB(int gpu, uint32_t* sizeMb);
    int GetMemoryTypeName(int gpu, std::u16string& text);
    int GetMemoryMakerName(int gpu, std::u16string& text);
    int I2cRead(int gpu, I2cTransfer transfer);
    int I2cWrite(int gpu, I2cTransfer transfer);
    // Edition 2's transfers: device 0x90 on port 1, reads from register 0;
    // the I2C record is tried as version 3, then 2, then 1. 0 at the first
    // success, 1 when all three fail.
    int I2cRead(int gpu, uint8_t* data, uint32_t size);
    int I2cWrite(int gpu, uint8_t reg, const uint8_t* data, uint32_t size);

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
    // Current GPU. The graphics offset on every VF point of clock-domain
    // entry 0, the memory offset on every point of entry 1; nothing when
    // the ranges cannot be read.
    void SetVfRangeOffsets(PstateClockInfo info);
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
    int SetPowerLimit(PstateClockInfo info) { return SetPowerLimit(-1, info); }
    int GetThermalLimits(PstateClockInfo* info, int gpu);
    int SetThermalLimit(int gpu, PstateClockInfo info);
    int SetThermalLimit(PstateClockInfo info) { return SetThermalLimit(-1, info); }
    int SetThermalPriority(int gpu, int flag);
    int SetThermalPriority(int flag) { return SetThermalPriority(-1, flag); }
    int GetUtilization(int gpu, PstateClockInfo* info);
    // Display ids of every GPU's connected displays (ids holds kMaxDisplays).
    // 0, -1 when a display query fails, or the enumeration's NVAPI status.
    int GetConnectedDisplays(uint32_t* ids, int* count);
    // The first display's pixel clock: 0, -1 without a display, or a status.
    int GetPixelClock(PstateClockInfo* info);
    // The display configuration of all displays into config, which owns
    // the records: 0 or the NVAPI status (NVAPI_OUT_OF_MEMORY when they
    // cannot be allocated).
    int ReadDisplayConfig(DisplayConfig& config);
    // Gives the first connected display info's pixel clock (10 kHz) as a
    // custom display, keeps it, and sets the refresh rate that clock makes
    // with the display's totals. 0, -1 without a display or display path,
    // NVAPI_INVALID_ARGUMENT for a clock of 0 or less or one the totals
    // turn into no usable refresh rate (nothing is touched then), or the
    // status of the call that failed.
    int SetRefreshRate(PstateClockInfo info);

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
    int Edition;

private:
    // The handle for a GPU index, or nullptr when the index names no GPU.
    nv::NvPhysicalGpuHandle Handle(int gpu) const;
    void Record(nv::NvStatus status);
    void RecordWithText(nv::NvStatus status);
    int MemoryName(int gpu, uint32_t interfaceId, const char16_t* const* names, uint32_t count, std::u16string& text);
    int I2cTransferOnce(int gpu, const I2cTransfer& transfer, bool write);
    int I2cTransferFallback(int gpu, uint8_t reg, uint8_t* data, uint32_t size, bool write);
    nv::NvU32 VfControlVersion() const;
    bool ReadVfTables(nv::NvClkDomainsInfo& domains, nv::NvVfPointsInfo& points);
};
