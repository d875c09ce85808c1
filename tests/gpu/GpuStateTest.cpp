// The GPU state table against the simulated driver: numbering, the
// operations chosen per card, the refreshes, the polling schedule and the
// setters.
#include <functional>

#include "gpu/GpuState.h"
#include "tests/gpu/DeviceTestSupport.h"

using namespace nv;
using namespace devtest;

namespace {

// The tests work on the global table and the global polling thread, not on an object of their own.
// StartWith loads a scenario and fills the table, so a test can read the records right after it;
// setters are judged by the journal and by the record they leave.
class GpuStateTest : public DeviceTest {
protected:
    // The thread must end first: it calls the driver on its own schedule and would otherwise run
    // on while the base class tears down.
    void TearDown() override
    {
        StopPolling();
        DeviceTest::TearDown();
    }

    // InitGpuStates also makes the first refreshes, so loads, clocks and limits can be checked
    // without the polling thread. A failed ASSERT leaves this helper, not the test.
    void StartWith(const std::string& text)
    {
        Load(text);
        ASSERT_EQ(0, InitGpuStates());
    }
    void StartWithFile(const std::string& file, const std::string& extra = "")
    {
        StartWith(simtest::ReadFile(simtest::ScenarioPath(file)) + "\n" + extra + "\n");
    }

    // Clearing the flag asks the thread to end, and the wait gives it up to 2 seconds. The handle
    // is then closed and set to null, so a second call, as from TearDown after the polling test,
    // does nothing more.
    void StopPolling()
    {
        g_GpuPollRunning = 0;
        if (g_GpuPollThread) {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_GpuPollThread, 2000));
            CloseHandle(g_GpuPollThread);
            g_GpuPollThread = nullptr;
        }
    }

    // A fresh journal from here on.
    void RestartJournal()
    {
        // Setting the same path again makes the driver start the journal over. The path is kept in
        // a variable because the call gets a bare pointer to its text.
        std::u16string path = simtest::ZPath(journal);
        ASSERT_EQ(sim::kSimOk, Control<sim::PFN_SimSetJournal>(sim::kSimSetJournalId)(path.c_str()));
    }

    std::vector<std::string> Texts(const std::string& fn, const char* field)
    {
        std::vector<std::string> out;
        for (auto& line : Journal(fn))
            out.push_back(line[field].text);
        return out;
    }
    std::vector<long long> Numbers(const std::string& fn, const char* field)
    {
        std::vector<long long> out;
        for (auto& line : Journal(fn))
            out.push_back(line[field].number);
        return out;
    }

    // A reference into the global table, so it shows changes made by a setter or a refresh. A test
    // that wants the earlier values has to copy the record first.
    GpuState& S0() { return g_GpuStates[0]; }
};

using Ints = std::vector<long long>;

// A card without the volt-rails control, and one whose driver has no
// version-3 P-states record either.
const char kNoRails[] = "status.NvPriv_GPU_GetVoltRailsControl = -104";
const char kNoRailsNoVersion3[] = "status.NvPriv_GPU_GetVoltRailsControl = -104\nrefuse.NvAPI_GPU_GetPstates20 = 3";

TEST_F(GpuStateTest, RecordsHoldTheFirstFourGpusLastEnumeratedFirst)
{
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "[gpu]\npci.device = 0x1B06\nname = GPU " + std::to_string(i) + "\n";
    StartWith(text);
    ASSERT_EQ(4, g_GpuStateCount);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<uint32_t>(i), g_GpuStates[i].Index);
        // Six GPUs are given and four are kept, numbered backwards: record 0 is GPU 3 and record 3
        // is GPU 0.
        EXPECT_STREQ(("GPU " + std::to_string(3 - i)).c_str(), g_GpuStates[i].FullName);
    }
    // GPUs 4 and 5 were never asked anything.
    EXPECT_EQ(0, Calls("NvAPI_GPU_GetFullName", 4) + Calls("NvAPI_GPU_GetFullName", 5));
}

