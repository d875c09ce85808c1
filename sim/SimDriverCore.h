// The simulated driver behind nvapi_QueryInterface.
#pragma once
#include <cstdint>

namespace sim {

// Our implementation of an NVAPI interface or of a sim-control function
// (SimControl.h); nullptr for any other id.
void* QueryInterface(uint32_t id);

} // namespace sim
