// The driver's thermal, cooler, fan, power- and thermal-policy, load and
// display functions.
#include <cstring>

#include "sim/SimCall.h"
#include "sim/SimPerformance.h"
#include "sim/SimStateFunctions.h"

using namespace nv;

namespace sim {

namespace {

// The coolers a cooler index names: all for kCoolerTargetAll, else one.
bool CoolerRange(const SimPerformance& perf, NvU32 cooler, size_t& first, size_t& end)
{
    // The result is a half-open range, first up to but not including end. With no coolers, the
    // "all" target succeeds with an empty range.
    if (cooler == kCoolerTargetAll) {
        first = 0;
        end = perf.coolers.size();
        return true;
    }
    // Both outputs are set even when the index is out of range, so a caller may use them only
    // after a true result. Of two coolers, index 1 gives the range 1 to 2, and index 2 returns
    // false.
    first = cooler;
    end = cooler + 1;
    return cooler < perf.coolers.size();
}

// Works for each cooler layout, as they differ in how many coolers they hold. The caller clears
// the record first, since only count and the head members assigned here are written.
template <typename Record>
void FillCoolers(const SimPerformance& perf, size_t first, size_t end, Record& r)
{
    // Taken from the array type, so each layout brings its own limit.
    size_t room = sizeof r.coolers / sizeof r.coolers[0];
    // Clips instead of failing: five coolers in a record with room for three give count 3.
    r.count = static_cast<NvU32>(end - first < room ? end - first : room);
    // Entries are numbered from 0 whatever the range: when cooler 2 alone is asked for, it lands
    // in entry 0.
    for (size_t i = 0; i < r.count; ++i) {
        const SimCooler& s = perf.coolers[first + i];
        NvCoolerHead& h = r.coolers[i].head;
        h.type = 1;
        h.controller = 1;
        h.defaultMinLevel = h.currentMinLevel = s.min;
        h.defaultMaxLevel = h.currentMaxLevel = s.max;
        h.currentLevel = s.level;
    }
}

// Like FillCoolers, this maps entry 0 to the first cooler of the range. Coolers beyond the
// record's room are not touched.
template <typename Levels>
NvStatus ApplyLevels(SimPerformance& perf, size_t first, size_t end, const Levels& r)
{
    // The level records carry no count that is read here; the array size and the range together
    // bound both loops.
    size_t room = sizeof r.coolers / sizeof r.coolers[0];
    // Checked first: a refused record changes no cooler.
    for (size_t i = first; i < end && i - first < room; ++i) {
        NvU32 policy = r.coolers[i - first].policy;
        if (policy != 0 && policy != kCoolerPolicyManual && policy != kCoolerPolicyAuto)
            return NVAPI_INVALID_ARGUMENT;
        // Tested whatever the policy, so a level of 101 refuses the record even in an entry whose
        // policy is 0.
        if (r.coolers[i - first].level > 100)
            return NVAPI_INVALID_ARGUMENT;
    }
    // The second pass repeats the bounds of the first, so each entry applied here has been
    // checked.
    for (size_t i = first; i < end && i - first < room; ++i) {
        // Policy 0 leaves a cooler as it is.
        if (r.coolers[i - first].policy == 0)
            continue;
        perf.coolers[i].level = r.coolers[i - first].level;
        perf.coolers[i].policy = r.coolers[i - first].policy;
    }
    return NVAPI_OK;
}


// "thermal.script": pairs of milliseconds and degrees; from each time after
// the GPU's first temperature read on, its temperature holds.
int32_t ScriptedTemperature(SimGpu& gpu)
{
    // perf.temperature is handed over along with the script and the two members that keep its
    // start for this GPU.
    SimPerformance& perf = gpu.perf;
    return ScriptedValue(gpu.values->IntList("thermal.script"), perf.scriptStarted, perf.scriptStartMs,
                         perf.temperature);
}

// The driver's default fan curve of a fan from "fans.curve.points".
void DefaultFanCurve(const SimGpu& gpu, const SimFan& fan, uint32_t (&curve)[3][3])
{
    // The setting is three pairs of degrees and percent. A list of another length is replaced as a
    // whole by the default curve, not completed.
    std::vector<int32_t> points = gpu.values->IntList("fans.curve.points");
    if (points.size() != 6)
        points = {30, 30, 60, 60, 90, 100};
    for (int j = 0; j < 3; ++j) {
        // Negative numbers become 0 before the cast, which would otherwise turn them into huge
        // unsigned values.
        const uint32_t degrees = static_cast<uint32_t>(points[j * 2] < 0 ? 0 : points[j * 2]);
        const uint32_t percent = static_cast<uint32_t>(points[j * 2 + 1] < 0 ? 0 : points[j * 2 + 1]);
        // The curve is in fixed point: temperature in 1/256 degree, fan speed as a fraction of
        // 65536 and as rpm. The pair 60, 60 on a 3000 rpm fan gives 15360, 39321 and 1800.
        // Multiplying before dividing matters, because 60 / 100 alone is 0 in integers.
        curve[j][0] = degrees * 256;
        curve[j][1] = percent * 65536 / 100;
        curve[j][2] = percent * fan.maxRpm / 100;
    }
}

std::string CurveText(const NvU32 (&words)[3][3])
{
    // Writes the raw words, not degrees or percent: a point at 30 degrees and 30 percent of a 3000
    // rpm fan reads "7680:19660:900".
    std::string text;
    for (int j = 0; j < 3; ++j)
        text += (j ? "," : "") + std::to_string(words[j][0]) + ":" + std::to_string(words[j][1]) + ":" +
                std::to_string(words[j][2]);
    return text;
}

} // namespace

namespace driver {

NvStatus __cdecl Sim_NvAPI_GPU_GetThermalSettings(NvPhysicalGpuHandle handle, NvU32 sensor, NvThermalSettings* info)
{
    Call c(InterfaceId::NvAPI_GPU_GetThermalSettings);
    JsonFields f;
    // Added before BeginRecord so that calls it refuses are journalled with their sensor too.
    f.Num("sensor", sensor);
    if (!BeginRecord(c, handle, info, {kThermalSettingsVer1, kThermalSettingsVer2}, f))
        return c.Finish(c.early, f);
    // There is one sensor, so index 0 and the "all" target give the same answer.
    if (sensor != kThermalTargetAll && sensor != 0)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    memset(&info->count, 0, sizeof *info - sizeof info->version);
    info->count = 1;
    // The temperature is read only here, after the refusals, so a refused call does not start the
    // temperature script.
    info->sensors[0] = {1, 0, 127, ScriptedTemperature(*c.gpu), 1};
    return c.Finish(NVAPI_OK, f);
}

// info is untyped because the version word decides which of three layouts it points to.
// BeginRecord hands that word back, and the clearing and the cast below both depend on it.
NvStatus __cdecl Sim_NvPriv_GPU_GetCoolerSettings(NvPhysicalGpuHandle handle, NvU32 cooler, void* info)
{
    Call c(InterfaceId::NvPriv_GPU_GetCoolerSettings);
    JsonFields f;
    f.Num("cooler", cooler);
    NvU32 word;
    if (!BeginRecord(c, handle, info,
                     {kCoolerSettingsVer4, kCoolerSettingsVer2, kCoolerSettingsVer1, kCoolerSettingsVer1Short}, f,
                     &word))
        return c.Finish(c.early, f);
    size_t first, end;
    // Tested before the record is cleared, so a wrong cooler index leaves the caller's data in
    // place.
    if (!CoolerRange(c.gpu->perf, cooler, first, end))
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // The size comes from the version word, as clearing by the largest layout would run past the
    // end of a shorter record. The first 4 bytes are the version word and stay.
    memset(static_cast<NvU8*>(info) + 4, 0, VersionSize(word) - 4);
    // The last branch serves two words: version 2 and the longer form of version 1 are filled
    // through the same layout.
    if (word == kCoolerSettingsVer4)
        FillCoolers(c.gpu->perf, first, end, *static_cast<NvCoolerSettingsV4*>(info));
    else if (word == kCoolerSettingsVer1Short)
        FillCoolers(c.gpu->perf, first, end, *static_cast<NvCoolerSettingsV1Short*>(info));
    else
        FillCoolers(c.gpu->perf, first, end, *static_cast<NvCoolerSettingsV2*>(info));
    return c.Finish(NVAPI_OK, f);
}

// The cooler index selects the range, and the version word tells how many entries the record has.
NvStatus __cdecl Sim_NvAPI_GPU_SetCoolerLevels(NvPhysicalGpuHandle handle, NvU32 cooler, void* levels)
{
    Call c(InterfaceId::NvAPI_GPU_SetCoolerLevels);
    JsonFields f;
    f.Num("cooler", cooler);
    NvU32 word;
    if (!BeginRecord(c, handle, levels, {kCoolerLevelsVer1, kCoolerLevelsVer1Short}, f, &word))
        return c.Finish(c.early, f);
    // The short layout is used to look at the first entry of either form. That works only while
    // both forms have that entry at the same offset.
    const auto* head = static_cast<const NvCoolerLevels3*>(levels);
    // Only the first entry is journalled, also when the call addresses several coolers.
    f.Num("level", head->coolers[0].level).Num("policy", head->coolers[0].policy);
    size_t first, end;
    if (!CoolerRange(c.gpu->perf, cooler, first, end))
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // ApplyLevels takes its limit from the type it is given, so each version word must be paired
    // with its own layout. Its status is returned as it is.
    NvStatus status = word == kCoolerLevelsVer1
                          ? ApplyLevels(c.gpu->perf, first, end, *static_cast<const NvCoolerLevels20*>(levels))
                          : ApplyLevels(c.gpu->perf, first, end, *head);
    return c.Finish(status, f);
}

// Fans are named here by cooler id, which starts at 1, as reported by GetFanCoolersInfo. The steps
// are journal, check all entries, then apply.
NvStatus __cdecl Sim_NvAPI_GPU_ClientFanCoolersSetControl(NvPhysicalGpuHandle handle, NvFanCoolersControl* info)
{
    Call c(InterfaceId::NvAPI_GPU_ClientFanCoolersSetControl);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kFanCoolersControlVer1}, f))
        return c.Finish(c.early, f);
    std::string entries;
    // count has not been checked yet, so the loop has its own cap to stay inside the entries.
    for (NvU32 i = 0; i < info->count && i < static_cast<NvU32>(kMaxFanCoolers); ++i)
        entries += (entries.empty() ? "" : ",") + std::to_string(info->entries[i].coolerId) + ":" +
                   std::to_string(info->entries[i].level) + ":" + std::to_string(info->entries[i].controlMode);
    f.Num("flags", info->flags).Num("count", info->count).Str("entries", entries);
    std::vector<SimFan>& fans = c.gpu->perf.fans;
    // Comes before the flag test, so too large a count is refused even when the entries would not
    // be used.
    if (info->count > static_cast<NvU32>(kMaxFanCoolers))
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // Back to the driver's control: the entries are not looked at.
    if (info->flags & 1) {
        // The levels are kept, but GetFanCoolersStatus reports the automatic level while manual is
        // false.
        for (auto& fan : fans)
            fan.manual = false;
        return c.Finish(NVAPI_OK, f);
    }
    // A separate pass, so that one bad entry leaves all fans unchanged.
    for (NvU32 i = 0; i < info->count; ++i) {
        const auto& e = info->entries[i];
        // With two fans, ids 1 and 2 pass. Refusing 0 is also what keeps coolerId - 1 below from
        // wrapping around.
        if (e.coolerId < 1 || e.coolerId > fans.size() || e.level > 100)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    }
    for (NvU32 i = 0; i < info->count; ++i) {
        SimFan& fan = fans[info->entries[i].coolerId - 1];
        fan.level = info->entries[i].level;
        // Only bit 0 of the mode counts. With it clear the level is still stored, but the fan
        // follows the automatic level. When an id occurs twice, the later entry wins.
        fan.manual = (info->entries[i].controlMode & 1) != 0;
    }
    return c.Finish(NVAPI_OK, f);
}

