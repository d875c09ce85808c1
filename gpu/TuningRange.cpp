#include "gpu/TuningRange.h"

#include <cmath>

#include "gpu/NvGpuDevice.h"

namespace tuning {

int RoundedThousandth(int32_t value) { return static_cast<int>(std::lround(value / 1000.0)); }

bool ReadPstateRanges(NvGpuDevice& device, TuningRange& core, TuningRange& mem, TuningRange& volt, int& voltRawMax)
{
    core = mem = volt = TuningRange{0, 0, 0, 0};
    voltRawMax = 0;
    PstateClockInfo info = {};
    // The reader (which takes note of the current P-state first) reports
    // only through the status, and leaves it alone when the GPU index names
    // no handle.
    device.LastStatus = nv::NVAPI_ERROR;
    device.GetPstateClockInfo(0, &info, -1);
    if (device.LastStatus != nv::NVAPI_OK)
        return false;
    core = {info.GraphicsOffset / 1000, info.GraphicsOffsetMax / 1000, info.GraphicsOffsetMin / 1000, 0};
    mem = {info.MemoryOffset / 1000, info.MemoryOffsetMax / 1000, info.MemoryOffsetMin / 1000, 0};
    volt = {RoundedThousandth(info.OverVoltage), RoundedThousandth(info.OverVoltageMax), info.OverVoltageMin / 1000,
            0};
    voltRawMax = info.OverVoltageMax;
    return info.OverVoltage != 0;
}

TuningRange ReadPowerRange(NvGpuDevice& device)
{
    PstateClockInfo power = {};
    if (device.GetPowerLimits(&power, -1) != 0)
        return {0, 0, 0, 0};
    return {power.PowerLimit / 1000, power.PowerLimitMax / 1000, power.PowerLimitMin / 1000,
            power.PowerLimitDefault / 1000};
}

TuningRange ReadTempRange(NvGpuDevice& device)
{
    PstateClockInfo thermal = {};
    // Limits read without the target (its status read failed) leave it
    // untouched: the card's default stands in, never a 0 that Apply sends.
    thermal.TempTarget = INT32_MIN;
    if (device.GetThermalLimits(&thermal, -1) != 0)
        return {0, 0, 0, 0};
    return {thermal.TempTarget == INT32_MIN ? thermal.TempTargetDefault : thermal.TempTarget, thermal.TempTargetMax,
            thermal.TempTargetMin, thermal.TempTargetDefault};
}

int ReadBoostClock(NvGpuDevice& device)
{
    PstateClockInfo clocks = {};
    return device.GetBaseBoostClocks(-1, &clocks) != 0 ? 0 : RoundedThousandth(clocks.GraphicsBoostClock);
}

void ReadBack(NvGpuDevice& device, int readPath, PstateClockInfo& values, uint8_t& boost)
{
    if (readPath == 0) {
        device.GetPstateClockInfo(0, &values, -1);
    } else {
        device.GetVfClockOffsets(&values);
        device.GetVoltageBoost(&boost);
    }
    device.GetPowerLimits(&values, -1);
    device.GetThermalLimits(&values, -1);
    device.GetPixelClock(&values);
}

} // namespace tuning
