// The SLI state of a Direct3D device. The simulator has no devices of its
// own: any device pointer stands for one on the scenario's linked GPUs, whose
// AFR group count is "sli.afr_groups" of [driver].
#include "nvapi/NvApiFunctions.h"
#include "sim/SimCall.h"
#include "sim/SimPerformance.h"

using namespace nv;

namespace sim {
namespace driver {

NvStatus __cdecl Sim_NvAPI_D3D_GetCurrentSLIState(IUnknown* device, NvSliState* state)
{
    Call c(InterfaceId::NvAPI_D3D_GetCurrentSLIState);
    JsonFields f;
    if (!c.Start() || c.Injected())
        return c.Finish(c.early, f);
    if (!device || !state)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    const NvU32 word = state->version;
    f.Num("ver", VersionNumber(word)).Num("size", static_cast<long long>(VersionSize(word)));
    if (word != kSliStateVer1 || c.RefusesRecord(word))
        return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
    const NvU32 groups = c.World().scenario->driver.Int("sli.afr_groups", 0, 4);
    state->maxAfrGroups = groups;
    state->afrGroups = groups;
    f.Num("afr_groups", groups);
    return c.Finish(NVAPI_OK, f);
}

} // namespace driver
} // namespace sim
