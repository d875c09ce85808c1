/*
 * Keeps one record per GPU in a table, filled through NVAPI, and changes clock, voltage, fan,
 * power, temperature and pixel clock settings through those records. InitGpuStates fills each
 * record with its fixed facts and the read and set functions that suit the card, then polls it
 * once; a background thread repeats the slow and fast polls. Setters bound or check a request
 * before sending it, and many store the accepted value so the record is right before the next
 * poll. Readers and setters hold GpuStateLock and call each other while holding it, so the lock
 * has to be re-entrant.
 */
#include "gpu/GpuState.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "gpu/DisplayConfig.h"
#include "gpu/DriverRanges.h"
#include "gpu/NvGpuDevice.h"
#include "nvapi/NvApi.h"

using namespace nv;

GpuState g_GpuStates[kMaxGpuStates];
int g_GpuStateCount = 0;
std::atomic<int> g_GpuPollRunning{0};
HANDLE g_GpuPollThread = nullptr;
int g_UseVoltRailsStatus = 0;
CCriticalSection GpuStateLock{1024};

namespace {

// The poll thread counts these down in kSleepStepMs steps: a fast pass is due after 5 sleeps, a
// slow one after 20. Time spent polling comes on top.
constexpr int kSlowPeriodMs = 2000;
constexpr int kFastPeriodMs = 500;
// The stop flag is tested after each sleep, so this step bounds how long a sleeping thread takes
// to notice it.
constexpr int kSleepStepMs = 100;

// Clears first and stamps the version second, since clearing would wipe the stamp. Fields the
// driver leaves unwritten then read as 0, which matters where a caller ignores the status.
template <typename Record>
void Zero(Record& r, NvU32 version)
{
    memset(&r, 0, sizeof r);
    r.version = version;
}

// Counts come from the driver and index fixed arrays, so loops run to this capped value: a count
// of 40 with a limit of 32 gives 32. The limit must not be negative, as the cast would turn it
// into a huge bound.
NvU32 Bounded(NvU32 count, int limit) { return count > static_cast<NvU32>(limit) ? limit : count; }

// A value from the network kept within the range the card reported.
template <typename T>
T Within(T value, T minimum, T maximum)
{
    return static_cast<T>(WithinRange(value, minimum, maximum));
}

template <typename T>
bool HasRange(T minimum, T maximum)
{
    return IsReportedRange(minimum, maximum);
}

// 1/256 degree to degrees, half away from zero.
int32_t Degrees(int32_t value) { return static_cast<int32_t>(std::lround(value / 256.0)); }

bool OneOf(uint32_t externalDeviceId, std::initializer_list<uint16_t> ids)
{
    // Only the low 16 bits take part, so 0x00011B80 matches the entry 0x1B80.
    uint16_t device = static_cast<uint16_t>(externalDeviceId & 0xFFFF);
    for (uint16_t id : ids)
        if (id == device)
            return true;
    return false;
}

// Hands the status back unchanged, so a call can be wrapped in place; only failures are printed.
NvStatus Report(NvStatus status, const char* function)
{
    if (status != NVAPI_OK)
        PrintNvapiError(status, function);
    return status;
}

// P-states 2.0 of the record's GPU with the record's version.
std::unique_ptr<NvPstates20> ReadPstates(const GpuState& s, NvStatus& status)
{
    // The record is returned even when the read fails, so callers must look at status before using
    // its counts. PstatesVersion has to be settled by FillGpuStaticInfo beforehand.
    auto p = std::make_unique<NvPstates20>();
    Zero(*p, s.PstatesVersion);
    status = NvAPI_GPU_GetPstates20(s.Handle, p.get());
    return p;
}

// Calls fn(clock) for every editable clock entry of every editable P-state.
template <typename Fn>
void ForEditableClocks(const NvPstates20& p, Fn fn)
{
    // One clock count serves all P-states of the record.
    NvU32 clocks = Bounded(p.numClocks, kMaxPstateClocks);
    for (NvU32 i = 0; i < Bounded(p.numPstates, kMaxPstates); ++i) {
        // Bit 0 marks an entry as editable; other bits are ignored here and for the clocks below.
        if (!(p.pstates[i].editable & 1))
            continue;
        for (NvU32 k = 0; k < clocks; ++k)
            if (p.pstates[i].clocks[k].editable & 1)
                fn(p.pstates[i].clocks[k]);
    }
}

// An entry with a single frequency and maxKhz 0 yields that frequency, and a range yields its
// upper end: 405000 and 1911000 give 1911000.
uint32_t TopFrequency(const NvPstateClock& c) { return c.singleOrMinKhz > c.maxKhz ? c.singleOrMinKhz : c.maxKhz; }

// The three tables belong together: a domain entry gives a span of point indexes, the points
// record says which points exist, and the control record holds the offset of each point under the
// same index.
struct VfTables {
    NvClkDomainsInfo domains;
    NvVfPointsInfo points;
    NvVfPointsControl control;
};

// Reads in dependency order and stops at the first failure, which is printed. The tables are
// complete only on NVAPI_OK, so callers leave before touching them otherwise.
NvStatus ReadVfTables(const GpuState& s, VfTables& t)
{
    Zero(t.domains, kClkDomainsInfoVer1);
    NvStatus status = NvAPI_GPU_ClockClientClkDomainsGetInfo(s.Handle, &t.domains);
    if (status != NVAPI_OK)
        return Report(status, "NvAPI_GPU_ClockClientClkDomainsGetInfo");
    Zero(t.points, kVfPointsInfoVer1);
    status = NvAPI_GPU_ClockClientClkVfPointsGetInfo(s.Handle, &t.points);
    if (status != NVAPI_OK)
        return Report(status, "NvAPI_GPU_ClockClientClkVfPointsGetInfo");
    Zero(t.control, kVfPointsControlVer2);
    // The control request has to name the points wanted. Without this copy the mask would stay
    // zero from Zero and ask for none.
    memcpy(t.control.mask, t.points.mask, sizeof t.control.mask);
    status = NvAPI_GPU_ClockClientClkVfPointsGetControl(s.Handle, &t.control);
    return Report(status, "NvAPI_GPU_ClockClientClkVfPointsGetControl");
}

// For each used domain entry of clock domain 0 or 4: fn(entry, its first
// ordinary VF point). Point indexes beyond the control table are skipped.
template <typename Fn>
void ForFirstVfPoints(VfTables& t, Fn fn)
{
    for (int i = 0; i < kMaxClockDomains; ++i) {
        const NvClkDomainEntry& e = t.domains.entries[i];
        if (!((t.domains.mask >> i) & 1) || e.kind != 0 || (e.domainId != kClockGraphics && e.domainId != kClockMemory))
            continue;
        // The span includes lastVfIndex. At most one point per domain entry reaches fn, so a
        // setter changes that point and leaves the others as read.
        for (unsigned p = e.firstVfIndex; p <= e.lastVfIndex && p < static_cast<unsigned>(kMaxVfPoints); ++p)
            if (t.control.points[p].first == 0) {
                fn(e, t.control.points[p]);
                break;
            }
    }
}

void ReadClocks(const GpuState& s, NvU32 type, uint32_t& graphics, uint32_t& memory)
{
    NvClockFrequencies f;
    Zero(f, kClockFrequenciesVer3);
    // Set after Zero, which would clear it. The same function serves base, boost and current
    // clocks; its status is not used, so clocks the driver does not write come out as 0.
    f.clockType = type;
    NvAPI_GPU_GetAllClockFrequencies(s.Handle, &f);
    graphics = f.domains[kClockGraphics].frequencyKhz;
    memory = f.domains[kClockMemory].frequencyKhz;
}

// The power-policy status with the policy ids of the information record;
// without that record, entry 0 of policy 0, the one the limit comes from.
// The status is read either way: the limit does not wait for the ranges.
NvStatus ReadPowerStatus(const GpuState& s, NvPowerPoliciesInfo& info, NvPowerPoliciesStatus& status)
{
    Zero(info, kPowerPoliciesInfoVer2);
    Zero(status, kPowerPoliciesStatusVer2);
    if (NvPriv_GPU_GetPowerPoliciesInfo(s.Handle, &info) == NVAPI_OK) {
        // The status call reads the ids from the record it is given, so they are filled in before
        // it runs.
        status.count = Bounded(info.count, kMaxPolicies);
        for (NvU32 i = 0; i < status.count; ++i)
            status.entries[i].policyId = info.entries[i].policyId;
    } else {
        // Cleared again so that nothing a failed call wrote is taken for a range. The zero count
        // makes PollGpuSlow keep the range it had.
        Zero(info, kPowerPoliciesInfoVer2);
        status.count = 1;
    }
    return NvPriv_GPU_GetPowerPoliciesStatus(s.Handle, &status);
}

// The thermal-policy status with the controllers of the information record;
// without that record, one entry of the GPU's controller.
NvStatus ReadThermalStatus(const GpuState& s, NvThermalPoliciesInfo& info, NvThermalPoliciesStatus& status)
{
    Zero(info, kThermalPoliciesInfoVer3);
    Zero(status, kThermalPoliciesStatusVer3);
    if (NvPriv_GPU_GetThermalPoliciesInfo(s.Handle, &info) == NVAPI_OK) {
        status.count = Bounded(info.count, kMaxPolicies);
        for (NvU32 i = 0; i < status.count; ++i)
            status.entries[i].controller = info.entries[i].controller;
    } else {
        // As for power, a count of 0 tells PollGpuSlow that there are no new ranges.
        Zero(info, kThermalPoliciesInfoVer3);
        status.count = 1;
        // The controller is named explicitly here, where the power fallback can rely on the policy
        // id 0 that Zero leaves.
        status.entries[0].controller = kThermalControllerGpu;
    }
    return NvPriv_GPU_GetThermalPoliciesStatus(s.Handle, &status);
}

} // namespace

