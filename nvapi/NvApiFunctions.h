// Signatures of the NVAPI functions we call, by their interface-table name.
// The loader turns each into a wrapper of the same name in namespace nv;
// the simulated driver implements each with the same signature.
//
// X(name, parameter list, argument list)
#pragma once
#include "framework/WinHeaders.h"
#include "nvapi/NvApiIds.h"
#include "nvapi/NvApiRecords.h"
#include "nvapi/NvApiTypes.h"

// Keeps each NVAPI signature in one list, so that the wrapper declarations and the
// function-pointer types cannot drift apart. A user defines a macro taking name, params and args,
// passes it as X, and gets one expansion per row. NvApi.h expands the list this way to declare the
// wrappers in namespace nv, and the end of this header expands it to name a pointer type for each
// function. A void* obtained for an interface id can then be cast to the matching PFN_ type and
// called with the row's arguments. The list itself declares nothing until it is expanded.
#define BRV_NVAPI_FUNCTIONS(X)                                                                    \
    X(NvAPI_Initialize, (), ())                                                                   \
    X(NvAPI_Unload, (), ())                                                                       \
    X(NvAPI_GetErrorMessage, (nv::NvStatus status, nv::NvShortString text), (status, text))      \
    X(NvAPI_EnumPhysicalGPUs, (nv::NvPhysicalGpuHandle * handles, nv::NvU32 * count),           \
      (handles, count))                                                                           \
    X(NvAPI_EnumTCCPhysicalGPUs, (nv::NvPhysicalGpuHandle * handles, nv::NvU32 * count),        \
      (handles, count))                                                                           \
    X(NvAPI_EnumNvidiaDisplayHandle, (nv::NvU32 index, nv::NvDisplayHandle * display),          \
      (index, display))                                                                           \
    X(NvAPI_GPU_GetPCIIdentifiers,                                                                \
      (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * deviceId, nv::NvU32 * subSystemId,              \
       nv::NvU32 * revisionId, nv::NvU32 * extDeviceId),                                        \
      (gpu, deviceId, subSystemId, revisionId, extDeviceId))                                      \
    X(NvAPI_GPU_GetPhysicalFrameBufferSize, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * sizeKb),   \
      (gpu, sizeKb))                                                                              \
    X(NvAPI_GPU_GetFullName, (nv::NvPhysicalGpuHandle gpu, nv::NvShortString name), (gpu, name)) \
    X(NvAPI_GPU_GetVbiosVersionString, (nv::NvPhysicalGpuHandle gpu, nv::NvShortString text), (gpu, text)) \
    X(NvAPI_GPU_GetGpuCoreCount, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * count), (gpu, count)) \
    X(NvAPI_SYS_GetDriverAndBranchVersion, (nv::NvU32 * version, nv::NvShortString branch), (version, branch)) \
    X(NvPriv_GPU_GetMemoryBusInfo, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * busWidth, nv::NvU32 * location), \
      (gpu, busWidth, location))                                                                  \
    X(NvAPI_DISP_GetDisplayConfig, (nv::NvU32 * count, nv::NvDisplayConfigPath * paths), (count, paths)) \
    X(NvAPI_DISP_SetDisplayConfig, (nv::NvU32 count, nv::NvDisplayConfigPath * paths, nv::NvU32 flags), \
      (count, paths, flags))                                                                      \
    X(NvAPI_I2CRead, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info))                     \
    X(NvAPI_I2CWrite, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info))                    \
    X(NvPriv_GPU_GetMemoryType, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * type), (gpu, type))    \
    X(NvPriv_GPU_GetMemoryMaker, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * maker), (gpu, maker)) \
    X(NvAPI_GPU_GetCurrentPstate, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * pstate), (gpu, pstate)) \
    X(NvAPI_GPU_GetPstates20, (nv::NvPhysicalGpuHandle gpu, nv::NvPstates20 * info), (gpu, info)) \
    X(NvAPI_GPU_SetPstates20, (nv::NvPhysicalGpuHandle gpu, nv::NvPstates20 * info), (gpu, info)) \
    X(NvAPI_GPU_GetAllClockFrequencies, (nv::NvPhysicalGpuHandle gpu, nv::NvClockFrequencies * info), (gpu, info)) \
    X(NvPriv_GPU_GetVoltageDomainsStatus, (nv::NvPhysicalGpuHandle gpu, nv::NvVoltageDomainsStatus * info), (gpu, info)) \
    X(NvPriv_GPU_GetVoltRailsStatus, (nv::NvPhysicalGpuHandle gpu, nv::NvVoltRailsStatus * info), (gpu, info)) \
    X(NvPriv_GPU_GetVoltRailsControl, (nv::NvPhysicalGpuHandle gpu, nv::NvVoltRailsControl * info), (gpu, info)) \
    X(NvAPI_GPU_ClientVoltRailsSetControl, (nv::NvPhysicalGpuHandle gpu, nv::NvVoltRailsControl * info), (gpu, info)) \
    X(NvAPI_GPU_ClockClientClkDomainsGetInfo, (nv::NvPhysicalGpuHandle gpu, nv::NvClkDomainsInfo * info), (gpu, info)) \
    X(NvAPI_GPU_ClockClientClkVfPointsGetInfo, (nv::NvPhysicalGpuHandle gpu, nv::NvVfPointsInfo * info), (gpu, info)) \
    X(NvAPI_GPU_ClockClientClkVfPointsGetControl, (nv::NvPhysicalGpuHandle gpu, nv::NvVfPointsControl * info), (gpu, info)) \
    X(NvAPI_GPU_ClockClientClkVfPointsSetControl, (nv::NvPhysicalGpuHandle gpu, nv::NvVfPointsControl * info), (gpu, info)) \
    X(NvAPI_GPU_GetThermalSettings, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 sensor, nv::NvThermalSettings * info), (gpu, sensor, info)) \
    X(NvPriv_GPU_GetCoolerSettings, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 cooler, void* info), (gpu, cooler, info)) \
    X(NvAPI_GPU_SetCoolerLevels, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 cooler, void* levels), (gpu, cooler, levels)) \
    X(NvAPI_GPU_ClientFanCoolersSetControl, (nv::NvPhysicalGpuHandle gpu, nv::NvFanCoolersControl * info), (gpu, info)) \
    X(NvPriv_GPU_SetFanControlMode, (nv::NvPhysicalGpuHandle gpu, nv::NvFanControlMode * info), (gpu, info)) \
    X(NvPriv_GPU_GetFanCoolersInfo, (nv::NvPhysicalGpuHandle gpu, nv::NvFanCoolersInfo * info), (gpu, info)) \
    X(NvPriv_GPU_GetFanCoolersStatus, (nv::NvPhysicalGpuHandle gpu, nv::NvFanCoolersStatus * info), (gpu, info)) \
    X(NvPriv_GPU_GetFanCurveCapability, (nv::NvPhysicalGpuHandle gpu, nv::NvFanCurveCapability * info), (gpu, info)) \
    X(NvPriv_GPU_GetFanCurve, (nv::NvPhysicalGpuHandle gpu, nv::NvFanCurve * info), (gpu, info)) \
    X(NvPriv_GPU_SetFanCurve, (nv::NvPhysicalGpuHandle gpu, nv::NvFanCurve * info), (gpu, info)) \
    X(NvAPI_GPU_ClientIllumDevicesGetInfo, (nv::NvPhysicalGpuHandle gpu, nv::NvIllumDevicesInfo * info), (gpu, info)) \
    X(NvPriv_GPU_GetPowerPoliciesInfo, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info)) \
    X(NvPriv_GPU_GetPowerPoliciesStatus, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info)) \
    X(NvAPI_GPU_ClientPowerPoliciesSetStatus, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info)) \
    X(NvPriv_GPU_GetThermalPoliciesInfo, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info)) \
    X(NvPriv_GPU_GetThermalPoliciesStatus, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info)) \
    X(NvAPI_GPU_ClientThermalPoliciesSetStatus, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info)) \
    X(NvAPI_GPU_GetDynamicPstatesInfoEx, (nv::NvPhysicalGpuHandle gpu, nv::NvDynamicPstatesInfo * info), (gpu, info)) \
    X(NvAPI_GPU_GetConnectedDisplayIds,                                                           \
      (nv::NvPhysicalGpuHandle gpu, nv::NvDisplayIds * ids, nv::NvU32 * count, nv::NvU32 flags), \
      (gpu, ids, count, flags))                                                                   \
    X(NvAPI_DISP_GetTiming, (nv::NvU32 displayId, nv::NvTimingInput * input, nv::NvTiming * timing), \
      (displayId, input, timing))                                                                 \
    X(NvAPI_DISP_TryCustomDisplay, (nv::NvU32 * displayIds, nv::NvU32 count, nv::NvCustomDisplay * displays), \
      (displayIds, count, displays))                                                              \
    X(NvAPI_DISP_SaveCustomDisplay,                                                               \
      (nv::NvU32 * displayIds, nv::NvU32 count, nv::NvU32 thisOutputOnly, nv::NvU32 thisMonitorOnly), \
      (displayIds, count, thisOutputOnly, thisMonitorOnly))                                       \
    X(NvAPI_D3D_GetCurrentSLIState, (IUnknown * device, nv::NvSliState * state), (device, state))

