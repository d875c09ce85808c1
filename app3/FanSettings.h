// The fan settings the main window keeps per GPU.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "gdi/FanCurvePoint.h"
#include "gpu/DriverRanges.h"

constexpr int kPointCurveValueCount = 18;
constexpr int kFanSettingsGpus = 64;

// Fan modes: 0 automatic, 1 manual, 2 curve.
struct GpuFanSettings {
    int32_t Fan1Mode;
    int32_t Fan1Speed; // percent
    int32_t Fan2Mode;
    int32_t Fan2Speed;
    FanCurvePoint Fan1Points[kFanCurvePointCount];
    FanCurvePoint Fan2Points[kFanCurvePointCount];
    // Nine per fan, fan 1 first: x1, y1, unused, x2, y2, unused, x3, y3, unused.
    int32_t PointCurveValues[kPointCurveValueCount];
};

// The modes, levels and curve points within their ranges, as a profile, a
// start section or the network may not hold them.
inline void BringIntoRanges(GpuFanSettings& fans)
{
    fans.Fan1Mode = FanModeWithin(fans.Fan1Mode);
    fans.Fan1Speed = FanLevelWithin(fans.Fan1Speed);
    fans.Fan2Mode = FanModeWithin(fans.Fan2Mode);
    fans.Fan2Speed = FanLevelWithin(fans.Fan2Speed);
    for (FanCurvePoint* points : {fans.Fan1Points, fans.Fan2Points})
        for (int k = 0; k < kFanCurvePointCount; ++k) {
            points[k].Row = CurveRowWithin(points[k].Row);
            points[k].Column = CurveColumnWithin(points[k].Column);
        }
    // Three words a point: x, y and one unused.
    for (int i = 0; i < kPointCurveValueCount; i += 3) {
        fans.PointCurveValues[i] = CurvePixelXWithin(fans.PointCurveValues[i]);
        fans.PointCurveValues[i + 1] = CurvePixelYWithin(fans.PointCurveValues[i + 1]);
    }
}
