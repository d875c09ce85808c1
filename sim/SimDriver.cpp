// brvsimgpu.dll: the simulated driver's one export.
#include "sim/SimDriverCore.h"

extern "C" void* __cdecl nvapi_QueryInterface(unsigned int id)
{
    return sim::QueryInterface(id);
}
