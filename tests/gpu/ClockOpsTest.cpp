// Clocks, P-states 2.0, VF points and voltage against the simulated driver.
#include "tests/gpu/DeviceTestSupport.h"

using namespace nv;
using namespace devtest;

namespace {

// Drives the clock, P-state, voltage and VF point calls of NvGpuDevice against a scripted driver
// and checks both the values returned and the calls that were sent. A test loads a scenario,
// initializes a device, calls it, then reads the record it filled and the journal of driver calls.
// Scenario lines can refuse record versions or force a status, which is how the fallback and
// failure paths are reached. Loading must come before Initialize, and a second scenario in one
// test gets a new device. Result codes differ by method: SetVfPointOffset returns 1 on success,
// where most others return 0.
class ClockOpsTest : public DeviceTest {
protected:
    // Loads a scenario file plus extra lines for its GPU and starts the device.
    void StartWith(const std::string& file, const std::string& extra = "")
    {
        // The newline before the extra text keeps its first line from joining the last line of the
        // file.
        Load(simtest::ReadFile(simtest::ScenarioPath(file)) + "\n" + extra + "\n");
        ASSERT_EQ(0, device.Initialize());
    }

    // Gives the record versions in call order, refused tries included, so a fallback shows as a
    // sequence such as 3, 2, 1.
    std::vector<long long> Versions(const std::string& fn)
    {
        std::vector<long long> out;
        for (auto& line : Journal(fn))
            out.push_back(line["ver"].number);
        return out;
    }

