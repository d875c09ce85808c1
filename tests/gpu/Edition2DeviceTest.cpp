// The device as the earlier program makes it: its record versions, its I2C
// transfers to the lighting controller, VF range offsets and the refresh
// rate through a custom display, against the simulated driver.
#include <climits>

#include "tests/gpu/DeviceTestSupport.h"

using namespace nv;
using namespace devtest;

namespace {

using Ints = std::vector<long long>;

// Each test loads a scenario into the simulated driver, initialises the one device object and then
// judges its calls by the journal the driver keeps. Start may run several times in a test, and the
// counts below hold because each loaded scenario begins a new journal.
class Edition2DeviceTest : public DeviceTest {
protected:
    // Load comes first because Initialize already talks to the loaded driver. A failing ASSERT
    // ends just this helper, not the test that called it, so the test goes on with a device that
    // is not ready.
    void Start(const std::string& scenario)
    {
        Load(scenario);
        ASSERT_EQ(0, device.Initialize());
    }

    void StartCooling(const std::string& extra = "")
    {
        Start(simtest::ReadFile(simtest::ScenarioPath("cooling.scn")) + "\n" + extra + "\n");
    }

    // One number per journalled call, in call order. The lines are taken as non-const because
    // operator[] adds an empty entry when a line lacks the field.
    Ints Numbers(const std::string& fn, const char* field)
    {
        Ints out;
        for (auto& line : Journal(fn))
            out.push_back(line[field].number);
        return out;
    }

    // The pixel clock a display runs at, as the driver reports it: through
    // its timing or, where a scenario breaks that, the display configuration.
    uint32_t PixelClockOf(NvU32 displayId)
    {
        NvTimingInput input = {};
        input.version = kTimingInputVer1;
        NvTiming timing = {};
        // A forced failure of the timing call sends the search on to the configuration below, so a
        // test that breaks this call can still see the clock.
        if (NvAPI_DISP_GetTiming(displayId, &input, &timing) == NVAPI_OK)
            return timing.pixelClock;
        DisplayConfig config;
        EXPECT_EQ(NVAPI_OK, config.Read());
        // Compares the first target of each path; the count is tested first because a path may
        // have no target to look at.
        for (NvU32 i = 0; i < config.count; ++i)
            if (config.paths[i].targetCount > 0 && config.paths[i].targets[0].displayId == displayId)
                return config.details[i][0].timing.pixelClock;
        ADD_FAILURE() << "no display " << displayId;
        return 0;
    }

    // Leaves the other fields at zero: the clock, in units of 10 kHz, is the sole input, and the
    // device works out the refresh rate from it and the frame size the driver reports.
    int SetRefresh(int32_t pixelClock)
    {
        PstateClockInfo info{};
        info.PixelClock = pixelClock;
        return device.SetRefreshRate(info);
    }

    // Sums the calls that try, save or apply a display setting. Failed calls count too, so 0 means
    // that nothing was even attempted.
    int DisplayTouches()
    {
        return Calls("NvAPI_DISP_TryCustomDisplay") + Calls("NvAPI_DISP_SaveCustomDisplay") +
               Calls("NvAPI_DISP_SetDisplayConfig");
    }

