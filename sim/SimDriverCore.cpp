/*
 * Answers NVAPI calls from a simulated set of graphics cards instead of real hardware. A caller
 * passes an interface id to QueryInterface and gets a function pointer back. The API functions
 * here open a Call, which holds the lock on one process-wide State, check initialisation, handle
 * and injected failures, then return through Finish, which counts and journals the result. The
 * world they answer from is built from a scenario text, either on the first Initialize or earlier
 * through the control functions. Those lock the State themselves, so they are neither counted nor
 * journaled.
 */
#include "sim/SimDriverCore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "nvapi/NvApiFunctions.h"
#include "sim/SimCall.h"
#include "sim/SimControl.h"
#include "sim/SimGpuTable.h"
#include "sim/SimJournal.h"
#include "sim/SimPaths.h"
#include "sim/SimPerformance.h"
#include "sim/SimStateFunctions.h"

using namespace nv;

namespace sim {

// Brings the functions defined in namespace driver into sim, because QueryInterface pastes the
// bare name Sim_##name and must find them there.
#define BRV_SIM_USING(name) using driver::Sim_##name;
BRV_SIM_PERF_FUNCTIONS(BRV_SIM_USING)
BRV_SIM_STATE_FUNCTIONS(BRV_SIM_USING)
using driver::Sim_NvAPI_D3D_GetCurrentSLIState; // SimSliFunctions.cpp
#undef BRV_SIM_USING

namespace {

// Zero point of the journal's times. The steady clock keeps them from jumping when the system time
// is changed.
const auto g_loadTime = std::chrono::steady_clock::now();

// Larger transfers are refused: no I2C device of a card takes them, and the
// simulator would otherwise allocate whatever a bad record asks for.
constexpr uint32_t kMaxI2cData = 65536;

} // namespace

// Everything that changes while the driver runs, apart from what the objects it owns keep
// themselves. The lock must be held to touch any field.
struct State {
    std::mutex lock;
    std::unique_ptr<SimWorld> world; // nullptr: no scenario loaded
    // True implies that world is set: Initialize sets it only once a world exists, and replacing
    // or dropping the world clears it.
    bool initialized = false;
    // True once the environment or SimSetJournal has decided about the journal, so that the
    // variable cannot override a later choice.
    bool journalConfigured = false;
    Journal journal;
    std::string loadError;
    // Unload leaves the counts alone; a newly installed scenario or SimReset starts them again
    // from zero.
    std::map<uint32_t, std::map<int, int>> counts; // interface id -> GPU index (-1 none) -> calls
};

namespace {

// Never destroyed: a thread may still call while the process ends.
State& S()
{
    // The language runs this initialisation once, even when several threads make their first call
    // together.
    static State* state = new State;
    return *state;
}

// Handles are addresses of these slots: stable for the life of the
// process, never dereferenced, and never the address of anything else.
struct Slot {
    // One byte is enough to give each array element an address of its own.
    char unused;
};
Slot g_gpuSlots[kMaxGpus];
Slot g_displaySlots[kMaxDisplays];

// The handle depends on the position alone, so a handle kept from an earlier scenario names
// whatever GPU has the same index in the new one. The index must be below kMaxGpus.
NvPhysicalGpuHandle GpuHandle(size_t i) { return reinterpret_cast<NvPhysicalGpuHandle>(&g_gpuSlots[i]); }

void ConfigureJournalFromEnvironment(State& s)
{
    if (s.journalConfigured)
        return;
    // Set before the attempt, so a journal that cannot be opened is reported once and not again on
    // every call. SimReset allows a new attempt.
    s.journalConfigured = true;
    std::u16string path = EnvVar(u"BRENVALTO_SIM_JOURNAL");
    if (!path.empty() && !s.journal.Open(WindowsPathFromUnix(path), false))
        fprintf(stderr, "brvsimgpu: cannot open the journal %s\n", Utf8(path).c_str());
}

// Installs the world of a scenario text; on failure keeps the current one.
int Install(State& s, const std::string& text, const std::string& source)
{
    std::string errors;
    // The new world is built aside and nothing in s changes until it is complete, so a bad
    // scenario cannot leave a half-loaded one behind.
    std::unique_ptr<SimWorld> world = BuildWorld(text, source, errors);
    if (!world) {
        fputs(errors.c_str(), stderr);
        s.loadError = errors;
        return kSimBadScenario;
    }
    s.world = std::move(world);
    // The caller has to run Initialize again after a scenario change. When Initialize itself is
    // the one installing, it sets the flag afterwards.
    s.initialized = false;
    s.counts.clear();
    s.loadError.clear();
    return kSimOk;
}

// An unreadable file, like a bad scenario, leaves the current world in place and only replaces the
// error text.
int InstallFile(State& s, const std::u16string& path)
{
    std::string text;
    if (!ReadTextFile(WindowsPathFromUnix(path), text)) {
        s.loadError = "cannot read the scenario file " + Utf8(path) + "\n";
        fputs(("brvsimgpu: " + s.loadError).c_str(), stderr);
        return kSimFileError;
    }
    return Install(s, text, Utf8(path));
}

std::mutex& StateMutex(State& s) { return s.lock; }

} // namespace

// The lock is taken here and held until the Call goes out of scope, so API functions run one at a
// time. The mutex is not recursive: creating a second Call, or calling a control function, while
// one is alive on the same thread would deadlock.
Call::Call(InterfaceId id) : state_(S()), hold_(StateMutex(state_)), id_(static_cast<uint32_t>(id))
{
    // Done under the lock and before the function does its work, so that even the first call can
    // be journaled.
    ConfigureJournalFromEnvironment(state_);
}

// On false the status to return is in early, and the caller passes it to Finish. On true a world
// exists and World() may be used.
bool Call::Start()
{
    if (state_.initialized)
        return true;
    early = NVAPI_API_NOT_INITIALIZED;
    return false;
}

// Checks initialisation first, so an uninitialised driver reports that rather than a bad handle.
// On failure gpu stays null and Finish files the call under index -1.
bool Call::StartGpu(NvPhysicalGpuHandle handle)
{
    if (!Start())
        return false;
    // Compares addresses without following the handle, so a null, stale or invented value simply
    // matches nothing.
    for (size_t i = 0; i < World().gpus.size(); ++i)
        if (handle == GpuHandle(i))
            gpu = &World().gpus[i];
    if (!gpu)
        early = NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE;
    return gpu != nullptr;
}

// The test is on the pointer, not on the value: an injected NVAPI_OK also ends the call, with the
// outputs left unwritten. With no GPU chosen, the lookup gets a null gpu.
bool Call::Injected()
{
    const int32_t* status = World().Injected(id_, gpu);
    if (status)
        early = *status;
    return status != nullptr;
}

// Takes the plain version number, whereas RefusesRecord takes the whole version word as the caller
// wrote it.
bool Call::Refuses(uint32_t version) const { return World().Refuses(id_, gpu, version); }

bool Call::RefusesRecord(uint32_t versionWord) const { return World().RefusesRecord(id_, gpu, versionWord); }

// Passes the status through unchanged, so callers can write "return c.Finish(...)" on each path.
// It runs while the Call still holds the lock, which protects the counts and keeps journal lines
// in call order.
NvStatus Call::Finish(NvStatus status, const I2cJournalFields* i2c, const std::string& fields)
{
    int index = gpu ? gpu->index : -1;
    // A missing entry is created as zero, so the first call makes it 1.
    ++state_.counts[id_][index];
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_loadTime);
    state_.journal.Append(JournalRecord{ms.count(), index, InterfaceNameById(id_), status, i2c, fields});
    return status;
}

