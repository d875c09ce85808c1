// The fan settings the main window keeps per GPU.
#pragma once
#include <cstdint>

#include "gdi/FanCurvePoint.h"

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