namespace nv {

using QueryInterfaceFn = void*(__cdecl*)(NvU32 id);

// Builds an alias from the name and the parameter list; args goes unused but must be accepted,
// since each row passes three arguments. The NvAPI_GPU_GetGpuCoreCount row, for example, gives
// PFN_NvAPI_GPU_GetGpuCoreCount = NvStatus(__cdecl*)(nv::NvPhysicalGpuHandle gpu, nv::NvU32 *
// count). The query returns a plain void*, so the compiler cannot compare this type with the
// function behind it: a wrong parameter in the table still compiles and shows only when the call
// is made. In a 32-bit build __cdecl also settles that the caller clears the stack.
#define BRV_NVAPI_PFN(name, params, args) using PFN_##name = NvStatus(__cdecl*) params;
// Expanded inside namespace nv, so that the bare NvStatus resolves and the aliases land beside the
// wrappers they serve. A row with an empty list, such as NvAPI_Unload, gives NvStatus(__cdecl*)(),
// a pointer to a function without parameters. Aliases create neither storage nor code, so any
// number of source files can include this header without clashing at link time. The order of the
// rows has no effect here, as each alias stands on its own.
BRV_NVAPI_FUNCTIONS(BRV_NVAPI_PFN)
#undef BRV_NVAPI_PFN

} // namespace nv