SimWorld& Call::World() const { return *state_.world; }

// Common opening for functions that take a versioned record. It checks the handle, injected
// failures, a null record and the version, in that order; on false, early holds the status. The
// record must have at least four readable bytes, and words lists the version words the function
// accepts.
bool BeginRecord(Call& c, NvPhysicalGpuHandle handle, const void* record, std::initializer_list<uint32_t> words,
                 JsonFields& fields, uint32_t* word)
{
    if (!c.StartGpu(handle) || c.Injected())
        return false;
    if (!record) {
        c.early = NVAPI_INVALID_ARGUMENT;
        return false;
    }
    uint32_t w;
    // Copying the bytes avoids assuming anything about the record's type or alignment.
    memcpy(&w, record, sizeof w);
    // Noted before the check, so the journal can also show the version and size of a record that
    // is then refused.
    fields.Num("ver", VersionNumber(w)).Num("size", static_cast<long long>(VersionSize(w)));
    // The whole word is compared, so a known version number with the wrong size is refused too.
    if (std::find(words.begin(), words.end(), w) == words.end() || c.RefusesRecord(w)) {
        c.early = NVAPI_INCOMPATIBLE_STRUCT_VERSION;
        return false;
    }
    if (word)
        *word = w;
    return true;
}

namespace {

// ---- NVAPI functions ----

NvStatus __cdecl Sim_NvAPI_Initialize()
{
    // Start is not used here, since it would refuse the very call that initialises the driver.
    Call c(InterfaceId::NvAPI_Initialize);
    State& s = c.state();
    // A scenario loaded earlier through the control functions wins over the environment. After
    // Unload the world is still there, so a new Initialize reuses it. If loading fails the world
    // stays null and the next Initialize tries again.
    if (!s.world) {
        // Read now, not at DLL load, so that a test's SetEnvironmentVariableW counts.
        std::u16string path = EnvVar(u"BRENVALTO_SIM");
        int result = path.empty() ? Install(s, DefaultScenarioText(), "<built-in scenario>") : InstallFile(s, path);
        if (result != kSimOk)
            return c.Finish(NVAPI_ERROR);
    }
    // Has to follow the load, because the injected statuses come from the world.
    if (c.Injected())
        return c.Finish(c.early);
    s.initialized = true;
    return c.Finish(NVAPI_OK);
}

NvStatus __cdecl Sim_NvAPI_Unload()
{
    Call c(InterfaceId::NvAPI_Unload);
    if (!c.Start() || c.Injected())
        return c.Finish(c.early);
    // A flag, not a counter: one Unload undoes any number of Initialize calls. The world and the
    // counts remain.
    c.state().initialized = false;
    return c.Finish(NVAPI_OK);
}

struct StatusName {
    NvStatus status;
    const char* text;
};
const StatusName kStatusNames[] = {
    {NVAPI_OK, "NVAPI_OK"},
    {NVAPI_ERROR, "NVAPI_ERROR"},
    {NVAPI_LIBRARY_NOT_FOUND, "NVAPI_LIBRARY_NOT_FOUND"},
    {NVAPI_NO_IMPLEMENTATION, "NVAPI_NO_IMPLEMENTATION"},
    {NVAPI_API_NOT_INITIALIZED, "NVAPI_API_NOT_INITIALIZED"},
    {NVAPI_INVALID_ARGUMENT, "NVAPI_INVALID_ARGUMENT"},
    {NVAPI_NVIDIA_DEVICE_NOT_FOUND, "NVAPI_NVIDIA_DEVICE_NOT_FOUND"},
    {NVAPI_END_ENUMERATION, "NVAPI_END_ENUMERATION"},
    {NVAPI_INVALID_HANDLE, "NVAPI_INVALID_HANDLE"},
    {NVAPI_INCOMPATIBLE_STRUCT_VERSION, "NVAPI_INCOMPATIBLE_STRUCT_VERSION"},
    {NVAPI_HANDLE_INVALIDATED, "NVAPI_HANDLE_INVALIDATED"},
    {NVAPI_INVALID_POINTER, "NVAPI_INVALID_POINTER"},
    {NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE, "NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE"},
    {NVAPI_EXPECTED_DISPLAY_HANDLE, "NVAPI_EXPECTED_DISPLAY_HANDLE"},
    {NVAPI_NOT_SUPPORTED, "NVAPI_NOT_SUPPORTED"},
    {NVAPI_PORTID_NOT_FOUND, "NVAPI_PORTID_NOT_FOUND"},
    {NVAPI_I2C_ERROR, "NVAPI_I2C_ERROR"},
    {NVAPI_OUT_OF_MEMORY, "NVAPI_OUT_OF_MEMORY"},
    {NVAPI_INVALID_USER_PRIVILEGE, "NVAPI_INVALID_USER_PRIVILEGE"},
};

NvStatus __cdecl Sim_NvAPI_GetErrorMessage(NvStatus status, NvShortString text)
{
    Call c(InterfaceId::NvAPI_GetErrorMessage);
    // Error texts need no initialised driver: callers explain a failed start.
    if (c.Injected())
        return c.Finish(c.early);
    if (!text)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    // The fallback is written first and overwritten on a match, so a status outside the table
    // still gets a text; -9999 would give "unknown NVAPI status -9999". The caller's buffer must
    // hold kShortStringSize characters.
    snprintf(text, kShortStringSize, "unknown NVAPI status %d", static_cast<int>(status));
    for (const auto& n : kStatusNames)
        if (n.status == status)
            snprintf(text, kShortStringSize, "%s", n.text);
    return c.Finish(NVAPI_OK);
}

// Serves both enumerations; tcc selects which kind of GPU is listed. The handles array must have
// room for kMaxPhysicalGpus entries, as the caller passes no size.
NvStatus EnumGpus(InterfaceId id, bool tcc, NvPhysicalGpuHandle* handles, NvU32* count)
{
    Call c(id);
    if (!c.Start() || c.Injected())
        return c.Finish(c.early);
    if (!handles || !count)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    NvU32 n = 0;
    const auto& gpus = c.World().gpus;
    // Handles come from the index in the world, not from the output position. With a normal, a TCC
    // and a normal GPU, the normal list holds slots 0 and 2 and the TCC list holds slot 1.
    for (size_t i = 0; i < gpus.size(); ++i)
        if (gpus[i].tcc == tcc && n < static_cast<NvU32>(kMaxPhysicalGpus))
            handles[n++] = GpuHandle(i);
    *count = n;
    // No TCC GPU is a normal answer; no other GPU means no usable NVIDIA card.
    return c.Finish(n == 0 && !tcc ? NVAPI_NVIDIA_DEVICE_NOT_FOUND : NVAPI_OK);
}

NvStatus __cdecl Sim_NvAPI_EnumPhysicalGPUs(NvPhysicalGpuHandle* handles, NvU32* count)
{
    return EnumGpus(InterfaceId::NvAPI_EnumPhysicalGPUs, false, handles, count);
}

NvStatus __cdecl Sim_NvAPI_EnumTCCPhysicalGPUs(NvPhysicalGpuHandle* handles, NvU32* count)
{
    return EnumGpus(InterfaceId::NvAPI_EnumTCCPhysicalGPUs, true, handles, count);
}

NvStatus __cdecl Sim_NvAPI_EnumNvidiaDisplayHandle(NvU32 index, NvDisplayHandle* display)
{
    Call c(InterfaceId::NvAPI_EnumNvidiaDisplayHandle);
    if (!c.Start() || c.Injected())
        return c.Finish(c.early);
    if (!display)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    // Callers count up from 0 until this status. With two displays, 0 and 1 succeed and 2 ends the
    // loop.
    if (index >= c.World().displays)
        return c.Finish(NVAPI_END_ENUMERATION);
    *display = reinterpret_cast<NvDisplayHandle>(&g_displaySlots[index]);
    return c.Finish(NVAPI_OK);
}

NvStatus __cdecl Sim_NvAPI_GPU_GetPCIIdentifiers(NvPhysicalGpuHandle handle, NvU32* deviceId, NvU32* subSystemId,
                                                 NvU32* revisionId, NvU32* extDeviceId)
{
    Call c(InterfaceId::NvAPI_GPU_GetPCIIdentifiers);
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early);
    // Checked before the first write, so a refused call leaves all four outputs untouched.
    if (!deviceId || !subSystemId || !revisionId || !extDeviceId)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    // The device sits in the upper 16 bits and the vendor in the lower: device 0x2684 with vendor
    // 0x10DE gives 0x268410DE. The subsystem id is packed the same way.
    const SimGpu& g = *c.gpu;
    *deviceId = static_cast<NvU32>(g.device) << 16 | g.vendor;
    *subSystemId = static_cast<NvU32>(g.subDevice) << 16 | g.subVendor;
    *revisionId = g.revision;
    *extDeviceId = g.extDevice;
    return c.Finish(NVAPI_OK);
}