// Fans are counted from 0 here, unlike the cooler ids of ClientFanCoolersSetControl, and the
// number is used as the index directly.
NvStatus __cdecl Sim_NvPriv_GPU_SetFanControlMode(NvPhysicalGpuHandle handle, NvFanControlMode* info)
{
    Call c(InterfaceId::NvPriv_GPU_SetFanControlMode);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kFanControlModeVer1}, f))
        return c.Finish(c.early, f);
    std::string entries;
    for (NvU32 i = 0; i < info->count && i < static_cast<NvU32>(kMaxFanCoolers); ++i)
        entries += (entries.empty() ? "" : ",") + std::to_string(info->entries[i].fan) + ":" +
                   std::to_string(info->entries[i].mode);
    f.Num("count", info->count).Str("entries", entries);
    std::vector<SimFan>& fans = c.gpu->perf.fans;
    if (info->count > kMaxFanCoolers)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // The whole list is checked before a fan is changed: with two fans, a 2 anywhere in it refuses
    // the call.
    for (NvU32 i = 0; i < info->count; ++i)
        if (info->entries[i].fan >= fans.size())
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // Only the lowest bit of the mode is kept, so 3 is stored as 1.
    for (NvU32 i = 0; i < info->count; ++i)
        fans[info->entries[i].fan].modeFlag = info->entries[i].mode & 1;
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvPriv_GPU_GetFanCoolersInfo(NvPhysicalGpuHandle handle, NvFanCoolersInfo* info)
{
    Call c(InterfaceId::NvPriv_GPU_GetFanCoolersInfo);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kFanCoolersInfoVer1}, f))
        return c.Finish(c.early, f);
    const std::vector<SimFan>& fans = c.gpu->perf.fans;
    memset(&info->flags, 0, sizeof *info - sizeof info->version);
    info->count = static_cast<NvU32>(fans.size());
    for (size_t i = 0; i < fans.size(); ++i) {
        // The id is the index plus 1; ClientFanCoolersSetControl subtracts it again, so the two
        // must change together.
        info->entries[i].coolerId = static_cast<NvU32>(i + 1);
        info->entries[i].maximumRpm = fans[i].maxRpm;
    }
    return c.Finish(NVAPI_OK, f);
}