    // Within one test the same object is initialised again by each Start. The argument selects the
    // earlier record layouts; a device built without it uses the later ones.
    NvGpuDevice device{NvGpuDevice::kEdition2};
};

// The starting clock of 10000 is none of the clocks the tests set, so an unchanged display can be
// told from a changed one. The closing line break lets a case append further keys to the [gpu]
// section.
const char* kDisplay = "[gpu]\npci.device = 0x1B06\ndisplay.ids = 0x80061082\ndisplay.pclk = 10000\n";

// ---- I2C ----

TEST_F(Edition2DeviceTest, I2cFallsBackThroughTheRecordVersions)
{
    // The versions are the attempts expected, newest first. With 3 and 2 refused the device must
    // try 3, 2, 1 and return 0; with 1 refused as well it makes the same three attempts and
    // returns 1.
    const struct {
        const char* refused;
        Ints versions;
        int result;
    } cases[] = {
        {"", {3}, 0},
        {"3", {3, 2}, 0},
        {"3, 2", {3, 2, 1}, 0},
        {"3, 2, 1", {3, 2, 1}, 1},
    };
    for (const auto& c : cases) {
        for (bool write : {true, false}) {
            const char* fn = write ? "NvAPI_I2CWrite" : "NvAPI_I2CRead";
            SCOPED_TRACE(std::string(fn) + " refusing " + c.refused);
            Start(OneGpu(std::string("i2c.90 = memory\ni2c.90.data.00 = 11 22 33\n") +
                         (*c.refused ? std::string("refuse.") + fn + " = " + c.refused : "")));
            uint8_t data[3] = {0xA1, 0xA2, 0xA3};
            // Write takes a register, 0x20 here, while read takes none and is expected to start at
            // 00. The index -1 is accepted and reaches the one GPU present.
            EXPECT_EQ(c.result, write ? device.I2cWrite(-1, 0x20, data, 3) : device.I2cRead(-1, data, 3));
            auto lines = Journal(fn);
            ASSERT_EQ(c.versions.size(), lines.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(c.versions[i], lines[i]["ver"].number);
                EXPECT_EQ("90", lines[i]["dev"].text);
                EXPECT_EQ(write ? "20" : "00", lines[i]["reg"].text);
                EXPECT_EQ(1, lines[i]["ddc"].number);
                EXPECT_EQ(i + 1 < lines.size() || c.result ? NVAPI_INCOMPATIBLE_STRUCT_VERSION : NVAPI_OK,
                          lines[i]["status"].number);
            }
            // Only the version-3 record names the port, only version 1 lacks the speed.
            EXPECT_EQ(1, lines[0]["port"].number);
            EXPECT_EQ(4, lines[0]["speed"].number);
            if (c.versions.size() > 1)
                EXPECT_EQ(JsonObject::mapped_type::Null, lines[1]["port"].kind);
            if (c.versions.size() > 2)
                EXPECT_EQ(JsonObject::mapped_type::Null, lines[2]["speed"].kind);
            // LastStatus holds the status of the last attempt: a success after refusals leaves OK,
            // not the earlier version error.
            EXPECT_EQ(c.result ? NVAPI_INCOMPATIBLE_STRUCT_VERSION : NVAPI_OK, device.LastStatus);
            if (write && c.result == 0)
                EXPECT_EQ("a1a2a3", lines.back()["data"].text);
            if (!write && c.result == 0)
                EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22, 0x33}), std::vector<uint8_t>(data, data + 3));
        }
    }
}

TEST_F(Edition2DeviceTest, ASevenByteReadReadsTheControllerFromRegisterZero)
{
    // Two traps sit in the scenario: 0x92 is filled with ee, and an eighth byte, 08, follows the
    // seven wanted, so a wrong address or length shows in the data.
    Start(OneGpu("i2c.90 = memory\ni2c.90.data.00 = 01 02 03 04 05 06 07 08\ni2c.92 = memory fill=0xee"));
    uint8_t data[7] = {};
    ASSERT_EQ(0, device.I2cRead(-1, data, sizeof data));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}), std::vector<uint8_t>(data, data + 7));
    auto line = Journal("NvAPI_I2CRead").at(0);
    EXPECT_EQ("90", line["dev"].text);
    EXPECT_EQ("00", line["reg"].text);
    EXPECT_EQ("01020304050607", line["data"].text);
}