// A function that hands one 32-bit value of the GPU to the caller.
NvStatus GpuValue(InterfaceId id, NvPhysicalGpuHandle handle, NvU32* out, NvU32 SimGpu::*field)
{
    // The id decides how the call is counted, journaled and injected; field only picks the member
    // to copy.
    Call c(id);
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early);
    if (!out)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    *out = c.gpu->*field;
    return c.Finish(NVAPI_OK);
}

NvStatus __cdecl Sim_NvAPI_GPU_GetPhysicalFrameBufferSize(NvPhysicalGpuHandle handle, NvU32* sizeKb)
{
    return GpuValue(InterfaceId::NvAPI_GPU_GetPhysicalFrameBufferSize, handle, sizeKb, &SimGpu::memoryKb);
}

NvStatus __cdecl Sim_NvPriv_GPU_GetMemoryType(NvPhysicalGpuHandle handle, NvU32* type)
{
    return GpuValue(InterfaceId::NvPriv_GPU_GetMemoryType, handle, type, &SimGpu::memoryType);
}

NvStatus __cdecl Sim_NvPriv_GPU_GetMemoryMaker(NvPhysicalGpuHandle handle, NvU32* maker)
{
    return GpuValue(InterfaceId::NvPriv_GPU_GetMemoryMaker, handle, maker, &SimGpu::memoryMaker);
}

