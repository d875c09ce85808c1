// Interface ids handed to nvapi_QueryInterface. One table, shared by the
// loader and the simulated driver. Public functions carry NVAPI's names;
// private interfaces are named by their role.
//
// X(name, id)
#pragma once
#include <cstdint>

#define BRV_NVAPI_INTERFACES(X)                                   \
    X(NvAPI_Initialize, 0x0150E828)                               \
    X(NvAPI_Unload, 0xD22BDD7E)                                   \
    X(NvAPI_GetErrorMessage, 0x6C2D048C)                          \
    X(NvAPI_EnumPhysicalGPUs, 0xE5AC921F)                         \
    X(NvAPI_EnumTCCPhysicalGPUs, 0xD9930B07)                      \
    X(NvAPI_EnumNvidiaDisplayHandle, 0x9ABDD40D)                  \
    X(NvAPI_GPU_GetPCIIdentifiers, 0x2DDFB66E)                    \
    X(NvAPI_GPU_GetPhysicalFrameBufferSize, 0x46FBEB03)           \
    X(NvAPI_GPU_GetFullName, 0xCEEE8E9F)                          \
    X(NvAPI_I2CRead, 0x2FDE12C5)                                  \
    X(NvAPI_I2CWrite, 0xE812EB07)                                 \
    X(NvPriv_GPU_GetMemoryType, 0x57F7CAAC)                       \
    X(NvPriv_GPU_GetMemoryMaker, 0x42AEA16A)

namespace nv {

enum class InterfaceId : uint32_t {
#define BRV_NVAPI_ENUM(name, id) name = id,
    BRV_NVAPI_INTERFACES(BRV_NVAPI_ENUM)
#undef BRV_NVAPI_ENUM
};

// The table's name for an id, or nullptr.
const char* InterfaceName(uint32_t id);

} // namespace nv