// Reports state the other functions set: a fan under manual control shows the level given to
// ClientFanCoolersSetControl, and the others share the scenario's "fans.auto_level".
NvStatus __cdecl Sim_NvPriv_GPU_GetFanCoolersStatus(NvPhysicalGpuHandle handle, NvFanCoolersStatus* info)
{
    Call c(InterfaceId::NvPriv_GPU_GetFanCoolersStatus);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kFanCoolersStatusVer1}, f))
        return c.Finish(c.early, f);
    const std::vector<SimFan>& fans = c.gpu->perf.fans;
    const ValueStore& v = *c.gpu->values;
    memset(&info->count, 0, sizeof *info - sizeof info->version);
    info->count = static_cast<NvU32>(fans.size());
    for (size_t i = 0; i < fans.size(); ++i) {
        auto& e = info->entries[i];
        e.coolerId = static_cast<NvU32>(i + 1);
        // The two limits are only reported. The level below is not clipped to them.
        e.minimumLevel = v.Int("fans.min_level", 0, 100);
        e.maximumLevel = v.Int("fans.max_level", 100, 100);
        e.level = fans[i].manual ? fans[i].level : v.Int("fans.auto_level", 0, 100);
        // The speed is worked out from the level, rounded down: 45 percent of 3000 rpm is 1350. A
        // level of 0 is a standing fan.
        e.currentRpm = e.level * fans[i].maxRpm / 100;
    }
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvPriv_GPU_GetFanCurveCapability(NvPhysicalGpuHandle handle, NvFanCurveCapability* info)
{
    Call c(InterfaceId::NvPriv_GPU_GetFanCurveCapability);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kFanCurveCapabilityVer2}, f))
        return c.Finish(c.early, f);
    memset(&info->supported, 0, sizeof *info - sizeof info->version);
    // The condition covers the setting and the fans together: a GPU without fans reports 0 even
    // with "fans.curve" set.
    info->supported = c.gpu->values->Int("fans.curve", 0, 1) != 0 && !c.gpu->perf.fans.empty() ? 1 : 0;
    return c.Finish(NVAPI_OK, f);
}

