/*
 * Fetches the display configuration by growing one set of records between NVAPI calls. Each call
 * fills what the step before made room for, so their order is fixed. The paths end up holding
 * pointers into the other vectors of the same object.
 */
#include "gpu/DisplayConfig.h"

#include <new>

#include "nvapi/NvApi.h"

using namespace nv;

NvStatus DisplayConfig::Read()
{
    NvStatus status = NvAPI_DISP_GetDisplayConfig(&count, nullptr);
    if (status != NVAPI_OK || count == 0)
        return status;
    try {
        NvDisplayConfigPath blank = {};
        // Reaches every path through the copy below, because NVAPI checks each record's version.
        blank.version = kDisplayConfigPathVer2;
        paths.assign(count, blank);
        status = NvAPI_DISP_GetDisplayConfig(&count, paths.data());
        if (status != NVAPI_OK)
            return status;
        // The call may have changed count, and the vectors must match it.
        paths.resize(count);
        targets.resize(count);
        details.resize(count);
        sourceModes.assign(count, NvDisplayConfigSourceMode{});
        for (NvU32 i = 0; i < count; ++i) {
            NvDisplayConfigTargetDetails d = {};
            d.version = kDisplayConfigTargetDetailsVer1;
            targets[i].assign(paths[i].targetCount, NvDisplayConfigTarget{});
            details[i].assign(paths[i].targetCount, d);
            // The inner vectors have their final size by now; growing them later could leave these
            // pointers dangling.
            for (NvU32 k = 0; k < paths[i].targetCount; ++k)
                targets[i][k].details = &details[i][k];
            paths[i].targets = paths[i].targetCount ? targets[i].data() : nullptr;
            paths[i].sourceMode = &sourceModes[i];
        }
    } catch (const std::bad_alloc&) {
        // A driver's target count is not ours to trust with memory.
        return NVAPI_OUT_OF_MEMORY;
    }
    return NvAPI_DISP_GetDisplayConfig(&count, paths.data());
}

// The pointer goes into details, so another Read or the object's end makes it invalid.
NvDisplayConfigTargetDetails* DisplayConfig::FirstTarget()
{
    return count > 0 && !details.empty() && !details[0].empty() ? &details[0][0] : nullptr;
}
