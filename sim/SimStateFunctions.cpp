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
    // Points into the world's GPU list, so a PathRef must not outlive a change to that list.
    const SimGpu* gpu;
    size_t display;
};

// The order is GPU by GPU, then display by display: two GPUs with 2 and 1 displays give paths 0
// and 1 on the first and path 2 on the second. The position here becomes the source and target id
// in the display configuration.
std::vector<PathRef> Paths(SimWorld& world)
{
    std::vector<PathRef> out;
    for (auto& g : world.gpus)
        for (size_t d = 0; d < g.perf.displays.size(); ++d)
            out.push_back({&g, d});
    return out;
}

// A total of 0 stands for a timing without totals.
uint32_t Total(const PathRef& p, const char* key, uint32_t fallback)
{
    // The list is indexed by the display's position on its own GPU, not by path. A missing or
    // negative entry gives the fallback, while 0 is kept.
    std::vector<int32_t> list = p.gpu->values->IntList(key);
    return p.display < list.size() && list[p.display] >= 0 ? static_cast<uint32_t>(list[p.display]) : fallback;
}

uint32_t HTotal(const PathRef& p) { return Total(p, "display.htotal", kDefaultHTotal); }
uint32_t VTotal(const PathRef& p) { return Total(p, "display.vtotal", kDefaultVTotal); }

// Thousandths of a hertz of a pixel clock (10 kHz) over a frame of h x v.
uint32_t RefreshMilli(uint32_t pclk, uint32_t h, uint32_t v)
{
    // The product is taken in double because two 32-bit totals could overflow an integer. The
    // factor 1e7 is 10,000 Hz per clock unit times 1000 for millihertz: 14850 over 2200 x 1125
    // gives 60000. A zero total yields 0 instead of a division by zero.
    double frame = static_cast<double>(h) * v;
    return frame > 0 ? static_cast<uint32_t>(std::llround(pclk * 1e7 / frame)) : 0;
}

// PathRef holds a const GPU, yet the setters must change its displays. The cast is valid for refs
// built by Paths, which takes them from a non-const world; do not write through one built from a
// const SimGpu.
SimDisplay& DisplayOf(const PathRef& p) { return const_cast<SimGpu*>(p.gpu)->perf.displays[p.display]; }

void FillDetails(const PathRef& p, NvDisplayConfigTargetDetails& d)
{
    // Clears everything behind the version word, which the caller filled in and which has to stay.
    // This relies on version being the first member.
    memset(reinterpret_cast<NvU8*>(&d) + sizeof d.version, 0, sizeof d - sizeof d.version);
    uint32_t pclk = p.gpu->perf.displays[p.display].pixelClock;
    d.timing.hVisible = kVisibleWidth;
    d.timing.vVisible = kVisibleHeight;
    d.timing.hTotal = static_cast<NvU16>(HTotal(p));
    d.timing.vTotal = static_cast<NvU16>(VTotal(p));
    d.timing.pixelClock = pclk;
    d.refreshRate1K = RefreshMilli(pclk, HTotal(p), VTotal(p));
}

// The result points into paths and is valid only as long as that vector is unchanged. If two
// displays share an id, the first one wins.
const PathRef* FindPath(const std::vector<PathRef>& paths, NvU32 displayId)
{
    for (const auto& p : paths)
        if (p.gpu->perf.displays[p.display].id == displayId)
            return &p;
    return nullptr;
}

std::string HexId(NvU32 id)
{
    char text[16];
    snprintf(text, sizeof text, "%08x", id);
    return text;
}

// The custom displays named by ids: every id one of a connected display.
bool CustomPaths(Call& c, const NvU32* ids, NvU32 count, std::vector<PathRef>& out)
{
    // On success out[i] belongs to ids[i], which lets callers index both together. On failure out
    // holds only the entries before the unknown id.
    std::vector<PathRef> all = Paths(c.World());
    for (NvU32 i = 0; i < count; ++i) {
        const PathRef* p = FindPath(all, ids[i]);
        if (!p)
            return false;
        out.push_back(*p);
    }
    return true;
}

// The journal fields of custom displays: the displays' ids, then per
// display its pixel clock, refresh rate (mHz), width and height.
void CustomFields(JsonFields& f, const NvU32* ids, NvU32 count, const NvCustomDisplay* const* modes)
{
    std::string displays, clocks, refresh, widths, heights;
    for (NvU32 i = 0; i < count; ++i) {
        const char* comma = i ? "," : "";
        displays += comma + HexId(ids[i]);
        // A null mode stands for a display without a tried mode or for an unknown id: the id is
        // still journaled, the four mode lists skip it.
        if (!modes[i])
            continue;
        clocks += comma + std::to_string(modes[i]->timing.pixelClock);
        refresh += comma + std::to_string(modes[i]->timing.extension.refreshRate1K);
        widths += comma + std::to_string(modes[i]->width);
        heights += comma + std::to_string(modes[i]->height);
    }
    f.Str("displays", displays).Str("pclk", clocks).Str("rr_milli", refresh).Str("width", widths).Str("height", heights);
}