// Returns the driver's default curve or the one SetFanCurve stored, as bit 0 of the caller's flags
// asks.
NvStatus __cdecl Sim_NvPriv_GPU_GetFanCurve(NvPhysicalGpuHandle handle, NvFanCurve* info)
{
    Call c(InterfaceId::NvPriv_GPU_GetFanCurve);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kFanCurveVer2}, f))
        return c.Finish(c.early, f);
    const bool defaults = (info->flags & 1) != 0;
    f.Num("flags", info->flags);
    if (c.gpu->values->Int("fans.curve", 0, 1) == 0)
        return c.Finish(NVAPI_NOT_SUPPORTED, f);
    const std::vector<SimFan>& fans = c.gpu->perf.fans;
    // flags is input and output at once. It lies in the part cleared next, so it is saved here and
    // put back afterwards.
    const NvU32 flags = info->flags;
    memset(&info->count, 0, sizeof *info - sizeof info->version);
    info->flags = flags;
    // At most two fans are reported; a GPU with three gives count 2.
    info->count = static_cast<NvU32>(fans.size() < 2 ? fans.size() : 2);
    for (NvU32 i = 0; i < info->count; ++i) {
        uint32_t curve[3][3];
        // The default curve is the starting point for each fan. It is replaced only if the caller
        // did not ask for defaults and a curve has been written for this fan.
        DefaultFanCurve(*c.gpu, fans[i], curve);
        if (!defaults && fans[i].curveWritten)
            memcpy(curve, fans[i].curve, sizeof curve);
        for (int j = 0; j < 3; ++j)
            info->fans[i].points[j] = {curve[j][0], curve[j][1], curve[j][2]};
    }
    return c.Finish(NVAPI_OK, f);
}