TEST_F(Edition2DeviceTest, I2cFailuresTryEveryVersionAndABadGpuNone)
{
    Start(OneGpu("")); // nothing at 0x90
    uint8_t byte = 0x5A;
    EXPECT_EQ(1, device.I2cWrite(-1, 0, &byte, 1));
    // A missing controller gives an I2C error, not a version error, and the device still goes
    // through all three versions.
    EXPECT_EQ((Ints{3, 2, 1}), Numbers("NvAPI_I2CWrite", "ver"));
    EXPECT_EQ(NVAPI_I2C_ERROR, device.LastStatus);
    EXPECT_EQ(1, device.I2cRead(-1, &byte, 1));
    EXPECT_EQ(0x5A, byte);

    EXPECT_EQ(1, device.I2cRead(3, &byte, 1));
    EXPECT_EQ(1, device.I2cWrite(3, 0, &byte, 1));
    // The threes come from the failed transfers above; index 3, with one GPU present, is turned
    // away before a driver call.
    EXPECT_EQ(3, Calls("NvAPI_I2CRead"));
    EXPECT_EQ(3, Calls("NvAPI_I2CWrite"));
}

// ---- power and thermal policies ----

TEST_F(Edition2DeviceTest, PolicyRecordsOfTheEarlierLayouts)
{
    StartCooling();
    PstateClockInfo info{};
    EXPECT_EQ(0, device.GetPowerLimits(&info, -1));
    EXPECT_EQ(60000, info.PowerLimitMin); // the second entry's limits
    EXPECT_EQ(90000, info.PowerLimitDefault);
    EXPECT_EQ(120000, info.PowerLimitMax);
    EXPECT_EQ(95000, info.PowerLimit);
    info.PowerLimit = 105000;
    EXPECT_EQ(0, device.SetPowerLimit(info));
    EXPECT_EQ("0:0:105000", Journal("NvAPI_GPU_ClientPowerPoliciesSetStatus").back()["entries"].text);

    EXPECT_EQ(0, device.GetThermalLimits(&info, -1));
    EXPECT_EQ(83, info.TempTargetDefault); // 21248 / 256
    EXPECT_EQ(65, info.TempTargetMin);
    EXPECT_EQ(92, info.TempTargetMax);
    EXPECT_EQ(83, info.TempTarget);
    info.TempTarget = 84;
    EXPECT_EQ(0, device.SetThermalLimit(info));
    // The target goes out times 256: 84 x 256 = 21504. The last field is the priority, which the
    // next call changes to 1 while sending the same target again.
    EXPECT_EQ("1:21504:0", Journal("NvAPI_GPU_ClientThermalPoliciesSetStatus").back()["entries"].text);
    EXPECT_EQ(0, device.SetThermalPriority(1));
    EXPECT_EQ("1:21504:1", Journal("NvAPI_GPU_ClientThermalPoliciesSetStatus").back()["entries"].text);
    // A fresh record, so that 84 can come from the driver and not from what the test wrote.
    PstateClockInfo back{};
    EXPECT_EQ(0, device.GetThermalLimits(&back, -1));
    EXPECT_EQ(84, back.TempTarget);

    const struct {
        const char* fn;
        long long size, version;
    } records[] = {
        {"NvPriv_GPU_GetPowerPoliciesInfo", 184, 1},
        {"NvPriv_GPU_GetPowerPoliciesStatus", 72, 1},
        {"NvAPI_GPU_ClientPowerPoliciesSetStatus", 72, 1},
        {"NvPriv_GPU_GetThermalPoliciesInfo", 104, 2},
        {"NvPriv_GPU_GetThermalPoliciesStatus", 56, 2},
        {"NvAPI_GPU_ClientThermalPoliciesSetStatus", 56, 2},
    };
    for (const auto& r : records) {
        auto lines = Journal(r.fn);
        // Without this an uncalled function would pass, its loop having nothing to check.
        ASSERT_FALSE(lines.empty()) << r.fn;
        for (auto& line : lines) {
            EXPECT_EQ(r.size, line["size"].number) << r.fn;
            EXPECT_EQ(r.version, line["ver"].number) << r.fn;
        }
    }
}