// The device counts a TCC card first, the records leave it out: a handle
// names the record that holds its GPU, whatever number the device gives it.
TEST_F(GpuStateTest, HandlesNameTheirRecord)
{
    StartWith("[gpu]\ntcc = 1\n[gpu]\nname = A\n[gpu]\nname = B\n");
    NvGpuDevice device;
    // This device enumerates for itself, and its handles still match the table's, because a GPU
    // has the same handle for both. Its index 1 is record 0, named B, the last enumerated.
    ASSERT_EQ(0, device.Initialize());
    ASSERT_EQ(3, device.GpuCount);
    EXPECT_EQ(-1, GpuStateIndexOf(device.GpuHandles[0]));
    EXPECT_EQ(0, GpuStateIndexOf(device.GpuHandles[1]));
    EXPECT_STREQ("B", g_GpuStates[0].FullName);
    EXPECT_EQ(1, GpuStateIndexOf(device.GpuHandles[2]));
    EXPECT_EQ(-1, GpuStateIndexOf(nullptr));
}

TEST_F(GpuStateTest, FailedStartLeavesTheTableEmpty)
{
    struct Case {
        const char* scenario;
    } cases[] = {
        {"[driver]\nstatus.NvAPI_Initialize = -2\n[gpu]\n"},
        {"[driver]\nstatus.NvAPI_EnumPhysicalGPUs = -6\n[gpu]\n"},
        {"[gpu]\ntcc = 1\n"}, // no GPU the table can hold
    };
    for (const auto& c : cases) {
        // A good start first puts one record in the table, so the count of 0 below proves that the
        // failed start cleared it.
        Load("[gpu]\nname = before\n");
        ASSERT_EQ(0, InitGpuStates());
        Load(c.scenario);
        EXPECT_EQ(1, InitGpuStates()) << c.scenario;
        EXPECT_EQ(0, g_GpuStateCount) << c.scenario;
    }
}

TEST_F(GpuStateTest, StaticIdentityComesFromTheDriver)
{
    StartWith("[driver]\ndisplays = 6\ndriver.version = 41114\ndriver.branch = r410_00\n"
              "[gpu]\nname = NVIDIA GeForce GTX 1080 Ti\npci.device = 0x1E07\npci.subvendor = 0x1043\n"
              "pci.subdevice = 0x8674\npci.revision = 0xA1\nvbios = 90.02.0b.00.0e\ncores = 3584\n"
              "memory.kb = 11534336\nmemory.type = 10\nmemory.maker = 10\nmemory.bus_width = 352\n"
              "memory.location = 1\n");
    const GpuState& s = S0();
    EXPECT_EQ(4u, s.DisplayCount); // at most four kept
    // Six displays exist, yet the enumeration stops after the fourth call.
    EXPECT_EQ(4, Calls("NvAPI_EnumNvidiaDisplayHandle"));
    EXPECT_EQ(41114u, s.DriverVersion);
    EXPECT_STREQ("r410_00", s.DriverBranch);
    EXPECT_STREQ("90.02.0b.00.0e", s.VbiosText);
    EXPECT_EQ(3584u, s.CoreCount);
    EXPECT_EQ(11534336u, s.FrameBufferKb);
    EXPECT_STREQ("GDDR5X", MemoryTypeName(s.MemoryType));
    EXPECT_STREQ("Micron", MemoryMakerName(s.MemoryMaker));
    EXPECT_EQ(352u, s.BusWidth);
    EXPECT_EQ(1u, s.FrameBufferLocation);
    // The device number sits in the upper 16 bits and the vendor in the lower: 0x1E07 and 0x10DE.
    // The subsystem below is packed the same way, 0x8674 over 0x1043.
    EXPECT_EQ(0x1E0710DEu, s.InternalDeviceId);
    EXPECT_EQ(0x86741043u, s.SubsystemId);
    EXPECT_EQ(0xA1u, s.RevisionId);
    EXPECT_EQ(0x1E07u, s.ExternalDeviceId);
    EXPECT_EQ(1u, s.FanPathFlag);
}

