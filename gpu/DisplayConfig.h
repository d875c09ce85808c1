// The whole display configuration as NVAPI hands it out in three calls: the
// path count, the paths with their target counts, then the paths with their
// targets, target details and source modes. The object owns every record.
#pragma once
#include <vector>

#include "nvapi/NvApiRecords.h"

struct DisplayConfig {
    nv::NvU32 count = 0;
    std::vector<nv::NvDisplayConfigPath> paths;
    std::vector<std::vector<nv::NvDisplayConfigTarget>> targets;
    std::vector<std::vector<nv::NvDisplayConfigTargetDetails>> details;
    std::vector<nv::NvDisplayConfigSourceMode> sourceModes;

    // The status of the first call that failed (NVAPI_OUT_OF_MEMORY when the
    // records cannot be allocated), else NVAPI_OK; a machine without a
    // display path reads as NVAPI_OK with count 0.
    nv::NvStatus Read();

    // Path 0's target 0, or nullptr.
    nv::NvDisplayConfigTargetDetails* FirstTarget();
};
