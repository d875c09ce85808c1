// The NVAPI entry points, reached through the driver's nvapi_QueryInterface.
#pragma once
#include <string>
#include "nvapi/NvApiFunctions.h"

namespace nv {

enum class NvApiSource { None, Named, Driver, Simulator };

// File name of our simulated driver; its own name, so it never shadows a
// real driver.
extern const char16_t kSimulatorDll[];

// Binds nvapi_QueryInterface, first from the DLL that BRENVALTO_NVAPI names,
// else from the driver's nvapi64.dll in the system folder, else from the
// simulated driver in simFolder (the program folder when empty). Binding
// happens once; later calls return the first result.
bool LoadNvApi(const std::u16string& simFolder = std::u16string());

// Forgets the binding so that the next LoadNvApi binds afresh (tests); the
// DLL itself stays loaded.
void ResetNvApi();

NvApiSource LoadedNvApiSource();
std::u16string LoadedNvApiPath();

// The raw interface for an id; nullptr when not loaded or not offered.
void* QueryNvApi(NvU32 id);

// One wrapper per function: NVAPI_NO_IMPLEMENTATION when the loaded DLL
// does not offer it, NVAPI_LIBRARY_NOT_FOUND when nothing is loaded.
#define BRV_NVAPI_DECL(name, params, args) NvStatus name params;
BRV_NVAPI_FUNCTIONS(BRV_NVAPI_DECL)
#undef BRV_NVAPI_DECL

} // namespace nv
