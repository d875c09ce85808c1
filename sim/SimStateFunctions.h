// The driver's identity, memory-bus and display-configuration functions,
// and the policy and tachometer words of the version-4 cooler settings
// (SimStateFunctions.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

namespace nv {
struct NvTiming;
}

#define BRV_SIM_STATE_FUNCTIONS(X)                                                                          \
    X(NvAPI_GPU_GetVbiosVersionString)                                                                      \
    X(NvAPI_GPU_GetGpuCoreCount)                                                                            \
    X(NvAPI_SYS_GetDriverAndBranchVersion)                                                                  \
    X(NvPriv_GPU_GetMemoryBusInfo)                                                                          \
    X(NvAPI_DISP_GetDisplayConfig)                                                                          \
    X(NvAPI_DISP_SetDisplayConfig)                                                                          \
    X(NvAPI_DISP_TryCustomDisplay)                                                                          \
    X(NvAPI_DISP_SaveCustomDisplay)

namespace sim {

// The cooler-settings function that also fills, in a version-4 record, each
// cooler's policies and tachometer; it is offered in place of the plain one.
void* CoolerSettingsWithTachometer();

struct SimGpu;
// Display d of the GPU as NvAPI_DISP_GetTiming answers it: 1920 x 1080
// visible, its totals and its pixel clock.
void FillDisplayTiming(const SimGpu& gpu, size_t display, nv::NvTiming& timing);

} // namespace sim