void SelectVoltageReadApi(uint32_t externalDeviceId)
{
    // One flag serves all GPUs, so PollGpuFast sets it again for each card just before reading the
    // voltage. With different cards in one machine, a value set once would pick the wrong call for
    // some of them.
    g_UseVoltRailsStatus = OneOf(externalDeviceId, {0x1B06, 0x1B07, 0x1B80, 0x1B81, 0x1B82, 0x1B83, 0x1B87, 0x1C02,
                                                    0x1C03, 0x1C07, 0x1C09, 0x1C81, 0x1C82, 0x1C83, 0x1D01, 0x1E04,
                                                    0x1E07, 0x1E82, 0x1E87, 0x1F02, 0x1F07})
                               ? 1
                               : 0;
}

// ---- the operation pairs ----

NvStatus ReadClockOffsetsVf(GpuState& s)
{
    // The VF pair and the P-state pair share their signatures, so FillGpuStaticInfo can put either
    // into the record. This one takes the offset of a domain's first ordinary point as the offset
    // of the whole domain.
    CScopedLock lock(GpuStateLock);
    auto t = std::make_unique<VfTables>();
    NvStatus status = ReadVfTables(s, *t);
    if (status != NVAPI_OK)
        return status;
    ForFirstVfPoints(*t, [&](const NvClkDomainEntry& e, const NvVfPointControl& point) {
        bool graphics = e.domainId == kClockGraphics;
        (graphics ? s.GraphicsOffsetMax : s.MemoryOffsetMax) = e.offsetMaxKhz;
        (graphics ? s.GraphicsOffsetMin : s.MemoryOffsetMin) = e.offsetMinKhz;
        (graphics ? s.GraphicsOffset : s.MemoryOffset) = point.freqOffsetKhz;
    });
    return NVAPI_OK;
}

