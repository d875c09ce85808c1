// The identity of one GPU as the information pages of both programs show
// it, read through the device each time it is asked for.
#pragma once
#include <string>

#include "gpu/NvGpuDevice.h"

struct GpuInfoTexts {
    std::u16string Name;
    std::u16string Driver;     // "ForceWare 516.59"
    std::u16string Vbios;      // upper case
    std::u16string Cores;
    std::u16string Memory;     // "8192 MB GDDR5X  Micron"
    std::u16string BusWidth;   // "256 Bit"
    std::u16string BaseClock;  // MHz
    std::u16string BoostClock; // MHz
    std::u16string VendorId;   // "10DE"
    std::u16string DeviceId;
    std::u16string SubVendorId;
    std::u16string SubDeviceId;
};

// GPU gpu of the device's numbering (-1: the current one). A read that
// fails leaves its text empty, except that the driver text is always
// written and the memory text then keeps only the type and maker names.
// The reads leave their statuses in the device's LastStatus, one after the
// other.
GpuInfoTexts ReadGpuInfo(NvGpuDevice& device, int gpu);

// What both main windows keep of the current GPU at start-up: the current
// P-state's graphics and memory clock offsets (kHz), the default power
// limit (percent) and the default temperature target (degrees Celsius);
// each 0 when it cannot be read.
struct StartupLimits {
    int CoreOffset = 0;
    int MemOffset = 0;
    int PowerDefault = 0;
    int TempDefault = 0;
};
StartupLimits ReadStartupLimits(NvGpuDevice& device);

// Cooler 0's default level limits and current level (percent) of the
// current GPU; 0..100 and 0 when its cooler settings cannot be read. The
// device's CoolerSettings hold the record read.
struct CoolerLimits {
    int Min = 0;
    int Max = 100;
    int Level = 0;
};
CoolerLimits ReadCoolerLimits(NvGpuDevice& device);

// The GPU load and the memory-controller load (percent) of the current GPU,
// both 0 when they cannot be read.
struct GpuLoads {
    int Gpu = 0;
    int Memory = 0;
};
GpuLoads ReadGpuLoads(NvGpuDevice& device);
// The current GPU's fan in percent from cooler 0's tachometer against its
// maximum, read from a version-4 cooler record: 0 when the record cannot be
// read or is of another version, when there is no tachometer or no
// maximum, and for a reading below 300 (a stopped fan).
int TachometerPercent(NvGpuDevice& device);

// GPU gpu's coolers back under the driver's automatic control, at cooler
// 0's present level; nothing is sent when its cooler settings cannot be
// read. The device's CoolerSettings hold the record read.
void ReturnCoolersToDriver(NvGpuDevice& device, int gpu);