TEST_F(GpuStateTest, NamesOfMemoryTypesAndMakers)
{
    EXPECT_STREQ("SDRAM", MemoryTypeName(1));
    EXPECT_STREQ("SDDR4", MemoryTypeName(13));
    EXPECT_STREQ("Samsung", MemoryMakerName(1));
    // One step outside either end of the names, and the largest value. The answer is an empty
    // string, not null, so a caller can use it as text without a test.
    for (uint32_t v : {0u, 14u, 0xFFFFFFFFu})
        EXPECT_STREQ("", MemoryTypeName(v)) << v;
    for (uint32_t v : {0u, 11u, 0xFFFFFFFFu})
        EXPECT_STREQ("", MemoryMakerName(v)) << v;
}

TEST_F(GpuStateTest, OperationsAreChosenPerCard)
{
    // The expected readers are compared as function pointers. A card with the volt-rails control
    // has its voltage as a percentage, 25 of 100; one without it gets the P-state over-voltage,
    // 12500 of 100000, which a version-1 record lacks and which then reads as 0.
    struct Case {
        const char* file;
        const char* extra;
        GpuStateReader clocks;
        GpuStateReader voltage;
        uint8_t vf;
        uint32_t pstatesVersion;
        int32_t voltageValue, voltageMax;
        int32_t graphicsOffset, graphicsMax, graphicsMin;
    } cases[] = {
        {"vf-points.scn", "", ReadClockOffsetsVf, ReadVoltageBoostRails, 1, kPstates20Ver3, 25, 100, 45000, 1000000,
         -1000000},
        {"pstates.scn", kNoRails, ReadClockOffsetsPstates, ReadOverVoltagePstates, 0, kPstates20Ver3, 12500, 100000, 0,
         1000000, -200000},
        // A driver without version 3: every P-states read of the record is version 1, which
        // carries no over-voltage.
        {"pstates.scn", kNoRailsNoVersion3, ReadClockOffsetsPstates, ReadOverVoltagePstates, 0,
         kPstates20Ver1, 0, 0, 0, 1000000, -200000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.extra);
        StartWithFile(c.file, c.extra);
        const GpuState& s = S0();
        EXPECT_EQ(c.clocks, s.ReadClockOffsets);
        EXPECT_EQ(c.voltage, s.ReadVoltage);
        EXPECT_EQ(c.vf, s.VfFlag);
        EXPECT_EQ(c.pstatesVersion, s.PstatesVersion);
        EXPECT_EQ(c.voltageValue, s.Voltage);
        EXPECT_EQ(c.voltageMax, s.VoltageMax);
        EXPECT_EQ(0, s.VoltageMin);
        EXPECT_EQ(c.graphicsOffset, s.GraphicsOffset);
        EXPECT_EQ(c.graphicsMax, s.GraphicsOffsetMax);
        EXPECT_EQ(c.graphicsMin, s.GraphicsOffsetMin);
        EXPECT_EQ(0, s.GraphicsOffsetDefault);
    }
    // The version-1 record: after the probe of version 3, only version 1.
    Ints versions = Numbers("NvAPI_GPU_GetPstates20", "ver");
    ASSERT_GE(versions.size(), 2u);
    EXPECT_EQ(3, versions[0]);
    for (size_t i = 1; i < versions.size(); ++i)
        EXPECT_EQ(1, versions[i]);
    // ... but the over-voltage setter still sends version 3.
    EXPECT_EQ(NVAPI_OK, S0().SetVoltage(S0(), 25000));
    // The refusal names the get function alone, so the driver accepts this version-3 set.
    EXPECT_EQ(3, Numbers("NvAPI_GPU_SetPstates20", "ver").back());
}

TEST_F(GpuStateTest, VfCardsReadTheirMemoryPointAndTopClocks)
{
    // The added keys are the sources of the top clocks: 2100000 is the upper end of the graphics
    // range, 7000000 the memory frequency.
    StartWithFile("vf-points.scn", "pstates = 0\npstate.0.clock.0.range = 139000, 2100000\n"
                                   "pstate.0.clock.4.freq = 7000000\n");
    const GpuState& s = S0();
    EXPECT_EQ(200000, s.MemoryOffset);
    EXPECT_EQ(1500000, s.MemoryOffsetMax);
    EXPECT_EQ(-500000, s.MemoryOffsetMin);
    EXPECT_EQ(2100000u, s.TopGraphicsClock);
    EXPECT_EQ(7000000u, s.TopMemoryClock);
    EXPECT_EQ(1043750u, s.CoreVoltage); // 1E87 reads the volt-rails status
}

