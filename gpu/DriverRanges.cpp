/*
 * Reads the ranges a card reports for its tuned quantities and fits values into them.
 * ReadCardRanges marks the ranges it could fill as known; the other functions hold values to them,
 * in panel units or converted to the driver's finer ones. A failed read leaves its range unknown
 * and does not stop the others.
 */
#include "gpu/DriverRanges.h"

#include "gpu/NvGpuDevice.h"
#include "gpu/TuningRange.h"

using tuning::RoundedThousandth;

CardRanges ReadCardRanges(NvGpuDevice& device, int readPath, int gpu)
{
    CardRanges ranges;
    if (readPath == 0) {
        PstateClockInfo info = {};
        // The reader reports only through the status, and leaves it alone
        // when the GPU index names no handle.
        device.LastStatus = nv::NVAPI_ERROR;
        device.GetPstateClockInfo(0, &info, gpu);
        if (device.LastStatus == nv::NVAPI_OK) {
            ranges.Core = {info.GraphicsOffsetMin / 1000, info.GraphicsOffsetMax / 1000, 0, true};
            ranges.Mem = {info.MemoryOffsetMin / 1000, info.MemoryOffsetMax / 1000, 0, true};
            ranges.Volt = {info.OverVoltageMin / 1000, RoundedThousandth(info.OverVoltageMax), 0, true};
            // Kept undivided, because OverVoltageMicrovolts compares in microvolts.
            ranges.VoltRawMax = info.OverVoltageMax;
        }
    } else {
        ranges.Volt = {0, kMaxVoltageBoost, 0, true};
    }
    PstateClockInfo power = {};
    if (device.GetPowerLimits(&power, gpu) == 0)
        ranges.Power = {power.PowerLimitMin / 1000, power.PowerLimitMax / 1000, power.PowerLimitDefault / 1000, true};
    PstateClockInfo thermal = {};
    if (device.GetThermalLimits(&thermal, gpu) == 0)
        ranges.Temp = {thermal.TempTargetMin, thermal.TempTargetMax, thermal.TempTargetDefault, true};
    return ranges;
}

TunedValues WithinRanges(TunedValues v, const CardRanges& r)
{
    auto within = [](int32_t& value, const ReportedRange& range) {
        if (range.Known)
            value = WithinInt32(WithinRange(value, range.Minimum, range.Maximum));
    };
    // Stricter than within: a known range of 0 to 0 would turn a power of 90 into 0, but here it
    // stays 90.
    auto limit = [&](int32_t& value, const ReportedRange& range) {
        if (IsReportedRange(range.Minimum, range.Maximum))
            within(value, range);
    };
    within(v.Core, r.Core);
    within(v.Mem, r.Mem);
    limit(v.Temp, r.Temp);
    limit(v.Power, r.Power);
    within(v.Volt, r.Volt);
    return v;
}

int32_t DoubledOffsetKhz(int64_t mhz, const ReportedRange& core)
{
    // Doubles in 64 bits, so the product cannot overflow before it is limited: 150 MHz becomes
    // 300000 kHz.
    const int32_t khz = Thousandfold(WithinInt32(mhz) * int64_t(2));
    if (!core.Known)
        return khz;
    // Applied after the doubling: with a maximum of 200 MHz, 300000 kHz come down to 200000.
    return WithinInt32(WithinRange(khz, int64_t(core.Minimum) * 1000, int64_t(core.Maximum) * 1000));
}

int32_t OverVoltageMicrovolts(int64_t millivolts, const CardRanges& ranges)
{
    const int32_t microvolts = Thousandfold(millivolts);
    // With a reported maximum of 25000, 50 millivolts come to 50000 and are cut to 25000.
    return microvolts > ranges.VoltRawMax ? ranges.VoltRawMax : microvolts;
}
