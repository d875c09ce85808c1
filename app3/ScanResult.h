// The clock scanner's result file "Data.txt" and what of it reaches the
// card: window-free, so that it can be checked on its own.
//   line 1        must contain "Success"
//   value line n  (file line n + 2, n = 0..131) "name:offset", the offset of
//                 VF point n in kHz
//   value line 132 "core:memory", the offsets in MHz
// Fields are split at ':' with empty fields skipped; a number that is not
// one, or does not fit 32 bits, counts as 0; further lines are ignored.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gpu/PstateClockInfo.h"

constexpr int kScanPoints = 132;

struct ScanResult {
    int32_t Values[kScanPoints] = {}; // kHz per VF point
    int32_t CoreOffset = 0;           // MHz, from value line 132
    int32_t MemoryOffset = 0;
};

// The leading decimal integer of text (blanks before it allowed, anything
// after it ignored); 0 when there is none or it does not fit 32 bits.
int32_t ScanNumber(const std::string& text);

// Stores value line n (0..132) into result; other n are ignored.
void ParseScanLine(const std::string& line, int n, ScanResult& result);

// Reads the file into a cleared result. False when it cannot be opened, is
// empty or its first line lacks "Success". Lines of any length count as
// one line each.
bool ReadScanFile(const std::u16string& path, ScanResult& result);

// The first scanner's result in MHz: the highest of points 127 down to 1
// whose offset is above 0, else point 0; kHz / 1000 toward zero.
int32_t HighestScannedOffset(const ScanResult& result);

struct VfPointWrite {
    int Point;
    int32_t OffsetKhz;
};

// The writes of points 0..lastPoint: only points inside the VF span of clock
// domain entry 0 or 1 (entry 0 first), each offset clamped into that entry's
// offset range. ranges as NvGpuDevice::GetVfClockRanges fills it.
std::vector<VfPointWrite> PlanVfWrites(const ScanResult& result, int lastPoint, const PstateClockInfo& ranges);
