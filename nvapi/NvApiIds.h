// Interface ids handed to nvapi_QueryInterface. One table, shared by the
// loader and the simulated driver. Public functions carry NVAPI's names;
// private interfaces are named by their role.
//
// X(name, id)
#pragma once
#include <cstdint>

// Pairs each interface name with the 32-bit id that selects it, in a list that other code expands
// with a macro of its own. Below, it yields the InterfaceId enumerators; in NvApiIds.cpp it yields
// the cases of InterfaceName, so a row added here reaches both. Names must be unique or the enum
// fails to compile, and ids must be unique or the switch gets two equal case labels. A name must
// also be spelled as in BRV_NVAPI_FUNCTIONS for the two tables to be matched by name.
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
    X(NvAPI_GPU_GetVbiosVersionString, 0xA561FD7D)                \
    X(NvAPI_GPU_GetGpuCoreCount, 0xC7026A87)                      \
    X(NvAPI_SYS_GetDriverAndBranchVersion, 0x2926AAAD)            \
    X(NvPriv_GPU_GetMemoryBusInfo, 0x11104158)                    \
    X(NvAPI_DISP_GetDisplayConfig, 0x11ABCCF8)                    \
    X(NvAPI_DISP_SetDisplayConfig, 0x5D8CF8DE)                    \
    X(NvAPI_I2CRead, 0x2FDE12C5)                                  \
    X(NvAPI_I2CWrite, 0xE812EB07)                                 \
    X(NvPriv_GPU_GetMemoryType, 0x57F7CAAC)                       \
    X(NvPriv_GPU_GetMemoryMaker, 0x42AEA16A)                      \
    X(NvAPI_GPU_GetCurrentPstate, 0x927DA4F6)                     \
    X(NvAPI_GPU_GetPstates20, 0x6FF81213)                         \
    X(NvAPI_GPU_SetPstates20, 0x0F4DAE6B)                         \
    X(NvAPI_GPU_GetAllClockFrequencies, 0xDCB616C3)               \
    X(NvPriv_GPU_GetVoltageDomainsStatus, 0xC16C7E2C)             \
    X(NvPriv_GPU_GetVoltRailsStatus, 0x465F9BCF)                  \
    X(NvPriv_GPU_GetVoltRailsControl, 0x9DF23CA1)                 \
    X(NvAPI_GPU_ClientVoltRailsSetControl, 0xB9306D9B)            \
    X(NvAPI_GPU_ClockClientClkDomainsGetInfo, 0x64B43A6A)         \
    X(NvAPI_GPU_ClockClientClkVfPointsGetInfo, 0x507B4B59)        \
    X(NvAPI_GPU_ClockClientClkVfPointsGetControl, 0x23F1B133)     \
    X(NvAPI_GPU_ClockClientClkVfPointsSetControl, 0x0733E009)     \
    X(NvAPI_GPU_GetThermalSettings, 0xE3640A56)                   \
    X(NvPriv_GPU_GetCoolerSettings, 0xDA141340)                   \
    X(NvAPI_GPU_SetCoolerLevels, 0x891FA0AE)                      \
    X(NvAPI_GPU_ClientFanCoolersSetControl, 0xA58971A5)           \
    X(NvPriv_GPU_SetFanControlMode, 0x44CD3014)                   \
    X(NvPriv_GPU_GetFanCoolersInfo, 0xFB85B01E)                   \
    X(NvPriv_GPU_GetFanCoolersStatus, 0x35AED5E8)                 \
    X(NvPriv_GPU_GetFanCurveCapability, 0x52B76D12)               \
    X(NvPriv_GPU_GetFanCurve, 0xE543C540)                         \
    X(NvPriv_GPU_SetFanCurve, 0xC181947A)                         \
    X(NvAPI_GPU_ClientIllumDevicesGetInfo, 0xD4100E58)            \
    X(NvPriv_GPU_GetPowerPoliciesInfo, 0x34206D86)                \
    X(NvPriv_GPU_GetPowerPoliciesStatus, 0x70916171)              \
    X(NvAPI_GPU_ClientPowerPoliciesSetStatus, 0xAD95F5ED)         \
    X(NvPriv_GPU_GetThermalPoliciesInfo, 0x0D258BB5)              \
    X(NvPriv_GPU_GetThermalPoliciesStatus, 0xE9C425A1)            \
    X(NvAPI_GPU_ClientThermalPoliciesSetStatus, 0x34C0B13D)       \
    X(NvAPI_GPU_GetDynamicPstatesInfoEx, 0x60DED2ED)              \
    X(NvAPI_GPU_GetConnectedDisplayIds, 0x0078DBA2)               \
    X(NvAPI_DISP_GetTiming, 0x175167E9)                           \
    X(NvAPI_DISP_TryCustomDisplay, 0x1F7DB630)                    \
    X(NvAPI_DISP_SaveCustomDisplay, 0x49882876)                   \
    X(NvAPI_D3D_GetCurrentSLIState, 0x4B708B54)

namespace nv {

// Scoped because the wrappers in namespace nv have the same names: a plain enumerator
// NvAPI_Initialize would clash with the function nv::NvAPI_Initialize. The fixed uint32_t type
// holds ids with the top bit set, such as 0xE812EB07, without a sign change. A scoped value does
// not convert by itself, so passing one to InterfaceName takes a static_cast.
enum class InterfaceId : uint32_t {
// The row for NvAPI_Unload, for instance, becomes "NvAPI_Unload = 0xD22BDD7E,". The comma left
// after the last row is allowed in an enumerator list.
#define BRV_NVAPI_ENUM(name, id) name = id,
    // Each enumerator gets an explicit value, so rows can be moved or inserted without changing
    // another id.
    BRV_NVAPI_INTERFACES(BRV_NVAPI_ENUM)
#undef BRV_NVAPI_ENUM
};

// The table's name for an id, or nullptr.
const char* InterfaceName(uint32_t id);

} // namespace nv
