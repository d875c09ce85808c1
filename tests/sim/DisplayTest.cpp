// The simulated displays: their timing, the shape of the display
// configuration, and custom displays tried and saved.
#include <cstring>

#include "tests/sim/SimTestSupport.h"

using namespace nv;
using namespace simtest;

namespace {

// Settings with several values are matched to display.ids by position: 0x100 gets clock 10000 and
// horizontal total 2200, 0x101 gets clock 20000 and total 0. The text opens with its own [gpu]
// line, so a [driver] section can be put in front of it.
const char* kTwoDisplays = "[gpu]\ndisplay.ids = 0x100, 0x101\ndisplay.pclk = 10000, 20000\n"
                           "display.htotal = 2200, 0\n";

class SimDisplayTest : public SimDriverTest {
protected:
    // Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value. If the
    // call fails, the test is marked failed but goes on with whatever timing holds.
    NvTiming Timing(NvU32 display)
    {
        NvTimingInput input = {};
        input.version = kTimingInputVer1;
        NvTiming timing = {};
        EXPECT_EQ(NVAPI_OK, api.NvAPI_DISP_GetTiming(display, &input, &timing));
        return timing;
    }

    // A custom display as a caller fills it: the display's timing at a new clock.
    NvCustomDisplay Custom(NvU32 display, NvU32 pixelClock)
    {
        // Needs a started driver that knows the display, because the timing is fetched from it.
        NvCustomDisplay custom = {};
        custom.version = kCustomDisplayVer1;
        custom.width = 1920;
        custom.height = 1080;
        custom.timing = Timing(display);
        custom.timing.pixelClock = pixelClock;
        // Not the rate that belongs to the clock: it just has to be nonzero, since a custom
        // display with a refresh rate of 0 is refused.
        custom.timing.extension.refreshRate1K = 1;
        return custom;
    }
};

} // namespace

TEST_F(SimDisplayTest, TimingCarriesTheTotalsAndTheRefreshRate)
{
    Start(kTwoDisplays);
    NvTiming first = Timing(0x100);
    EXPECT_EQ(1920, first.hVisible);
    EXPECT_EQ(1080, first.vVisible);
    EXPECT_EQ(2200, first.hTotal);
    EXPECT_EQ(1125, first.vTotal); // the default
    EXPECT_EQ(10000u, first.pixelClock);
    // The clock counts in units of 10 kHz, so 10000 is 100 MHz. A frame takes 2200 * 1125 =
    // 2475000 pixels, and 100000000 / 2475000 = 40.404 Hz, given here in thousandths. The field
    // checked next holds whole hertz.
    EXPECT_EQ(40404u, first.extension.refreshRate1K);
    EXPECT_EQ(40, first.extension.refreshRate);
    // A total of 0: a timing without a refresh rate.
    NvTiming second = Timing(0x101);
    EXPECT_EQ(0, second.hTotal);
    // The total is a factor of the divisor, so 0 has to be caught before the division; the rate
    // then stays 0.
    EXPECT_EQ(0u, second.extension.refreshRate1K);
}

TEST_F(SimDisplayTest, ACustomDisplayTakesEffectWhenSaved)
{
    Start(kTwoDisplays);
    NvU32 ids[] = {0x100};
    NvCustomDisplay custom = Custom(0x100, 14850);
    ASSERT_EQ(NVAPI_OK, api.NvAPI_DISP_TryCustomDisplay(ids, 1, &custom));
    // Trying a display doesn't change the reported timing: 10000 stays until the save.
    EXPECT_EQ(10000u, Timing(0x100).pixelClock);
    ASSERT_EQ(NVAPI_OK, api.NvAPI_DISP_SaveCustomDisplay(ids, 1, 1, 1));
    EXPECT_EQ(14850u, Timing(0x100).pixelClock);
    // The save reaches just the displays in the ID list, so 0x101 keeps its clock.
    EXPECT_EQ(20000u, Timing(0x101).pixelClock);
    // Saved once: a second save has nothing to keep.
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, api.NvAPI_DISP_SaveCustomDisplay(ids, 1, 1, 1));
}