// A read-modify-write: fresh tables are read, the first ordinary point of each domain gets the new
// offset, and the control record goes back as a whole. The clamp uses the ranges
// ReadClockOffsetsVf stored, so that must have run before.
NvStatus SetClockOffsetsVf(GpuState& s, int32_t graphicsKhz, int32_t memoryKhz)
{
    CScopedLock lock(GpuStateLock);
    graphicsKhz = Within(graphicsKhz, s.GraphicsOffsetMin, s.GraphicsOffsetMax);
    memoryKhz = Within(memoryKhz, s.MemoryOffsetMin, s.MemoryOffsetMax);
    auto t = std::make_unique<VfTables>();
    NvStatus status = ReadVfTables(s, *t);
    if (status != NVAPI_OK)
        return status;
    bool any = false;
    ForFirstVfPoints(*t, [&](const NvClkDomainEntry& e, NvVfPointControl& point) {
        point.freqOffsetKhz = e.domainId == kClockGraphics ? graphicsKhz : memoryKhz;
        any = true;
    });
    // No matching point means nothing to send: the call succeeds, but the record's offsets stay as
    // they were.
    if (!any)
        return NVAPI_OK;
    status = Report(NvAPI_GPU_ClockClientClkVfPointsSetControl(s.Handle, &t->control),
                    "NvAPI_GPU_ClockClientClkVfPointsSetControl");
    if (status == NVAPI_OK) {
        s.GraphicsOffset = graphicsKhz;
        s.MemoryOffset = memoryKhz;
        // Top clocks can move with the offsets and the VF tables do not supply them, so they are
        // read again from the P-states.
        ReadMaxClocksPstates(s);
    }
    return status;
}

// The top clocks of the editable P-state clock entries and, with offsets
// set, their offsets and ranges.
static NvStatus ReadEditablePstateClocks(GpuState& s, bool offsets)
{
    CScopedLock lock(GpuStateLock);
    NvStatus status;
    auto p = ReadPstates(s, status);
    // When the P-states are not editable this returns NVAPI_OK with the record unchanged; the
    // status alone does not show that values were stored.
    if (status != NVAPI_OK || !(p->editable & 1))
        return status;
    // Each visited entry overwrites the one before, so the top clocks are those of the last
    // editable P-state in the record, not the highest of all.
    ForEditableClocks(*p, [&](const NvPstateClock& c) {
        bool graphics = c.domainId == kClockGraphics;
        if (!graphics && c.domainId != kClockMemory)
            return;
        (graphics ? s.TopGraphicsClock : s.TopMemoryClock) = TopFrequency(c);
        if (offsets) {
            (graphics ? s.GraphicsOffsetMax : s.MemoryOffsetMax) = c.freqDeltaKhz.max;
            (graphics ? s.GraphicsOffsetMin : s.MemoryOffsetMin) = c.freqDeltaKhz.min;
            (graphics ? s.GraphicsOffset : s.MemoryOffset) = c.freqDeltaKhz.value;
        }
    });
    return NVAPI_OK;
}

NvStatus ReadClockOffsetsPstates(GpuState& s) { return ReadEditablePstateClocks(s, true); }

