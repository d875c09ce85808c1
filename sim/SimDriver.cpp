#include "framework/WinHeaders.h"
extern "C" void* __cdecl nvapi_QueryInterface(unsigned int id) { return nullptr; }
