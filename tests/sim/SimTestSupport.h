// The simulated driver as the program reaches it: brvsimgpu.dll.so from the
// dist folder by its full Windows path, then nvapi_QueryInterface.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "nvapi/NvApiFunctions.h"
#include "sim/SimControl.h"
#include "tests/support/Gtest.h"

namespace simtest {

// Every NVAPI function of the id table as the DLL offers it.
struct Api {
#define BRV_SIMTEST_MEMBER(name, params, args) nv::PFN_##name name;
    BRV_NVAPI_FUNCTIONS(BRV_SIMTEST_MEMBER)
#undef BRV_SIMTEST_MEMBER
};

struct Control {
    sim::PFN_SimLoadScenarioText LoadText;
    sim::PFN_SimLoadScenarioFile LoadFile;
    sim::PFN_SimGetLoadError LoadError;
    sim::PFN_SimSetJournal SetJournal;
    sim::PFN_SimCallCount CallCount;
    sim::PFN_SimReset Reset;
};

// nvapi_QueryInterface of the DLL, loaded once per test program.
nv::QueryInterfaceFn Query();

// One value of a journal line: a string, an integer or null.
struct JsonValue {
    enum Kind { String, Integer, Null } kind;
    std::string text;
    long long number;
};
using JsonObject = std::map<std::string, JsonValue>;
// A flat JSON object as the journal writes it; false on anything else.
bool ParseJsonObject(const std::string& line, JsonObject& object);

// A file in /tmp named for this process; Unix path, Windows form beside it.
std::string TempUnixPath(const std::string& name);
std::u16string Utf16(const std::string& text);
std::u16string ZPath(const std::string& unixPath); // Z:\... written out here, not by the simulator
void WriteFile(const std::string& unixPath, const std::string& text);
std::string ReadFile(const std::string& unixPath);
std::vector<std::string> ReadLines(const std::string& unixPath);
void RemoveFile(const std::string& unixPath);

// The source tree's tests/scenarios/<name>, as a Unix path.
std::string ScenarioPath(const std::string& name);

class SimDriverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a scenario text and initialises the driver; fails the test otherwise.
    void Start(const char* text);
    void StartFile(const std::string& unixPath);

    std::vector<nv::NvPhysicalGpuHandle> Physical();
    std::vector<nv::NvPhysicalGpuHandle> Tcc();
    // The index-th GPU that is not in TCC mode.
    nv::NvPhysicalGpuHandle Gpu(size_t index) { return Physical().at(index); }
    nv::NvU32 DeviceIdOf(nv::NvPhysicalGpuHandle gpu);
    // One I2C transfer with the record the device layer builds (port 1,
    // DDC, 100 kHz), in version 3, 2 or 1.
    nv::NvStatus Transfer(bool write, nv::NvPhysicalGpuHandle gpu, nv::NvU8 device, const nv::NvU8* reg,
                          nv::NvU32 regSize, nv::NvU8* data, nv::NvU32 size, unsigned version = 3);

    Api api{};
    Control sim{};
    std::vector<std::string> tempFiles;
};

} // namespace simtest
