// Thermal, coolers, fans, power and thermal policies, loads and displays
// against the simulated driver.
#include "tests/gpu/DeviceTestSupport.h"

using namespace nv;
using namespace devtest;

namespace {

// Exercises temperature, fan, power, thermal, load and display calls of NvGpuDevice against a
// scripted driver. Most tests start from one cooling scenario, with added lines that refuse a
// record version or size, or force a status. They then check the returned values, the fields the
// device keeps for itself and the journal of what was sent. A scenario has to be loaded before the
// device is initialized, so tests that need another one load it and create a new device.
class CoolingOpsTest : public DeviceTest {
protected:
    void StartWith(const std::string& extra = "")
    {
        Load(simtest::ReadFile(simtest::ScenarioPath("cooling.scn")) + "\n" + extra + "\n");
        ASSERT_EQ(0, device.Initialize());
    }

    // Collects one numeric field over all journalled calls of a function, in call order, so a
    // chain of fallbacks can be compared as a list.
    std::vector<long long> Numbers(const std::string& fn, const char* field)
    {
        std::vector<long long> out;
        for (auto& line : Journal(fn))
            out.push_back(line[field].number);
        return out;
    }

    // Views the first cooler inside the device's raw settings buffer. The version 4 offset is used
    // whichever layout the driver accepted, so it relies on the first cooler's head standing at
    // that place after a fallback too. The reference points into the device, so a later read
    // changes what it shows.
    const NvCoolerHead& Cooler0() const
    {
        return *reinterpret_cast<const NvCoolerHead*>(device.CoolerSettings + offsetof(NvCoolerSettingsV4, coolers));
    }