// The P-state counterpart of SetClockOffsetsVf. It reads P0's limits, then sends a new small
// record that holds just P0 and its two clock deltas.
NvStatus SetClockOffsetsPstates(GpuState& s, int32_t graphicsKhz, int32_t memoryKhz)
{
    CScopedLock lock(GpuStateLock);
    {
        // The set writes P0, so P0's own deltas bound it; the record's ranges
        // are those of the last editable P-state read.
        NvDelta graphics = {0, s.GraphicsOffsetMin, s.GraphicsOffsetMax};
        NvDelta memory = {0, s.MemoryOffsetMin, s.MemoryOffsetMax};
        NvStatus status;
        auto current = ReadPstates(s, status);
        // A failed read or a missing P0 does not stop the set; the record's own ranges then remain
        // the bounds. With a P0 maximum of 200000, a request for 250000 becomes 200000 even if the
        // record allows more.
        for (NvU32 i = 0; status == NVAPI_OK && i < Bounded(current->numPstates, kMaxPstates); ++i) {
            if (current->pstates[i].pstateId != 0)
                continue;
            for (NvU32 k = 0; k < Bounded(current->numClocks, kMaxPstateClocks); ++k) {
                const NvPstateClock& c = current->pstates[i].clocks[k];
                if (c.domainId == kClockGraphics)
                    graphics = c.freqDeltaKhz;
                else if (c.domainId == kClockMemory)
                    memory = c.freqDeltaKhz;
            }
        }
        graphicsKhz = Within(graphicsKhz, graphics.min, graphics.max);
        memoryKhz = Within(memoryKhz, memory.min, memory.max);
    }
    // Built from zero rather than from the record just read, so the call carries the two deltas
    // and no other P-state data.
    auto p = std::make_unique<NvPstates20>();
    Zero(*p, s.PstatesVersion);
    p->numPstates = 1;
    p->numClocks = 2;
    p->pstates[0].pstateId = 0;
    p->pstates[0].clocks[0].domainId = kClockGraphics;
    p->pstates[0].clocks[0].freqDeltaKhz.value = graphicsKhz;
    p->pstates[0].clocks[1].domainId = kClockMemory;
    p->pstates[0].clocks[1].freqDeltaKhz.value = memoryKhz;
    NvStatus status = Report(NvAPI_GPU_SetPstates20(s.Handle, p.get()), "NvAPI_GPU_SetPstates20");
    if (status == NVAPI_OK) {
        s.GraphicsOffset = graphicsKhz;
        s.MemoryOffset = memoryKhz;
        // Replaces the two values just stored with what the driver now reports and refreshes
        // ranges and top clocks. If this read fails, the requested values stay.
        ReadClockOffsetsPstates(s);
    }
    return status;
}

// In this pair Voltage is a boost in percent; in the over-voltage pair the same field holds
// microvolts. Which one applies follows from the functions FillGpuStaticInfo chose.
NvStatus ReadVoltageBoostRails(GpuState& s)
{
    CScopedLock lock(GpuStateLock);
    NvVoltRailsControl c;
    Zero(c, kVoltRailsControlVer1);
    NvStatus status = NvPriv_GPU_GetVoltRailsControl(s.Handle, &c);
    if (status == NVAPI_OK)
        s.Voltage = static_cast<uint8_t>(c.boostPercent);
    return status;
}

NvStatus SetVoltageBoostRails(GpuState& s, int32_t percent)
{
    CScopedLock lock(GpuStateLock);
    // The bounds are the fixed 0 and 100 from FillGpuStaticInfo, so 120 is sent as 100.
    percent = Within(percent, s.VoltageMin, s.VoltageMax);
    NvVoltRailsControl c;
    Zero(c, kVoltRailsControlVer1);
    c.boostPercent = static_cast<NvU32>(percent);
    NvStatus status = Report(NvAPI_GPU_ClientVoltRailsSetControl(s.Handle, &c), "NvAPI_GPU_ClientVoltRailsSetControl");
    if (status == NVAPI_OK)
        s.Voltage = percent;
    return status;
}

NvStatus ReadOverVoltagePstates(GpuState& s)
{
    CScopedLock lock(GpuStateLock);
    NvStatus status;
    auto p = ReadPstates(s, status);
    if (status != NVAPI_OK || !(p->editable & 1))
        return status;
    // The first editable entry supplies range and value. If there is none, the result is still
    // NVAPI_OK and the record keeps its old voltage values.
    for (NvU32 i = 0; i < Bounded(p->numOverVoltages, kMaxOverVoltages); ++i) {
        const NvPstateVoltage& v = p->overVoltages[i];
        if (v.editable & 1) {
            s.VoltageMax = v.voltDeltaUv.max;
            s.VoltageMin = v.voltDeltaUv.min;
            s.Voltage = v.voltDeltaUv.value;
            break;
        }
    }
    return NVAPI_OK;
}

NvStatus SetOverVoltagePstates(GpuState& s, int32_t microvolts)
{
    CScopedLock lock(GpuStateLock);
    microvolts = Within(microvolts, s.VoltageMin, s.VoltageMax);
    auto p = std::make_unique<NvPstates20>();
    // numPstates stays 0, so this record carries no clock change.
    Zero(*p, kPstates20Ver3); // the over-voltage block exists only from version 2 on
    p->numOverVoltages = 1;
    p->overVoltages[0].domainId = kVoltageCore;
    p->overVoltages[0].voltDeltaUv.value = microvolts;
    NvStatus status = Report(NvAPI_GPU_SetPstates20(s.Handle, p.get()), "NvAPI_GPU_SetPstates20");
    if (status == NVAPI_OK)
        s.Voltage = microvolts;
    return status;
}

// Leaves the offsets alone: on cards using the VF tables they come from there, and the P-state
// deltas must not overwrite them.
NvStatus ReadMaxClocksPstates(GpuState& s) { return ReadEditablePstateClocks(s, false); }

NvStatus ReadDisplayPixelClock(GpuState& s)
{
    CScopedLock lock(GpuStateLock);
    DisplayConfig config;
    NvStatus status = config.Read();
    if (status == NVAPI_OK && config.FirstTarget())
        s.PixelClock = config.FirstTarget()->timing.pixelClock;
    return status;
}