TEST_F(Edition2DeviceTest, ADriverRefusingTheEarlierRecordsFailsThePolicyCalls)
{
    StartCooling("refuse.NvPriv_GPU_GetPowerPoliciesInfo = 1\nrefuse.NvPriv_GPU_GetThermalPoliciesInfo = 2");
    PstateClockInfo info{};
    EXPECT_EQ(1, device.GetPowerLimits(&info, -1));
    EXPECT_EQ(1, device.GetThermalLimits(&info, -1));
    info.TempTarget = 84;
    EXPECT_EQ(1, device.SetThermalLimit(info));
    // The set is abandoned once the policy information is refused, before a status record goes
    // out.
    EXPECT_EQ(0, Calls("NvAPI_GPU_ClientThermalPoliciesSetStatus"));

    // The same driver serves the later program's records.
    NvGpuDevice current;
    // No Load comes between, so both devices face the same refusals and differ in the record
    // versions they send.
    ASSERT_EQ(0, current.Initialize());
    EXPECT_EQ(0, current.GetPowerLimits(&info, -1));
    EXPECT_EQ(0, current.GetThermalLimits(&info, -1));
}

// ---- VF points ----

const char* kVfRanges = "[gpu]\npci.device = 0x1B06\nclkdomain.0 = 0, 0, 1000000, -1000000, 0, 79\n"
                        "clkdomain.1 = 0, 4, 1500000, -500000, 80, 120\nvf.points = 121\n";

TEST_F(Edition2DeviceTest, RangeOffsetsGoToEveryPointOfBothEntries)
{
    Start(kVfRanges);
    PstateClockInfo info{};
    info.GraphicsOffset = 50000;
    info.MemoryOffset = -25000;
    device.SetVfRangeOffsets(info);

    auto sets = Journal("NvAPI_GPU_ClockClientClkVfPointsSetControl");
    // One call per point: entry 0 covers 0 to 79 and entry 1 covers 80 to 120, which makes 80 + 41
    // = 121. The indexing below relies on this count.
    ASSERT_EQ(121u, sets.size());
    for (int point = 0; point <= 120; ++point) {
        auto& line = sets[point];
        EXPECT_EQ(std::to_string(point), line["mask"].text);
        EXPECT_EQ(std::to_string(point) + "=" + (point < 80 ? "50000" : "-25000"), line["offsets"].text);
        EXPECT_EQ(1, line["ver"].number);
        EXPECT_EQ(9248, line["size"].number);
        EXPECT_EQ(0, line["status"].number);
    }
    for (auto& get : Journal("NvAPI_GPU_ClockClientClkVfPointsGetControl"))
        EXPECT_EQ(1, get["ver"].number);

    // The card holds them: the offsets read back with the version-1 record.
    PstateClockInfo back{};
    EXPECT_EQ(0, device.GetVfClockOffsets(&back));
    EXPECT_EQ(50000, back.GraphicsOffset);
    EXPECT_EQ(-25000, back.MemoryOffset);
    EXPECT_EQ(1, Journal("NvAPI_GPU_ClockClientClkVfPointsGetControl").back()["ver"].number);
}

TEST_F(Edition2DeviceTest, RangeOffsetsSetNothingWithoutARange)
{
    // First index beyond the last in both entries.
    Start("[gpu]\nclkdomain.0 = 0, 0, 1000, -1000, 10, 5\nclkdomain.1 = 0, 4, 1000, -1000, 81, 80\n"
          "vf.points = 100\n");
    PstateClockInfo info{};
    info.GraphicsOffset = 1000;
    device.SetVfRangeOffsets(info);
    EXPECT_EQ(0, Calls("NvAPI_GPU_ClockClientClkVfPointsGetControl"));

    // Ranges that cannot be read are not the caller's indexes either.
    Start(std::string(kVfRanges) + "status.NvAPI_GPU_ClockClientClkDomainsGetInfo = -104\n");
    // If these indexes were used after the failed read, points 0 to 5 would be written; the single
    // information call and the absence of a set call show otherwise.
    info.VfFirstIndex0 = 0;
    info.VfLastIndex0 = 5;
    device.SetVfRangeOffsets(info);
    EXPECT_EQ(1, Calls("NvAPI_GPU_ClockClientClkDomainsGetInfo"));
    EXPECT_EQ(0, Calls("NvAPI_GPU_ClockClientClkVfPointsSetControl"));
}

