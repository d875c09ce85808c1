// The driver's clock, P-states 2.0, voltage and VF-point functions.
#include <cstring>
#include <memory>

#include "sim/SimCall.h"
#include "sim/SimPerformance.h"

using namespace nv;

namespace sim {

namespace {

// Positional initialisation: the order value, min, max has to stay that of NvDelta's members.
NvDelta ToDelta(const SimDelta& d) { return NvDelta{d.value, d.min, d.max}; }

// Both ends are included, so a delta whose min and max are both 0 accepts nothing but 0.
// SetPstates20 applies this to clock, base-voltage and over-voltage offsets alike.
bool InRange(const SimDelta& d, int32_t value) { return value >= d.min && value <= d.max; }

// Shared by the base voltages of a P-state and the over-voltage list, which have the same entry
// layout.
void FillVoltage(const SimPstateVoltage& s, NvPstateVoltage& r)
{
    r.domainId = s.domain;
    r.editable = s.editable ? 1 : 0;
    r.voltageUv = s.voltageUv;
    r.voltDeltaUv = ToDelta(s.delta);
}

// Expects r to be zeroed by the caller: only entries the scenario has are written, and the version
// word is left to the caller. The loops index r's arrays by the sizes of the scenario's tables
// without clipping, so those tables must fit the record.
void FillPstates(const SimPerformance& perf, NvPstates20& r)
{
    const SimClaimedCounts& claim = perf.claimed;
    r.editable = perf.pstatesEditable ? 1 : 0;
    // The record has one clock count and one voltage count for all P-states, and both come from
    // the first P-state. An empty table gives 0 instead of reading pstates[0].
    size_t clocks = perf.pstates.empty() ? 0 : perf.pstates[0].clocks.size();
    size_t volts = perf.pstates.empty() ? 0 : perf.pstates[0].volts.size();
    // The counts pass through ClaimedCount, while the loops below run over the real tables. The
    // count reported and the number of entries filled are therefore separate things.
    r.numPstates = static_cast<NvU32>(ClaimedCount(claim.pstates, perf.pstates.size()));
    r.numClocks = static_cast<NvU32>(ClaimedCount(claim.clocks, clocks));
    r.numBaseVoltages = static_cast<NvU32>(ClaimedCount(claim.baseVoltages, volts));
    for (size_t i = 0; i < perf.pstates.size(); ++i) {
        const SimPstate& s = perf.pstates[i];
        NvPstateEntry& p = r.pstates[i];
        p.pstateId = s.id;
        p.editable = perf.pstatesEditable ? 1 : 0;
        for (size_t c = 0; c < s.clocks.size(); ++c) {
            const SimPstateClock& sc = s.clocks[c];
            NvPstateClock& rc = p.clocks[c];
            rc.domainId = sc.domain;
            rc.typeId = sc.range ? kClockTypeRange : kClockTypeSingle;
            rc.editable = sc.editable ? 1 : 0;
            rc.freqDeltaKhz = ToDelta(sc.delta);
            rc.singleOrMinKhz = sc.minKhz;
            // A single-frequency clock has just singleOrMinKhz. Its range fields keep the zeros
            // the record started with.
            if (sc.range) {
                rc.maxKhz = sc.maxKhz;
                rc.voltageDomain = sc.voltageDomain;
                rc.minVoltageUv = sc.minUv;
                rc.maxVoltageUv = sc.maxUv;
            }
        }
        for (size_t v = 0; v < s.volts.size(); ++v)
            FillVoltage(s.volts[v], p.baseVoltages[v]);
    }
    r.numOverVoltages = static_cast<NvU32>(ClaimedCount(claim.overVoltages, perf.overVolts.size()));
    for (size_t o = 0; o < perf.overVolts.size(); ++o)
        FillVoltage(perf.overVolts[o], r.overVoltages[o]);
}

// "p0:c0=100000,c4=-50000,v0=25000;p8:..." for the P-states of a set.
std::string PstatesText(const NvPstates20& r, NvU32 pstates, NvU32 clocks, NvU32 volts)
{
    // The three counts must have been checked against the record's array sizes before this call,
    // since they are used as loop bounds here.
    std::string text;
    for (NvU32 i = 0; i < pstates; ++i) {
        const NvPstateEntry& p = r.pstates[i];
        text += (text.empty() ? "p" : ";p") + std::to_string(p.pstateId) + ":";
        // Starts empty for each P-state, so its first item gets no comma. With no clocks the
        // voltages come first, as in "p8:v0=25000"; with neither, "p8:" is left.
        std::string items;
        for (NvU32 c = 0; c < clocks; ++c)
            items += (items.empty() ? "c" : ",c") + std::to_string(p.clocks[c].domainId) + "=" +
                     std::to_string(p.clocks[c].freqDeltaKhz.value);
        for (NvU32 v = 0; v < volts; ++v)
            items += (items.empty() ? "v" : ",v") + std::to_string(p.baseVoltages[v].domainId) + "=" +
                     std::to_string(p.baseVoltages[v].voltDeltaUv.value);
        text += items;
    }
    return text;
}

// Point ranges of a VF mask: "0-79,120".
std::string MaskText(const NvU32* mask)
{
    std::string text;
    // Covers all 256 bits, not just the points the GPU has, so that the journal also shows the
    // bits MaskBeyond refuses.
    for (unsigned p = 0; p < 256;) {
        if (!VfMaskBit(mask, p)) {
            ++p;
            continue;
        }
        // q moves to the last set bit of the run that starts at p. Bits 0 to 79 end with q = 79
        // and give "0-79"; bit 120 alone leaves q at 120 and gives "120". The test q + 1 < 256
        // comes first, so a run up to bit 255 does not read past the mask.
        unsigned q = p;
        while (q + 1 < 256 && VfMaskBit(mask, q + 1))
            ++q;
        text += (text.empty() ? "" : ",") + std::to_string(p) + (q > p ? "-" + std::to_string(q) : "");
        p = q + 1;
    }
    return text;
}

// A mask that names a point the driver does not have.
bool MaskBeyond(const NvU32* mask, uint32_t points)
{
    // With 80 points, bits 80 to 255 must be clear. With 256 points the loop does not run and no
    // mask is refused.
    for (unsigned p = points; p < 256; ++p)
        if (VfMaskBit(mask, p))
            return true;
    return false;
}

// "pstate.script": pairs of milliseconds and P-states, timed from the GPU's
// first current-P-state read.
uint32_t ScriptedPstate(SimGpu& gpu)
{
    // The started flag and start time are kept in this GPU's SimPerformance, apart from the pair
    // the temperature script uses. The two scripts therefore run on separate clocks, each begun by
    // its own first read.
    SimPerformance& perf = gpu.perf;
    return static_cast<uint32_t>(ScriptedValue(gpu.values->IntList("pstate.script"), perf.pstateScriptStarted,
                                               perf.pstateScriptStartMs, static_cast<int32_t>(perf.currentPstate)));
}

} // namespace

namespace driver {

// The result is a bare number without a version word, so this makes the handle and injection
// checks itself instead of through BeginRecord.
NvStatus __cdecl Sim_NvAPI_GPU_GetCurrentPstate(NvPhysicalGpuHandle handle, NvU32* pstate)
{
    Call c(InterfaceId::NvAPI_GPU_GetCurrentPstate);
    // Injected runs only once StartGpu has found the GPU. Whichever of the two ends the call
    // leaves its status in c.early.
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early);
    // Tested after the injection, so an injected status is returned even for a null pointer.
    if (!pstate)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    *pstate = ScriptedPstate(*c.gpu);
    return c.Finish(NVAPI_OK);
}

// Builds the answer in a full-size record of its own, then copies out only as many bytes as the
// caller's version has. FillPstates can thus write the over-voltage block without regard to the
// version.
NvStatus __cdecl Sim_NvAPI_GPU_GetPstates20(NvPhysicalGpuHandle handle, NvPstates20* info)
{
    Call c(InterfaceId::NvAPI_GPU_GetPstates20);
    JsonFields f;
    NvU32 word;
    if (!BeginRecord(c, handle, info, {kPstates20Ver1, kPstates20Ver2, kPstates20Ver3}, f, &word))
        return c.Finish(c.early, f);
    // make_unique value-initialises the record, which gives FillPstates the zeros it relies on.
    auto r = std::make_unique<NvPstates20>();
    FillPstates(c.gpu->perf, *r);
    // Must precede the copy, which overwrites the caller's version word along with the rest.
    r->version = word;
    // A version-1 caller's record ends before the over-voltage block.
    memcpy(info, r.get(), VersionSize(word));
    return c.Finish(NVAPI_OK, f);
}

// Applies the offsets in three stages: copy the caller's record to full size, try the whole set on
// a copy of the GPU's state, then store the result. Only the value of each delta is taken from the
// caller; the limits come from the scenario.
NvStatus __cdecl Sim_NvAPI_GPU_SetPstates20(NvPhysicalGpuHandle handle, NvPstates20* info)
{
    Call c(InterfaceId::NvAPI_GPU_SetPstates20);
    JsonFields f;
    NvU32 word;
    if (!BeginRecord(c, handle, info, {kPstates20Ver1, kPstates20Ver2, kPstates20Ver3}, f, &word))
        return c.Finish(c.early, f);
    auto r = std::make_unique<NvPstates20>();
    // A version-1 record is shorter than *r, so the bytes the next copy does not reach must be
    // zero.
    memset(r.get(), 0, sizeof *r);
    memcpy(r.get(), info, VersionSize(word));
    bool withOver = word != kPstates20Ver1;
    // These bounds must hold before PstatesText and the loops below index the arrays. The
    // over-voltage count is looked at only when the caller's version has that block.
    if (r->numPstates > kMaxPstates || r->numClocks > kMaxPstateClocks ||
        r->numBaseVoltages > kMaxPstateBaseVoltages || (withOver && r->numOverVoltages > kMaxOverVoltages))
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    NvU32 numOver = withOver ? r->numOverVoltages : 0;
    // Journalled before the set is compared with the GPU's tables, so a set refused below still
    // shows what was asked for.
    f.Str("pstates", PstatesText(*r, r->numPstates, r->numClocks, r->numBaseVoltages));
    std::string over;
    for (NvU32 o = 0; o < numOver; ++o)
        over += (over.empty() ? "v" : ",v") + std::to_string(r->overVoltages[o].domainId) + "=" +
                std::to_string(r->overVoltages[o].voltDeltaUv.value);
    f.Str("ov", over);

    // Checked as a whole first: a refused set changes nothing.
    SimPerformance& perf = c.gpu->perf;
    // The offsets are tried on this copy, so returning from the middle of the loops leaves perf as
    // it was. If a record names the same P-state and domain twice, the later value wins.
    SimPerformance changed = perf;
    for (NvU32 i = 0; i < r->numPstates; ++i) {
        const NvPstateEntry& p = r->pstates[i];
        SimPstate* target = FindBy(changed.pstates, &SimPstate::id, p.pstateId);
        if (!target)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
        for (NvU32 k = 0; k < r->numClocks; ++k) {
            SimPstateClock* clock = FindBy(target->clocks, &SimPstateClock::domain, p.clocks[k].domainId);
            // An unknown domain is an invalid argument; a known one that is locked, by itself or
            // by pstatesEditable for the whole table, is not supported.
            if (!clock || !clock->editable || !perf.pstatesEditable)
                return c.Finish(clock ? NVAPI_NOT_SUPPORTED : NVAPI_INVALID_ARGUMENT, f);
            if (!InRange(clock->delta, p.clocks[k].freqDeltaKhz.value))
                return c.Finish(NVAPI_INVALID_ARGUMENT, f);
            clock->delta.value = p.clocks[k].freqDeltaKhz.value;
        }
        for (NvU32 k = 0; k < r->numBaseVoltages; ++k) {
            SimPstateVoltage* volt = FindBy(target->volts, &SimPstateVoltage::domain, p.baseVoltages[k].domainId);
            // Base voltages depend on their own editable flag alone. Unlike the clocks above, they
            // do not look at pstatesEditable.
            if (!volt || !volt->editable)
                return c.Finish(volt ? NVAPI_NOT_SUPPORTED : NVAPI_INVALID_ARGUMENT, f);
            if (!InRange(volt->delta, p.baseVoltages[k].voltDeltaUv.value))
                return c.Finish(NVAPI_INVALID_ARGUMENT, f);
            volt->delta.value = p.baseVoltages[k].voltDeltaUv.value;
        }
    }
    for (NvU32 o = 0; o < numOver; ++o) {
        SimPstateVoltage* volt = FindBy(changed.overVolts, &SimPstateVoltage::domain, r->overVoltages[o].domainId);
        if (!volt || !volt->editable)
            return c.Finish(volt ? NVAPI_NOT_SUPPORTED : NVAPI_INVALID_ARGUMENT, f);
        if (!InRange(volt->delta, r->overVoltages[o].voltDeltaUv.value))
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
        volt->delta.value = r->overVoltages[o].voltDeltaUv.value;
    }
    // Reached only when the whole set has passed. These two tables are the only members the loops
    // changed in the copy.
    perf.pstates = changed.pstates;
    perf.overVolts = changed.overVolts;
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvAPI_GPU_GetAllClockFrequencies(NvPhysicalGpuHandle handle, NvClockFrequencies* info)
{
    Call c(InterfaceId::NvAPI_GPU_GetAllClockFrequencies);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kClockFrequenciesVer1, kClockFrequenciesVer2, kClockFrequenciesVer3}, f))
        return c.Finish(c.early, f);
    // Only the low four bits select the clock type: 0x12 is treated as type 2. The comparison with
    // kClockBoost then has to come before type is used as an index.
    NvU32 type = info->clockType & 0xF;
    f.Num("type", type);
    if (type > kClockBoost)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // A clock type the scenario gives no frequency for is one the card lacks.
    const auto& clocks = c.gpu->perf.clocks[type];
    if (clocks.empty())
        return c.Finish(NVAPI_NOT_SUPPORTED, f);
    // Cleared only after the refusals, so a refused call leaves the domains alone. Domains without
    // a frequency in the scenario stay {0, 0}; the others get 1 and their frequency, at the index
    // given by their domain number.
    for (auto& d : info->domains)
        d = {0, 0};
    for (const auto& entry : clocks)
        info->domains[entry.first] = {1, entry.second};
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvPriv_GPU_GetVoltageDomainsStatus(NvPhysicalGpuHandle handle, NvVoltageDomainsStatus* info)
{
    Call c(InterfaceId::NvPriv_GPU_GetVoltageDomainsStatus);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kVoltageDomainsStatusVer1}, f))
        return c.Finish(c.early, f);
    const SimPerformance& perf = c.gpu->perf;
    // Clears from flags to the end and keeps the version word. The size is right only while flags
    // directly follows version.
    memset(&info->flags, 0, sizeof *info - sizeof info->version);
    info->count = static_cast<NvU32>(ClaimedCount(perf.claimed.voltageDomains, perf.voltageDomains.size()));
    for (size_t i = 0; i < perf.voltageDomains.size(); ++i)
        info->entries[i] = {perf.voltageDomains[i].first, perf.voltageDomains[i].second};
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvPriv_GPU_GetVoltRailsStatus(NvPhysicalGpuHandle handle, NvVoltRailsStatus* info)
{
    Call c(InterfaceId::NvPriv_GPU_GetVoltRailsStatus);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kVoltRailsStatusVer1}, f))
        return c.Finish(c.early, f);
    // The only member written; the rest of the caller's record stays as it came.
    info->coreVoltageUv = c.gpu->perf.railVoltageUv;
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvPriv_GPU_GetVoltRailsControl(NvPhysicalGpuHandle handle, NvVoltRailsControl* info)
{
    Call c(InterfaceId::NvPriv_GPU_GetVoltRailsControl);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kVoltRailsControlVer1}, f))
        return c.Finish(c.early, f);
    // Reads back what ClientVoltRailsSetControl last stored, or the GPU's initial value if it has
    // stored nothing.
    info->boostPercent = c.gpu->perf.boostPercent;
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvAPI_GPU_ClientVoltRailsSetControl(NvPhysicalGpuHandle handle, NvVoltRailsControl* info)
{
    Call c(InterfaceId::NvAPI_GPU_ClientVoltRailsSetControl);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kVoltRailsControlVer1}, f))
        return c.Finish(c.early, f);
    // Journalled before the limit is tested: 100 is stored, while 101 is refused but still appears
    // in the journal.
    f.Num("percent", info->boostPercent);
    if (info->boostPercent > 100)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    c.gpu->perf.boostPercent = info->boostPercent;
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvAPI_GPU_ClockClientClkDomainsGetInfo(NvPhysicalGpuHandle handle, NvClkDomainsInfo* info)
{
    Call c(InterfaceId::NvAPI_GPU_ClockClientClkDomainsGetInfo);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kClkDomainsInfoVer1}, f))
        return c.Finish(c.early, f);
    // The entries are cleared too, so those whose mask bit stays 0 read as zeros.
    memset(&info->mask, 0, sizeof *info - sizeof info->version);
    for (const auto& entry : c.gpu->perf.clkDomains) {
        const SimClkDomain& d = entry.second;
        // The map key is both the mask bit and the entry index, and must be below 32 for the
        // shift. Keys 0 and 4 give mask 0x11 and fill entries 0 and 4.
        info->mask |= 1u << entry.first;
        NvClkDomainEntry& e = info->entries[entry.first];
        e.kind = d.kind;
        e.domainId = d.domain;
        e.offsetMaxKhz = d.offsetMaxKhz;
        e.offsetMinKhz = d.offsetMinKhz;
        e.firstVfIndex = d.firstVf;
        e.lastVfIndex = d.lastVf;
    }
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvAPI_GPU_ClockClientClkVfPointsGetInfo(NvPhysicalGpuHandle handle, NvVfPointsInfo* info)
{
    Call c(InterfaceId::NvAPI_GPU_ClockClientClkVfPointsGetInfo);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kVfPointsInfoVer1}, f))
        return c.Finish(c.early, f);
    // Here the mask is output, so what the caller put in it is discarded. The two control
    // functions below read it as input instead.
    memset(&info->mask, 0, sizeof *info - sizeof info->version);
    // The points are numbered without gaps from 0: 80 points set bits 0 to 79.
    for (unsigned p = 0; p < c.gpu->perf.vfPoints; ++p)
        SetVfMaskBit(info->mask, p);
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvAPI_GPU_ClockClientClkVfPointsGetControl(NvPhysicalGpuHandle handle, NvVfPointsControl* info)
{
    Call c(InterfaceId::NvAPI_GPU_ClockClientClkVfPointsGetControl);
    JsonFields f;
    // Both versions are handled through the same NvVfPointsControl layout, so the version word
    // itself is not needed afterwards.
    if (!BeginRecord(c, handle, info, {kVfPointsControlVer2, kVfPointsControlVer1}, f))
        return c.Finish(c.early, f);
    const SimPerformance& perf = c.gpu->perf;
    f.Str("mask", MaskText(info->mask));
    // Refused as a whole, before a point is written.
    if (MaskBeyond(info->mask, perf.vfPoints))
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    for (unsigned p = 0; p < perf.vfPoints; ++p) {
        // Points the caller did not select keep the contents they came with.
        if (!VfMaskBit(info->mask, p))
            continue;
        memset(&info->points[p], 0, sizeof info->points[p]);
        info->points[p].first = perf.vfFirstWords[p];
        info->points[p].freqOffsetKhz = perf.vfOffsets[p];
    }
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvAPI_GPU_ClockClientClkVfPointsSetControl(NvPhysicalGpuHandle handle, NvVfPointsControl* info)
{
    Call c(InterfaceId::NvAPI_GPU_ClockClientClkVfPointsSetControl);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kVfPointsControlVer2, kVfPointsControlVer1}, f))
        return c.Finish(c.early, f);
    SimPerformance& perf = c.gpu->perf;
    f.Str("mask", MaskText(info->mask));
    std::string offsets;
    // Runs to kMaxVfPoints rather than the GPU's own number, so offsets for points refused just
    // below are journalled as well.
    for (unsigned p = 0; p < kMaxVfPoints; ++p)
        if (VfMaskBit(info->mask, p))
            offsets += (offsets.empty() ? "" : ",") + std::to_string(p) + "=" +
                       std::to_string(info->points[p].freqOffsetKhz);
    f.Str("offsets", offsets);
    if (MaskBeyond(info->mask, perf.vfPoints))
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // Only the offset is taken from a point; its first word is not stored. Points outside the mask
    // keep their earlier offsets.
    for (unsigned p = 0; p < perf.vfPoints; ++p)
        if (VfMaskBit(info->mask, p))
            perf.vfOffsets[p] = info->points[p].freqOffsetKhz;
    return c.Finish(NVAPI_OK, f);
}

} // namespace driver

} // namespace sim