// The common start of a custom-display call: the driver up, the first
// display's GPU answering (so that its injections and refusals apply), an
// injected status, then ids for 1 to 128 displays. False with c.early set.
bool BeginCustomDisplays(Call& c, const NvU32* ids, NvU32 count)
{
    if (!c.Start())
        return false;
    // The GPU has to be set before Injected() is asked. An unknown first id is no error at this
    // point; it leaves c.gpu as it was, and CustomPaths refuses it later.
    std::vector<PathRef> all = Paths(c.World());
    if (ids && count > 0)
        if (const PathRef* p = FindPath(all, ids[0]))
            c.gpu = const_cast<SimGpu*>(p->gpu);
    if (c.Injected())
        return false;
    // Checked after the injected status, so an injection wins over bad arguments. Rejecting a
    // count of 0 here is what lets callers read their first record without a further check.
    if (!ids || count == 0 || count > kMaxDisplays) {
        c.early = NVAPI_INVALID_ARGUMENT;
        return false;
    }
    return true;
}

// A function that hands one text of the GPU's section to the caller.
NvStatus GpuText(InterfaceId id, NvPhysicalGpuHandle handle, NvShortString out, const char* key)
{
    Call c(id);
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early);
    if (!out)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    // A text too long for the caller's buffer is cut to kShortStringSize - 1 characters and still
    // terminated.
    snprintf(out, kShortStringSize, "%s", c.gpu->values->Text(key).c_str());
    return c.Finish(NVAPI_OK);
}

// Wraps the plain cooler call: that one validates and fills the record, then this adds policy and
// tachometer data to version 4 records. Other versions, and failed calls, are passed back as they
// came.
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
    // Entry 0 of the record is cooler 0 when all are asked for, otherwise the one requested: for
    // cooler 1, first is 1 and entry 0 takes the policy of coolers[1].
    size_t first = cooler == kCoolerTargetAll ? 0 : cooler;
    // Both limits are needed: the record's count bounds the entries to fill, the model's list
    // bounds the coolers to read.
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

// display indexes this GPU's own displays and must be in range, as it is not checked. The whole
// record is cleared, there being no version word to keep as in FillDetails.
void FillDisplayTiming(const SimGpu& gpu, size_t display, NvTiming& timing)
{
    PathRef p{&gpu, display};
    memset(&timing, 0, sizeof timing);
    timing.hVisible = kVisibleWidth;
    timing.vVisible = kVisibleHeight;
    timing.hTotal = static_cast<NvU16>(HTotal(p));
    timing.vTotal = static_cast<NvU16>(VTotal(p));
    timing.pixelClock = gpu.perf.displays[display].pixelClock;
    timing.extension.refreshRate1K = RefreshMilli(timing.pixelClock, HTotal(p), VTotal(p));
    // Whole hertz are cut, not rounded: 59939 mHz becomes 59.
    timing.extension.refreshRate = static_cast<NvU16>(timing.extension.refreshRate1K / 1000);
}

void* CoolerSettingsWithTachometer()
{
    // The static_cast makes the compiler check the signature against the function type before the
    // cast to void* discards it.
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
    // A failed start and an injected status both leave their result in c.early, so one return
    // serves both. Arguments are looked at only afterwards.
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
    // Both outputs are required; with either missing, neither is written.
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
    const ValueStore& driver = c.World().scenario->driver;
    // The scenario can set how many paths are reported; what follows uses this list, not the full
    // set of displays.
    all.resize(driver.Int("display.paths", static_cast<uint32_t>(all.size()), static_cast<uint32_t>(all.size())));
    const uint32_t targets = driver.Int("display.targets", 1, 1);
    f.Num("count", *count).Num("buffer", paths ? 1 : 0);
    if (!paths) {
        *count = static_cast<NvU32>(all.size());
        return c.Finish(NVAPI_OK, f);
    }
    // The count must match exactly the one handed out by the call without paths; a larger buffer
    // is refused too.
    if (*count != all.size())
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // All paths are checked before the first is written, so a bad record late in the array leaves
    // the earlier ones untouched. Null targets or details are allowed, since the second call comes
    // without them.
    for (NvU32 i = 0; i < *count; ++i) {
        if (paths[i].version != kDisplayConfigPathVer2 || c.RefusesRecord(paths[i].version))
            return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
        if (paths[i].targets && paths[i].targetCount < targets)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
        if (paths[i].targets && paths[i].targets[0].details &&
            paths[i].targets[0].details->version != kDisplayConfigTargetDetailsVer1)
            return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
    }
    for (NvU32 i = 0; i < *count; ++i) {
        NvDisplayConfigPath& p = paths[i];
        p.sourceId = i;
        p.targetCount = targets;
        // The last field is 1 for path 0 alone.
        if (p.sourceMode)
            *p.sourceMode = {kVisibleWidth, kVisibleHeight, 32, 0, 0, 0, 0, i == 0 ? 1u : 0u};
        // targetCount is already set above, so a caller without a target array still learns how
        // many to allocate. Only the first target is ever filled.
        if (!p.targets || targets == 0)
            continue;
        p.targets[0].displayId = all[i].gpu->perf.displays[all[i].display].id;
        p.targets[0].windowsTargetId = i;
        if (p.targets[0].details)
            FillDetails(all[i], *p.targets[0].details);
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
    // The work is split into three loops: record checks, display checks, then the writes. A
    // failure in either of the first two leaves every pixel clock as it was.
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
        // With a rate or total of 0 no usable pixel clock could be computed.
        if (!ref || paths[i].targets[0].details->refreshRate1K == 0 || HTotal(*ref) == 0 || VTotal(*ref) == 0)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    }
    for (NvU32 i = 0; i < count; ++i) {
        // Dereferenced without a check because the loop before found every id.
        const PathRef& ref = *FindPath(all, paths[i].targets[0].displayId);
        double frame = static_cast<double>(HTotal(ref)) * VTotal(ref);
        // The inverse of RefreshMilli, rounded to whole 10 kHz units, so a rate may not read back
        // exactly: 59940 over 2200 x 1125 gives 14835, which reads back as 59939.
        DisplayOf(ref).pixelClock =
            static_cast<uint32_t>(std::llround(paths[i].targets[0].details->refreshRate1K * frame / 1e7));
    }
    return c.Finish(NVAPI_OK, f);
}

