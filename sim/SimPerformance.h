// The virtual GPU behind the performance, cooling, policy and display calls:
// read from the GPU's scenario section at load, changed by the setters.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "nvapi/NvApiFunctions.h"
#include "sim/SimValues.h"

namespace sim {

struct SimDelta {
    int32_t value = 0, min = 0, max = 0;
};

struct SimPstateClock {
    uint32_t domain = 0;
    bool range = false;
    bool editable = true;
    SimDelta delta;
    uint32_t minKhz = 0, maxKhz = 0; // single: minKhz
    uint32_t voltageDomain = 0, minUv = 0, maxUv = 0;
};

struct SimPstateVoltage {
    uint32_t domain = 0;
    bool editable = true;
    uint32_t voltageUv = 0;
    SimDelta delta;
};

struct SimPstate {
    uint32_t id = 0;
    std::vector<SimPstateClock> clocks;  // the same domains, in the same order, in every P-state
    std::vector<SimPstateVoltage> volts;
};

struct SimClkDomain {
    uint32_t kind = 0, domain = 0;
    int32_t offsetMaxKhz = 0, offsetMinKhz = 0;
    uint8_t firstVf = 0, lastVf = 0;
};

struct SimPowerPolicy {
    uint32_t id = 0, min = 0, def = 0, max = 0, target = 0, flags = 0;
};

struct SimThermalPolicy {
    uint32_t controller = 0;
    int32_t min = 0, def = 0, max = 0, target = 0;
    uint32_t flags = 0;
};

struct SimCooler {
    uint32_t min = 0, max = 100, level = 0, policy = nv::kCoolerPolicyAuto;
};

struct SimFan {
    uint32_t level = 0;
    bool manual = false;
    uint32_t modeFlag = 1;
    uint32_t maxRpm = 3000;
    // The driver's own fan curve once written: temperature, fraction, RPM
    // of three points.
    bool curveWritten = false;
    uint32_t curve[3][3] = {};
};

struct SimDisplay {
    uint32_t id = 0;
    uint32_t pixelClock = 0; // 10 kHz
    // The custom display tried and not yet saved.
    bool tried = false;
    nv::NvCustomDisplay triedMode{};
};

// Counts the driver reports instead of the true ones (-1: the true one),
// so that a caller's bounds can be tested.
struct SimClaimedCounts {
    int pstates = -1, clocks = -1, baseVoltages = -1, overVoltages = -1;
    int voltageDomains = -1, powerPolicies = -1, thermalPolicies = -1;
};

struct SimPerformance {
    uint32_t currentPstate = 0;
    // When the P-state script's clock started (first current-P-state read).
    bool pstateScriptStarted = false;
    uint32_t pstateScriptStartMs = 0;
    bool pstatesEditable = true;
    std::vector<SimPstate> pstates;
    std::vector<SimPstateVoltage> overVolts;
    std::map<uint32_t, uint32_t> clocks[3]; // current, base, boost: domain -> kHz
    std::vector<std::pair<uint32_t, uint32_t>> voltageDomains; // domain, microvolts
    uint32_t railVoltageUv = 0;
    uint32_t boostPercent = 0;
    std::map<int, SimClkDomain> clkDomains; // by entry index 0 to 31
    uint32_t vfPoints = 0;                  // valid points 0 to vfPoints - 1
    std::array<int32_t, nv::kMaxVfPoints> vfOffsets{};
    std::array<uint32_t, nv::kMaxVfPoints> vfFirstWords{};
    int32_t temperature = 0;
    // When the temperature script's clock started (first temperature read).
    bool scriptStarted = false;
    uint32_t scriptStartMs = 0;
    std::vector<SimCooler> coolers;
    std::vector<SimFan> fans; // cooler ids 1 to n
    bool powerValid = true;
    std::vector<SimPowerPolicy> power;
    bool thermalValid = true;
    std::vector<SimThermalPolicy> thermal;
    bool hasGpuLoad = false, hasFbLoad = false;
    uint32_t gpuLoad = 0, fbLoad = 0;
    std::vector<SimDisplay> displays;
    SimClaimedCounts claimed;
};

// The element of list whose field equals value, or nullptr.
template <typename T, typename F, typename V>
T* FindBy(std::vector<T>& list, F T::*field, V value)
{
    for (auto& item : list)
        if (item.*field == value)
            return &item;
    return nullptr;
}

// The count a record reports: the claimed one when the scenario gives one.
inline int ClaimedCount(int claimed, size_t real) { return claimed >= 0 ? claimed : static_cast<int>(real); }

// Reads the performance keys of a GPU section; problems go to its error list.
void ReadPerformance(SimPerformance& perf, const ValueStore& values);

// A script of pairs (milliseconds, value): the value of the last pair whose
// time has passed since the first call, which starts the clock; before any,
// fallback.
int32_t ScriptedValue(const std::vector<int32_t>& script, bool& started, uint32_t& startMs, int32_t fallback);

// The driver functions of this model (SimClockFunctions.cpp, SimCoolingFunctions.cpp).
#define BRV_SIM_PERF_FUNCTIONS(X)                                                                           \
    X(NvAPI_GPU_GetCurrentPstate)                                                                           \
    X(NvAPI_GPU_GetPstates20)                                                                               \
    X(NvAPI_GPU_SetPstates20)                                                                               \
    X(NvAPI_GPU_GetAllClockFrequencies)                                                                     \
    X(NvPriv_GPU_GetVoltageDomainsStatus)                                                                   \
    X(NvPriv_GPU_GetVoltRailsStatus)                                                                        \
    X(NvPriv_GPU_GetVoltRailsControl)                                                                       \
    X(NvAPI_GPU_ClientVoltRailsSetControl)                                                                  \
    X(NvAPI_GPU_ClockClientClkDomainsGetInfo)                                                               \
    X(NvAPI_GPU_ClockClientClkVfPointsGetInfo)                                                              \
    X(NvAPI_GPU_ClockClientClkVfPointsGetControl)                                                           \
    X(NvAPI_GPU_ClockClientClkVfPointsSetControl)                                                           \
    X(NvAPI_GPU_GetThermalSettings)                                                                         \
    X(NvPriv_GPU_GetCoolerSettings)                                                                         \
    X(NvAPI_GPU_SetCoolerLevels)                                                                            \
    X(NvAPI_GPU_ClientFanCoolersSetControl)                                                                 \
    X(NvPriv_GPU_SetFanControlMode)                                                                         \
    X(NvPriv_GPU_GetFanCoolersInfo)                                                                         \
    X(NvPriv_GPU_GetFanCoolersStatus)                                                                       \
    X(NvPriv_GPU_GetFanCurveCapability)                                                                     \
    X(NvPriv_GPU_GetFanCurve)                                                                               \
    X(NvPriv_GPU_SetFanCurve)                                                                               \
    X(NvAPI_GPU_ClientIllumDevicesGetInfo)                                                                  \
    X(NvPriv_GPU_GetPowerPoliciesInfo)                                                                      \
    X(NvPriv_GPU_GetPowerPoliciesStatus)                                                                    \
    X(NvAPI_GPU_ClientPowerPoliciesSetStatus)                                                               \
    X(NvPriv_GPU_GetThermalPoliciesInfo)                                                                    \
    X(NvPriv_GPU_GetThermalPoliciesStatus)                                                                  \
    X(NvAPI_GPU_ClientThermalPoliciesSetStatus)                                                             \
    X(NvAPI_GPU_GetDynamicPstatesInfoEx)                                                                    \
    X(NvAPI_GPU_GetConnectedDisplayIds)                                                                     \
    X(NvAPI_DISP_GetTiming)

// Every row of the function table, declared with its own signature; those of
// BRV_SIM_PERF_FUNCTIONS are defined in namespace driver, the others by the
// driver core itself.
namespace driver {
#define BRV_SIM_PERF_DECLARE(name, params, args) nv::NvStatus __cdecl Sim_##name params;
BRV_NVAPI_FUNCTIONS(BRV_SIM_PERF_DECLARE)
#undef BRV_SIM_PERF_DECLARE
} // namespace driver

} // namespace sim
