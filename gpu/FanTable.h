// The step fan curve as both main windows' fan timers follow it: segments
// of a curve, the first segment a temperature falls in, and the level to
// send for it.
#pragma once
#include <cstdint>

#include "gpu/DriverRanges.h"

// Low temperature exclusive, high inclusive (degrees Celsius); level percent.
struct FanTableEntry {
    int32_t Low;
    int32_t High;
    int32_t Level;
};

// The 1-based number of the first segment holding temperature, 0 for none.
inline int FindFanSegment(const FanTableEntry* table, int count, int temperature)
{
    for (int k = 0; k < count; ++k)
        if (table[k].Low < temperature && temperature <= table[k].High)
            return k + 1;
    return 0;
}

// The level to set for a segment (0: none matched yet, nothing to set: -1):
// the segment's level kept within the card's limits, the maximum above 100
// degrees.
inline int StepCurveLevel(const FanTableEntry* table, int segment, int temperature, int minimum, int maximum)
{
    if (segment <= 0)
        return -1;
    return CoolerLevelWithin(temperature > 100 ? maximum : table[segment - 1].Level, minimum, maximum);
}
