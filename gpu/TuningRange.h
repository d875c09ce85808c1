// One tuned quantity of a tuning panel (both programs' panels) and the
// power/temperature link between two of them. Window-free.
#pragma once
#include "gpu/DriverRanges.h"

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

} // namespace tuning