NvStatus __cdecl Sim_NvAPI_GPU_GetFullName(NvPhysicalGpuHandle handle, NvShortString name)
{
    Call c(InterfaceId::NvAPI_GPU_GetFullName);
    if (!c.StartGpu(handle) || c.Injected())
        return c.Finish(c.early);
    if (!name)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    snprintf(name, kShortStringSize, "%s", c.gpu->name.c_str()); // the loader keeps names below 64
    return c.Finish(NVAPI_OK);
}

// The fields of an I2C record, whatever its version.
struct I2cRecord {
    unsigned version = 0;
    NvU8 isDdcPort = 0, deviceAddress = 0;
    // This pointer and data still point into the caller's memory; the record owns neither.
    NvU8* registerAddress = nullptr;
    NvU32 registerAddressSize = 0;
    NvU8* data = nullptr;
    NvU32 dataSize = 0;
    // -1 means not given: version 1 sets neither this nor port, and version 2 sets only this.
    int speedCode = -1;
    int port = -1;
};

// A template because the record versions are separate types that share these member names.
// Pointers are copied, not the bytes behind them.
template <typename Info>
void CopyCommon(const Info& info, I2cRecord& r)
{
    r.isDdcPort = info.isDdcPort;
    r.deviceAddress = info.deviceAddress;
    r.registerAddress = info.registerAddress;
    r.registerAddressSize = info.registerAddressSize;
    r.data = info.data;
    r.dataSize = info.dataSize;
}