NvStatus __cdecl Sim_NvPriv_GPU_SetFanCurve(NvPhysicalGpuHandle handle, NvFanCurve* info)
{
    Call c(InterfaceId::NvPriv_GPU_SetFanCurve);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kFanCurveVer2}, f))
        return c.Finish(c.early, f);
    // The points are taken from entry 0 whatever fanIndex says: a set concerns one fan, and
    // fanIndex only tells which one receives them.
    NvU32 words[3][3];
    for (int j = 0; j < 3; ++j)
        words[j][0] = info->fans[0].points[j].temperature, words[j][1] = info->fans[0].points[j].fraction,
        words[j][2] = info->fans[0].points[j].rpm;
    f.Num("count", info->count).Num("fan", info->fanIndex).Num("flags", info->flags).Str("points", CurveText(words));
    if (c.gpu->values->Int("fans.curve", 0, 1) == 0)
        return c.Finish(NVAPI_NOT_SUPPORTED, f);
    std::vector<SimFan>& fans = c.gpu->perf.fans;
    // One fan per call, and it must both exist and be one of the two GetFanCurve can report.
    if (info->count != 1 || info->fanIndex >= fans.size() || info->fanIndex >= 2)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    SimFan& fan = fans[info->fanIndex];
    // The default bit puts the driver's own curve back.
    fan.curveWritten = (info->flags & 1) == 0;
    // The words are stored even when the default bit is set. GetFanCurve then passes over them
    // because curveWritten is false.
    memcpy(fan.curve, words, sizeof fan.curve);
    return c.Finish(NVAPI_OK, f);
}

// The simulated cards carry no illumination devices of the driver's own.
NvStatus __cdecl Sim_NvAPI_GPU_ClientIllumDevicesGetInfo(NvPhysicalGpuHandle handle, NvIllumDevicesInfo* info)
{
    Call c(InterfaceId::NvAPI_GPU_ClientIllumDevicesGetInfo);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kIllumDevicesInfoVer1}, f))
        return c.Finish(c.early, f);
    // A zero count with NVAPI_OK tells the caller that there are no devices, rather than that the
    // function is unsupported.
    memset(&info->count, 0, sizeof *info - sizeof info->version);
    return c.Finish(NVAPI_OK, f);
}

// The policy functions take either layout of their record: power
// information version 2 (2248 bytes) or 1 (184), power status version 2
// (1368) or 1 (72), thermal information version 3 (1400) or 2 (104), thermal
// status version 3 (1352) or 2 (56). One body per function serves both.
template <typename Record>
NvStatus PowerPoliciesInfo(Call& c, JsonFields& f, Record* info)
{
    // c has already passed BeginRecord in PolicyCall, so c.gpu is set and info is not null. The
    // same holds for the other five bodies.
    const SimPerformance& perf = c.gpu->perf;
    memset(&info->valid, 0, sizeof *info - sizeof info->version);
    info->valid = perf.powerValid ? 1 : 0;
    // Reported through ClaimedCount, whereas the loop fills one entry for each policy that exists,
    // whatever the count says.
    info->count = static_cast<NvU8>(ClaimedCount(perf.claimed.powerPolicies, perf.power.size()));
    for (size_t i = 0; i < perf.power.size(); ++i) {
        auto& e = info->entries[i];
        e.policyId = perf.power[i].id;
        e.minimum = perf.power[i].min;
        e.defaultValue = perf.power[i].def;
        e.maximum = perf.power[i].max;
    }
    return c.Finish(NVAPI_OK, f);
}

template <typename Record>
NvStatus PowerPoliciesStatus(Call& c, JsonFields& f, Record* info)
{
    // The caller supplies the count and the policy ids, and the answer goes into the same entries.
    // That is why the record is not cleared here.
    f.Num("count", info->count);
    // The limit must hold before the entries are indexed. A count of 0 passes and returns NVAPI_OK
    // with nothing filled in.
    if (info->count > kMaxPolicies)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // Looks up all ids before writing, so an unknown one leaves the caller's record as it was. The
    // second loop can then dereference FindBy without a test.
    for (NvU32 i = 0; i < info->count; ++i)
        if (!FindBy(c.gpu->perf.power, &SimPowerPolicy::id, info->entries[i].policyId))
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    for (NvU32 i = 0; i < info->count; ++i) {
        const SimPowerPolicy& p = *FindBy(c.gpu->perf.power, &SimPowerPolicy::id, info->entries[i].policyId);
        info->entries[i].flags = p.flags;
        info->entries[i].target = p.target;
    }
    return c.Finish(NVAPI_OK, f);
}