    NvGpuDevice device;
    PstateClockInfo info{};
};

using Ints = std::vector<long long>;

TEST_F(CoolingOpsTest, TemperatureFallsBackToVersion1)
{
    StartWith("refuse.NvAPI_GPU_GetThermalSettings = 2");
    int t = -1;
    EXPECT_EQ(0, device.GetTemperature(&t, -1));
    EXPECT_EQ(64, t);
    EXPECT_EQ(64, device.LastTemperature);
    EXPECT_EQ((Ints{2, 1}), Numbers("NvAPI_GPU_GetThermalSettings", "ver"));
    // The fallback changes the version and nothing else: both tries ask for the same sensor.
    EXPECT_EQ((Ints{15, 15}), Numbers("NvAPI_GPU_GetThermalSettings", "sensor"));

    Load("[gpu]\nstatus.NvAPI_GPU_GetThermalSettings = -104\n");
    NvGpuDevice other;
    ASSERT_EQ(0, other.Initialize());
    // Old readings of 50 show that a failure clears both the output and the remembered
    // temperature, so a stale value cannot pass for a current one.
    other.LastTemperature = 50;
    t = 50;
    EXPECT_EQ(1, other.GetTemperature(&t, -1));
    EXPECT_EQ(0, t);
    EXPECT_EQ(0, other.LastTemperature);
    EXPECT_STREQ("NVAPI_NOT_SUPPORTED", other.StatusText);
}

TEST_F(CoolingOpsTest, CoolerSettingsFallBackToTheOldestLayout)
{
    // The entry 1:968 refuses version 1 at that size only. The same version is then accepted at
    // 152 bytes, as the fourth try.
    StartWith("refuse.NvPriv_GPU_GetCoolerSettings = 4, 2, 1:968");
    EXPECT_EQ(45, device.GetFanLevel());
    EXPECT_EQ(45, device.FanLevel);
    EXPECT_EQ((Ints{1368, 968, 968, 152}), Numbers("NvPriv_GPU_GetCoolerSettings", "size"));
    EXPECT_EQ((Ints{4, 2, 1, 1}), Numbers("NvPriv_GPU_GetCoolerSettings", "ver"));
    EXPECT_EQ(30u, Cooler0().defaultMinLevel);
    EXPECT_EQ(100u, Cooler0().defaultMaxLevel);
    EXPECT_EQ(NVAPI_OK, device.LastStatus);
}

TEST_F(CoolingOpsTest, CoolerSettingsFailureGivesTheFallBackLevels)
{
    // Without a size the 1 refuses version 1 at both 968 and 152 bytes, so no layout is left.
    StartWith("refuse.NvPriv_GPU_GetCoolerSettings = 4, 2, 1");
    device.FanLevel = 33;
    EXPECT_EQ(0, device.GetFanLevel());
    // The remembered level survives a failed read, while the settings buffer gets a usable range
    // of 0 to 100. The result is 0, so LastStatus carries the failure.
    EXPECT_EQ(33, device.FanLevel);
    EXPECT_EQ(0u, Cooler0().currentLevel);
    EXPECT_EQ(0u, Cooler0().defaultMinLevel);
    EXPECT_EQ(100u, Cooler0().defaultMaxLevel);
    EXPECT_EQ(NVAPI_INCOMPATIBLE_STRUCT_VERSION, device.LastStatus);
    EXPECT_STREQ("NVAPI_INCOMPATIBLE_STRUCT_VERSION", device.StatusText);
}

TEST_F(CoolingOpsTest, SetCoolerLevelFallsBackToThreeCoolers)
{
    // Only the 164 byte record is refused, so the same version goes through in the smaller 28 byte
    // record.
    StartWith("refuse.NvAPI_GPU_SetCoolerLevels = 1:164");
    EXPECT_EQ(0, device.SetCoolerLevel(kCoolerPolicyManual, 70, -1));
    EXPECT_EQ(70, device.FanLevel);
    auto sets = Journal("NvAPI_GPU_SetCoolerLevels");
    ASSERT_EQ(2u, sets.size());
    EXPECT_EQ(164, sets[0]["size"].number);
    EXPECT_EQ(28, sets[1]["size"].number);
    EXPECT_EQ(70, sets[1]["level"].number);
    EXPECT_EQ(1, sets[1]["policy"].number);
    EXPECT_EQ(7, sets[1]["cooler"].number);
    // This reads the level back from the driver, whereas FanLevel above was just the device's own
    // copy.
    EXPECT_EQ(70, device.GetFanLevel()); // the card took it

    // Now both sizes are refused. The two tries are still made, and FanLevel keeps 40 because the
    // card never took the 70.
    Load(simtest::ReadFile(simtest::ScenarioPath("cooling.scn")) + "\nrefuse.NvAPI_GPU_SetCoolerLevels = 1\n");
    NvGpuDevice other;
    ASSERT_EQ(0, other.Initialize());
    other.FanLevel = 40;
    EXPECT_EQ(1, other.SetCoolerLevel(kCoolerPolicyManual, 70, -1));
    EXPECT_EQ(40, other.FanLevel);
    EXPECT_EQ(2, Calls("NvAPI_GPU_SetCoolerLevels"));
}

TEST_F(CoolingOpsTest, PerFanControl)
{
    StartWith();
    const struct {
        int level, cooler;
        const char* entries;
    } cases[] = {{60, 1, "1:60:1"}, {0, 2, "2:0:0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(1, device.SetFanCoolersLevel(-1, c.level, c.cooler));
        auto line = Journal("NvAPI_GPU_ClientFanCoolersSetControl").back();
        EXPECT_EQ(c.entries, line["entries"].text);
        EXPECT_EQ(0, line["flags"].number);
    }
    EXPECT_EQ(1, device.RestoreFanCoolers(-1));
    auto restore = Journal("NvAPI_GPU_ClientFanCoolersSetControl").back();
    EXPECT_EQ(1, restore["flags"].number);
    // Restoring covers both fans in one call, marked by flag 1, where the single-fan writes above
    // send flag 0.
    EXPECT_EQ(2, restore["count"].number);

    // These per-fan calls return 1 on success and 0 on failure, the reverse of SetCoolerLevel.
    EXPECT_EQ(0, device.SetFanCoolersLevel(-1, 50, 3)); // no third fan
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, device.LastStatus);
    EXPECT_EQ(0, device.SetFanCoolersLevel(4, 50, 1));  // no such GPU

    EXPECT_EQ(1, device.SetFanFlag(1, 0));
    EXPECT_EQ("1:0", Journal("NvPriv_GPU_SetFanControlMode").back()["entries"].text);
    EXPECT_EQ(0, device.SetFanFlag(2, 1));
}

TEST_F(CoolingOpsTest, PowerLimitsReportTheLastEntry)
{
    StartWith();
    EXPECT_EQ(0, device.GetPowerLimits(&info, -1));
    // With two policies reported, the limits come from the second, since a later entry overwrites
    // the one before it.
    EXPECT_EQ(60000, info.PowerLimitMin);
    EXPECT_EQ(90000, info.PowerLimitDefault);
    EXPECT_EQ(120000, info.PowerLimitMax);
    EXPECT_EQ(95000, info.PowerLimit);
    EXPECT_EQ(2, Journal("NvPriv_GPU_GetPowerPoliciesStatus")[0]["count"].number);

    info.PowerLimit = 105000;
    EXPECT_EQ(0, device.SetPowerLimit(-1, info));
    // The write goes to policy 0, although the values read above came from the last entry.
    EXPECT_EQ("0:0:105000", Journal("NvAPI_GPU_ClientPowerPoliciesSetStatus").back()["entries"].text);
    info.PowerLimit = 200000; // beyond policy 0's maximum
    EXPECT_EQ(1, device.SetPowerLimit(-1, info));
}

TEST_F(CoolingOpsTest, PowerLimitFailures)
{
    // The first case is a call that succeeds but marks its data as not valid; the others fail the
    // information and the status read. In all three the result is 1 and the limit stays 0.
    const char* cases[] = {
        "power.valid = 0",
        "status.NvPriv_GPU_GetPowerPoliciesInfo = -104",
        "status.NvPriv_GPU_GetPowerPoliciesStatus = -104",
    };
    for (const char* extra : cases) {
        NvGpuDevice d;
        Load(simtest::ReadFile(simtest::ScenarioPath("cooling.scn")) + "\n" + extra + "\n");
        ASSERT_EQ(0, d.Initialize());
        PstateClockInfo p{};
        EXPECT_EQ(1, d.GetPowerLimits(&p, -1)) << extra;
        EXPECT_EQ(0, p.PowerLimit) << extra;
    }
    // No policy at all: nothing to report, and no entry -1 is read.
    Load("[gpu]\n");
    NvGpuDevice empty;
    ASSERT_EQ(0, empty.Initialize());
    EXPECT_EQ(1, empty.GetPowerLimits(&info, -1));
    // A claimed count beyond the record's four entries is cut to four.
    Load(simtest::ReadFile(simtest::ScenarioPath("cooling.scn")) + "\npower.claim = 200\n");
    NvGpuDevice lying;
    ASSERT_EQ(0, lying.Initialize());
    lying.GetPowerLimits(&info, -1);
    EXPECT_EQ(4, Journal("NvPriv_GPU_GetPowerPoliciesStatus").back()["count"].number);
}

TEST_F(CoolingOpsTest, ThermalLimitsIn256thsOfADegree)
{
    StartWith();
    EXPECT_EQ(0, device.GetThermalLimits(&info, -1));
    EXPECT_EQ(83, info.TempTargetDefault); // 21248 / 256
    EXPECT_EQ(65, info.TempTargetMin);
    EXPECT_EQ(92, info.TempTargetMax);
    EXPECT_EQ(83, info.TempTarget);

    info.TempTarget = 84;
    EXPECT_EQ(0, device.SetThermalLimit(-1, info));
    // The target is sent in 256ths, 84 * 256 = 21504. The leading 1 is the controller and the
    // trailing 0 is the priority, left as it was.
    EXPECT_EQ("1:21504:0", Journal("NvAPI_GPU_ClientThermalPoliciesSetStatus").back()["entries"].text);
    PstateClockInfo back{};
    device.GetThermalLimits(&back, -1);
    EXPECT_EQ(84, back.TempTarget);
}

TEST_F(CoolingOpsTest, ThermalPriority)
{
    StartWith();
    // Counted beforehand so that calls made while the device started do not matter. Priority 2 is
    // out of range and must be rejected before the driver is asked anything.
    int before = Calls("NvPriv_GPU_GetThermalPoliciesInfo");
    EXPECT_EQ(1, device.SetThermalPriority(-1, 2));
    EXPECT_EQ(before, Calls("NvPriv_GPU_GetThermalPoliciesInfo"));
    EXPECT_EQ(0, Calls("NvAPI_GPU_ClientThermalPoliciesSetStatus"));

    EXPECT_EQ(0, device.SetThermalPriority(-1, 1));
    // Changing the priority must keep the target: 21248 is still 83 degrees and only the last
    // field has become 1.
    EXPECT_EQ("1:21248:1", Journal("NvAPI_GPU_ClientThermalPoliciesSetStatus").back()["entries"].text);

    // No entry of the GPU's controller: nothing is written.
    Load("[gpu]\nthermal.policy.0 = 2, 0, 100, 200, 100\n");
    NvGpuDevice other;
    ASSERT_EQ(0, other.Initialize());
    EXPECT_EQ(1, other.SetThermalPriority(-1, 1));
    EXPECT_EQ(1, other.SetThermalLimit(-1, info));
    EXPECT_EQ(0, Calls("NvAPI_GPU_ClientThermalPoliciesSetStatus"));
}

TEST_F(CoolingOpsTest, Utilization)
{
    StartWith();
    EXPECT_EQ(0, device.GetUtilization(-1, &info));
    EXPECT_EQ(37, info.GpuLoad);
    EXPECT_EQ(12, info.MemoryControllerLoad);

    Load("[gpu]\nload.gpu = 5\n");
    NvGpuDevice gpuOnly;
    ASSERT_EQ(0, gpuOnly.Initialize());
    // A GPU load without a memory controller load still counts as success, and the missing field
    // keeps its old value, 99.
    info.MemoryControllerLoad = 99;
    EXPECT_EQ(0, gpuOnly.GetUtilization(-1, &info));
    EXPECT_EQ(5, info.GpuLoad);
    EXPECT_EQ(99, info.MemoryControllerLoad);

    Load("[gpu]\n");
    NvGpuDevice none;
    ASSERT_EQ(0, none.Initialize());
    // With no load reported at all the call fails.
    EXPECT_EQ(1, none.GetUtilization(-1, &info));
}

TEST_F(CoolingOpsTest, PixelClockOfTheFirstDisplay)
{
    StartWith();
    EXPECT_EQ(0, device.GetPixelClock(&info));
    EXPECT_EQ(14850, info.PixelClock);
    auto timing = Journal("NvAPI_DISP_GetTiming");
    // One timing query is enough, as only the first connected display is asked.
    ASSERT_EQ(1u, timing.size());
    EXPECT_EQ("80061082", timing[0]["display"].text);
    EXPECT_EQ(1024, timing[0]["width"].number);
    EXPECT_EQ(999, timing[0]["height"].number);
    EXPECT_EQ(60000, timing[0]["rr_milli"].number);
    EXPECT_EQ(0, timing[0]["type"].number);
    EXPECT_EQ(1, timing[0]["ver"].number);
}

TEST_F(CoolingOpsTest, PixelClockResults)
{
    // No display: -1 and the record untouched.
    Load("[gpu]\n");
    ASSERT_EQ(0, device.Initialize());
    // The 5 is a marker that must survive this failure and the two forced ones below.
    info.PixelClock = 5;
    EXPECT_EQ(-1, device.GetPixelClock(&info));
    EXPECT_EQ(5, info.PixelClock);
    EXPECT_EQ(0, Calls("NvAPI_DISP_GetTiming"));

    const struct {
        const char* extra;
        int result;
    } cases[] = {
        {"status.NvAPI_GPU_GetConnectedDisplayIds = -104", -1},
        {"status.NvAPI_DISP_GetTiming = -5", -5},
    };
    for (const auto& c : cases) {
        NvGpuDevice d;
        Load(simtest::ReadFile(simtest::ScenarioPath("cooling.scn")) + "\n" + c.extra + "\n");
        ASSERT_EQ(0, d.Initialize());
        EXPECT_EQ(c.result, d.GetPixelClock(&info)) << c.extra;
        EXPECT_EQ(5, info.PixelClock) << c.extra;
    }
}

TEST_F(CoolingOpsTest, ConnectedDisplaysOfEveryGpu)
{
    // The middle GPU has no display: it adds nothing and must not stop the GPU after it from being
    // read, so the count is 2 + 0 + 1 = 3.
    Load("[gpu]\ndisplay.ids = 0x100, 0x101\n[gpu]\n[gpu]\ndisplay.ids = 0x200\n");
    uint32_t ids[NvGpuDevice::kMaxDisplays] = {};
    // Starting at -1 shows that the call itself sets the count.
    int count = -1;
    EXPECT_EQ(0, device.Initialize());
    EXPECT_EQ(0, device.GetConnectedDisplays(ids, &count));
    ASSERT_EQ(3, count);
    EXPECT_EQ(0x100u, ids[0]); // enumeration order, not the handle table's
    EXPECT_EQ(0x101u, ids[1]);
    EXPECT_EQ(0x200u, ids[2]);
}

} // namespace