    NvGpuDevice device;
    // Starts zeroed for every test, so a field that still reads 0 may simply never have been
    // written.
    PstateClockInfo info{};
};

using Ints = std::vector<long long>;

TEST_F(ClockOpsTest, PstatesFallBackToVersion1WhichCarriesNoOverVoltage)
{
    // Refusing versions 3 and 2 leaves version 1 as the one the driver accepts.
    StartWith("pstates.scn", "refuse.NvAPI_GPU_GetPstates20 = 3, 2");
    EXPECT_EQ(0, device.GetPstateClockInfo(16, &info, -1));
    EXPECT_EQ((Ints{3, 2, 1}), Versions("NvAPI_GPU_GetPstates20"));
    // The status is that of the accepted try; the two refusals before it must not remain visible.
    EXPECT_EQ(NVAPI_OK, device.LastStatus);
    EXPECT_EQ(2000000, info.GraphicsRangeMax);
    EXPECT_EQ(0, info.OverVoltage);
    EXPECT_EQ(0, info.OverVoltageMax);
}

TEST_F(ClockOpsTest, PstateEntriesAreCopiedByDomain)
{
    StartWith("pstates.scn");
    EXPECT_EQ(0, device.GetPstateClockInfo(16, &info, -1));
    // The first version is accepted, so no older one may be tried.
    EXPECT_EQ((Ints{3}), Versions("NvAPI_GPU_GetPstates20"));
    EXPECT_EQ(139000, info.GraphicsRangeMin);
    EXPECT_EQ(2000000, info.GraphicsRangeMax);
    EXPECT_EQ(800000, info.GraphicsRangeMinVoltage);
    EXPECT_EQ(1093000, info.GraphicsRangeMaxVoltage);
    EXPECT_EQ(-200000, info.GraphicsOffsetMin);
    EXPECT_EQ(1000000, info.GraphicsOffsetMax);
    EXPECT_EQ(1, info.GraphicsOffsetEditable);
    // A single memory clock fills both memory frequency fields.
    EXPECT_EQ(5505000, info.MemoryClock);
    EXPECT_EQ(5505000, info.MemorySingleClock);
    EXPECT_EQ(1620000, info.ProcessorClock);
    EXPECT_EQ(100000, info.BaseVoltageOffsetMax);
    EXPECT_EQ(1, info.BaseVoltageEditable);
    // Of two over-voltage entries only the editable second one reports.
    EXPECT_EQ(12500, info.OverVoltage);
    EXPECT_EQ(100000, info.OverVoltageMax);
}

TEST_F(ClockOpsTest, PstateToReadFollowsTheCurrentPstateOnlyFor16)
{
    StartWith("pstates.scn");
    // Starting from 8 makes the change visible: 16 asks for the current P-state, which the driver
    // reports as 0, and PstateToRead follows it.
    device.PstateToRead = 8;
    EXPECT_EQ(0, device.GetPstateClockInfo(16, &info, -1));
    EXPECT_EQ(0, device.PstateToRead);
    EXPECT_EQ(5505000, info.MemoryClock);

    // Any explicit number such as 8 is read as given. A separate record keeps values from the
    // earlier read out of the comparison.
    PstateClockInfo p8{};
    EXPECT_EQ(0, device.GetPstateClockInfo(8, &p8, -1));
    EXPECT_EQ(8, device.PstateToRead);
    EXPECT_EQ(405000, p8.MemoryClock);
    EXPECT_EQ(1000000, p8.GraphicsRangeMax);
    EXPECT_EQ(0, p8.GraphicsOffsetEditable);
}

TEST_F(ClockOpsTest, FailedPstateReadCopiesNothingAndStillReturns0)
{
    // Both calls fail. The P-state query would have replaced the 8, and the table read would have
    // filled info.
    StartWith("pstates.scn", "status.NvAPI_GPU_GetPstates20 = -104\nstatus.NvAPI_GPU_GetCurrentPstate = -1");
    device.PstateToRead = 8;
    EXPECT_EQ(0, device.GetPstateClockInfo(16, &info, -1));
    EXPECT_EQ(8, device.PstateToRead); // the failed query keeps the previous one
    // The status comes from the table read, not the -1 of the query. As the result is 0 even here,
    // LastStatus is what tells a caller that info was not filled.
    EXPECT_EQ(-104, device.LastStatus);
    EXPECT_EQ(0, info.GraphicsRangeMax);
}

TEST_F(ClockOpsTest, DriverCountsAreBoundedByTheRecord)
{
    // A driver that claims more entries than the record holds must not make
    // the reader walk past its tables.
    StartWith("pstates.scn", "pstates.claim = 255, 255, 255, 255\nvoltage.claim = 255");
    EXPECT_EQ(0, device.GetPstateClockInfo(16, &info, -1));
    EXPECT_EQ(2000000, info.GraphicsRangeMax);
    EXPECT_EQ(12500, info.OverVoltage);
    PstateClockInfo v{};
    // A nonzero start proves that the 0 below was written and not just left over. The claim of 255
    // is cut to the 16 entries the record holds, so the last entry is number 15.
    v.CoreVoltage = 7;
    EXPECT_EQ(0, device.GetCoreVoltage(-1, &v));
    EXPECT_EQ(0, v.CoreVoltage); // entry 15, the last the record holds: empty
}

TEST_F(ClockOpsTest, SetClockOffsetsSendsOnePstateWithTwoClocks)
{
    StartWith("pstates.scn");
    info.GraphicsOffset = 100000;
    info.MemoryOffset = 200000;
    info.BaseVoltageOffset = 25000;
    // An impossible status is planted in both variables, so the comparison after the call shows
    // that a successful write leaves LastStatus alone.
    NvStatus before = device.LastStatus = 12345;
    EXPECT_EQ(0, device.SetClockOffsets(-1, info));
    EXPECT_EQ(before, device.LastStatus);
    auto sets = Journal("NvAPI_GPU_SetPstates20");
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ(1, sets[0]["ver"].number);
    // One P-state, 0, carries the graphics offset on clock domain 0, the memory offset on domain 4
    // and the base voltage offset.
    EXPECT_EQ("p0:c0=100000,c4=200000,v0=25000", sets[0]["pstates"].text);

    PstateClockInfo back{};
    // Reads P-state 0 because that is where the offsets were written, which proves the driver
    // applied them.
    device.GetPstateClockInfo(0, &back, -1);
    EXPECT_EQ(100000, back.GraphicsOffset);
    EXPECT_EQ(200000, back.MemoryOffset);
    EXPECT_EQ(25000, back.BaseVoltageOffset);

    info.GraphicsOffset = 5000000; // beyond the delta range: refused
    EXPECT_EQ(1, device.SetClockOffsets(-1, info));
    EXPECT_EQ(1, device.SetClockOffsets(7, info)); // no such GPU
    // The out-of-range offset did reach the driver and was refused there, while GPU 7 was turned
    // away before any call: one good write plus one refused write makes 2.
    EXPECT_EQ(2u, Journal("NvAPI_GPU_SetPstates20").size());
}

TEST_F(ClockOpsTest, OverVoltageCountsOnlyWhenARecordCarriedIt)
{
    {
        // Version 3 is refused, so the value must travel in the second try, version 2.
        StartWith("pstates.scn", "refuse.NvAPI_GPU_SetPstates20 = 3");
        info.OverVoltage = 50000;
        EXPECT_EQ(0, device.SetOverVoltage(-1, info));
        auto sets = Journal("NvAPI_GPU_SetPstates20");
        ASSERT_EQ(2u, sets.size());
        EXPECT_EQ(2, sets[1]["ver"].number);
        EXPECT_EQ("v0=50000", sets[1]["ov"].text);
        // The clock part stays empty: setting the over-voltage must not touch any clock offset.
        EXPECT_EQ("", sets[1]["pstates"].text);
        PstateClockInfo back{};
        device.GetPstateClockInfo(16, &back, -1);
        EXPECT_EQ(50000, back.OverVoltage);
    }
    {
        // Only version 1 left: it cannot carry the value, so nothing is set.
        NvGpuDevice other;
        Load(simtest::ReadFile(simtest::ScenarioPath("pstates.scn")) + "\nrefuse.NvAPI_GPU_SetPstates20 = 3, 2\n");
        ASSERT_EQ(0, other.Initialize());
        EXPECT_EQ(1, other.SetOverVoltage(-1, info));
        // Loading restarts the journal, so these are the calls of the second device alone. Version
        // 1 is not even tried, since a success there would report a value that was never sent.
        EXPECT_EQ((Ints{3, 2}), Versions("NvAPI_GPU_SetPstates20"));
    }
}

TEST_F(ClockOpsTest, CurrentBaseAndBoostClocks)
{
    // Refusing version 3 makes the first read take two calls, and the second one carries the
    // answer.
    StartWith("pstates.scn", "refuse.NvAPI_GPU_GetAllClockFrequencies = 3");
    EXPECT_EQ(0, device.GetCurrentClocks(-1, &info));
    EXPECT_EQ(1936500, info.GraphicsClock);
    EXPECT_EQ(5505000, info.MemoryClock);
    EXPECT_EQ(1620000, info.ProcessorClock);
    auto reads = Journal("NvAPI_GPU_GetAllClockFrequencies");
    ASSERT_EQ(2u, reads.size());
    EXPECT_EQ(2, reads[1]["ver"].number);
    // Type 0 asks for the current clocks; base and boost clocks are read separately by
    // GetBaseBoostClocks.
    EXPECT_EQ(0, reads[1]["type"].number);

    EXPECT_EQ(0, device.GetBaseBoostClocks(-1, &info));
    EXPECT_EQ(1480000, info.GraphicsBaseClock);
    EXPECT_EQ(1582000, info.ProcessorBoostClock);
}

TEST_F(ClockOpsTest, BaseOrBoostClocksMissing)
{
    // No base clocks: the base fields are 0 and the result is still 0.
    Load("[gpu]\nclocks.boost.0 = 1582000\n");
    ASSERT_EQ(0, device.Initialize());
    // The 99 shows that a missing base clock is written as 0 and does not keep an old value.
    info.GraphicsBaseClock = 99;
    EXPECT_EQ(0, device.GetBaseBoostClocks(-1, &info));
    EXPECT_EQ(0, info.GraphicsBaseClock);
    EXPECT_EQ(1582000, info.GraphicsBoostClock);

    Load("[gpu]\nclocks.base.0 = 1480000\n");
    NvGpuDevice other;
    ASSERT_EQ(0, other.Initialize());
    // With the boost clocks missing the result is 1, yet the base clock read before it has already
    // been stored.
    EXPECT_EQ(1, other.GetBaseBoostClocks(-1, &info));
    EXPECT_EQ(1480000, info.GraphicsBaseClock);
    // Unlike the base fields, the current clock keeps its old value when the read fails.
    info.GraphicsClock = 77;
    EXPECT_EQ(1, other.GetCurrentClocks(-1, &info));
    EXPECT_EQ(77, info.GraphicsClock);
}

TEST_F(ClockOpsTest, CoreVoltageFromDomainsAndRails)
{
    // Two GPUs with different rails show which handle is read. The second one also lists two
    // voltage domains as pairs of number and value, 850000 and then 1043000.
    Load("[gpu]\nrails.voltage = 900000\n"
         "[gpu]\nvoltage.domains = 1, 850000, 0, 1043000\nrails.voltage = 1050000\n");
    ASSERT_EQ(0, device.Initialize());
    EXPECT_EQ(0, device.GetCoreVoltage(-1, &info));
    EXPECT_EQ(1043000, info.CoreVoltage); // the last entry
    // Handles are reversed: handle 1 is the first GPU of the scenario.
    EXPECT_EQ(0, device.GetCoreVoltageRails(1, &info));
    EXPECT_EQ(900000, info.CoreVoltage);
    EXPECT_EQ(0, device.GetCoreVoltageRails(0, &info));
    EXPECT_EQ(1050000, info.CoreVoltage);
    // Two GPUs give handles 0 and 1, so 2 is out of range and must fail.
    EXPECT_EQ(1, device.GetCoreVoltageRails(2, &info));
}

TEST_F(ClockOpsTest, VfRangesAndOffsets)
{
    StartWith("vf-points.scn");
    device.GetVfClockRanges(&info);
    EXPECT_EQ(1000000, info.VfOffsetMax0);
    EXPECT_EQ(-1000000, info.VfOffsetMin0);
    // The two domains meet without a gap: points 0 to 79 belong to graphics and 80 to 254 to
    // memory.
    EXPECT_EQ(0, info.VfFirstIndex0);
    EXPECT_EQ(79, info.VfLastIndex0);
    EXPECT_EQ(80, info.VfFirstIndex1);
    EXPECT_EQ(254, info.VfLastIndex1);

    EXPECT_EQ(0, device.GetVfClockOffsets(&info));
    EXPECT_EQ(45000, info.GraphicsOffset); // point 0 is not ordinary: point 1
    EXPECT_EQ(200000, info.MemoryOffset);
    auto controls = Journal("NvAPI_GPU_ClockClientClkVfPointsGetControl");
    // A single control read covers the points of both domains. The mask stops at 254, the last
    // point that has a control entry.
    ASSERT_EQ(1u, controls.size());
    EXPECT_EQ("0-254", controls[0]["mask"].text);
}

TEST_F(ClockOpsTest, FailedVfOffsetReadSaysSoAndLeavesTheRecord)
{
    // The three driver calls behind GetVfClockOffsets fail in turn, so the record must stay whole
    // wherever the chain breaks, even at its last step.
    for (const char* fn : {"NvAPI_GPU_ClockClientClkDomainsGetInfo", "NvAPI_GPU_ClockClientClkVfPointsGetInfo",
                           "NvAPI_GPU_ClockClientClkVfPointsGetControl"}) {
        NvGpuDevice d;
        Load(simtest::ReadFile(simtest::ScenarioPath("vf-points.scn")) + "\nstatus." + fn + " = -104\n");
        ASSERT_EQ(0, d.Initialize());
        PstateClockInfo kept{};
        // Distinct starting values show that neither offset is overwritten, not even with 0.
        kept.GraphicsOffset = 11;
        kept.MemoryOffset = 22;
        EXPECT_EQ(1, d.GetVfClockOffsets(&kept)) << fn;
        EXPECT_EQ(11, kept.GraphicsOffset) << fn;
        EXPECT_EQ(22, kept.MemoryOffset) << fn;
        EXPECT_EQ(-104, d.LastStatus) << fn;
    }
}

TEST_F(ClockOpsTest, VfIndexesBeyondTheControlTableAreCut)
{
    // Point 255 has no control entry: a domain on it alone is not scanned,
    // so the memory offset stays that of the domain before it.
    StartWith("vf-points.scn", "clkdomain.2 = 0, 4, 0, 0, 255, 255");
    EXPECT_EQ(0, device.GetVfClockOffsets(&info));
    EXPECT_EQ(200000, info.MemoryOffset);
    EXPECT_EQ(45000, info.GraphicsOffset);
    // Indexes past either end of the table return 0, which means failure for this method, and no
    // write reaches the driver.
    EXPECT_EQ(0, device.SetVfPointOffset(255, 1000));
    EXPECT_EQ(0, device.SetVfPointOffset(-1, 1000));
    EXPECT_TRUE(Journal("NvAPI_GPU_ClockClientClkVfPointsSetControl").empty());
}

TEST_F(ClockOpsTest, SetVfPointOffsetChangesOnePoint)
{
    StartWith("vf-points.scn");
    EXPECT_EQ(1, device.SetVfPointOffset(120, 15000));
    auto sets = Journal("NvAPI_GPU_ClockClientClkVfPointsSetControl");
    ASSERT_EQ(1u, sets.size());
    // Only the bit of point 120 is set in the mask, so the driver leaves the other points as they
    // were.
    EXPECT_EQ("120", sets[0]["mask"].text);
    EXPECT_EQ("120=15000", sets[0]["offsets"].text);

    // Read every point back straight from the driver.
    NvVfPointsControl all{};
    // The version must be filled in before the call, and the mask chooses which points the driver
    // returns.
    all.version = kVfPointsControlVer2;
    for (unsigned p = 0; p < kMaxVfPoints; ++p)
        SetVfMaskBit(all.mask, p);
    ASSERT_EQ(NVAPI_OK, NvAPI_GPU_ClockClientClkVfPointsGetControl(device.GpuHandles[0], &all));
    // The new value sits on point 120 alone: its neighbour 121 is still 0 and the offsets on
    // points 1 and 80 have survived.
    EXPECT_EQ(15000, all.points[120].freqOffsetKhz);
    EXPECT_EQ(45000, all.points[1].freqOffsetKhz);
    EXPECT_EQ(200000, all.points[80].freqOffsetKhz);
    EXPECT_EQ(0, all.points[121].freqOffsetKhz);

    Load(simtest::ReadFile(simtest::ScenarioPath("vf-points.scn")) +
         "\nstatus.NvAPI_GPU_ClockClientClkVfPointsSetControl = -5\n");
    NvGpuDevice other;
    ASSERT_EQ(0, other.Initialize());
    // A write that the driver fails returns 0, and its reason is kept in LastStatus.
    EXPECT_EQ(0, other.SetVfPointOffset(120, 15000));
    EXPECT_EQ(-5, other.LastStatus);
}

TEST_F(ClockOpsTest, VoltageBoost)
{
    StartWith("vf-points.scn");
    uint8_t percent = 0;
    device.GetVoltageBoost(&percent);
    EXPECT_EQ(25, percent);
    EXPECT_EQ(0, device.SetVoltageBoost(-1, 60));
    device.GetVoltageBoost(&percent);
    EXPECT_EQ(60, percent);
    EXPECT_EQ(60, Journal("NvAPI_GPU_ClientVoltRailsSetControl")[0]["percent"].number);
    // 101 is more than a whole percentage, so it is rejected as an invalid argument.
    EXPECT_EQ(1, device.SetVoltageBoost(-1, 101));
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, device.LastStatus);

    Load("[gpu]\nstatus.NvPriv_GPU_GetVoltRailsControl = -104\n");
    NvGpuDevice other;
    ASSERT_EQ(0, other.Initialize());
    // A failed read leaves the caller's byte alone, so 9 survives and only LastStatus reports the
    // failure.
    percent = 9;
    other.GetVoltageBoost(&percent);
    EXPECT_EQ(9, percent);
    EXPECT_EQ(-104, other.LastStatus);
}

} // namespace
