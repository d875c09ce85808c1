// A scenario: the driver-wide section and one section per GPU, in file
// order. The parser checks the syntax only; what the values mean is read
// by the GPU table (SimGpuTable.h) and the device models.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sim/SimValues.h"

namespace sim {

struct GpuSection {
    std::string label; // the text after "gpu" in the header, may be empty
    int line;          // line of the header
    ValueStore values;
};

struct Scenario {
    std::shared_ptr<ErrorList> errors;
    ValueStore driver;
    std::vector<GpuSection> gpus;

    explicit Scenario(const std::string& source)
        : errors(std::make_shared<ErrorList>(source)), driver(errors) {}
};

// Parses text; syntax errors land in the scenario's error list (check
// errors->Empty()). source names the text in messages (a file name).
std::unique_ptr<Scenario> ParseScenario(const std::string& text, const std::string& source);

// The scenario used when none is named: the text of tests/scenarios/default.scn.
const char* DefaultScenarioText();

} // namespace sim