template <typename Record>
NvStatus SetPowerPoliciesStatus(Call& c, JsonFields& f, Record* info)
{
    std::string entries;
    // Capped because count is checked only after the journal fields are made. Each entry reads
    // id:flags:target.
    for (NvU32 i = 0; i < info->count && i < static_cast<NvU32>(kMaxPolicies); ++i)
        entries += (entries.empty() ? "" : ",") + std::to_string(info->entries[i].policyId) + ":" +
                   std::to_string(info->entries[i].flags) + ":" + std::to_string(info->entries[i].target);
    f.Num("count", info->count).Str("entries", entries);
    // Unlike the status read, a set with no entries is refused.
    if (info->count == 0 || info->count > kMaxPolicies)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // The limits are those PowerPoliciesInfo reports, both included. Nothing is stored until all
    // entries have passed.
    for (NvU32 i = 0; i < info->count; ++i) {
        const SimPowerPolicy* p = FindBy(c.gpu->perf.power, &SimPowerPolicy::id, info->entries[i].policyId);
        if (!p || info->entries[i].target < p->min || info->entries[i].target > p->max)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    }
    // The ids were found in the first loop, so FindBy cannot return null here. If an id is listed
    // twice, the later entry is what stays.
    for (NvU32 i = 0; i < info->count; ++i) {
        SimPowerPolicy& p = *FindBy(c.gpu->perf.power, &SimPowerPolicy::id, info->entries[i].policyId);
        p.target = info->entries[i].target;
        p.flags = info->entries[i].flags;
    }
    return c.Finish(NVAPI_OK, f);
}

template <typename Record>
NvStatus ThermalPoliciesInfo(Call& c, JsonFields& f, Record* info)
{
    // Follows the power version, but the entries are identified by controller instead of a policy
    // id.
    const SimPerformance& perf = c.gpu->perf;
    memset(&info->valid, 0, sizeof *info - sizeof info->version);
    info->valid = perf.thermalValid ? 1 : 0;
    info->count = static_cast<NvU8>(ClaimedCount(perf.claimed.thermalPolicies, perf.thermal.size()));
    for (size_t i = 0; i < perf.thermal.size(); ++i) {
        auto& e = info->entries[i];
        e.controller = perf.thermal[i].controller;
        e.minimum = perf.thermal[i].min;
        e.defaultValue = perf.thermal[i].def;
        e.maximum = perf.thermal[i].max;
    }
    return c.Finish(NVAPI_OK, f);
}

template <typename Record>
NvStatus ThermalPoliciesStatus(Call& c, JsonFields& f, Record* info)
{
    f.Num("count", info->count);
    if (info->count > kMaxPolicies)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // An unknown controller refuses the call before a target or flag is written to the record.
    for (NvU32 i = 0; i < info->count; ++i)
        if (!FindBy(c.gpu->perf.thermal, &SimThermalPolicy::controller, info->entries[i].controller))
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    for (NvU32 i = 0; i < info->count; ++i) {
        const SimThermalPolicy& p = *FindBy(c.gpu->perf.thermal, &SimThermalPolicy::controller, info->entries[i].controller);
        info->entries[i].target = p.target;
        info->entries[i].flags = p.flags;
    }
    return c.Finish(NVAPI_OK, f);
}

template <typename Record>
NvStatus SetThermalPoliciesStatus(Call& c, JsonFields& f, Record* info)
{
    // The text is controller:target:flags. The power functions put flags before target, so the two
    // journal forms must not be read alike.
    std::string entries;
    for (NvU32 i = 0; i < info->count && i < static_cast<NvU32>(kMaxPolicies); ++i)
        entries += (entries.empty() ? "" : ",") + std::to_string(info->entries[i].controller) + ":" +
                   std::to_string(info->entries[i].target) + ":" + std::to_string(info->entries[i].flags);
    f.Num("count", info->count).Str("entries", entries);
    // An empty set is an invalid argument here too, though ThermalPoliciesStatus accepts one.
    if (info->count == 0 || info->count > kMaxPolicies)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    for (NvU32 i = 0; i < info->count; ++i) {
        const SimThermalPolicy* p = FindBy(c.gpu->perf.thermal, &SimThermalPolicy::controller, info->entries[i].controller);
        // A missing policy is tested first, because p is dereferenced for the limits after it.
        if (!p || info->entries[i].target < p->min || info->entries[i].target > p->max)
            return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    }
    // Target and flags are stored together; ThermalPoliciesStatus returns both on the next read.
    for (NvU32 i = 0; i < info->count; ++i) {
        SimThermalPolicy& p = *FindBy(c.gpu->perf.thermal, &SimThermalPolicy::controller, info->entries[i].controller);
        p.target = info->entries[i].target;
        p.flags = info->entries[i].flags;
    }
    return c.Finish(NVAPI_OK, f);
}

