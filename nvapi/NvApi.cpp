/*
 * Finds an NVAPI library once and forwards each listed function to it through the library's query
 * function. LoadNvApi must come first: the wrappers load nothing themselves and report a missing
 * library until it has succeeded. The search goes from the DLL named in the environment to the
 * system driver and then the simulator. One lock guards its outcome, which ResetNvApi clears so
 * that a new search can run.
 */
#include "nvapi/NvApi.h"
#include "framework/WinePath.h"

#include <cstdio>
#include <mutex>

namespace nv {

const char16_t kSimulatorDll[] = u"brvsimgpu.dll";

namespace {

std::mutex g_lock;
bool g_tried = false;
HMODULE g_module = nullptr;
QueryInterfaceFn g_query = nullptr;
NvApiSource g_source = NvApiSource::None;
std::u16string g_path;

std::u16string Env(const char16_t* name)
{
    char16_t buffer[1024];
    DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    // When the buffer is too small the call returns the size needed, so a value that does not fit
    // counts as not set.
    if (n == 0 || n >= 1024)
        return std::u16string();
    return std::u16string(buffer, n);
}

std::u16string ProgramFolder()
{
    char16_t buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::u16string path(buffer, n);
    size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// The caller holds g_lock, which a thread must not take twice. The globals change only once the
// entry point is found, so a failed candidate leaves them as they were for the next.
bool TryLoad(const std::u16string& path, NvApiSource source)
{
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module)
        return false;
    auto query = reinterpret_cast<QueryInterfaceFn>(GetProcAddress(module, "nvapi_QueryInterface"));
    if (!query) {
        FreeLibrary(module);
        return false;
    }
    g_module = module;
    g_query = query;
    g_source = source;
    g_path = path;
    return true;
}

} // namespace

bool LoadNvApi(const std::u16string& simFolder)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // A failed search is remembered as well: later calls return false, whatever simFolder they
    // pass, until ResetNvApi.
    if (g_tried)
        return g_query != nullptr;
    g_tried = true;

    // A named DLL is the user's explicit choice: no silent fall-back.
    std::u16string named = Env(u"BRENVALTO_NVAPI");
    if (!named.empty()) {
        if (TryLoad(WindowsPathFromUnix(named), NvApiSource::Named))
            return true;
        fprintf(stderr, "NVAPI: cannot load the DLL named by BRENVALTO_NVAPI\n");
        return false;
    }

    char16_t system[MAX_PATH];
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n > 0 && n < MAX_PATH && TryLoad(std::u16string(system, n) + u"\\nvapi64.dll", NvApiSource::Driver))
        return true;

    std::u16string folder = simFolder.empty() ? ProgramFolder() : WindowsPathFromUnix(simFolder);
    std::u16string sim = folder + u"\\" + kSimulatorDll;
    // A Winelib DLL is found by its full file name, ".so" included.
    return TryLoad(sim, NvApiSource::Simulator) || TryLoad(sim + u".so", NvApiSource::Simulator);
}

void ResetNvApi()
{
    std::lock_guard<std::mutex> hold(g_lock);
    // The DLL stays loaded: a Winelib DLL does not load again once freed,
    // and the driver is never unloaded anyway.
    g_tried = false;
    g_module = nullptr;
    g_query = nullptr;
    g_source = NvApiSource::None;
    g_path.clear();
}

NvApiSource LoadedNvApiSource()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_source;
}

std::u16string LoadedNvApiPath()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_path;
}

void* QueryNvApi(NvU32 id)
{
    QueryInterfaceFn query;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // The pointer is copied under the lock and called outside it, so the lookup holds up no
        // other thread. It stays valid after ResetNvApi because the DLL is not freed.
        query = g_query;
    }
    return query ? query(id) : nullptr;
}

namespace {
NvStatus Missing()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_query ? NVAPI_NO_IMPLEMENTATION : NVAPI_LIBRARY_NOT_FOUND;
}
} // namespace

// Each wrapper looks its function up again on every call, so a reset or a new load takes effect
// with the next one. A null lookup gives NVAPI_NO_IMPLEMENTATION when a library is loaded,
// otherwise NVAPI_LIBRARY_NOT_FOUND.
#define BRV_NVAPI_DEF(name, params, args)                                                  \
    NvStatus name params                                                                   \
    {                                                                                      \
        auto fn = reinterpret_cast<PFN_##name>(QueryNvApi(static_cast<NvU32>(InterfaceId::name))); \
        return fn ? fn args : Missing();                                                   \
    }
BRV_NVAPI_FUNCTIONS(BRV_NVAPI_DEF)
#undef BRV_NVAPI_DEF

} // namespace nv
