// The driver's identity, memory-bus and display-configuration functions,
// and the policy and tachometer words of the version-4 cooler settings
// (SimStateFunctions.cpp).
#pragma once
#include <cstdint>

#define BRV_SIM_STATE_FUNCTIONS(X)                                                                          \
    X(NvAPI_GPU_GetVbiosVersionString)                                                                      \
    X(NvAPI_GPU_GetGpuCoreCount)                                                                            \
    X(NvAPI_SYS_GetDriverAndBranchVersion)                                                                  \
    X(NvPriv_GPU_GetMemoryBusInfo)                                                                          \
    X(NvAPI_DISP_GetDisplayConfig)                                                                          \
    X(NvAPI_DISP_SetDisplayConfig)

namespace sim {

// The cooler-settings function that also fills, in a version-4 record, each
// cooler's policies and tachometer; it is offered in place of the plain one.
void* CoolerSettingsWithTachometer();

} // namespace sim