// ---- start-up and refresh ----

void FillGpuStaticInfo(GpuState& s)
{
    // DisplayCount has to be 0 on entry, as InitGpuStates leaves it; on a filled record the loop
    // would append. It stops at the first handle the driver refuses or after four.
    for (NvU32 k = 0; s.DisplayCount < 4; ++k) {
        if (NvAPI_EnumNvidiaDisplayHandle(k, &s.Displays[s.DisplayCount]) != NVAPI_OK)
            break;
        ++s.DisplayCount;
    }
    // These statuses are not checked: a field the driver does not write keeps the zero from
    // InitGpuStates.
    NvAPI_GPU_GetFullName(s.Handle, s.FullName);
    NvAPI_SYS_GetDriverAndBranchVersion(&s.DriverVersion, s.DriverBranch);
    NvAPI_GPU_GetVbiosVersionString(s.Handle, s.VbiosText);
    NvAPI_GPU_GetGpuCoreCount(s.Handle, &s.CoreCount);
    NvAPI_GPU_GetPhysicalFrameBufferSize(s.Handle, &s.FrameBufferKb);
    NvPriv_GPU_GetMemoryType(s.Handle, &s.MemoryType);
    NvPriv_GPU_GetMemoryMaker(s.Handle, &s.MemoryMaker);
    NvPriv_GPU_GetMemoryBusInfo(s.Handle, &s.BusWidth, &s.FrameBufferLocation);
    // Has to come before the device id tests, here and in PollGpuFast, which use ExternalDeviceId.
    NvAPI_GPU_GetPCIIdentifiers(s.Handle, &s.InternalDeviceId, &s.SubsystemId, &s.RevisionId, &s.ExternalDeviceId);
    // The texts are the driver's: keep them terminated whatever it wrote.
    s.FullName[kShortStringSize - 1] = s.DriverBranch[kShortStringSize - 1] = s.VbiosText[kShortStringSize - 1] = 0;

    // These six ids also stand in SelectVoltageReadApi's list. The lists are separate, so a new
    // device id may belong in both.
    s.FanPathFlag = OneOf(s.ExternalDeviceId, {0x1E04, 0x1E07, 0x1E82, 0x1E87, 0x1F02, 0x1F07}) ? 1 : 0;

    {
        auto p = std::make_unique<NvPstates20>();
        Zero(*p, kPstates20Ver3);
        // Tries the newer layout and falls back to version 1 only when the driver rejects the
        // structure version; any other failure keeps version 3. The P-state readers depend on this
        // choice.
        s.PstatesVersion = NvAPI_GPU_GetPstates20(s.Handle, p.get()) == NVAPI_INCOMPATIBLE_STRUCT_VERSION
                               ? kPstates20Ver1
                               : kPstates20Ver3;
    }

    auto domains = std::make_unique<NvClkDomainsInfo>();
    Zero(*domains, kClkDomainsInfoVer1);
    // An empty mask counts as no VF support even if the call succeeds. Reader and setter are
    // chosen together, because the setter clamps to ranges its own reader stores.
    if (NvAPI_GPU_ClockClientClkDomainsGetInfo(s.Handle, domains.get()) == NVAPI_OK && domains->mask != 0) {
        s.ReadClockOffsets = ReadClockOffsetsVf;
        s.SetClockOffsets = SetClockOffsetsVf;
        s.VfFlag = 1;
    } else {
        s.ReadClockOffsets = ReadClockOffsetsPstates;
        s.SetClockOffsets = SetClockOffsetsPstates;
        s.VfFlag = 0;
    }

    NvVoltRailsControl rails;
    Zero(rails, kVoltRailsControlVer1);
    // The same kind of probe for voltage. The percent pair gets its maximum here because its
    // reader fetches only the value; the other pair takes its range from the driver at the first
    // read.
    if (NvPriv_GPU_GetVoltRailsControl(s.Handle, &rails) == NVAPI_OK) {
        s.ReadVoltage = ReadVoltageBoostRails;
        s.SetVoltage = SetVoltageBoostRails;
        s.Voltage = static_cast<uint8_t>(rails.boostPercent);
        s.VoltageMax = 100;
    } else {
        s.ReadVoltage = ReadOverVoltagePstates;
        s.SetVoltage = SetOverVoltagePstates;
    }

    s.GraphicsOffsetDefault = s.VoltageDefault = s.MemoryOffsetDefault = 0;
    // The lower bound of the percent pair for good; for the over-voltage pair it holds until the
    // first successful read.
    s.VoltageMin = 0;
}