// A tried custom display waits on its display until a save keeps it; the
// display runs at its own pixel clock meanwhile.
NvStatus __cdecl Sim_NvAPI_DISP_TryCustomDisplay(NvU32* displayIds, NvU32 count, NvCustomDisplay* displays)
{
    Call c(InterfaceId::NvAPI_DISP_TryCustomDisplay);
    JsonFields f;
    f.Num("count", count);
    if (!BeginCustomDisplays(c, displayIds, count))
        return c.Finish(c.early, f);
    if (!displays)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    std::vector<const NvCustomDisplay*> modes;
    for (NvU32 i = 0; i < count; ++i)
        modes.push_back(&displays[i]);
    // Journaled ahead of the version and value checks, so a refused mode still shows up in the
    // journal.
    CustomFields(f, displayIds, count, modes.data());
    f.Num("ver", VersionNumber(displays[0].version)).Num("size", static_cast<long long>(VersionSize(displays[0].version)));
    for (NvU32 i = 0; i < count; ++i)
        if (displays[i].version != kCustomDisplayVer1 || c.RefusesRecord(displays[i].version))
            return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
    std::vector<PathRef> targets;
    if (!CustomPaths(c, displayIds, count, targets))
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    for (NvU32 i = 0; i < count; ++i) {
        const NvCustomDisplay& d = displays[i];
        if (d.width == 0 || d.height == 0 || d.timing.pixelClock == 0 || d.timing.extension.refreshRate1K == 0)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    }
    // Reached only when every mode has passed, so either all displays get their mode or none does.
    // The mode is copied, so the caller's array may go away; a second try replaces the first.
    for (NvU32 i = 0; i < count; ++i) {
        DisplayOf(targets[i]).tried = true;
        DisplayOf(targets[i]).triedMode = displays[i];
    }
    return c.Finish(NVAPI_OK, f);
}

// Keeps the custom display last tried on each display: the display takes
// its pixel clock.
NvStatus __cdecl Sim_NvAPI_DISP_SaveCustomDisplay(NvU32* displayIds, NvU32 count, NvU32 thisOutputOnly,
                                                  NvU32 thisMonitorOnly)
{
    Call c(InterfaceId::NvAPI_DISP_SaveCustomDisplay);
    JsonFields f;
    f.Num("count", count).Num("output_only", thisOutputOnly).Num("monitor_only", thisMonitorOnly);
    if (!BeginCustomDisplays(c, displayIds, count))
        return c.Finish(c.early, f);
    std::vector<PathRef> targets;
    // The result is held back until the ids are journaled, so a call with an unknown display is
    // recorded too.
    bool known = CustomPaths(c, displayIds, count, targets);
    std::vector<const NvCustomDisplay*> modes;
    // known must be tested first: after a failed lookup, targets may be shorter than count.
    for (NvU32 i = 0; i < count; ++i)
        modes.push_back(known && DisplayOf(targets[i]).tried ? &DisplayOf(targets[i]).triedMode : nullptr);
    CustomFields(f, displayIds, count, modes.data());
    if (!known)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // Every display needs a tried mode before any is changed; one without refuses the whole call.
    for (const PathRef& p : targets)
        if (!DisplayOf(p).tried)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // Clearing tried makes a second save fail until another try. An id listed twice does no harm
    // here: triedMode stays, so the same clock is set again.
    for (const PathRef& p : targets) {
        DisplayOf(p).pixelClock = DisplayOf(p).triedMode.timing.pixelClock;
        DisplayOf(p).tried = false;
    }
    return c.Finish(NVAPI_OK, f);
}

} // namespace driver

} // namespace sim
