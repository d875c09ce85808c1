// The device-layer fixture: the loader bound to the simulated driver as the
// program binds it without a driver, a scenario per test and its journal.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "gpu/NvGpuDevice.h"
#include "nvapi/NvApi.h"
#include "tests/sim/SimTestSupport.h"

namespace devtest {

using simtest::JsonObject;
using namespace nv;

inline std::u16string DistFolder()
{
    char buffer[1024];
    DWORD n = GetEnvironmentVariableA("BRV_DIST", buffer, sizeof(buffer));
    return n && n < sizeof(buffer) ? simtest::ZPath(std::string(buffer, n)) : std::u16string();
}

template <typename Fn>
Fn Control(NvU32 id)
{
    return reinterpret_cast<Fn>(QueryNvApi(id));
}

// Binds the loader to the simulator as the program does when there is no
// driver, and gives each test its own scenario and journal.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableW(u"BRENVALTO_NVAPI", nullptr);
        ResetNvApi();
        ASSERT_TRUE(LoadNvApi(DistFolder()));
        journal = simtest::TempUnixPath("device-journal.jsonl");
    }

    void TearDown() override
    {
        Control<sim::PFN_SimSetJournal>(sim::kSimSetJournalId)(nullptr);
        simtest::RemoveFile(journal);
    }

    void Load(const std::string& text)
    {
        ASSERT_EQ(sim::kSimOk, Control<sim::PFN_SimLoadScenarioText>(sim::kSimLoadScenarioTextId)(text.c_str()));
        std::u16string path = simtest::ZPath(journal);
        ASSERT_EQ(sim::kSimOk, Control<sim::PFN_SimSetJournal>(sim::kSimSetJournalId)(path.c_str()));
    }

    void LoadFile(const std::string& name) { Load(simtest::ReadFile(simtest::ScenarioPath(name))); }

    int Calls(const char* fn, int gpu = -1)
    {
        return Control<sim::PFN_SimCallCount>(sim::kSimCallCountId)(fn, gpu);
    }

    std::vector<JsonObject> Journal(const std::string& fn)
    {
        std::vector<JsonObject> out;
        for (const auto& line : simtest::ReadLines(journal)) {
            JsonObject object;
            if (simtest::ParseJsonObject(line, object) && object["fn"].text == fn)
                out.push_back(object);
        }
        return out;
    }

    uint16_t DeviceIdAt(NvGpuDevice& device, int index)
    {
        uint16_t vendor = 0, id = 0, subVendor = 0, subDevice = 0;
        EXPECT_EQ(0, device.GetPciIds(index, &vendor, &id, &subVendor, &subDevice));
        return id;
    }

    std::string journal;
};

inline std::string OneGpu(const std::string& extra)
{
    return "[gpu]\npci.device = 0x1B06\n" + extra + "\n";
}

} // namespace devtest
