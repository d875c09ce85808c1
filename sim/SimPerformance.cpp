/*
 * Fills the simulated performance state of a GPU from its scenario section and plays back timed
 * value scripts. ReadPerformance runs the readers for P-states, for clocks and voltages, and for
 * cooling, policies, load and displays, then adds the claimed counts. A bad value is reported
 * through the store and reading goes on, so the state may be incomplete afterwards; BuildWorld
 * discards it if anything was reported.
 */
#include "sim/SimPerformance.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace sim {

namespace {

// A list key with exactly one of the allowed lengths; empty when unset or bad.
std::vector<int32_t> ListOf(const ValueStore& v, const std::string& key, std::initializer_list<size_t> lengths)
{
    // An unset key and a bad one both give an empty list, so callers can skip the setting in
    // either case; the bad one has been reported by then.
    if (!v.Has(key))
        return {};
    std::vector<int32_t> list = v.IntList(key);
    if (std::find(lengths.begin(), lengths.end(), list.size()) != lengths.end())
        return list;
    std::string allowed;
    for (size_t n : lengths)
        allowed += (allowed.empty() ? "" : " or ") + std::to_string(n);
    v.Fail(key, "expects " + allowed + " numbers");
    return {};
}

SimDelta DeltaOf(const ValueStore& v, const std::string& key)
{
    std::vector<int32_t> d = ListOf(v, key, {3});
    SimDelta delta;
    if (!d.empty())
        delta = SimDelta{d[0], d[1], d[2]};
    // The numbers come as value, minimum, maximum: 50, -100, 100 passes, while 150, -100, 100 is
    // reported. An unset key leaves the defaults of SimDelta.
    if (delta.min > delta.max || delta.value < delta.min || delta.value > delta.max)
        v.Fail(key, "expects value, minimum, maximum with minimum <= value <= maximum");
    return delta;
}

// The number between prefix and the next '.', or -1.
long IndexAfter(const std::string& key, size_t prefixLength, size_t& end)
{
    // end tells the caller what follows: npos when the number closes the key, else the position of
    // the next dot. For "pstate.8.clock.0.freq" with prefix length 7, the result is 8 and end is 8
    // as well.
    end = key.find('.', prefixLength);
    std::string digits = key.substr(prefixLength, end == std::string::npos ? std::string::npos : end - prefixLength);
    uint64_t n;
    if (digits.empty() || !ParseUnsigned(digits, false, n) || n > 0xFFFF)
        return -1;
    return static_cast<long>(n);
}

// pstate.<p>.clock.<domain>.<field> and pstate.<p>.volt.<domain>.<field>.
void ReadPstates(SimPerformance& perf, const ValueStore& v)
{
    std::vector<int32_t> ids = v.IntList("pstates");
    if (ids.size() > static_cast<size_t>(nv::kMaxPstates))
        v.Fail("pstates", "at most 16 P-states");
    // Domains are first gathered over all P-states, because the second pass gives every P-state
    // the same set in ascending order. If P-state 0 names clock domain 0 and P-state 8 names clock
    // domain 4, both get entries for 0 and 4, with defaults where a key is missing.
    std::set<uint32_t> clockDomains, voltDomains;
    for (const auto& key : v.Keys("pstate.")) {
        // These two share the prefix but carry no P-state number; ReadPerformance reads them.
        if (key == "pstate.current" || key == "pstate.script")
            continue;
        size_t end;
        long p = IndexAfter(key, 7, end);
        if (p < 0 || std::find(ids.begin(), ids.end(), p) == ids.end()) {
            v.Fail(key, "names a P-state that 'pstates' does not list");
            continue;
        }
        std::string rest = end == std::string::npos ? "" : key.substr(end + 1);
        // rfind at position 0 tests whether rest starts with the text.
        bool clock = rest.rfind("clock.", 0) == 0, volt = rest.rfind("volt.", 0) == 0;
        size_t domainEnd;
        long domain = clock || volt ? IndexAfter(rest, clock ? 6 : 5, domainEnd) : -1;
        // domainEnd is set just when IndexAfter ran, so domain must be tested before it. Its npos
        // means that no field follows the domain.
        if (domain < 0 || domainEnd == std::string::npos) {
            v.Fail(key, "expects pstate.<id>.clock.<domain>.<field> or pstate.<id>.volt.<domain>.<field>");
            continue;
        }
        (clock ? clockDomains : voltDomains).insert(static_cast<uint32_t>(domain));
    }
    // The limit applies to the union over all P-states, not to the domains one of them names.
    if (clockDomains.size() > static_cast<size_t>(nv::kMaxPstateClocks))
        v.Fail("pstates", "more than 8 clock domains");
    if (voltDomains.size() > static_cast<size_t>(nv::kMaxPstateBaseVoltages))
        v.Fail("pstates", "more than 4 base-voltage domains");

    for (int32_t id : ids) {
        SimPstate p;
        p.id = static_cast<uint32_t>(id);
        std::string base = "pstate." + std::to_string(id) + ".";
        for (uint32_t d : clockDomains) {
            std::string k = base + "clock." + std::to_string(d) + ".";
            SimPstateClock c;
            c.domain = d;
            c.editable = v.Int(k + "editable", 1, 1) != 0;
            c.delta = DeltaOf(v, k + "delta");
            // Both settings write minKhz, so a range would silently replace the single frequency.
            if (v.Has(k + "freq") && v.Has(k + "range"))
                v.Fail(k + "range", "a clock is either single (freq) or a range");
            c.minKhz = v.Int(k + "freq", 0);
            std::vector<int32_t> r = ListOf(v, k + "range", {2, 5});
            // Two numbers give the frequency bounds alone; five add the voltage domain and its
            // lower and upper microvolts.
            if (!r.empty()) {
                c.range = true;
                c.minKhz = static_cast<uint32_t>(r[0]);
                c.maxKhz = static_cast<uint32_t>(r[1]);
                if (r.size() == 5) {
                    c.voltageDomain = static_cast<uint32_t>(r[2]);
                    c.minUv = static_cast<uint32_t>(r[3]);
                    c.maxUv = static_cast<uint32_t>(r[4]);
                }
            }
            p.clocks.push_back(c);
        }
        for (uint32_t d : voltDomains) {
            std::string k = base + "volt." + std::to_string(d) + ".";
            SimPstateVoltage volt;
            volt.domain = d;
            volt.editable = v.Int(k + "editable", 1, 1) != 0;
            volt.voltageUv = v.Int(k + "voltage", 0);
            volt.delta = DeltaOf(v, k + "delta");
            p.volts.push_back(volt);
        }
        perf.pstates.push_back(p);
    }
    // Entries are found by counting up from 0 until a delta key is missing, so the numbering must
    // have no gap: with 0 and 2 given, the loop ends after entry 0.
    for (int i = 0; v.Has("overvolt." + std::to_string(i) + ".delta"); ++i) {
        std::string k = "overvolt." + std::to_string(i) + ".";
        if (i == nv::kMaxOverVoltages) {
            v.Fail(k + "delta", "at most 4 over-voltage entries");
            break;
        }
        SimPstateVoltage o;
        o.domain = v.Int(k + "domain", 0);
        o.editable = v.Int(k + "editable", 1, 1) != 0;
        o.delta = DeltaOf(v, k + "delta");
        perf.overVolts.push_back(o);
    }
}

// The claimed count of one record, -1 when not given.
int Claimed(const ValueStore& v, const std::string& key)
{
    // 0 is a count that can be claimed, so a missing key needs a value of its own.
    return v.Has(key) ? static_cast<int>(v.Int(key, 0, 255)) : -1;
}

void ReadClocksAndVoltage(SimPerformance& perf, const ValueStore& v)
{
    // The position in this list is the index into perf.clocks: 0 current, 1 base, 2 boost.
    const char* types[] = {"clocks.current.", "clocks.base.", "clocks.boost."};
    for (int t = 0; t < 3; ++t) {
        for (const auto& key : v.Keys(types[t])) {
            size_t end;
            long d = IndexAfter(key, strlen(types[t]), end);
            // Nothing may follow the domain, so "clocks.base.4" is accepted and "clocks.base.4.x"
            // is reported.
            if (d < 0 || d >= nv::kMaxClockDomains || end != std::string::npos) {
                v.Fail(key, "expects a clock domain 0 to 31 after the clock type");
                continue;
            }
            perf.clocks[t][static_cast<uint32_t>(d)] = v.Int(key, 0);
        }
    }
    std::vector<int32_t> domains = v.IntList("voltage.domains");
    if (domains.size() % 2 != 0 || domains.size() > 2u * nv::kMaxVoltageDomains)
        v.Fail("voltage.domains", "expects up to 16 pairs of voltage domain and microvolts");
    // An odd last number has no partner and is left out, and surplus pairs are cut off; the check
    // above has already reported both cases.
    for (size_t i = 0; i + 1 < domains.size() && i < 2u * nv::kMaxVoltageDomains; i += 2)
        perf.voltageDomains.emplace_back(static_cast<uint32_t>(domains[i]), static_cast<uint32_t>(domains[i + 1]));
    perf.railVoltageUv = v.Int("rails.voltage", 0);
    perf.boostPercent = v.Int("rails.boost", 0, 100);

    for (const auto& key : v.Keys("clkdomain.")) {
        size_t end;
        // 10 is the length of "clkdomain.", and also of "vf.offset." further down. A longer or
        // shorter prefix needs this number changed with it.
        long i = IndexAfter(key, 10, end);
        if (i < 0 || i >= nv::kMaxClockDomains || end != std::string::npos) {
            v.Fail(key, "expects clkdomain.<entry 0 to 31>");
            continue;
        }
        std::vector<int32_t> e = ListOf(v, key, {6});
        if (e.empty())
            continue;
        // Checked ahead of the cast to a byte, which would turn 256 into 0.
        if (e[4] < 0 || e[4] > 255 || e[5] < 0 || e[5] > 255)
            v.Fail(key, "VF point indexes are bytes, 0 to 255");
        // Stored under the entry number from the key, so entries may come in any order and leave
        // gaps.
        perf.clkDomains[static_cast<int>(i)] =
            SimClkDomain{static_cast<uint32_t>(e[0]), static_cast<uint32_t>(e[1]), e[2], e[3],
                         static_cast<uint8_t>(e[4]), static_cast<uint8_t>(e[5])};
    }
    perf.vfPoints = v.Int("vf.points", 0, nv::kMaxVfPoints);
    for (const auto& key : v.Keys("vf.offset.")) {
        size_t end;
        long i = IndexAfter(key, 10, end);
        if (i < 0 || i >= nv::kMaxVfPoints || end != std::string::npos)
            v.Fail(key, "expects vf.offset.<point 0 to 254>");
        else
            perf.vfOffsets[static_cast<size_t>(i)] = v.Signed(key, 0);
    }
    for (int32_t point : v.IntList("vf.skip")) {
        // The point is used directly as an index, so one out of range must not reach the
        // assignment.
        if (point < 0 || point >= nv::kMaxVfPoints)
            v.Fail("vf.skip", "VF points are 0 to 254");
        else
            perf.vfFirstWords[static_cast<size_t>(point)] = 1;
    }
}

void ReadCooling(SimPerformance& perf, const ValueStore& v)
{
    perf.temperature = v.Signed("thermal.temperature", 0);
    SimCooler cooler;
    cooler.min = v.Int("cooler.min", 0, 100);
    cooler.max = v.Int("cooler.max", 100, 100);
    // Without its own key the level starts at the minimum, so cooler.min has to be read first.
    cooler.level = v.Int("cooler.level", cooler.min, 100);
    // The coolers are copies of this one, as the keys describe them as a group.
    perf.coolers.assign(v.Int("cooler.count", 1, 20), cooler);
    SimFan fan;
    // The default is the value SimFan starts with, so an unset key changes nothing.
    fan.maxRpm = v.Int("fans.max_rpm", fan.maxRpm, 100000);
    perf.fans.assign(v.Int("fans", 0, nv::kMaxFanCoolers), fan);

    perf.powerValid = v.Int("power.valid", 1, 1) != 0;
    // Policies are counted from 0 without gaps, like the over-voltage entries. An entry with the
    // wrong number of values is reported and left out, and the count goes on.
    for (int i = 0; v.Has("power.policy." + std::to_string(i)); ++i) {
        std::string key = "power.policy." + std::to_string(i);
        if (i == nv::kMaxPolicies) {
            v.Fail(key, "at most 4 power policies");
            break;
        }
        std::vector<int32_t> e = ListOf(v, key, {5});
        if (e.empty())
            continue;
        perf.power.push_back(SimPowerPolicy{static_cast<uint32_t>(e[0]), static_cast<uint32_t>(e[1]),
                                            static_cast<uint32_t>(e[2]), static_cast<uint32_t>(e[3]),
                                            static_cast<uint32_t>(e[4]), 0});
    }
    perf.thermalValid = v.Int("thermal.valid", 1, 1) != 0;
    for (int i = 0; v.Has("thermal.policy." + std::to_string(i)); ++i) {
        std::string key = "thermal.policy." + std::to_string(i);
        if (i == nv::kMaxPolicies) {
            v.Fail(key, "at most 4 thermal policies");
            break;
        }
        std::vector<int32_t> e = ListOf(v, key, {5, 6});
        if (e.empty())
            continue;
        // The sixth number is optional and becomes 0 when left out.
        perf.thermal.push_back(SimThermalPolicy{static_cast<uint32_t>(e[0]), e[1], e[2], e[3], e[4],
                                                e.size() == 6 ? static_cast<uint32_t>(e[5]) : 0});
    }
    // The flag keeps a load given as 0 apart from one that is not given.
    perf.hasGpuLoad = v.Has("load.gpu");
    perf.gpuLoad = v.Int("load.gpu", 0, 100);
    perf.hasFbLoad = v.Has("load.fb");
    perf.fbLoad = v.Int("load.fb", 0, 100);

    std::vector<int32_t> ids = v.IntList("display.ids");
    std::vector<int32_t> clocks = v.IntList("display.pclk");
    // Pixel clocks may be left out altogether, which gives 0 for every display, but a partial list
    // is an error.
    if (!clocks.empty() && clocks.size() != ids.size())
        v.Fail("display.pclk", "expects one pixel clock per display id");
    for (size_t i = 0; i < ids.size(); ++i)
        perf.displays.push_back(
            SimDisplay{static_cast<uint32_t>(ids[i]), i < clocks.size() ? static_cast<uint32_t>(clocks[i]) : 0});
}

} // namespace