// False when the version word is not one of ours.
bool DecodeI2c(const void* info, I2cRecord& r)
{
    NvU32 word;
    memcpy(&word, info, sizeof word);
    // The full structure is copied only after the word has named its layout, so a shorter, older
    // record is not read past its end.
    if (word == kI2cInfoVer3) {
        NvI2cInfoV3 v;
        memcpy(&v, info, sizeof v);
        CopyCommon(v, r);
        r.speedCode = v.speedCode;
        // A separate flag says whether portId counts: with it set, port 2 is reported as 2;
        // without it the result is -1, whatever portId holds.
        r.port = v.portIdSet ? v.portId : -1;
    } else if (word == kI2cInfoVer2) {
        NvI2cInfoV2 v;
        memcpy(&v, info, sizeof v);
        CopyCommon(v, r);
        r.speedCode = v.speedCode;
    } else if (word == kI2cInfoVer1) {
        NvI2cInfoV1 v;
        memcpy(&v, info, sizeof v);
        CopyCommon(v, r);
    } else {
        return false;
    }
    r.version = VersionNumber(word);
    return true;
}

// Shared by read and write. Failures up to the decoding are journaled without I2C fields, since
// none are known yet; later ones include them.
NvStatus I2cTransfer(InterfaceId id, bool write, NvPhysicalGpuHandle handle, void* info)
{
    Call c(id);
    if (!c.StartGpu(handle))
        return c.Finish(c.early);
    I2cRecord r;
    if (!info)
        return c.Finish(NVAPI_INVALID_ARGUMENT);
    if (!DecodeI2c(info, r))
        return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION);

    // A null pointer is fine only with size 0. Null with size 0 passes, null with size 2 fails,
    // and so does size 5 with a good pointer. The data check has the same form.
    bool regOk = r.registerAddressSize <= 4 && (r.registerAddressSize == 0 || r.registerAddress);
    bool dataOk = r.dataSize <= kMaxI2cData && (r.dataSize == 0 || r.data);
    I2cJournalFields f{write, r.deviceAddress, "", "", r.port, r.isDdcPort, r.speedCode, static_cast<int>(r.version)};
    // HexText reads through the pointer, so it runs only on checked arguments. A bad record is
    // still journaled, with the text left empty.
    if (regOk)
        f.reg = HexText(r.registerAddress, r.registerAddressSize);
    // Data to write is known now and is journaled even if the transfer fails; data read is added
    // only after success.
    if (write && dataOk)
        f.data = HexText(r.data, r.dataSize);

    // Refused versions and injected failures come before the argument check, so a scenario can
    // produce them even for a record with bad sizes or pointers.
    if (c.Refuses(r.version))
        return c.Finish(NVAPI_INCOMPATIBLE_STRUCT_VERSION, &f);
    if (c.Injected())
        return c.Finish(c.early, &f);
    if (!regOk || !dataOk)
        return c.Finish(NVAPI_INVALID_ARGUMENT, &f);
    // The address is looked up exactly as the caller gave it. One without a device reports an I2C
    // error, not a bad argument.
    auto it = c.gpu->devices.find(r.deviceAddress);
    if (it == c.gpu->devices.end())
        return c.Finish(NVAPI_I2C_ERROR, &f);

    SimI2cDevice& device = *it->second;
    if (write)
        return c.Finish(device.Write(r.registerAddress, r.registerAddressSize, r.data, r.dataSize), &f);
    // The caller's buffer changes only when the read succeeds.
    std::vector<uint8_t> bytes(r.dataSize);
    NvStatus status = device.Read(r.registerAddress, r.registerAddressSize, bytes.data(), r.dataSize);
    // The size test keeps memcpy away from null pointers, which both buffers may have when nothing
    // is requested.
    if (status == NVAPI_OK && r.dataSize > 0) {
        memcpy(r.data, bytes.data(), r.dataSize);
        f.data = HexText(bytes.data(), bytes.size());
    }
    return c.Finish(status, &f);
}

