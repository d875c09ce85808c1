// The record through which the device readers and setters exchange clocks,
// offsets, voltages, limits and loads. Callers zero it, readers fill it,
// setters take it by value. kHz, microvolts, degrees Celsius, 1/1000 percent.
#pragma once
#include <cstdint>

struct PstateClockInfo {
    int32_t CoreVoltage;             // microvolts

    int32_t GraphicsRangeMinVoltage; // microvolts
    int32_t GraphicsRangeMaxVoltage;
    int32_t MemoryRangeMinVoltage;
    int32_t MemoryRangeMaxVoltage;

    int32_t MemoryClock;             // kHz: current or the single frequency
    int32_t MemoryBaseClock;
    int32_t MemoryBoostClock;
    int32_t MemoryRangeMin;
    int32_t MemoryRangeMax;
    int32_t MemorySingleClock;

    int32_t ProcessorClock;
    int32_t ProcessorBaseClock;
    int32_t ProcessorBoostClock;
    int32_t ProcessorRangeMin;
    int32_t ProcessorRangeMax;

    int32_t GraphicsClock;
    int32_t GraphicsBaseClock;
    int32_t GraphicsBoostClock;
    int32_t GraphicsRangeMin;
    int32_t GraphicsRangeMax;

    int32_t BaseVoltageOffset;       // microvolts
    int32_t BaseVoltageOffsetMin;
    int32_t BaseVoltageOffsetMax;

    int32_t GraphicsOffset;          // kHz
    int32_t GraphicsOffsetMin;
    int32_t GraphicsOffsetMax;

    int32_t MemoryOffset;            // kHz
    int32_t MemoryOffsetMin;
    int32_t MemoryOffsetMax;

    int32_t TempTarget;              // degrees Celsius
    int32_t TempTargetMin;
    int32_t TempTargetMax;
    int32_t TempTargetDefault;

    int32_t OverVoltage;             // microvolts
    int32_t OverVoltageMin;
    int32_t OverVoltageMax;

    int32_t PixelClock;              // 10 kHz, first display

    int32_t GraphicsOffsetEditable;  // 0 or 1
    int32_t MemoryOffsetEditable;
    int32_t BaseVoltageEditable;

    int32_t PowerLimit;              // 1/1000 percent
    int32_t PowerLimitMin;
    int32_t PowerLimitMax;
    int32_t PowerLimitDefault;

    int32_t GpuLoad;                 // percent
    int32_t MemoryControllerLoad;

    int32_t VfOffsetMax0;            // clock domain entry 0: kHz, kHz, VF indexes
    int32_t VfOffsetMin0;
    int32_t VfFirstIndex0;
    int32_t VfLastIndex0;

    int32_t VfOffsetMax1;            // clock domain entry 1
    int32_t VfOffsetMin1;
    int32_t VfFirstIndex1;
    int32_t VfLastIndex1;
};