TEST_F(SimDisplayTest, CustomDisplaysThatAreRefused)
{
    Start(kTwoDisplays);
    NvU32 known[] = {0x100}, unknown[] = {0x999};
    // The variants below are copies of this record with one field changed, so each refusal has a
    // single cause.
    NvCustomDisplay good = Custom(0x100, 14850);
    NvCustomDisplay otherVersion = good;
    // The size part of the version word is still right; the number 2 alone makes it unacceptable.
    otherVersion.version = MakeVersion(sizeof(NvCustomDisplay), 2);
    NvCustomDisplay noClock = good;
    noClock.timing.pixelClock = 0;
    NvCustomDisplay noRefresh = good;
    noRefresh.timing.extension.refreshRate1K = 0;

    // Has to come before the first try, while nothing is pending. The same call after the refused
    // tries shows that they left nothing pending either.
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, api.NvAPI_DISP_SaveCustomDisplay(known, 1, 1, 1)); // nothing tried
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, api.NvAPI_DISP_TryCustomDisplay(unknown, 1, &good));
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, api.NvAPI_DISP_TryCustomDisplay(known, 0, &good));
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, api.NvAPI_DISP_TryCustomDisplay(known, 1, nullptr));
    EXPECT_EQ(NVAPI_INCOMPATIBLE_STRUCT_VERSION, api.NvAPI_DISP_TryCustomDisplay(known, 1, &otherVersion));
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, api.NvAPI_DISP_TryCustomDisplay(known, 1, &noClock));
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, api.NvAPI_DISP_TryCustomDisplay(known, 1, &noRefresh));
    EXPECT_EQ(NVAPI_INVALID_ARGUMENT, api.NvAPI_DISP_SaveCustomDisplay(known, 1, 1, 1)); // none of them was taken

    // Two GPUs with one display each: the first refuses version 1 of the record, the second lets a
    // display be tried but fails the save.
    Start("[gpu]\ndisplay.ids = 0x100\nrefuse.NvAPI_DISP_TryCustomDisplay = 1\n"
          "[gpu]\ndisplay.ids = 0x200\nstatus.NvAPI_DISP_SaveCustomDisplay = -104\n");
    EXPECT_EQ(NVAPI_INCOMPATIBLE_STRUCT_VERSION, api.NvAPI_DISP_TryCustomDisplay(known, 1, &good));
    // The display's GPU answers, with its injected status.
    NvU32 second[] = {0x200};
    NvCustomDisplay custom = Custom(0x200, 14850);
    EXPECT_EQ(NVAPI_OK, api.NvAPI_DISP_TryCustomDisplay(second, 1, &custom));
    EXPECT_EQ(NVAPI_NOT_SUPPORTED, api.NvAPI_DISP_SaveCustomDisplay(second, 1, 1, 1));
    // The second argument is the GPU's index. A call answered by an injected status still counts.
    EXPECT_EQ(1, sim.CallCount("NvAPI_DISP_SaveCustomDisplay", 1));
}

TEST_F(SimDisplayTest, TheDriverMayReportFewerPathsOrNoTargets)
{
    // The two settings are independent: display.paths = 1 drops the count from 2 to 1 and leaves
    // that path its target, while display.targets = 0 keeps both paths and empties them.
    const struct {
        const char* driver;
        NvU32 paths, targets;
    } cases[] = {
        {"", 2, 1},
        {"display.paths = 1\n", 1, 1},
        {"display.paths = 0\n", 0, 1},
        {"display.targets = 0\n", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        Start((std::string("[driver]\n") + c.driver + kTwoDisplays).c_str());
        NvU32 count = 0;
        // With a null array the call just reports how many paths there are; the second call fills
        // an array of that size.
        ASSERT_EQ(NVAPI_OK, api.NvAPI_DISP_GetDisplayConfig(&count, nullptr));
        EXPECT_EQ(c.paths, count);
        // With no paths there is nothing to fill, and data() of an empty vector may be null, which
        // would make the second call another count query.
        if (count == 0)
            continue;
        std::vector<NvDisplayConfigPath> paths(count);
        // The vector's elements start zeroed, so each needs its version before the driver can tell
        // which layout it is filling.
        for (auto& p : paths)
            p.version = kDisplayConfigPathVer2;
        ASSERT_EQ(NVAPI_OK, api.NvAPI_DISP_GetDisplayConfig(&count, paths.data()));
        for (const auto& p : paths)
            EXPECT_EQ(c.targets, p.targetCount);
    }
    // A bad value is reported when it is read and the true shape used.
    Start((std::string("[driver]\ndisplay.targets = 2\n") + kTwoDisplays).c_str());
    NvU32 count = 0;
    ASSERT_EQ(NVAPI_OK, api.NvAPI_DISP_GetDisplayConfig(&count, nullptr));
    EXPECT_EQ(2u, count);
}
