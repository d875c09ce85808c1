/*
 * Turns a scenario text into the simulated world and answers, per driver call, which status to
 * inject and which record versions to refuse. BuildWorld parses the text, reads the driver-wide
 * rules and then goes through the GPUs for identity, rules, performance and I2C devices. Bad
 * values are reported and reading goes on, so one load can show several mistakes; if anything was
 * reported by the end, no world is returned. Function names become interface ids while loading, so
 * the lookups made during calls work on numbers.
 */
#include "sim/SimGpuTable.h"

#include <algorithm>

#include "nvapi/NvApiIds.h"

namespace sim {

// The id table expands to one comparison per interface. id is left untouched when no name matches,
// so test the result before using it.
bool InterfaceIdByName(const std::string& name, uint32_t& id)
{
#define BRV_SIM_ID_BY_NAME(fn, value)                                                                       \
    if (name == #fn) {                                                                                      \
        id = value;                                                                                         \
        return true;                                                                                        \
    }
    BRV_NVAPI_INTERFACES(BRV_SIM_ID_BY_NAME)
#undef BRV_SIM_ID_BY_NAME
    return false;
}

// The names are string literals and stay valid as long as the program runs. Two table entries with
// the same id would not compile, since they would make duplicate case labels.
const char* InterfaceNameById(uint32_t id)
{
    switch (id) {
#define BRV_SIM_NAME_BY_ID(fn, value)                                                                       \
    case value:                                                                                             \
        return #fn;
        BRV_NVAPI_INTERFACES(BRV_SIM_NAME_BY_ID)
#undef BRV_SIM_NAME_BY_ID
    }
    return "";
}

// Returns a pointer so that an injected status of 0 can be told from no injection. It points into
// a rules map and holds as long as that entry exists.
const int32_t* SimWorld::Injected(uint32_t id, const SimGpu* gpu) const
{
    if (gpu) {
        auto it = gpu->rules.status.find(id);
        if (it != gpu->rules.status.end())
            return &it->second;
    }
    auto it = rules.status.find(id);
    return it == rules.status.end() ? nullptr : &it->second;
}

bool SimWorld::RefusesRecord(uint32_t id, const SimGpu* gpu, uint32_t versionWord) const
{
    // An entry without a size has size 0 and names every layout of its version.
    auto in = [&](const FunctionRules& r) {
        auto it = r.refused.find(id);
        if (it == r.refused.end())
            return false;
        // The upper 16 bits of a word are the version, the lower 16 the size. A plain "2" is
        // stored as 0x00020000 and matches the word 0x00020048 through the mask; "2:72" is stored
        // as 0x00020048 and matches that word alone.
        for (uint32_t entry : it->second)
            if (entry == versionWord || (entry == (versionWord & 0xFFFF0000u)))
                return true;
        return false;
    };
    // Refusals add up. Unlike an injected status, a GPU's entry does not replace the driver-wide
    // ones, so a GPU cannot lift a refusal set for the driver.
    return (gpu && in(gpu->rules)) || in(rules);
}

bool SimWorld::Refuses(uint32_t id, const SimGpu* gpu, uint32_t version) const
{
    // The size half is 0 here, so an entry with a size, such as "2:72", does not match when
    // version 2 is asked about this way.
    return RefusesRecord(id, gpu, version << 16);
}

namespace {

// "status.<function>" and "refuse.<function>" of one section.
FunctionRules ReadRules(const ValueStore& values)
{
    FunctionRules rules;
    // Both prefixes are seven characters long, which substr(7) below relies on, and their first
    // letters tell them apart.
    for (const char* kind : {"status.", "refuse."}) {
        for (const auto& key : values.Keys(kind)) {
            std::string fn = key.substr(7);
            uint32_t id;
            if (!InterfaceIdByName(fn, id)) {
                values.Fail(key, "unknown function '" + fn + "'");
                continue;
            }
            if (kind[0] == 's') {
                rules.status[id] = values.Signed(key, 0);
                continue;
            }
            // "<version>" or "<version>:<size>" (one layout of a version), by commas or blanks.
            std::vector<uint32_t>& refused = rules.refused[id];
            std::string text = values.Text(key);
            // With commas and tabs turned into blanks, repeated separators merge: "1, 2:72" yields
            // the words "1" and "2:72".
            for (char& ch : text)
                if (ch == ',' || ch == '\t')
                    ch = ' ';
            size_t pos = 0;
            while ((pos = text.find_first_not_of(' ', pos)) != std::string::npos) {
                size_t end = text.find(' ', pos);
                std::string word = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
                pos = end;
                size_t colon = word.find(':');
                uint64_t version = 0, size = 0;
                // A size of 0 is rejected because it would be stored exactly like an entry without
                // a size and so refuse the whole version. The upper limits keep both halves within
                // 16 bits.
                bool ok = ParseUnsigned(word.substr(0, colon), false, version) && version >= 1 && version <= 0xFFFF &&
                          (colon == std::string::npos ||
                           (ParseUnsigned(word.substr(colon + 1), false, size) && size >= 1 && size <= 0xFFFF));
                if (!ok) {
                    values.Fail(key, "'" + word + "' in the list: record versions are 1 to 65535, optionally with "
                                     "':<size in bytes>'");
                    continue;
                }
                refused.push_back(static_cast<uint32_t>(size | version << 16));
            }
        }
    }
    return rules;
}

// "i2c.<addr> = <model> [name=value ...]" and "i2c.<addr>.<name> = <value>":
// the settings of one device in a store of their own.
void ReadDevices(SimGpu& gpu, const ValueStore& values, const ValueStore& driver)
{
    for (const auto& key : values.Keys("i2c.")) {
        std::string rest = key.substr(4);
        if (rest.find('.') != std::string::npos)
            continue; // a setting, read with its device
        uint64_t address;
        if (!ParseUnsigned(rest, true, address) || address > 0xFF) {
            values.Fail(key, "the address after 'i2c.' must be hexadecimal, 00 to ff (8-bit form, e.g. 92)");
            continue;
        }
        int line = values.Line(key);
        std::string text = values.Text(key);
        std::string model = text.substr(0, text.find_first_of(" \t"));
        const ModelFactory* factory = ModelRegistry::Instance().Find(model);
        if (!factory) {
            std::string known;
            for (const auto& n : ModelRegistry::Instance().Names())
                known += (known.empty() ? "" : ", ") + n;
            values.Fail(key, "unknown device model '" + model + "' (known: " + known + ")");
            continue;
        }
        // On the heap, so that the reference in the context stays good when ownership moves to
        // gpu.deviceSettings. The store shares the section's errors, so a bad setting found by the
        // model fails the load too.
        auto settings = std::make_unique<ValueStore>(values.SharedErrors());
        size_t pos = model.size();
        while ((pos = text.find_first_not_of(" \t", pos)) != std::string::npos) {
            size_t end = text.find_first_of(" \t", pos);
            std::string word = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            pos = end;
            // The first '=' divides the word, so "a=b=c" sets a to "b=c".
            size_t eq = word.find('=');
            if (eq == std::string::npos || eq == 0)
                values.Errors().Add(line, "device setting '" + word + "' is not name=value");
            else if (!settings->Set(word.substr(0, eq), word.substr(eq + 1), line))
                values.Errors().Add(line, "device setting '" + word.substr(0, eq) + "' given twice");
            if (end == std::string::npos)
                break;
        }
        // These keys go into the same store after the words of the device line, so a name given in
        // both places is refused by Set and reported at the separate key.
        for (const auto& sub : values.Keys(key + ".")) {
            std::string name = sub.substr(key.size() + 1);
            if (!settings->Set(name, values.Text(sub), values.Line(sub)))
                values.Fail(sub, "device setting '" + name + "' also given on line " + std::to_string(line));
        }
        ModelContext context{gpu.index, static_cast<uint8_t>(address), *settings, values, driver, line};
        std::unique_ptr<SimI2cDevice> device = (*factory)(context);
        if (!device) {
            values.Fail(key, "device model '" + model + "' could not be made");
            continue;
        }
        // Compared as a number, so that two spellings of one address clash. The first device stays
        // and the second is dropped.
        if (gpu.devices.count(static_cast<uint8_t>(address))) {
            values.Fail(key, "a second device at the same address");
            continue;
        }
        gpu.devices[static_cast<uint8_t>(address)] = std::move(device);
        gpu.deviceSettings.push_back(std::move(settings));
    }
    // Settings whose device line is missing would be silently ignored.
    for (const auto& key : values.Keys("i2c.")) {
        // The search starts behind "i2c.": for "i2c.92.gain" the part before the second dot is
        // "i2c.92", and that key must exist.
        size_t dot = key.find('.', 4);
        if (dot != std::string::npos && !values.Has(key.substr(0, dot)))
            values.Fail(key, "setting of a device that '" + key.substr(0, dot) + " = <model>' does not declare");
    }
}

void ReadGpu(SimGpu& gpu, const GpuSection& section, const ValueStore& driver)
{
    const ValueStore& v = section.values;
    gpu.label = section.label;
    // Points into the scenario, which SimWorld owns and declares before gpus, so it outlives them.
    gpu.values = &v;
    gpu.tcc = v.Int("tcc", 0, 1) != 0;
    // The limit of 0xFFFF matches the 16-bit fields, so the casts lose nothing from an accepted
    // value.
    gpu.vendor = static_cast<uint16_t>(v.Int("pci.vendor", 0x10DE, 0xFFFF));
    gpu.device = static_cast<uint16_t>(v.Int("pci.device", 0, 0xFFFF));
    gpu.subVendor = static_cast<uint16_t>(v.Int("pci.subvendor", 0, 0xFFFF));
    gpu.subDevice = static_cast<uint16_t>(v.Int("pci.subdevice", 0, 0xFFFF));
    gpu.revision = v.Int("pci.revision", 0);
    // Falls back to the device id, so pci.device has to be read first.
    gpu.extDevice = static_cast<uint16_t>(v.Int("pci.ext_device", gpu.device, 0xFFFF));
    gpu.name = v.Text("name");
    if (gpu.name.size() >= 64)
        v.Fail("name", "longer than 63 characters (the driver's text holds 64 with the terminator)");
    gpu.memoryKb = v.Int("memory.kb", 0);
    gpu.memoryType = v.Int("memory.type", 0);
    gpu.memoryMaker = v.Int("memory.maker", 0);
    gpu.rules = ReadRules(v);
    ReadPerformance(gpu.perf, v);
    ReadDevices(gpu, v, driver);
}

} // namespace

std::unique_ptr<SimWorld> BuildWorld(const std::string& text, const std::string& source, std::string& errors)
{
    auto world = std::make_unique<SimWorld>();
    world->scenario = ParseScenario(text, source);
    Scenario& scenario = *world->scenario;
    // Values are read only from a syntactically sound text, so that the
    // messages speak of what the author wrote.
    if (scenario.errors->Empty()) {
        world->displays = scenario.driver.Int("displays", 0, kMaxDisplays);
        world->rules = ReadRules(scenario.driver);
        // The message carries the line of the first GPU too many, index 128. The resize below then
        // caps the count, so the GPUs within the limit are still checked.
        if (scenario.gpus.size() > static_cast<size_t>(kMaxGpus))
            scenario.errors->Add(scenario.gpus[kMaxGpus].line, "more than 128 GPUs");
        world->gpus.resize(std::min(scenario.gpus.size(), static_cast<size_t>(kMaxGpus)));
        for (size_t i = 0; i < world->gpus.size(); ++i) {
            world->gpus[i].index = static_cast<int>(i);
            ReadGpu(world->gpus[i], scenario.gpus[i], scenario.driver);
        }
    }
    // A second look at the same errors, which now also hold what reading the values reported.
    if (!scenario.errors->Empty()) {
        errors = scenario.errors->Text();
        return nullptr;
    }
    errors.clear();
    // Comes after the last check: values can still be read through SimGpu::values at call time,
    // when errors no longer reach the caller of BuildWorld.
    scenario.errors->ReportFromNowOn();
    return world;
}

} // namespace sim
