// The virtual GPUs of a loaded scenario, with their devices and the status
// injections and version refusals of the driver and of each GPU.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimI2c.h"
#include "sim/SimPerformance.h"
#include "sim/SimScenario.h"

namespace sim {

// Each enumeration answers at most nv::kMaxPhysicalGpus; TCC and other
// GPUs together may be more, so that callers' caps can be tested.
constexpr int kMaxGpus = 128;
constexpr uint32_t kMaxDisplays = 128;

// status.<function> and refuse.<function> of one section, by interface id.
struct FunctionRules {
    std::map<uint32_t, int32_t> status;
    std::map<uint32_t, std::vector<uint32_t>> refused; // record version numbers
};

struct SimGpu {
    int index = 0;
    std::string label;
    bool tcc = false;
    uint16_t vendor = 0, device = 0, subVendor = 0, subDevice = 0, extDevice = 0;
    uint32_t revision = 0;
    std::string name;
    uint32_t memoryKb = 0, memoryType = 0, memoryMaker = 0;
    FunctionRules rules;
    SimPerformance perf; // clocks, voltage, cooling, policies, displays
    std::map<uint8_t, std::unique_ptr<SimI2cDevice>> devices; // by 8-bit address
    std::vector<std::unique_ptr<ValueStore>> deviceSettings;  // kept for the devices' lifetime
    const ValueStore* values = nullptr; // every key of the section, for values read at call time
};

struct SimWorld {
    std::unique_ptr<Scenario> scenario;
    uint32_t displays = 0;
    FunctionRules rules;
    std::vector<SimGpu> gpus;

    // The status injected for a call: the GPU's own entry, else the
    // driver-wide one; nullptr when none.
    const int32_t* Injected(uint32_t id, const SimGpu* gpu) const;
    // Whether the GPU or the driver refuses this record version.
    bool Refuses(uint32_t id, const SimGpu* gpu, uint32_t version) const;
    // The same for a whole version word: refused by its version or by its
    // version and size.
    bool RefusesRecord(uint32_t id, const SimGpu* gpu, uint32_t versionWord) const;
};

// The world of a scenario text, or nullptr with the messages (one a line,
// "source:line: text") in errors.
std::unique_ptr<SimWorld> BuildWorld(const std::string& text, const std::string& source, std::string& errors);

// The interface id of a name from the id table; false when unknown.
bool InterfaceIdByName(const std::string& name, uint32_t& id);
// The id table's name of an id; "" when unknown.
const char* InterfaceNameById(uint32_t id);

} // namespace sim
