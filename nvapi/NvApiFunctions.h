// Signatures of the NVAPI functions we call, by their interface-table name.
// The loader turns each into a wrapper of the same name in namespace nv;
// the simulated driver implements each with the same signature.
//
// X(name, parameter list, argument list)
#pragma once
#include "framework/WinHeaders.h"
#include "nvapi/NvApiIds.h"
#include "nvapi/NvApiTypes.h"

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
    X(NvAPI_I2CRead, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info))                     \
    X(NvAPI_I2CWrite, (nv::NvPhysicalGpuHandle gpu, void* info), (gpu, info))                    \
    X(NvPriv_GPU_GetMemoryType, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * type), (gpu, type))    \
    X(NvPriv_GPU_GetMemoryMaker, (nv::NvPhysicalGpuHandle gpu, nv::NvU32 * maker), (gpu, maker))

namespace nv {

using QueryInterfaceFn = void*(__cdecl*)(NvU32 id);

#define BRV_NVAPI_PFN(name, params, args) using PFN_##name = NvStatus(__cdecl*) params;
BRV_NVAPI_FUNCTIONS(BRV_NVAPI_PFN)
#undef BRV_NVAPI_PFN

} // namespace nv