TEST_F(GpuStateTest, RefreshesFillClocksLimitsLoadsAndPixelClock)
{
    StartWithFile("pstates.scn", "pci.ext_device = 0x1B00\nthermal.temperature = 64\ncooler.level = 45\n"
                                 "power.policy.0 = 0, 50000, 100000, 110000, 100000\n"
                                 "power.policy.1 = 1, 60000, 90000, 120000, 95000\n"
                                 "thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0\n"
                                 "load.gpu = 37\nload.fb = 12\ndisplay.ids = 0x80061082\ndisplay.pclk = 14850\n");
    const GpuState& s = S0();
    EXPECT_EQ(1936500u, s.GraphicsClock);
    EXPECT_EQ(5505000u, s.MemoryClock);
    EXPECT_EQ(1480000u, s.GraphicsBaseClock);
    EXPECT_EQ(1582000u, s.GraphicsBoostClock);
    EXPECT_EQ(850000u, s.CoreVoltage); // not a volt-rails card: first voltage domain
    EXPECT_EQ(0, g_UseVoltRailsStatus);
    // The last power entry gives the range, entry 0 the limit.
    EXPECT_EQ(120000u, s.PowerMax);
    EXPECT_EQ(60000u, s.PowerMin);
    EXPECT_EQ(90000u, s.PowerDefault);
    EXPECT_EQ(100000u, s.PowerLimit);
    // Temperatures come in 256ths of a degree: 23552 / 256 = 92, 16640 / 256 = 65 and 21248 / 256
    // = 83.
    EXPECT_EQ(92, s.ThermalMax);
    EXPECT_EQ(65, s.ThermalMin);
    EXPECT_EQ(83, s.ThermalDefault);
    EXPECT_EQ(83, s.ThermalLimit);
    EXPECT_EQ(14850u, s.PixelClock);
    EXPECT_EQ(64, s.Temperature);
    EXPECT_EQ(45u, s.FanPercent);
    EXPECT_EQ(static_cast<uint32_t>(kCoolerPolicyAuto), s.FanPolicy);
    EXPECT_EQ(37u, s.GpuLoad);
    EXPECT_EQ(12u, s.MemoryLoad);
    // The display configuration in three calls: count, target counts, everything.
    EXPECT_EQ((Ints{0, 1, 1}), Numbers("NvAPI_DISP_GetDisplayConfig", "buffer"));
}

// The limits in force come from the status reads, which do not wait for the
// policy information: without it there is no range, but the limits refresh.
TEST_F(GpuStateTest, LimitsRefreshWhenThePolicyInformationFails)
{
    StartWithFile("pstates.scn", "status.NvPriv_GPU_GetPowerPoliciesInfo = -5\n"
                                 "status.NvPriv_GPU_GetThermalPoliciesInfo = -5\n"
                                 "power.policy.0 = 0, 50000, 100000, 110000, 95000\n"
                                 "thermal.policy.0 = 1, 16640, 21248, 23552, 22016, 0\n");
    const GpuState& s = S0();
    // Both limits differ from their defaults, so a default cannot pass for them: 95000 against
    // 100000, and 22016 / 256 = 86 against 83.
    EXPECT_EQ(95000u, s.PowerLimit);
    EXPECT_EQ(86, s.ThermalLimit);
    EXPECT_EQ(0u, s.PowerMax);
    EXPECT_EQ(0, s.ThermalMax);
}

TEST_F(GpuStateTest, FanPercentComesFromTheTachometerWhenItHasAMaximum)
{
    // The level is 45 and the tachometer gives 1500 / 3000 = 50 percent, so the number shows its
    // source. A maximum of 0 cannot be divided by, and the level is used.
    struct Case {
        const char* tach;
        uint32_t percent;
    } cases[] = {
        {"cooler.tach = 1\ncooler.tach.max = 3000\ncooler.tach.reading = 1500\n", 50},
        {"cooler.tach = 1\ncooler.tach.max = 0\ncooler.tach.reading = 1500\n", 45},
        {"cooler.tach = 0\ncooler.tach.max = 3000\ncooler.tach.reading = 1500\n", 45},
    };
    for (const auto& c : cases) {
        StartWith(std::string("[gpu]\npci.device = 0x1E87\ncooler.level = 45\n") + c.tach);
        EXPECT_EQ(c.percent, S0().FanPercent) << c.tach;
    }
}

