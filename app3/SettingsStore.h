// What the main window loads from and first writes to the configuration
// file at start-up: the program options of section "Brenvalto" and the fan
// keys of the per-GPU sections. Window-free; the window adds the device
// reads and the start with Windows.
#pragma once
#include <string>

#include "app3/FanSettings.h"
#include "gpu/ProfileFile.h"

constexpr const char16_t* kProgramSection = u"Brenvalto";

// The options of section "Brenvalto", with the main window's starting values.
struct ProgramOptions {
    int Initialized = 0;
    int AutoOverClock = 0;
    int StartupMinimize = 0;
    int Synchronize = 0;
    int Transparence = 0;
    int TransPercent = 9;
    int Top = 0;
    int AudioMsg = 0;
};

// The five sections of a GPU, in the order the first run writes them.
enum class GpuSectionKind { Default, StartOc, Profile1, Profile2, Profile3 };
constexpr GpuSectionKind kGpuSectionKinds[] = {GpuSectionKind::Default, GpuSectionKind::StartOc,
                                               GpuSectionKind::Profile1, GpuSectionKind::Profile2,
                                               GpuSectionKind::Profile3};

// "GPU_<gpu>_Default", "GPU_<gpu>_Start_OC", "GPU_<gpu>_Profile1" to 3.
std::u16string GpuSectionName(int gpu, GpuSectionKind kind);

// Normal start: when "Initialized" is 1, the options and, for every GPU, the
// modes, speeds and step curves of its default section (a missing key reads
// 99) are read and true is returned. Otherwise nothing changes: first run.
bool LoadProgramSettings(const ProfileFile& store, int gpuCount, ProgramOptions& options, GpuFanSettings* fans);

// First run: the options with their defaults ("AutoRun" 0) and five zeroed
// sections per GPU. 0 when every write succeeded.
int WriteFirstRunSections(ProfileFile& store, int gpuCount);

// "AutoRun" of section "Brenvalto"; the writer's result.
int WriteAutoRunSetting(ProfileFile& store, int autoRun);

// A GPU's first-run record: the given offsets and fan levels, both fans
// automatic on a straight step curve from 10 % at 10 degrees to 100 % at 100,
// the point curve from entries 1 to 3 of pointCurve, power 100 %, the
// lighting defaults and temperature target 0.
ProfileRecord DefaultGpuRecord(int coreOffset, int memOffset, int fan1Speed, int fan2Speed,
                               const FanCurvePoint (*pointCurve)[kFanCurvePointCount]);

// The record into the five sections of gpu, in order. 0 when all succeeded.
int WriteGpuSections(ProfileFile& store, int gpu, ProfileRecord record);

// For every GPU the fan settings of its start section (autoOverClock) or of
// its default section, missing keys reading 0. pointCurve (entries 1 to 3 of
// both fans) gets those of currentGpu, the GPU the window shows.
void LoadStartupFanSettings(const ProfileFile& store, int gpuCount, int currentGpu, bool autoOverClock,
                            GpuFanSettings* fans, FanCurvePoint (*pointCurve)[kFanCurvePointCount]);