// script holds pairs of milliseconds and value, timed from the first call, which started and
// startMs remember for the caller. With 0, 8, 1000, 2 the result is 8 after 500 ms and 2 after
// 1500 ms. Until a pair's time is reached, the result is fallback.
int32_t ScriptedValue(const std::vector<int32_t>& script, bool& started, uint32_t& startMs, int32_t fallback)
{
    // Less than one pair is no script, and the clock is not started for it.
    if (script.size() < 2)
        return fallback;
    const uint32_t now = GetTickCount();
    if (!started) {
        started = true;
        startMs = now;
    }
    // Unsigned subtraction stays right when GetTickCount wraps round to 0: from 0xFFFFFFF0 to 0x10
    // it gives 32 ms.
    const uint32_t elapsed = now - startMs;
    int32_t value = fallback;
    // The last pair in list order whose time has come wins, so times need to ascend. Negative
    // times are excluded before the cast, which would turn them into very late ones.
    for (size_t i = 0; i + 1 < script.size(); i += 2)
        if (script[i] >= 0 && elapsed >= static_cast<uint32_t>(script[i]))
            value = script[i + 1];
    return value;
}

void ReadPerformance(SimPerformance& perf, const ValueStore& v)
{
    perf.currentPstate = v.Int("pstate.current", 0, 15);
    // Checked here so that a bad script fails the load; read at call time.
    std::vector<int32_t> script = v.IntList("pstate.script");
    if (script.size() % 2 != 0)
        v.Fail("pstate.script", "expects pairs of milliseconds and P-state");
    // Steps by pairs and stops before an odd last number, which the check above reports.
    for (size_t i = 0; i + 1 < script.size(); i += 2)
        if (script[i] < 0 || script[i + 1] < 0 || script[i + 1] > 15)
            v.Fail("pstate.script", "expects milliseconds >= 0 and P-states 0 to 15");
    perf.pstatesEditable = v.Int("pstates.editable", 1, 1) != 0;
    ReadPstates(perf, v);
    ReadClocksAndVoltage(perf, v);
    ReadCooling(perf, v);

    // This replaces the whole struct, with -1 in its last three counts, so it must stay ahead of
    // the three Claimed calls or it would wipe out their results.
    std::vector<int32_t> counts = ListOf(v, "pstates.claim", {4});
    if (!counts.empty())
        perf.claimed = SimClaimedCounts{counts[0], counts[1], counts[2], counts[3], -1, -1, -1};
    perf.claimed.voltageDomains = Claimed(v, "voltage.claim");
    perf.claimed.powerPolicies = Claimed(v, "power.claim");
    perf.claimed.thermalPolicies = Claimed(v, "thermal.claim");
}

} // namespace sim
