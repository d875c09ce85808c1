// Environment, paths and files for the simulator.
#pragma once
#include <string>

#include "framework/WinePath.h"

namespace sim {

// The value of an environment variable as the process sees it now; empty
// when unset.
std::u16string EnvVar(const char16_t* name);

std::string Utf8(const std::u16string& text);

// The whole file; false when it cannot be read.
bool ReadTextFile(const std::u16string& windowsPath, std::string& text);

} // namespace sim
