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
