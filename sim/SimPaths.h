// Environment, paths and files for the simulator.
#pragma once
#include <string>

namespace sim {

// The value of an environment variable as the process sees it now; empty
// when unset.
std::u16string EnvVar(const char16_t* name);

// A Unix path (/tmp/x) becomes the same file's Windows path (Z:\tmp\x):
// Wine's Z: is the Unix root. Other paths are returned unchanged.
std::u16string WindowsPath(std::u16string path);

std::string Utf8(const std::u16string& text);

// The whole file; false when it cannot be read.
bool ReadTextFile(const std::u16string& windowsPath, std::string& text);

} // namespace sim
