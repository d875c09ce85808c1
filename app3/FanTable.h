// Edition 3's step fan table: one segment for each of a curve's ten
// points, whatever their valid flags.
#pragma once
#include "app3/FanSettings.h"
#include "gpu/FanTable.h"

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
