// One point of a fan curve, as the curve editor and the fan control keep it.
#pragma once
#include <cstdint>

// In a step curve row r means 100 - 10 r percent and column c means 10 c
// degrees Celsius; in a point curve both are pixels of the curve editor
// (row y, 0 at the top; column x). Valid 1: the point takes part.
struct FanCurvePoint {
    int32_t Row;
    int32_t Column;
    int32_t Valid;
};

constexpr int kFanCurvePointCount = 10;