// One policy function over its two layouts: the later one (Wide, version
// word wide) or the earlier one (Narrow, version word narrow).
template <typename Wide, typename Narrow, typename Body>
NvStatus PolicyCall(InterfaceId id, NvPhysicalGpuHandle handle, void* info, NvU32 wide, NvU32 narrow, Body body)
{
    // The Call is made here and passed to the body by reference, so the driver's lock is held
    // until the body has finished and journalled the call.
    Call c(id);
    JsonFields f;
    NvU32 word = 0;
    if (!BeginRecord(c, handle, info, {wide, narrow}, f, &word))
        return c.Finish(c.early, f);
    // BeginRecord let only the two words through, so a word that is not narrow is wide. The cast
    // must match the word, as the bodies clear or index by the size of the type they get.
    return word == narrow ? body(c, f, static_cast<Narrow*>(info)) : body(c, f, static_cast<Wide*>(info));
}

NvStatus __cdecl Sim_NvPriv_GPU_GetPowerPoliciesInfo(NvPhysicalGpuHandle handle, void* info)
{
    // The lambda takes auto* so that it can be compiled for both layouts. The order of the types
    // must match that of the version words: wide first, then narrow.
    return PolicyCall<NvPowerPoliciesInfo, NvPowerPoliciesInfoV1>(
        InterfaceId::NvPriv_GPU_GetPowerPoliciesInfo, handle, info, kPowerPoliciesInfoVer2, kPowerPoliciesInfoVer1,
        [](Call& c, JsonFields& f, auto* r) { return PowerPoliciesInfo(c, f, r); });
}

NvStatus __cdecl Sim_NvPriv_GPU_GetPowerPoliciesStatus(NvPhysicalGpuHandle handle, void* info)
{
    // The read and the set below share the status record and its two version words; only the id
    // and the body differ.
    return PolicyCall<NvPowerPoliciesStatus, NvPowerPoliciesStatusV1>(
        InterfaceId::NvPriv_GPU_GetPowerPoliciesStatus, handle, info, kPowerPoliciesStatusVer2,
        kPowerPoliciesStatusVer1, [](Call& c, JsonFields& f, auto* r) { return PowerPoliciesStatus(c, f, r); });
}

NvStatus __cdecl Sim_NvAPI_GPU_ClientPowerPoliciesSetStatus(NvPhysicalGpuHandle handle, void* info)
{
    return PolicyCall<NvPowerPoliciesStatus, NvPowerPoliciesStatusV1>(
        InterfaceId::NvAPI_GPU_ClientPowerPoliciesSetStatus, handle, info, kPowerPoliciesStatusVer2,
        kPowerPoliciesStatusVer1, [](Call& c, JsonFields& f, auto* r) { return SetPowerPoliciesStatus(c, f, r); });
}

NvStatus __cdecl Sim_NvPriv_GPU_GetThermalPoliciesInfo(NvPhysicalGpuHandle handle, void* info)
{
    return PolicyCall<NvThermalPoliciesInfo, NvThermalPoliciesInfoV2>(
        InterfaceId::NvPriv_GPU_GetThermalPoliciesInfo, handle, info, kThermalPoliciesInfoVer3,
        kThermalPoliciesInfoVer2, [](Call& c, JsonFields& f, auto* r) { return ThermalPoliciesInfo(c, f, r); });
}

NvStatus __cdecl Sim_NvPriv_GPU_GetThermalPoliciesStatus(NvPhysicalGpuHandle handle, void* info)
{
    return PolicyCall<NvThermalPoliciesStatus, NvThermalPoliciesStatusV2>(
        InterfaceId::NvPriv_GPU_GetThermalPoliciesStatus, handle, info, kThermalPoliciesStatusVer3,
        kThermalPoliciesStatusVer2, [](Call& c, JsonFields& f, auto* r) { return ThermalPoliciesStatus(c, f, r); });
}

NvStatus __cdecl Sim_NvAPI_GPU_ClientThermalPoliciesSetStatus(NvPhysicalGpuHandle handle, void* info)
{
    return PolicyCall<NvThermalPoliciesStatus, NvThermalPoliciesStatusV2>(
        InterfaceId::NvAPI_GPU_ClientThermalPoliciesSetStatus, handle, info, kThermalPoliciesStatusVer3,
        kThermalPoliciesStatusVer2, [](Call& c, JsonFields& f, auto* r) { return SetThermalPoliciesStatus(c, f, r); });
}

