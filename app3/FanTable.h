// The step fan curve as the fan timer follows it: segments built from the
// ten points of a curve and the level of the segment the GPU is in.
#pragma once
#include <algorithm>
#include <cstdint>

#include "app3/FanSettings.h"

// Low temperature exclusive, high inclusive (degrees Celsius); level percent.
struct FanTableEntry {
    int32_t Low;
    int32_t High;
    int32_t Level;
};

// One segment per point: from the previous point's temperature (0 before the
// first) to this one's, at this point's level. Returns the count built.
inline int BuildFanTable(const FanCurvePoint* points, FanTableEntry* table)
{
    int previous = 0;
    for (int k = 0; k < kFanCurvePointCount; ++k) {
        table[k] = {previous * 10, points[k].Column * 10, 100 - points[k].Row * 10};
        previous = points[k].Column;
    }
    return kFanCurvePointCount;
}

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
    if (temperature > 100)
        return maximum;
    return std::min(std::max(table[segment - 1].Level, minimum), maximum);
}