NvStatus __cdecl Sim_NvAPI_I2CRead(NvPhysicalGpuHandle handle, void* info)
{
    return I2cTransfer(InterfaceId::NvAPI_I2CRead, false, handle, info);
}

NvStatus __cdecl Sim_NvAPI_I2CWrite(NvPhysicalGpuHandle handle, void* info)
{
    return I2cTransfer(InterfaceId::NvAPI_I2CWrite, true, handle, info);
}

// ---- sim control ----

int __cdecl SimLoadScenarioText(const char* text)
{
    State& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!text)
        return kSimBadArgument;
    // Success leaves the driver uninitialised, so the caller must run Initialize before using the
    // new world.
    return Install(s, text, "<scenario text>");
}

int __cdecl SimLoadScenarioFile(const char16_t* path)
{
    State& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    // A missing or empty path is turned down before anything changes, including the last load
    // error.
    if (!path || !*path)
        return kSimBadArgument;
    return InstallFile(s, path);
}

// Returns the full length without the terminator, whatever fits. For a 120-character error a
// buffer of 64 gets 63 characters and a terminator, and the result is still 120, so 121 bytes are
// needed. A null text just asks for the length.
uint32_t __cdecl SimGetLoadError(char* text, uint32_t size)
{
    State& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    if (text && size > 0)
        snprintf(text, size, "%s", s.loadError.c_str());
    return static_cast<uint32_t>(s.loadError.size());
}

int __cdecl SimSetJournal(const char16_t* path)
{
    State& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    // Set for closing and for a failed open as well, so the environment variable is not consulted
    // afterwards.
    s.journalConfigured = true;
    if (!path || !*path) {
        s.journal.Close();
        return kSimOk;
    }
    return s.journal.Open(WindowsPathFromUnix(path), true) ? kSimOk : kSimFileError;
}

