// One tuned quantity of a tuning panel (both programs' panels), the
// power/temperature link between two of them, and the reads both panels
// make of the current GPU. Window-free.
#pragma once
#include <cstdint>

#include "gpu/DriverRanges.h"
#include "gpu/PstateClockInfo.h"

class NvGpuDevice;

struct TuningRange {
    int Current;
    int Maximum;
    int Minimum;
    int Default;
};

namespace tuning {

// The value brought into [Minimum, Maximum] of the range.
inline int Clamp(int value, const TuningRange& range)
{
    if (value >= range.Maximum)
        return range.Maximum;
    if (value <= range.Minimum)
        return range.Minimum;
    return value;
}

namespace detail {

// One side of the link: from's minimum-default or default-maximum span onto
// to's; an empty span on either side keeps to.Current.
inline int Link(int value, const TuningRange& from, const TuningRange& to)
{
    if (value > from.Default) {
        if (from.Maximum == from.Default)
            return to.Current;
        double t = double(value - from.Default) / (from.Maximum - from.Default) * (to.Maximum - to.Default) +
                   to.Default + 0.5;
        int result = static_cast<int>(t);
        return result > to.Maximum ? to.Maximum : result;
    }
    if (from.Default == from.Minimum)
        return to.Current;
    double t = to.Default - double(from.Default - value) / (from.Default - from.Minimum) * (to.Default - to.Minimum);
    int result = static_cast<int>(t);
    return result < to.Minimum ? to.Minimum : result;
}

} // namespace detail

// The power/temperature link: the minimum, default and maximum points of
// one range map onto those of the other, linearly in between. A side of a
// range that is empty (a card whose default equals its minimum or maximum,
// or a failed read) leaves the linked value at its Current.
inline int TempFromPower(int power, const TuningRange& powerRange, const TuningRange& tempRange)
{
    return detail::Link(power, powerRange, tempRange);
}

inline int PowerFromTemp(int temp, const TuningRange& powerRange, const TuningRange& tempRange)
{
    return detail::Link(temp, tempRange, powerRange);
}

// A panel's range as the card reported it, for the rules of DriverRanges.
inline ReportedRange Reported(const TuningRange& range)
{
    return ReportedRange{range.Minimum, range.Maximum, range.Default, true};
}

// Microvolts or kHz in thousands, rounded to the nearest.
int RoundedThousandth(int32_t value);

// P-state 0's offsets (MHz) and over-voltage (mV) of the current GPU, as a
// panel on P-states 2.0 reads them: Current, Maximum, Minimum, Default 0;
// the over-voltage maximum in microvolts. Every range all zero (and no
// maximum) when the card gave none. True when the card carries an
// over-voltage, which unlocks the panel's voltage.
bool ReadPstateRanges(NvGpuDevice& device, TuningRange& core, TuningRange& mem, TuningRange& volt,
                      int& voltRawMax);

// The power limit (percent) and temperature target (degrees Celsius) of the
// current GPU: Current, Maximum, Minimum, Default; all zero when unread. A
// target whose status could not be read is the card's default.
TuningRange ReadPowerRange(NvGpuDevice& device);
TuningRange ReadTempRange(NvGpuDevice& device);
// The boost clock in MHz, 0 when unread.
int ReadBoostClock(NvGpuDevice& device);

// After a write, what the current GPU holds, read into the record that was
// sent: P-state 0's offsets and over-voltage (readPath 0) or the VF offsets
// and the boost (readPath 1), the power and thermal limits, the pixel
// clock. What a read cannot reach keeps what was sent: a failed read is no
// value of the card's, and the next Apply would send it.
void ReadBack(NvGpuDevice& device, int readPath, PstateClockInfo& values, uint8_t& boost);

} // namespace tuning