// Refreshes what changes seldom: base and boost clocks, offsets, limits with their ranges, and the
// pixel clock. The setters rely on the ranges stored here.
void PollGpuSlow(GpuState& s)
{
    CScopedLock lock(GpuStateLock);
    ReadClocks(s, kClockBase, s.GraphicsBaseClock, s.MemoryBaseClock);
    ReadClocks(s, kClockBoost, s.GraphicsBoostClock, s.MemoryBoostClock);

    // Both pointers are null until FillGpuStaticInfo has run, so it must come first.
    s.ReadClockOffsets(s);
    s.ReadVoltage(s);
    // The P-state reader has already stored the top clocks; only the VF reader leaves them out.
    if (s.VfFlag)
        ReadMaxClocksPstates(s);

    NvPowerPoliciesInfo powerInfo;
    NvPowerPoliciesStatus power;
    NvStatus powerStatus = ReadPowerStatus(s, powerInfo, power);
    NvU32 powerCount = Bounded(powerInfo.count, kMaxPolicies);
    // A count of 0, as after a failed information read, keeps the range from an earlier poll. With
    // several entries, the last one supplies it.
    if (powerCount > 0) {
        const auto& last = powerInfo.entries[powerCount - 1];
        s.PowerMax = last.maximum;
        s.PowerMin = last.minimum;
        s.PowerDefault = last.defaultValue;
    }
    // A failed status read leaves the last known limit in place.
    if (powerStatus == NVAPI_OK && power.count > 0)
        s.PowerLimit = power.entries[0].target;

    NvThermalPoliciesInfo thermalInfo;
    NvThermalPoliciesStatus thermal;
    NvStatus thermalStatus = ReadThermalStatus(s, thermalInfo, thermal);
    for (NvU32 i = 0; i < Bounded(thermalInfo.count, kMaxPolicies); ++i) {
        const auto& e = thermalInfo.entries[i];
        if (e.controller != kThermalControllerGpu)
            continue;
        // The driver counts in 1/256 degree: 23296 becomes 91. If several entries name the GPU's
        // controller, the last one wins.
        s.ThermalMax = Degrees(e.maximum);
        s.ThermalMin = Degrees(e.minimum);
        s.ThermalDefault = Degrees(e.defaultValue);
    }
    if (thermalStatus == NVAPI_OK && thermal.count > 0)
        s.ThermalLimit = Degrees(thermal.entries[0].target);

    ReadDisplayPixelClock(s);
}

// Takes the live readings: clocks, fan, temperature, core voltage and loads. Statuses are not
// checked, so readings the driver does not write show as 0, not as their previous value.
void PollGpuFast(GpuState& s)
{
    CScopedLock lock(GpuStateLock);
    ReadClocks(s, kClockCurrent, s.GraphicsClock, s.MemoryClock);

    auto coolers = std::make_unique<NvCoolerSettingsV4>();
    Zero(*coolers, kCoolerSettingsVer4);
    NvPriv_GPU_GetCoolerSettings(s.Handle, kCoolerTargetAll, coolers.get());
    NvCoolerV4Tail tail;
    // The tail lies in the cooler entry as raw bytes; copying it out avoids reading it through a
    // pointer of the wrong type or alignment.
    memcpy(&tail, coolers->coolers[0].rest, sizeof tail);
    s.FanPolicy = tail.currentPolicy;
    // The tachometer is preferred: 1500 of 3000 gives 50, rounded down. The product is taken in 64
    // bits because reading times 100 could overflow 32. Without a tachometer or a maximum, which
    // would divide by zero, the cooler's set level stands in.
    s.FanPercent = tail.tachPresent && tail.tachMaximum != 0
                       ? static_cast<uint32_t>(uint64_t{tail.tachReading} * 100 / tail.tachMaximum)
                       : coolers->coolers[0].head.currentLevel;

    NvThermalSettings thermal;
    Zero(thermal, kThermalSettingsVer2);
    NvAPI_GPU_GetThermalSettings(s.Handle, kThermalTargetAll, &thermal);
    s.Temperature = thermal.sensors[0].currentTemp;

    SelectVoltageReadApi(s.ExternalDeviceId);
    if (g_UseVoltRailsStatus) {
        NvVoltRailsStatus rails;
        Zero(rails, kVoltRailsStatusVer1);
        NvPriv_GPU_GetVoltRailsStatus(s.Handle, &rails);
        s.CoreVoltage = rails.coreVoltageUv;
    } else {
        NvVoltageDomainsStatus domains;
        Zero(domains, kVoltageDomainsStatusVer1);
        NvPriv_GPU_GetVoltageDomainsStatus(s.Handle, &domains);
        s.CoreVoltage = domains.entries[0].voltageUv;
    }

    NvDynamicPstatesInfo loads;
    Zero(loads, kDynamicPstatesInfoVer1);
    NvAPI_GPU_GetDynamicPstatesInfoEx(s.Handle, &loads);
    s.GpuLoad = loads.utilization[kUtilizationGpu].percentage;
    s.MemoryLoad = loads.utilization[kUtilizationFrameBuffer].percentage;
}

