/*
 * Turns an interface id back into its table name through a generated switch.
 */
#include "nvapi/NvApiIds.h"

namespace nv {

const char* InterfaceName(uint32_t id)
{
    switch (id) {
#define BRV_NVAPI_NAME(name, value) case value: return #name;
        BRV_NVAPI_INTERFACES(BRV_NVAPI_NAME)
#undef BRV_NVAPI_NAME
    }
    return nullptr;
}

} // namespace nv
