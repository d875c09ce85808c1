// The one set of rules that brings a value into the ranges a card reports on
// its way to the driver, whatever road it comes by: a slider, a profile, the
// start section, the key file or the network. Callers keep no limits of
// their own; they ask here.
#pragma once
#include <cstdint>

class NvGpuDevice;

// value within [minimum, maximum]; a range whose maximum lies below its
// minimum (one that was never read) gives its minimum.
constexpr int64_t WithinRange(int64_t value, int64_t minimum, int64_t maximum)
{
    return value > maximum ? (maximum < minimum ? minimum : maximum) : value < minimum ? minimum : value;
}

// Power and thermal limits have no harmless stand-in: without a range the
// card reported, nothing is sent.
constexpr bool IsReportedRange(int64_t minimum, int64_t maximum) { return maximum > 0 && minimum <= maximum; }

constexpr int32_t WithinInt32(int64_t value)
{
    return static_cast<int32_t>(WithinRange(value, INT32_MIN, INT32_MAX));
}

// value x 1000 (MHz to kHz, millivolts to microvolts, percent to thousandths
// of a percent), held within int32.
constexpr int32_t Thousandfold(int64_t value)
{
    // Beyond this either way the product leaves int32 anyway.
    return WithinInt32(WithinRange(value, INT32_MIN / 1000 - 1, INT32_MAX / 1000 + 1) * 1000);
}

// Fans: a level in percent (0 hands a fan back to the driver), a mode (0
// automatic, 1 manual, 2 curve; any other is automatic), a step-curve point
// (row r: 100 - 10 r percent, column c: 10 c degrees) and a point-curve
// point in the curve editor's pixels.
constexpr int kMaxFanLevel = 100;
constexpr int kMaxCurveRow = 10;
constexpr int kMaxCurveColumn = 10;
constexpr int kCurvePixelWidth = 212;
constexpr int kCurvePixelHeight = 214;
// The VF-point path's voltage boost, a percent of 0 to 100 sent as a byte.
constexpr int kMaxVoltageBoost = 100;
constexpr uint8_t BoostPercentWithin(int64_t percent)
{
    return static_cast<uint8_t>(WithinRange(percent, 0, kMaxVoltageBoost));
}
constexpr int FanLevelWithin(int64_t percent) { return WithinInt32(WithinRange(percent, 0, kMaxFanLevel)); }
// A cooler level within the limits the card reports for the cooler, and
// within 0..100 whatever those are.
constexpr int CoolerLevelWithin(int64_t percent, int64_t minimum, int64_t maximum)
{
    return FanLevelWithin(WithinRange(percent, minimum, maximum));
}
constexpr int FanModeWithin(int64_t mode) { return mode >= 0 && mode <= 2 ? static_cast<int>(mode) : 0; }
constexpr int CurveRowWithin(int64_t row) { return WithinInt32(WithinRange(row, 0, kMaxCurveRow)); }
constexpr int CurveColumnWithin(int64_t column) { return WithinInt32(WithinRange(column, 0, kMaxCurveColumn)); }
constexpr int CurvePixelXWithin(int64_t x) { return WithinInt32(WithinRange(x, 0, kCurvePixelWidth)); }
constexpr int CurvePixelYWithin(int64_t y) { return WithinInt32(WithinRange(y, 0, kCurvePixelHeight)); }

// One tuned quantity as a card reports it, in the units of the tuning panel
// and the configuration file. Known is false for a range nothing could read.
struct ReportedRange {
    int32_t Minimum = 0;
    int32_t Maximum = 0;
    int32_t Default = 0;
    bool Known = false;
};

struct CardRanges {
    ReportedRange Core, Mem; // clock offsets, MHz
    ReportedRange Volt;      // millivolts (P-states 2.0) or boost percent (VF points)
    ReportedRange Power;     // percent
    ReportedRange Temp;      // degrees Celsius
    int32_t VoltRawMax = 0;  // microvolts, P-states 2.0
};

// What GPU gpu (the device's numbering) reports: on readPath 0 its P-states
// 2.0 offset and over-voltage ranges, on readPath 1 the boost's 0 to 100
// percent (its VF-point offset ranges the device reads for the current GPU
// only, so they stay unknown here); the power and thermal ranges on both.
CardRanges ReadCardRanges(NvGpuDevice& device, int readPath, int gpu);

// The six tuned values in the order of a profile's keys "CoreOffset",
// "MemOffset", "TempTarget", "Power", "OverVolt", "DisplayClock".
struct TunedValues {
    int32_t Core, Mem, Temp, Power, Volt, Display;
};

// Each value within its range. A value whose range is unknown, and a limit
// without a reported range (it is not sent), stay as they are; so does the
// display value, which has no range of the card's.
TunedValues WithinRanges(TunedValues values, const CardRanges& ranges);

// The VF-point path sends the core offset doubled (MHz x 2000 kHz): the
// kHz stay within the graphics domain's range (core, in MHz) all the same.
int32_t DoubledOffsetKhz(int64_t mhz, const ReportedRange& core);

// The P-states 2.0 over-voltage of millivolts in microvolts, no more than
// the maximum the card reported (none when it reported none).
int32_t OverVoltageMicrovolts(int64_t millivolts, const CardRanges& ranges);