// Returns 0 on success and 1 on failure, with the table then empty.
int InitGpuStates()
{
    // Emptied first, so that no failure leaves records of an earlier start.
    CScopedLock lock(GpuStateLock);
    memset(g_GpuStates, 0, sizeof g_GpuStates);
    g_GpuStateCount = 0;
    NvStatus status = NvAPI_Initialize();
    if (status != NVAPI_OK) {
        PrintNvapiError(status, "NvAPI_Initialize");
        return 1;
    }
    NvPhysicalGpuHandle handles[kMaxPhysicalGpus] = {};
    NvU32 count = 0;
    status = NvAPI_EnumPhysicalGPUs(handles, &count);
    if (status != NVAPI_OK) {
        PrintNvapiError(status, "NvAPI_EnumPhysicalGPUs");
        return 1;
    }
    if (count == 0) {
        fputs("NVAPI: No Physical GPUs were found.\n", stderr);
        return 1;
    }
    int n = static_cast<int>(Bounded(count, kMaxGpuStates));
    for (int i = 0; i < n; ++i) {
        GpuState& s = g_GpuStates[i];
        s.Index = static_cast<uint32_t>(i);
        // The records run opposite to NVAPI's enumeration: with three GPUs, record 0 gets
        // handles[2]. An index from NVAPI therefore must not be used on this table;
        // GpuStateIndexOf maps a handle to its record.
        s.Handle = handles[n - 1 - i];
        // The order is fixed: the handle is needed by all three calls, and the polls use the
        // function pointers, the P-state version and the device id found here.
        FillGpuStaticInfo(s);
        PollGpuSlow(s);
        PollGpuFast(s);
    }
    // Raised only after the records are filled, so a loop over the table that starts earlier
    // covers none of them.
    g_GpuStateCount = n;
    return 0;
}

DWORD WINAPI GpuPollThread(void*)
{
    // Both start as due, so the first pass polls everything at once.
    int slow = 0, fast = 0;
    while (g_GpuPollRunning) {
        if (slow <= 0) {
            for (int i = 0; i < g_GpuStateCount; ++i)
                PollGpuSlow(g_GpuStates[i]);
            slow = kSlowPeriodMs;
        }
        if (fast <= 0) {
            for (int i = 0; i < g_GpuStateCount; ++i)
                PollGpuFast(g_GpuStates[i]);
            fast = kFastPeriodMs;
        }
        // Ends as soon as either period has run out; the other keeps its remainder. The lock is
        // not held while sleeping, which lets the setters in.
        while (slow > 0 && fast > 0) {
            Sleep(kSleepStepMs);
            slow -= kSleepStepMs;
            fast -= kSleepStepMs;
            if (!g_GpuPollRunning)
                return 0;
        }
    }
    return 0;
}

void StartGpuPollThread()
{
    if (g_GpuPollThread)
        return;
    // Set before the thread is created, or the thread could find 0 and end at once.
    g_GpuPollRunning = 1;
    // If creation fails the handle stays null, so a later call can try again.
    g_GpuPollThread = CreateThread(nullptr, 0, GpuPollThread, nullptr, 0, nullptr);
}

// ---- setters ----

NvStatus SetGpuCoolerLevel(GpuState& s, uint32_t policy, uint32_t level)
{
    CScopedLock lock(GpuStateLock);
    level = static_cast<uint32_t>(FanLevelWithin(level));
    NvCoolerLevels20 r;
    Zero(r, kCoolerLevelsVer1);
    r.coolers[0].level = level;
    r.coolers[0].policy = policy;
    NvStatus status = Report(NvAPI_GPU_SetCoolerLevels(s.Handle, 0, &r), "NvAPI_GPU_SetCoolerLevels");
    if (status == NVAPI_OK) {
        s.FanPolicy = policy;
        // Under the automatic policy the driver picks the speed, so the level sent is not stored;
        // the next fast poll supplies the real figure.
        if (policy != kCoolerPolicyAuto)
            s.FanPercent = level;
    }
    return status;
}

NvStatus RestoreGpuFanCoolers(GpuState& s)
{
    CScopedLock lock(GpuStateLock);
    NvFanCoolersControl r;
    // The two entries stay zeroed, so their controlMode is 0, the same mode SetGpuFanCoolersLevel
    // sends for level 0.
    Zero(r, kFanCoolersControlVer1);
    r.flags = 1;
    r.count = 2;
    return Report(NvAPI_GPU_ClientFanCoolersSetControl(s.Handle, &r), "NvAPI_GPU_ClientFanCoolersSetControl");
}

NvStatus SetGpuFanCoolersLevel(GpuState& s, uint32_t level, uint32_t fan)
{
    CScopedLock lock(GpuStateLock);
    level = static_cast<uint32_t>(FanLevelWithin(level));
    NvFanCoolersControl r;
    Zero(r, kFanCoolersControlVer1);
    r.count = 1;
    r.entries[0].coolerId = fan;
    r.entries[0].level = level;
    // Judged by the bounded level, not the one requested. FanPercent is not touched; the next
    // PollGpuFast brings it up to date.
    r.entries[0].controlMode = level > 0 ? 1 : 0;
    return Report(NvAPI_GPU_ClientFanCoolersSetControl(s.Handle, &r), "NvAPI_GPU_ClientFanCoolersSetControl");
}

NvStatus SetGpuPowerLimit(GpuState& s, uint32_t value)
{
    CScopedLock lock(GpuStateLock);
    NvPowerPoliciesInfo info;
    NvPowerPoliciesStatus r;
    // The present status is read and then edited, so the fields of entry 0 not set below go back
    // as the driver gave them.
    NvStatus status = ReadPowerStatus(s, info, r);
    if (status != NVAPI_OK)
        return Report(status, "NvPriv_GPU_GetPowerPoliciesStatus");
    if (r.count == 0)
        return NVAPI_OK;
    // Without a range the driver reported there is nothing valid to clamp to, so the request is
    // refused.
    if (!HasRange(s.PowerMin, s.PowerMax))
        return NVAPI_INVALID_ARGUMENT;
    value = Within(value, s.PowerMin, s.PowerMax);
    // Cuts the record to the one entry being changed; other policies read above are not sent back.
    r.count = 1;
    r.entries[0].policyId = 0;
    r.entries[0].target = value;
    status = Report(NvAPI_GPU_ClientPowerPoliciesSetStatus(s.Handle, &r), "NvAPI_GPU_ClientPowerPoliciesSetStatus");
    if (status == NVAPI_OK)
        s.PowerLimit = value;
    return status;
}