// ---- display configuration and refresh rate ----

TEST_F(Edition2DeviceTest, ReadDisplayConfigGivesEveryPathWithItsTarget)
{
    Start("[gpu]\ndisplay.ids = 0x100, 0x101\ndisplay.pclk = 14850, 5000\n");
    DisplayConfig config;
    ASSERT_EQ(0, device.ReadDisplayConfig(config));
    ASSERT_EQ(2u, config.count);
    for (NvU32 i = 0; i < 2; ++i) {
        ASSERT_EQ(1u, config.paths[i].targetCount);
        EXPECT_EQ(0x100u + i, config.paths[i].targets[0].displayId);
        ASSERT_NE(nullptr, config.paths[i].sourceMode);
        EXPECT_EQ(1920u, config.paths[i].sourceMode->width);
    }
    // 14850 x 10 kHz over a frame of 2200 x 1125 gives 60 Hz, held in thousandths as 60000.
    EXPECT_EQ(14850u, config.FirstTarget()->timing.pixelClock);
    EXPECT_EQ(60000u, config.FirstTarget()->refreshRate1K);

    Start("[driver]\nstatus.NvAPI_DISP_GetDisplayConfig = -104\n[gpu]\ndisplay.ids = 0x100\n");
    DisplayConfig failed;
    EXPECT_EQ(NVAPI_NOT_SUPPORTED, device.ReadDisplayConfig(failed));
}

TEST_F(Edition2DeviceTest, RefreshRateThroughACustomDisplay)
{
    // Thousandths of a hertz are clock x 10^7 / (2200 x 1125). For 16500 that is 66666.67, cut to
    // 66666; for 500000 it is 5 x 10^12 / 2475000 = 2020202.
    const struct {
        int32_t pixelClock;
        const char* refresh;
    } cases[] = {
        {14850, "60000"},
        {16500, "66666"},   // truncated
        {500000, "2020202"}, // the clock times 10^7 needs more than 32 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelClock);
        Start(kDisplay);
        ASSERT_EQ(0, SetRefresh(c.pixelClock));
        const std::string clock = std::to_string(c.pixelClock);
        for (const char* fn : {"NvAPI_DISP_TryCustomDisplay", "NvAPI_DISP_SaveCustomDisplay"}) {
            auto lines = Journal(fn);
            ASSERT_EQ(1u, lines.size()) << fn;
            EXPECT_EQ("80061082", lines[0]["displays"].text) << fn;
            EXPECT_EQ(clock, lines[0]["pclk"].text) << fn;
            EXPECT_EQ(c.refresh, lines[0]["rr_milli"].text) << fn;
            EXPECT_EQ("1920", lines[0]["width"].text) << fn;
            EXPECT_EQ("1080", lines[0]["height"].text) << fn;
            EXPECT_EQ(0, lines[0]["status"].number) << fn;
        }
        auto save = Journal("NvAPI_DISP_SaveCustomDisplay")[0];
        EXPECT_EQ(1, save["output_only"].number);
        EXPECT_EQ(1, save["monitor_only"].number);
        auto set = Journal("NvAPI_DISP_SetDisplayConfig");
        ASSERT_EQ(1u, set.size());
        EXPECT_EQ(0x0E, set[0]["flags"].number);
        EXPECT_EQ(1, set[0]["count"].number);
        EXPECT_EQ(std::string("80061082:") + c.refresh, set[0]["targets"].text);
        EXPECT_EQ(static_cast<uint32_t>(c.pixelClock), PixelClockOf(0x80061082));
    }
}