// Gives -1 for a null or unknown name and 0 for a known function not yet called. A gpu of -1 adds
// up everything: with counts of 1 under -1, 3 under GPU 0 and 2 under GPU 1, it gives 6, while gpu
// 0 gives 3.
int __cdecl SimCallCount(const char* function, int gpu)
{
    State& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    uint32_t id;
    if (!function || !InterfaceIdByName(function, id))
        return -1;
    auto it = s.counts.find(id);
    if (it == s.counts.end())
        return 0;
    int total = 0;
    for (const auto& perGpu : it->second)
        if (gpu == -1 || perGpu.first == gpu)
            total += perGpu.second;
    return total;
}

// Returns to the state before the first call, so both environment variables are read again when
// next needed. Journal times still count from the load of the DLL.
void __cdecl SimReset()
{
    State& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    s.world.reset();
    s.initialized = false;
    s.counts.clear();
    s.loadError.clear();
    s.journal.Close();
    s.journalConfigured = false;
}

} // namespace

// The functions we implement. A function that the id table gains is not
// offered until it is added here (the tests check that all are).
#define BRV_SIM_FUNCTIONS(X)                                                                                \
    X(NvAPI_Initialize)                                                                                     \
    X(NvAPI_Unload)                                                                                         \
    X(NvAPI_GetErrorMessage)                                                                                \
    X(NvAPI_EnumPhysicalGPUs)                                                                               \
    X(NvAPI_EnumTCCPhysicalGPUs)                                                                            \
    X(NvAPI_EnumNvidiaDisplayHandle)                                                                        \
    X(NvAPI_GPU_GetPCIIdentifiers)                                                                          \
    X(NvAPI_GPU_GetPhysicalFrameBufferSize)                                                                 \
    X(NvAPI_GPU_GetFullName)                                                                                \
    X(NvAPI_I2CRead)                                                                                        \
    X(NvAPI_I2CWrite)                                                                                       \
    X(NvPriv_GPU_GetMemoryType)                                                                             \
    X(NvPriv_GPU_GetMemoryMaker)                                                                            \
    X(NvAPI_D3D_GetCurrentSLIState)                                                                         \
    BRV_SIM_PERF_FUNCTIONS(X)                                                                               \
    BRV_SIM_STATE_FUNCTIONS(X)

// Takes no lock and reads no State, so pointers can be fetched before a scenario is loaded and
// stay the same across SimReset.
void* QueryInterface(uint32_t id)
{
    // The version-4 cooler settings also carry the tachometer.
    if (id == static_cast<uint32_t>(InterfaceId::NvPriv_GPU_GetCoolerSettings))
        return CoolerSettingsWithTachometer();
    // Each list entry becomes one case. Two entries with the same id do not compile, and neither
    // does an entry without a matching Sim_ function.
    switch (id) {
// The cast checks our signature against the declared one.
#define BRV_SIM_CASE(name)                                                                                  \
    case static_cast<uint32_t>(InterfaceId::name):                                                          \
        return reinterpret_cast<void*>(static_cast<PFN_##name>(&Sim_##name));
        BRV_SIM_FUNCTIONS(BRV_SIM_CASE)
#undef BRV_SIM_CASE
#define BRV_SIM_CONTROL_CASE(id, type, fn)                                                                  \
    case id:                                                                                                \
        return reinterpret_cast<void*>(static_cast<type>(&fn));
        BRV_SIM_CONTROL_CASE(kSimLoadScenarioTextId, PFN_SimLoadScenarioText, SimLoadScenarioText)
        BRV_SIM_CONTROL_CASE(kSimLoadScenarioFileId, PFN_SimLoadScenarioFile, SimLoadScenarioFile)
        BRV_SIM_CONTROL_CASE(kSimGetLoadErrorId, PFN_SimGetLoadError, SimGetLoadError)
        BRV_SIM_CONTROL_CASE(kSimSetJournalId, PFN_SimSetJournal, SimSetJournal)
        BRV_SIM_CONTROL_CASE(kSimCallCountId, PFN_SimCallCount, SimCallCount)
        BRV_SIM_CONTROL_CASE(kSimResetId, PFN_SimReset, SimReset)
#undef BRV_SIM_CONTROL_CASE
    }
    // A null pointer tells the caller that the function is not offered.
    return nullptr;
}

} // namespace sim