NvStatus SetGpuThermalLimit(GpuState& s, int32_t degrees)
{
    CScopedLock lock(GpuStateLock);
    NvThermalPoliciesInfo info;
    NvThermalPoliciesStatus r;
    NvStatus status = ReadThermalStatus(s, info, r);
    if (status != NVAPI_OK)
        return Report(status, "NvPriv_GPU_GetThermalPoliciesStatus");
    if (r.count == 0)
        return NVAPI_OK;
    if (!HasRange(s.ThermalMin, s.ThermalMax))
        return NVAPI_INVALID_ARGUMENT;
    degrees = Within(degrees, s.ThermalMin, s.ThermalMax);
    r.count = 1;
    // Clamped in degrees and then scaled to the driver's 1/256 degree: 83 is sent as 21248.
    // ThermalLimit keeps plain degrees.
    r.entries[0].target = degrees * 256;
    // Or-ed in, so flag bits the driver returned are kept.
    r.entries[0].flags |= 1;
    status = Report(NvAPI_GPU_ClientThermalPoliciesSetStatus(s.Handle, &r), "NvAPI_GPU_ClientThermalPoliciesSetStatus");
    if (status == NVAPI_OK)
        s.ThermalLimit = degrees;
    return status;
}

NvStatus SetGpuPixelClock(GpuState& s, uint32_t pixelClock)
{
    CScopedLock lock(GpuStateLock);
    // The wire carries it signed: 0 or less is no clock at all.
    if (static_cast<int32_t>(pixelClock) <= 0)
        return NVAPI_INVALID_ARGUMENT;
    // An unchanged clock needs no new display configuration, so none is sent.
    if (pixelClock == s.PixelClock)
        return NVAPI_OK;
    DisplayConfig config;
    NvStatus status = Report(config.Read(), "NvAPI_DISP_GetDisplayConfig");
    if (status != NVAPI_OK)
        return status;
    // Points into config, so the change made through it is part of what SetDisplayConfig sends;
    // config has to outlive it.
    NvDisplayConfigTargetDetails* target = config.FirstTarget();
    if (!target)
        return NVAPI_OK;
    // Pixels per frame, blanking included. Multiplied as double because two 16-bit totals can
    // exceed an int.
    double frame = static_cast<double>(static_cast<uint16_t>(target->timing.hTotal)) *
                   static_cast<uint16_t>(target->timing.vTotal);
    // A timing without totals has no refresh rate to derive.
    if (frame == 0)
        return NVAPI_INVALID_ARGUMENT;
    // The clock counts in units of 10 kHz and the rate in 1/1000 Hz: 14850 with totals of 2200 by
    // 1125 is 148500000 / 2475000 = 60 Hz, stored as 60000.
    double refresh = std::round(pixelClock * 10000.0 / frame * 1000.0);
    // A clock whose rate does not fit the record is not one the display can run.
    if (refresh < 1 || refresh > 0xFFFFFFFFu)
        return NVAPI_INVALID_ARGUMENT;
    target->refreshRate1K = static_cast<NvU32>(refresh);
    status = Report(NvAPI_DISP_SetDisplayConfig(config.count, config.paths.data(), 0), "NvAPI_DISP_SetDisplayConfig");
    if (status == NVAPI_OK)
        s.PixelClock = pixelClock;
    return status;
}

int GpuStateIndexOf(NvPhysicalGpuHandle handle)
{
    CScopedLock lock(GpuStateLock);
    // A null handle matches no record and gives -1, as does a handle of a GPU beyond the table's
    // limit.
    for (int i = 0; i < g_GpuStateCount; ++i)
        if (handle && g_GpuStates[i].Handle == handle)
            return i;
    return -1;
}

// ---- names ----

const char* MemoryTypeName(uint32_t value)
{
    // The position is the driver's number, so entries must not be reordered: 7 is "DDR3", and 14
    // or more gives an empty text. The strings are static and must not be freed.
    static const char* const names[] = {"",      "SDRAM", "DDR1",   "DDR2",   "GDDR2", "GDDR3",  "GDDR4",
                                        "DDR3",  "GDDR5", "LPDDR2", "GDDR5X", "HBM1",  "HBM2",   "SDDR4"};
    return value < sizeof names / sizeof names[0] ? names[value] : "";
}

const char* MemoryMakerName(uint32_t value)
{
    // Indexed by the driver's number in the same way; 0 and values from 11 on give an empty text,
    // never null.
    static const char* const names[] = {"",      "Samsung", "Qimonda", "Elpida",  "Etron", "Nanya",
                                        "Hynix", "Mosel",   "Winbond", "Esmt",    "Micron"};
    return value < sizeof names / sizeof names[0] ? names[value] : "";
}