// The loads come from the scenario's values and are not derived from clocks or P-states.
NvStatus __cdecl Sim_NvAPI_GPU_GetDynamicPstatesInfoEx(NvPhysicalGpuHandle handle, NvDynamicPstatesInfo* info)
{
    Call c(InterfaceId::NvAPI_GPU_GetDynamicPstatesInfoEx);
    JsonFields f;
    if (!BeginRecord(c, handle, info, {kDynamicPstatesInfoVer1}, f))
        return c.Finish(c.early, f);
    const SimPerformance& perf = c.gpu->perf;
    memset(&info->flags, 0, sizeof *info - sizeof info->version);
    // The first member tells whether the load is present. The 1u and 0u keep both choices
    // unsigned, as the braces allow no narrowing. Domains not named here stay zero from the
    // clearing above.
    info->utilization[kUtilizationGpu] = {perf.hasGpuLoad ? 1u : 0u, perf.gpuLoad};
    info->utilization[kUtilizationFrameBuffer] = {perf.hasFbLoad ? 1u : 0u, perf.fbLoad};
    return c.Finish(NVAPI_OK, f);
}

// Usually called twice: without a buffer to learn the number of displays, then with an array of
// that size. The version words are in the array's elements, so BeginRecord is not used.
NvStatus __cdecl Sim_NvAPI_GPU_GetConnectedDisplayIds(NvPhysicalGpuHandle handle, NvDisplayIds* ids, NvU32* count,
                                                      NvU32 flags)
{
    Call c(InterfaceId::NvAPI_GPU_GetConnectedDisplayIds);
    JsonFields f;
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early, f);
    if (!count)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    const auto& displays = c.gpu->perf.displays;
    // count is input here, the room in the caller's array. It may be read only after the null test
    // above.
    f.Num("flags", flags).Num("count", *count).Num("buffer", ids ? 1 : 0);
    // Without a buffer the caller asks for the number only.
    if (!ids) {
        *count = static_cast<NvU32>(displays.size());
        return c.Finish(NVAPI_OK, f);
    }
    // Too small an array is refused rather than filled in part, and *count is left as it was.
    if (*count < displays.size())
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // Checks the elements that will be filled before writing to one of them. Spare elements beyond
    // the number of displays are not looked at.
    for (size_t i = 0; i < displays.size(); ++i)
        if (ids[i].version != kDisplayIdsVer3)
            return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
    for (size_t i = 0; i < displays.size(); ++i) {
        // Only these three members are written; the version word and the rest of each element
        // stay.
        ids[i].connectorType = 0;
        ids[i].displayId = displays[i].id;
        ids[i].flags = 1; // connected
    }
    *count = static_cast<NvU32>(displays.size());
    return c.Finish(NVAPI_OK, f);
}

// The call names a display and no GPU, so it begins with Start and finds the GPU by searching all
// of them for the display id.
NvStatus __cdecl Sim_NvAPI_DISP_GetTiming(NvU32 displayId, NvTimingInput* input, NvTiming* timing)
{
    Call c(InterfaceId::NvAPI_DISP_GetTiming);
    JsonFields f;
    char id[16];
    // Eight digits with leading zeros, so 0x80061 is journalled as "00080061". With the terminator
    // that takes 9 of the 16 bytes.
    snprintf(id, sizeof id, "%08x", displayId);
    f.Str("display", id);
    // Has to succeed before World is used, because the scenario is loaded only once the driver is
    // initialised.
    if (!c.Start())
        return c.Finish(c.early, f);
    // The display's GPU answers, so that its injections apply.
    const SimDisplay* display = nullptr;
    // The !display test keeps the first match when an id occurs more than once. The loops go by
    // reference, so display points into the GPU's own list, which the index calculation below
    // needs.
    for (auto& g : c.World().gpus)
        for (const auto& d : g.perf.displays)
            if (!display && d.id == displayId) {
                display = &d;
                c.gpu = &g;
            }
    // Comes after the search, which sets c.gpu. For an unknown display c.gpu is still null at this
    // point.
    if (c.Injected())
        return c.Finish(c.early, f);
    if (!input || !timing)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    f.Num("ver", VersionNumber(input->version));
    // The version test and the scenario's refusal are made by hand, as BeginRecord would need a
    // GPU handle.
    if (input->version != kTimingInputVer1 || c.RefusesRecord(input->version))
        return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, f);
    // The refresh rate is journalled in thousandths, rounded to the nearest: 59.94 becomes 59940.
    f.Num("width", input->width).Num("height", input->height)
        .Num("rr_milli", static_cast<long long>(input->refreshRate * 1000.0f + 0.5f))
        .Num("flags", input->flags).Num("type", input->type);
    // An unknown display is refused only now, so that its request is journalled with all its
    // fields.
    if (!display)
        return c.Finish(NVAPI_INVALID_ARGUMENT, f);
    // The pointer difference gives the display's position in its GPU's list. It is valid because
    // display and c.gpu were set together from the same GPU.
    FillDisplayTiming(*c.gpu, static_cast<size_t>(display - c.gpu->perf.displays.data()), *timing);
    return c.Finish(NVAPI_OK, f);
}

} // namespace driver

} // namespace sim
