// An NVAPI DLL that offers nothing: every interface is missing.
extern "C" void* __cdecl nvapi_QueryInterface(unsigned int)
{
    return nullptr;
}
