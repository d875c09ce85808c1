// The program-wide table of GPU state records that the remote-control
// service reads and changes: filled once at start-up, then refreshed by the
// polling thread (fast values every 500 ms, slow ones every 2000 ms). Every
// read or change of a record from another thread holds GpuStateLock.
#pragma once
#include <atomic>
#include <cstdint>

#include "framework/Sync.h"
#include "nvapi/NvApiRecords.h"

struct GpuState;

// The operations chosen for a card; each returns the NVAPI status.
using GpuStateReader = nv::NvStatus (*)(GpuState& state);
using GpuClockSetter = nv::NvStatus (*)(GpuState& state, int32_t graphicsKhz, int32_t memoryKhz);
using GpuVoltageSetter = nv::NvStatus (*)(GpuState& state, int32_t voltage);

struct GpuState {
    uint32_t Index;
    nv::NvPhysicalGpuHandle Handle;
    uint32_t DisplayCount;
    nv::NvDisplayHandle Displays[4];
    char FullName[nv::kShortStringSize];
    uint32_t DriverVersion;
    char DriverBranch[nv::kShortStringSize];
    char VbiosText[nv::kShortStringSize];
    uint32_t CoreCount;
    uint32_t FrameBufferKb;
    uint32_t MemoryType;
    uint32_t MemoryMaker;
    uint32_t BusWidth;
    uint32_t FrameBufferLocation;
    uint32_t InternalDeviceId;
    uint32_t SubsystemId;
    uint32_t RevisionId;
    uint32_t ExternalDeviceId;
    uint32_t FanPathFlag; // 1: the per-fan coolers setters, 0: the cooler levels
    GpuStateReader ReadClockOffsets;
    GpuClockSetter SetClockOffsets;
    GpuStateReader ReadVoltage;
    GpuVoltageSetter SetVoltage;
    uint32_t PstatesVersion;
    uint8_t VfFlag;
    uint32_t GraphicsClock, MemoryClock; // kHz, current
    uint32_t GraphicsBaseClock, MemoryBaseClock, GraphicsBoostClock, MemoryBoostClock;
    int32_t GraphicsOffsetMax, GraphicsOffsetMin, GraphicsOffsetDefault, GraphicsOffset;
    // Percent on the volt-rails path, microvolts on the P-states path.
    int32_t VoltageMax, VoltageMin, VoltageDefault, Voltage;
    int32_t MemoryOffsetMax, MemoryOffsetMin, MemoryOffsetDefault, MemoryOffset;
    uint32_t PowerMax, PowerMin, PowerDefault, PowerLimit; // 1/1000 percent
    int32_t ThermalMax, ThermalMin, ThermalDefault, ThermalLimit; // degrees Celsius
    uint32_t PixelClock; // 10 kHz, first display path
    uint32_t FanPolicy, FanPercent;
    uint32_t CoreVoltage; // microvolts
    int32_t Temperature;
    uint32_t GpuLoad, MemoryLoad;
    uint32_t TopGraphicsClock, TopMemoryClock;
};

constexpr int kMaxGpuStates = 4;

extern GpuState g_GpuStates[kMaxGpuStates];
extern int g_GpuStateCount;
extern std::atomic<int> g_GpuPollRunning;
extern HANDLE g_GpuPollThread;
extern int g_UseVoltRailsStatus;
extern CCriticalSection GpuStateLock;

// 0 success, 1 failure (the table stays empty).
int InitGpuStates();
void FillGpuStaticInfo(GpuState& state);
void PollGpuSlow(GpuState& state);
void PollGpuFast(GpuState& state);
DWORD WINAPI GpuPollThread(void* unused);
// Sets g_GpuPollRunning and starts GpuPollThread unless it already runs.
void StartGpuPollThread();
void SelectVoltageReadApi(uint32_t externalDeviceId);

nv::NvStatus ReadClockOffsetsVf(GpuState& state);
nv::NvStatus SetClockOffsetsVf(GpuState& state, int32_t graphicsKhz, int32_t memoryKhz);
nv::NvStatus ReadClockOffsetsPstates(GpuState& state);
nv::NvStatus SetClockOffsetsPstates(GpuState& state, int32_t graphicsKhz, int32_t memoryKhz);
nv::NvStatus ReadVoltageBoostRails(GpuState& state);
nv::NvStatus SetVoltageBoostRails(GpuState& state, int32_t percent);
nv::NvStatus ReadOverVoltagePstates(GpuState& state);
nv::NvStatus SetOverVoltagePstates(GpuState& state, int32_t microvolts);
nv::NvStatus ReadMaxClocksPstates(GpuState& state);
nv::NvStatus ReadDisplayPixelClock(GpuState& state);

// The setters change the record only on success. Values come from the
// network: each is first kept within the range the record holds for it
// (offsets, voltage, power, thermal limit; fan levels at most 100 percent);
// power and thermal limits are not sent without a range, nor a pixel clock
// of 0 or less (as a signed value) or one whose refresh rate does not fit.
nv::NvStatus SetGpuCoolerLevel(GpuState& state, uint32_t policy, uint32_t level);
nv::NvStatus RestoreGpuFanCoolers(GpuState& state);
// fan: the per-fan cooler id, 1 or 2.
nv::NvStatus SetGpuFanCoolersLevel(GpuState& state, uint32_t level, uint32_t fan = 1);
nv::NvStatus SetGpuPowerLimit(GpuState& state, uint32_t value);
nv::NvStatus SetGpuThermalLimit(GpuState& state, int32_t degrees);
nv::NvStatus SetGpuPixelClock(GpuState& state, uint32_t pixelClock);

// The record that holds the GPU of this handle, -1 for none.
int GpuStateIndexOf(nv::NvPhysicalGpuHandle handle);

const char* MemoryTypeName(uint32_t value);
const char* MemoryMakerName(uint32_t value);