TEST_F(Edition2DeviceTest, RefreshRateGoesOnlyToTheFirstDisplay)
{
    Start("[gpu]\ndisplay.ids = 0x100, 0x101\ndisplay.pclk = 10000, 10000\n");
    ASSERT_EQ(0, SetRefresh(14850));
    EXPECT_EQ("00000100", Journal("NvAPI_DISP_TryCustomDisplay").at(0)["displays"].text);
    EXPECT_EQ(1, Journal("NvAPI_DISP_TryCustomDisplay").at(0)["count"].number);
    EXPECT_EQ(1, Journal("NvAPI_DISP_SaveCustomDisplay").at(0)["count"].number);
    EXPECT_EQ(14850u, PixelClockOf(0x100));
    // The second display has the same starting clock, so a write that reached it would show here.
    EXPECT_EQ(10000u, PixelClockOf(0x101));
}

TEST_F(Edition2DeviceTest, RefusedRefreshRatesLeaveTheDisplayAsItWas)
{
    // The rate must be a 32-bit number above zero. INT32_MAX gives about 8.7 x 10^9 and a 1 x 1
    // frame 1.485 x 10^11, both too large; clock 1 over 65535 x 65535 comes to 0. A frame total of
    // zero cannot divide, and a configuration without a path or target gives -1.
    const struct {
        const char* scenario;
        int32_t pixelClock;
        int result;
    } cases[] = {
        {"", 0, NVAPI_INVALID_ARGUMENT},
        {"", -14850, NVAPI_INVALID_ARGUMENT},
        {"", INT32_MAX, NVAPI_INVALID_ARGUMENT}, // far beyond any refresh rate
        {"display.htotal = 0\n", 14850, NVAPI_INVALID_ARGUMENT},
        {"display.htotal = 1\ndisplay.vtotal = 1\n", 14850, NVAPI_INVALID_ARGUMENT},
        {"display.htotal = 65535\ndisplay.vtotal = 65535\n", 1, NVAPI_INVALID_ARGUMENT}, // under 1 mHz
        {"[driver]\ndisplay.paths = 0\n", 14850, -1},
        {"[driver]\ndisplay.targets = 0\n", 14850, -1},
        {"status.NvAPI_DISP_GetTiming = -104\n", 14850, NVAPI_NOT_SUPPORTED},
        {"[driver]\nstatus.NvAPI_DISP_GetDisplayConfig = -104\n", 14850, NVAPI_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " / " + std::to_string(c.pixelClock));
        Start(std::string(kDisplay) + c.scenario);
        EXPECT_EQ(c.result, SetRefresh(c.pixelClock));
        EXPECT_EQ(0, DisplayTouches());
        EXPECT_EQ(10000u, PixelClockOf(0x80061082));
    }

    Start("[gpu]\npci.device = 0x1B06\n"); // no display at all
    EXPECT_EQ(-1, SetRefresh(14850));
    EXPECT_EQ(0, DisplayTouches());
}

TEST_F(Edition2DeviceTest, FailedDisplayCallsAreReturned)
{
    // A refused custom display is not saved.
    Start(std::string(kDisplay) + "refuse.NvAPI_DISP_TryCustomDisplay = 1\n");
    EXPECT_EQ(NVAPI_INCOMPATIBLE_STRUCT_VERSION, SetRefresh(14850));
    EXPECT_EQ(0, Calls("NvAPI_DISP_SaveCustomDisplay"));
    EXPECT_EQ(10000u, PixelClockOf(0x80061082));

    // The clock is kept, then the configuration write fails: its status
    // comes back and the program goes on.
    Start(std::string(kDisplay) + "[driver]\nstatus.NvAPI_DISP_SetDisplayConfig = -104\n");
    // Try and save went through before the configuration write failed, and nothing is rolled back:
    // the display keeps 14850 while the caller gets the error.
    EXPECT_EQ(NVAPI_NOT_SUPPORTED, SetRefresh(14850));
    EXPECT_EQ(1, Calls("NvAPI_DISP_SaveCustomDisplay"));
    EXPECT_EQ(1, Calls("NvAPI_DISP_SetDisplayConfig"));
    EXPECT_EQ(14850u, PixelClockOf(0x80061082));
}

} // namespace