TEST_F(GpuStateTest, SettersSendTheirRecordsAndChangeTheRecordOnSuccess)
{
    std::string cooling = simtest::ReadFile(simtest::ScenarioPath("cooling.scn"));
    // set runs the setter, sent is the text expected in the named field of the last journalled
    // call, and changed looks at the record. An empty sent or a null changed skips that check.
    // Traced values: 88 degrees go out as 88 x 256 = 22528, and clock 12375 as 12375 x 10^7 /
    // (2200 x 1125) = 50000.
    struct Case {
        const char* name;
        std::string scenario;
        std::function<NvStatus(GpuState&)> set;
        const char* fn;
        const char* field;
        std::string sent;
        std::function<bool(const GpuState&)> changed;
    } cases[] = {
        {"cooler level", cooling, [](GpuState& s) { return SetGpuCoolerLevel(s, kCoolerPolicyManual, 70); },
         "NvAPI_GPU_SetCoolerLevels", "cooler", "",
         [](const GpuState& s) { return s.FanPercent == 70 && s.FanPolicy == kCoolerPolicyManual; }},
        {"fan coolers level", cooling, [](GpuState& s) { return SetGpuFanCoolersLevel(s, 60); },
         "NvAPI_GPU_ClientFanCoolersSetControl", "entries", "1:60:1", nullptr},
        {"fan coolers automatic", cooling, [](GpuState& s) { return SetGpuFanCoolersLevel(s, 0); },
         "NvAPI_GPU_ClientFanCoolersSetControl", "entries", "1:0:0", nullptr},
        {"fan coolers restore", cooling, RestoreGpuFanCoolers, "NvAPI_GPU_ClientFanCoolersSetControl", "entries",
         "", nullptr},
        {"power", cooling, [](GpuState& s) { return SetGpuPowerLimit(s, 105000); },
         "NvAPI_GPU_ClientPowerPoliciesSetStatus", "entries", "0:0:105000",
         [](const GpuState& s) { return s.PowerLimit == 105000; }},
        {"thermal", cooling, [](GpuState& s) { return SetGpuThermalLimit(s, 88); },
         "NvAPI_GPU_ClientThermalPoliciesSetStatus", "entries", "1:22528:1",
         [](const GpuState& s) { return s.ThermalLimit == 88; }},
        {"pixel clock", cooling, [](GpuState& s) { return SetGpuPixelClock(s, 12375); },
         "NvAPI_DISP_SetDisplayConfig", "targets", "80061082:50000",
         [](const GpuState& s) { return s.PixelClock == 12375; }},
        {"VF offsets", simtest::ReadFile(simtest::ScenarioPath("vf-points.scn")),
         [](GpuState& s) { return s.SetClockOffsets(s, 100000, 300000); },
         "NvAPI_GPU_ClockClientClkVfPointsSetControl", "offsets", "",
         [](const GpuState& s) { return s.GraphicsOffset == 100000 && s.MemoryOffset == 300000; }},
        {"P-state offsets", simtest::ReadFile(simtest::ScenarioPath("pstates.scn")),
         [](GpuState& s) { return s.SetClockOffsets(s, 100000, 200000); }, "NvAPI_GPU_SetPstates20", "pstates",
         "p0:c0=100000,c4=200000", [](const GpuState& s) { return s.GraphicsOffset == 100000; }},
        {"volt rails", simtest::ReadFile(simtest::ScenarioPath("vf-points.scn")),
         [](GpuState& s) { return s.SetVoltage(s, 60); }, "NvAPI_GPU_ClientVoltRailsSetControl", "", "",
         [](const GpuState& s) { return s.Voltage == 60; }},
        {"over-voltage", simtest::ReadFile(simtest::ScenarioPath("pstates.scn")) + "\n" + kNoRails,
         [](GpuState& s) { return s.SetVoltage(s, 25000); }, "NvAPI_GPU_SetPstates20", "ov", "v0=25000",
         [](const GpuState& s) { return s.Voltage == 25000; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.scenario);
        EXPECT_EQ(NVAPI_OK, c.set(S0()));
        auto lines = Journal(c.fn);
        // Needed before back(), which is undefined on an empty list.
        ASSERT_FALSE(lines.empty());
        if (*c.field && !c.sent.empty())
            EXPECT_EQ(c.sent, lines.back()[c.field].text);
        if (c.changed)
            EXPECT_TRUE(c.changed(S0()));
        // A refused set returns the driver's status and leaves the record.
        // The display configuration belongs to no GPU: its failure is driver-wide.
        std::string failure = std::string("status.") + c.fn + " = -104\n";
        // The status key must stand in the section it belongs to: for display calls in a [driver]
        // section placed before the scenario, for the rest at the end of the scenario's own text.
        StartWith(strstr(c.fn, "DISP") ? "[driver]\n" + failure + c.scenario : c.scenario + "\n" + failure);
        // A copy, compared byte by byte after the refused call, so that a change to a field no
        // case names is caught too.
        GpuState before = S0();
        EXPECT_EQ(NVAPI_NOT_SUPPORTED, c.set(S0()));
        EXPECT_EQ(0, memcmp(&before, &S0(), sizeof before));
    }
}

// Values from the network reach the driver only within the card's ranges.
TEST_F(GpuStateTest, SettersKeepValuesWithinTheCardsRanges)
{
    // One power policy (50..110 %), the thermal target 65..92 C.
    const std::string cooling = "[gpu]\npci.device = 0x1E87\nfans = 2\ncooler.level = 45\n"
                                "power.policy.0 = 0, 50000, 100000, 110000, 100000\n"
                                "thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0\n";
    const std::string pstates = simtest::ReadFile(simtest::ScenarioPath("pstates.scn")) + "\n" + kNoRails;
    const std::string vf = simtest::ReadFile(simtest::ScenarioPath("vf-points.scn"));
    // Each value lies outside its range and must be brought to the nearest end, with OK returned:
    // power 0xFFFFFFFF becomes 110000, 0 becomes 50000, and 0x7FFFFFFF degrees become 92 x 256 =
    // 23552. Where the driver's text is not compared, kept checks that the record holds the
    // limited value and not the one asked for.
    struct Case {
        const char* name;
        std::string scenario;
        std::function<NvStatus(GpuState&)> set;
        const char* fn;
        const char* field;
        const char* sent;
        std::function<bool(const GpuState&)> kept;
    } cases[] = {
        {"power above", cooling, [](GpuState& s) { return SetGpuPowerLimit(s, 0xFFFFFFFF); },
         "NvAPI_GPU_ClientPowerPoliciesSetStatus", "entries", "0:0:110000", nullptr},
        {"power below", cooling, [](GpuState& s) { return SetGpuPowerLimit(s, 0); },
         "NvAPI_GPU_ClientPowerPoliciesSetStatus", "entries", "0:0:50000", nullptr},
        // Far enough out that degrees x 256 would overflow.
        {"thermal above", cooling, [](GpuState& s) { return SetGpuThermalLimit(s, 0x7FFFFFFF); },
         "NvAPI_GPU_ClientThermalPoliciesSetStatus", "entries", "1:23552:1", nullptr},
        {"thermal below", cooling, [](GpuState& s) { return SetGpuThermalLimit(s, INT32_MIN); },
         "NvAPI_GPU_ClientThermalPoliciesSetStatus", "entries", "1:16640:1", nullptr},
        {"cooler level", cooling, [](GpuState& s) { return SetGpuCoolerLevel(s, kCoolerPolicyManual, 250); },
         "NvAPI_GPU_SetCoolerLevels", "level", "", [](const GpuState& s) { return s.FanPercent == 100; }},
        {"fan 2 coolers level", cooling, [](GpuState& s) { return SetGpuFanCoolersLevel(s, 250, 2); },
         "NvAPI_GPU_ClientFanCoolersSetControl", "entries", "2:100:1", nullptr},
        // P0's deltas bound the set, not the P8 memory entry the record shows.
        {"P-state offsets", pstates, [](GpuState& s) { return s.SetClockOffsets(s, 5000000, -5000000); },
         "NvAPI_GPU_SetPstates20", "pstates", "p0:c0=1000000,c4=-500000", nullptr},
        {"over-voltage above", pstates, [](GpuState& s) { return s.SetVoltage(s, 1000000000); },
         "NvAPI_GPU_SetPstates20", "ov", "v0=100000", nullptr},
        {"over-voltage below", pstates, [](GpuState& s) { return s.SetVoltage(s, -5); }, "NvAPI_GPU_SetPstates20",
         "ov", "v0=0", nullptr},
        {"VF offsets", vf, [](GpuState& s) { return s.SetClockOffsets(s, INT32_MAX, INT32_MIN); },
         "NvAPI_GPU_ClockClientClkVfPointsSetControl", "", "",
         [](const GpuState& s) { return s.GraphicsOffset == 1000000 && s.MemoryOffset == -500000; }},
        {"volt rails", vf, [](GpuState& s) { return s.SetVoltage(s, 250); }, "NvAPI_GPU_ClientVoltRailsSetControl",
         "percent", "", [](const GpuState& s) { return s.Voltage == 100; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.scenario);
        EXPECT_EQ(NVAPI_OK, c.set(S0()));
        auto lines = Journal(c.fn);
        ASSERT_FALSE(lines.empty());
        if (*c.sent)
            EXPECT_EQ(c.sent, lines.back()[c.field].text);
        if (c.kept)
            EXPECT_TRUE(c.kept(S0()));
    }
}

// What cannot be brought into a range is not sent at all.
TEST_F(GpuStateTest, SettersSendNothingForValuesWithoutASafeForm)
{
    // 0xFFFFFFF0 is -16 once read as signed. 0x7FFFFFFF gives a rate of about 8.7 x 10^9
    // thousandths of a hertz, beyond the 4294967295 a 32-bit number holds. A policy whose limits
    // are all 0 offers no range to bring a value into.
    struct Case {
        const char* name;
        const char* extra;
        std::function<NvStatus(GpuState&)> set;
        const char* fn;
    } cases[] = {
        {"pixel clock 0", "", [](GpuState& s) { return SetGpuPixelClock(s, 0); }, "NvAPI_DISP_SetDisplayConfig"},
        {"negative pixel clock", "", [](GpuState& s) { return SetGpuPixelClock(s, 0xFFFFFFF0); },
         "NvAPI_DISP_SetDisplayConfig"},
        // 2^31 - 1 x 10 kHz over a 2200 x 1125 frame: no 32-bit refresh rate.
        {"pixel clock too high", "", [](GpuState& s) { return SetGpuPixelClock(s, 0x7FFFFFFF); },
         "NvAPI_DISP_SetDisplayConfig"},
        {"power without a range", "power.policy.0 = 0, 0, 0, 0, 0\n",
         [](GpuState& s) { return SetGpuPowerLimit(s, 100000); }, "NvAPI_GPU_ClientPowerPoliciesSetStatus"},
        {"thermal without a range", "thermal.policy.0 = 1, 0, 0, 0, 0, 0\n",
         [](GpuState& s) { return SetGpuThermalLimit(s, 80); }, "NvAPI_GPU_ClientThermalPoliciesSetStatus"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(std::string("[gpu]\npci.device = 0x1E87\ndisplay.ids = 0x80061082\ndisplay.pclk = 14850\n") +
                  c.extra);
        GpuState before = S0();
        EXPECT_EQ(NVAPI_INVALID_ARGUMENT, c.set(S0()));
        // The error must come without a driver call, and the comparison below shows that the
        // record kept its old values.
        EXPECT_EQ(0, Calls(c.fn));
        EXPECT_EQ(0, memcmp(&before, &S0(), sizeof before));
    }
}

TEST_F(GpuStateTest, PixelClockAlreadySetCallsNothingAndANewOneIsReadBack)
{
    StartWithFile("cooling.scn");
    // The start has already read the configuration, so the later count is compared with this one.
    int before = Calls("NvAPI_DISP_GetDisplayConfig");
    // 14850 is the clock the record holds, so the setter returns OK before it reads or writes the
    // configuration.
    EXPECT_EQ(NVAPI_OK, SetGpuPixelClock(S0(), 14850));
    EXPECT_EQ(before, Calls("NvAPI_DISP_GetDisplayConfig"));
    EXPECT_EQ(0, Calls("NvAPI_DISP_SetDisplayConfig"));

    EXPECT_EQ(NVAPI_OK, SetGpuPixelClock(S0(), 12375));
    // Wiped so that 12375 can come from the slow refresh alone, not from the value the setter
    // stored.
    S0().PixelClock = 0;
    PollGpuSlow(S0());
    EXPECT_EQ(12375u, S0().PixelClock);
}

TEST_F(GpuStateTest, VoltRailsStatusIsReadForItsDevicesOnly)
{
    struct Case {
        uint32_t device;
        int rails;
    } cases[] = {{0x1B06, 1}, {0x1F07, 1}, {0x1D01, 1}, {0x1B00, 0}, {0x1E86, 0}, {0x10DE1B06, 1}};
    for (const auto& c : cases) {
        // -1 is neither result, so a call that sets nothing cannot pass on the value left by the
        // case before. The last case, 0x10DE1B06, gives the same answer as 0x1B06: its upper 16
        // bits do not count.
        g_UseVoltRailsStatus = -1;
        SelectVoltageReadApi(c.device);
        EXPECT_EQ(c.rails, g_UseVoltRailsStatus) << std::hex << c.device;
    }
}

// The thread's schedule as the journal saw it: slow refreshes (base clocks,
// type 1) at 0, 2000, 4000 ms, fast ones (current clocks, type 0) every 500
// ms, the slow one first when both are due.
TEST_F(GpuStateTest, PollingThreadRunsSlowEvery2000AndFastEvery500Ms)
{
    StartWithFile("cooling.scn", "clocks.current.0 = 1500000\nclocks.base.0 = 1400000\nclocks.boost.0 = 1600000\n");
    // Drops the refreshes made by the start, which would otherwise count as the thread's.
    RestartJournal();
    StartGpuPollThread();
    ASSERT_NE(nullptr, g_GpuPollThread);
    StartGpuPollThread(); // a second start keeps the one thread
    // Ends midway between the ticks at 4000 and 4500 ms: slow ticks at 0, 2000 and 4000 make 3,
    // fast ones from 0 to 4000 make 9.
    Sleep(4250);
    // The thread has to be stopped before the journal is read, or it could still be adding lines.
    StopPolling();

    std::vector<long long> slow, fast;
    std::vector<char> order;
    for (auto& line : Journal("NvAPI_GPU_GetAllClockFrequencies")) {
        long long type = line["type"].number;
        if (type == 1)
            slow.push_back(line["t"].number);
        if (type == 0)
            fast.push_back(line["t"].number);
        // Type 2 belongs to the boost clocks and is left out, so that each refresh leaves one
        // letter in the order.
        if (type != 2)
            order.push_back(type == 1 ? 's' : 'f');
    }
    ASSERT_EQ(3u, slow.size());
    ASSERT_EQ(9u, fast.size());
    long long t0 = slow[0];
    // Less than half the 500 ms step, so one tick cannot be taken for the next. The times are
    // measured from the first slow refresh, so delays that add up over the run show too.
    constexpr long long kSlack = 200;
    for (size_t i = 0; i < slow.size(); ++i)
        EXPECT_NEAR(t0 + 2000 * static_cast<long long>(i), slow[i], kSlack) << i;
    for (size_t i = 0; i < fast.size(); ++i)
        EXPECT_NEAR(t0 + 500 * static_cast<long long>(i), fast[i], kSlack) << i;
    // The fast ticks at 0, 500, 1000 and 1500 ms follow the first slow one, four more follow the
    // slow one at 2000, and the last pair belongs to 4000 ms.
    EXPECT_EQ("sffffsffffsf", std::string(order.begin(), order.end()));
}

} // namespace
