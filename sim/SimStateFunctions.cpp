// Identity texts and counts, the memory bus, the display configuration and
// the cooler tachometer of the virtual GPUs.
#include "sim/SimStateFunctions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sim/SimCall.h"
#include "sim/SimPerformance.h"

using namespace nv;

namespace sim {

namespace {

constexpr uint32_t kDefaultHTotal = 2200, kDefaultVTotal = 1125; // 1920 x 1080 at 60 Hz
constexpr uint32_t kVisibleWidth = 1920, kVisibleHeight = 1080;

// One display path of the whole machine: a connected display of a GPU.
struct PathRef {
    SimGpu* gpu;
    size_t display;
};

std::vector<PathRef> Paths(SimWorld& world)
{
    std::vector<PathRef> out;
    for (auto& g : world.gpus)
        for (size_t d = 0; d < g.perf.displays.size(); ++d)
            out.push_back({&g, d});
    return out;
}

uint32_t Total(const PathRef& p, const char* key, uint32_t fallback)
{
    std::vector<int32_t> list = p.gpu->values->IntList(key);
    return p.display < list.size() && list[p.display] > 0 ? static_cast<uint32_t>(list[p.display]) : fallback;
}

uint32_t HTotal(const PathRef& p) { return Total(p, "display.htotal", kDefaultHTotal); }
uint32_t VTotal(const PathRef& p) { return Total(p, "display.vtotal", kDefaultVTotal); }

// Thousandths of a hertz of a pixel clock (10 kHz) over a frame of h x v.
uint32_t RefreshMilli(uint32_t pclk, uint32_t h, uint32_t v)
{
    return static_cast<uint32_t>(std::llround(pclk * 1e7 / (static_cast<double>(h) * v)));
}

void FillDetails(const PathRef& p, NvDisplayConfigTargetDetails& d)
{
    memset(reinterpret_cast<NvU8*>(&d) + sizeof d.version, 0, sizeof d - sizeof d.version);
    uint32_t pclk = p.gpu->perf.displays[p.display].pixelClock;
    d.timing.hVisible = kVisibleWidth;
    d.timing.vVisible = kVisibleHeight;
    d.timing.hTotal = static_cast<NvU16>(HTotal(p));
    d.timing.vTotal = static_cast<NvU16>(VTotal(p));
    d.timing.pixelClock = pclk;
    d.refreshRate1K = RefreshMilli(pclk, HTotal(p), VTotal(p));
}

const PathRef* FindPath(const std::vector<PathRef>& paths, NvU32 displayId)
{
    for (const auto& p : paths)
        if (p.gpu->perf.displays[p.display].id == displayId)
            return &p;
    return nullptr;
}

// A function that hands one text of the GPU's section to the caller.
NvStatus GpuText(InterfaceId id, NvPhysicalGpuHandle handle, NvShortString out, const char* key)
{
    Call c(id);
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early);
    if (!out)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    snprintf(out, kShortStringSize, "%s", c.gpu->values->Text(key).c_str());
    return c.Finish(NVAPI_OK);
}

NvStatus __cdecl CoolerSettings(NvPhysicalGpuHandle handle, NvU32 cooler, void* info)
{
    NvStatus status = driver::Sim_NvPriv_GPU_GetCoolerSettings(handle, cooler, info);
    if (status != NVAPI_OK)
        return status;
    NvU32 word;
    memcpy(&word, info, sizeof word);
    if (word != kCoolerSettingsVer4)
        return status;
    // Only the driver's lock: the call above was journaled and counted.
    Call c(InterfaceId::NvPriv_GPU_GetCoolerSettings);
    if (!c.StartGpu(handle))
        return status;
    auto& r = *static_cast<NvCoolerSettingsV4*>(info);
    const ValueStore& v = *c.gpu->values;
    size_t first = cooler == kCoolerTargetAll ? 0 : cooler;
    for (NvU32 i = 0; i < r.count && first + i < c.gpu->perf.coolers.size(); ++i) {
        NvCoolerV4Tail tail = {};
        tail.defaultPolicy = kCoolerPolicyAuto;
        tail.currentPolicy = c.gpu->perf.coolers[first + i].policy;
        tail.tachPresent = static_cast<NvU8>(v.Int("cooler.tach", 0, 255));
        tail.tachReading = v.Int("cooler.tach.reading", 0);
        tail.tachMaximum = v.Int("cooler.tach.max", 0);
        memcpy(r.coolers[i].rest, &tail, sizeof tail);
    }
    return status;
}

} // namespace

void* CoolerSettingsWithTachometer()
{
    return reinterpret_cast<void*>(static_cast<PFN_NvPriv_GPU_GetCoolerSettings>(&CoolerSettings));
}

namespace driver {

NvStatus __cdecl Sim_NvAPI_GPU_GetVbiosVersionString(NvPhysicalGpuHandle handle, NvShortString text)
{
    return GpuText(InterfaceId::NvAPI_GPU_GetVbiosVersionString, handle, text, "vbios");
}

NvStatus __cdecl Sim_NvAPI_GPU_GetGpuCoreCount(NvPhysicalGpuHandle handle, NvU32* count)
{
    Call c(InterfaceId::NvAPI_GPU_GetGpuCoreCount);
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early);
    if (!count)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    *count = c.gpu->values->Int("cores", 0);
    return c.Finish(NVAPI_OK);
}

