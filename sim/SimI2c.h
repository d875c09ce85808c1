// Simulated I2C devices. A model is a class behind SimI2cDevice, made by a
// factory registered under the model's name; the scenario line
// "i2c.<addr> = <model> [name=value ...]" makes one per GPU and address.
//
// A file sim/devices/<file>.cpp adds its models with
//     BRV_SIM_MODELS(<file>) { registry.Add("name", factory); }
// where <file> is the file name without ".cpp" ('-' and other characters
// that cannot stand in a C++ name become '_'). The build lists every file of
// sim/devices/ and calls these functions when the registry is first used,
// so no model is lost when the static library is linked.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nvapi/NvApiTypes.h"
#include "sim/SimValues.h"

namespace sim {

// Called under the simulator's lock; a device may keep state between calls.
// reg holds regLen (0 to 4) register-address bytes as sent, first byte
// first. Read fills exactly len bytes of data on success. A failure status
// (normally nv::NVAPI_I2C_ERROR) stands for a transfer the device refused.
class SimI2cDevice {
public:
    virtual ~SimI2cDevice() = default;
    virtual nv::NvStatus Read(const uint8_t* reg, uint32_t regLen, uint8_t* data, uint32_t len) = 0;
    virtual nv::NvStatus Write(const uint8_t* reg, uint32_t regLen, const uint8_t* data, uint32_t len) = 0;
};

struct ModelContext {
    int gpu;                    // index in scenario order
    uint8_t address;            // 8-bit form
    const ValueStore& settings; // "name=value" words of the model's line and keys i2c.<addr>.<name>
    const ValueStore& gpuValues;
    const ValueStore& driverValues;
    int line;                   // the model's line

    // Reports a bad setting; the scenario then fails to load.
    void Fail(const std::string& message) const;
};

using ModelFactory = std::function<std::unique_ptr<SimI2cDevice>(const ModelContext&)>;

class ModelRegistry {
public:
    static ModelRegistry& Instance();

    void Add(const std::string& name, ModelFactory factory);
    // nullptr when no model has that name.
    const ModelFactory* Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    ModelRegistry();
    std::map<std::string, ModelFactory> factories_;
};

} // namespace sim

#define BRV_SIM_MODELS(file) void BrvSimModels_##file(sim::ModelRegistry& registry)
