// What the card's controller (0x92) and its update loader (0x90) of one GPU
// share: which of the two runs. Connect to the controller hands over to the
// loader; the loader's Run hands back once its acknowledgement was read.
#pragma once
#include <map>
#include <memory>
#include <mutex>

#include "sim/SimI2c.h"

namespace simdev {

struct McuMode {
    enum State { Firmware, Loader, Leaving };
    // A GPU with a loader and no controller model sits in its loader.
    State state = Loader;

    bool LoaderRuns() const { return state == Loader; }
    // A transfer to the controller ends a Run whose answer was never read.
    bool FirmwareRuns()
    {
        if (state == Leaving)
            state = Firmware;
        return state == Firmware;
    }
};

// The one mode of the models of a GPU (by its value store, which each load
// makes anew); it lives as long as one of them.
inline std::shared_ptr<McuMode> SharedMcuMode(const sim::ModelContext& context)
{
    static std::mutex lock;
    static std::map<const void*, std::weak_ptr<McuMode>> modes;
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = modes.begin(); it != modes.end();)
        it = it->second.expired() ? modes.erase(it) : std::next(it);
    std::weak_ptr<McuMode>& slot = modes[&context.gpuValues];
    std::shared_ptr<McuMode> mode = slot.lock();
    if (!mode) {
        mode = std::make_shared<McuMode>();
        slot = mode;
    }
    return mode;
}

} // namespace simdev