NvStatus __cdecl Sim_NvAPI_SYS_GetDriverAndBranchVersion(NvU32* version, NvShortString branch)
{
    Call c(InterfaceId::NvAPI_SYS_GetDriverAndBranchVersion);
    if (!c.Start() || c.Injected())
        return c.Finish(c.early);
    if (!version || !branch)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    const ValueStore& d = c.World().scenario->driver;
    *version = d.Int("driver.version", 0);
    snprintf(branch, kShortStringSize, "%s", d.Text("driver.branch").c_str());
    return c.Finish(NVAPI_OK);
}

NvStatus __cdecl Sim_NvPriv_GPU_GetMemoryBusInfo(NvPhysicalGpuHandle handle, NvU32* busWidth, NvU32* location)
{
    Call c(InterfaceId::NvPriv_GPU_GetMemoryBusInfo);
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early);
    if (!busWidth || !location)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    *busWidth = c.gpu->values->Int("memory.bus_width", 0);
    *location = c.gpu->values->Int("memory.location", 0);
    return c.Finish(NVAPI_OK);
}

// Three calls: no paths (the count), paths without targets (the target
// counts), then paths with their targets, details and source modes.
NvStatus __cdecl Sim_NvAPI_DISP_GetDisplayConfig(NvU32* count, NvDisplayConfigPath* paths)
{
    Call c(InterfaceId::NvAPI_DISP_GetDisplayConfig);
    JsonFields f;
    if (!c.Start() || c.Injected())
        return c.Finish(c.early, f);
    if (!count)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    std::vector<PathRef> all = Paths(c.World());
    f.Num("count", *count).Num("buffer", paths ? 1 : 0);
    if (!paths) {
        *count = static_cast<NvU32>(all.size());
        return c.Finish(NVAPI_OK, f);
    }
    if (*count != all.size())
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    for (NvU32 i = 0; i < *count; ++i) {
        if (paths[i].version != kDisplayConfigPathVer2 || c.RefusesRecord(paths[i].version))
            return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
        if (paths[i].targets && paths[i].targetCount < 1)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
        if (paths[i].targets && paths[i].targets[0].details &&
            paths[i].targets[0].details->version != kDisplayConfigTargetDetailsVer1)
            return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
    }
    for (NvU32 i = 0; i < *count; ++i) {
        NvDisplayConfigPath& p = paths[i];
        p.sourceId = i;
        if (!p.targets) {
            p.targetCount = 1;
            continue;
        }
        p.targetCount = 1;
        p.targets[0].displayId = all[i].gpu->perf.displays[all[i].display].id;
        p.targets[0].windowsTargetId = i;
        if (p.targets[0].details)
            FillDetails(all[i], *p.targets[0].details);
        if (p.sourceMode)
            *p.sourceMode = {kVisibleWidth, kVisibleHeight, 32, 0, 0, 0, 0, i == 0 ? 1u : 0u};
    }
    return c.Finish(NVAPI_OK, f);
}

// Each path's first target names a display; its refresh rate sets that
// display's pixel clock for the timing's totals.
NvStatus __cdecl Sim_NvAPI_DISP_SetDisplayConfig(NvU32 count, NvDisplayConfigPath* paths, NvU32 flags)
{
    Call c(InterfaceId::NvAPI_DISP_SetDisplayConfig);
    JsonFields f;
    f.Num("count", count).Num("flags", flags);
    if (!c.Start() || c.Injected())
        return c.Finish(c.early, f);
    if (!paths || count == 0)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    std::vector<PathRef> all = Paths(c.World());
    if (count > all.size())
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    std::string targets;
    for (NvU32 i = 0; i < count; ++i) {
        const NvDisplayConfigPath& p = paths[i];
        if (p.version != kDisplayConfigPathVer2 || c.RefusesRecord(p.version))
            return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
        if (!p.targets || p.targetCount < 1 || !p.targets[0].details)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
        if (p.targets[0].details->version != kDisplayConfigTargetDetailsVer1)
            return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
        char item[40];
        snprintf(item, sizeof item, "%s%08x:%u", i ? "," : "", p.targets[0].displayId,
                 p.targets[0].details->refreshRate1K);
        targets += item;
    }
    f.Str("targets", targets);
    for (NvU32 i = 0; i < count; ++i) {
        const PathRef* ref = FindPath(all, paths[i].targets[0].displayId);
        if (!ref || paths[i].targets[0].details->refreshRate1K == 0)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    }
    for (NvU32 i = 0; i < count; ++i) {
        const PathRef& ref = *FindPath(all, paths[i].targets[0].displayId);
        double frame = static_cast<double>(HTotal(ref)) * VTotal(ref);
        ref.gpu->perf.displays[ref.display].pixelClock =
            static_cast<uint32_t>(std::llround(paths[i].targets[0].details->refreshRate1K * frame / 1e7));
    }
    return c.Finish(NVAPI_OK, f);
}

} // namespace driver

} // namespace sim
