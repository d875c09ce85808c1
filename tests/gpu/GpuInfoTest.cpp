// The information pages' readers against the simulated driver: what a
// failed read leaves, and a GPU index the device does not hold.
#include "gpu/GpuInfo.h"
#include "tests/gpu/DeviceTestSupport.h"

using namespace devtest;

namespace {

// Cuts each UTF-16 unit down to one char, which keeps the text intact as long as it is ASCII, as
// the texts expected here are.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

} // namespace

TEST_F(DeviceTest, GpuInfoOfFailedReadsIsEmptyButTheDriverAndTheMemoryNames)
{
    Load("[driver]\nstatus.NvAPI_SYS_GetDriverAndBranchVersion = -1\n"
         "[gpu]\nname = NVIDIA GeForce GTX 1080 Ti\nvbios = 86.02.39.00.ab\npci.device = 0x1b06\n"
         "memory.type = 10\nmemory.maker = 10\nstatus.NvAPI_GPU_GetPhysicalFrameBufferSize = -1\n"
         "status.NvAPI_GPU_GetAllClockFrequencies = -1\nstatus.NvAPI_GPU_GetGpuCoreCount = -1\n");
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    const GpuInfoTexts info = ReadGpuInfo(device, -1);
    EXPECT_EQ("NVIDIA GeForce GTX 1080 Ti", Narrow(info.Name));
    // A failed version read counts as version 0 and is still formatted; 41114 in the next test
    // becomes 411.14.
    EXPECT_EQ("ForceWare 0.00", Narrow(info.Driver));
    EXPECT_EQ("86.02.39.00.AB", Narrow(info.Vbios));
    EXPECT_EQ("", Narrow(info.Cores));
    // The names survive the failed size read, which leaves both separating spaces between them.
    EXPECT_EQ("GDDR5X  Micron", Narrow(info.Memory));
    EXPECT_EQ("0 Bit", Narrow(info.BusWidth));
    EXPECT_EQ("", Narrow(info.BaseClock));
    EXPECT_EQ("", Narrow(info.BoostClock));
    EXPECT_EQ("1B06", Narrow(info.DeviceId));
}

TEST_F(DeviceTest, GpuInfoOfAnIndexWithoutAGpuAsksTheCardNothing)
{
    Load("[driver]\ndriver.version = 41114\n" + OneGpu("name = Card"));
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    // Initialize may already have asked for these, so the test compares the count before and after
    // instead of expecting 0.
    const int before = Calls("NvAPI_GPU_GetFullName") + Calls("NvAPI_GPU_GetPCIIdentifiers");
    const GpuInfoTexts info = ReadGpuInfo(device, 2);
    EXPECT_EQ(before, Calls("NvAPI_GPU_GetFullName") + Calls("NvAPI_GPU_GetPCIIdentifiers"));
    EXPECT_EQ("", Narrow(info.Name));
    EXPECT_EQ("ForceWare 411.14", Narrow(info.Driver));
    // Three empty parts still leave their two separating spaces.
    EXPECT_EQ("  ", Narrow(info.Memory));
    EXPECT_EQ("", Narrow(info.VendorId));
}

TEST_F(DeviceTest, TachometerPercentOfAVersion4RecordOnly)
{
    // Cooler 0 reports level 70 throughout: none of the cases may show it.
    struct Case {
        const char* keys;
        int percent;
    };
    // 1500 of 3000 is 50 percent. 299 of 3000 is 9.97 percent and must give 0, not 9. A maximum of
    // 0, a missing tachometer, a refused version 4 and a failed read give 0 as well, with no
    // fallback to the level.
    const Case cases[] = {
        {"cooler.tach = 1\ncooler.tach.max = 3000\ncooler.tach.reading = 1500", 50},
        {"cooler.tach = 1\ncooler.tach.max = 3000\ncooler.tach.reading = 300", 10},
        {"cooler.tach = 1\ncooler.tach.max = 3000\ncooler.tach.reading = 299", 0},
        {"cooler.tach = 1\ncooler.tach.max = 0\ncooler.tach.reading = 1500", 0},
        {"cooler.tach = 0\ncooler.tach.max = 3000\ncooler.tach.reading = 1500", 0},
        {"cooler.tach = 1\ncooler.tach.max = 3000\ncooler.tach.reading = 1500\n"
         "refuse.NvPriv_GPU_GetCoolerSettings = 4",
         0},
        {"cooler.tach = 1\ncooler.tach.max = 3000\ncooler.tach.reading = 1500\n"
         "status.NvPriv_GPU_GetCoolerSettings = -1",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Load(OneGpu(std::string("cooler.level = 70\n") + c.keys));
        NvGpuDevice device(NvGpuDevice::kEdition2);
        ASSERT_EQ(0, device.Initialize());
        EXPECT_EQ(c.percent, TachometerPercent(device));
    }
}

TEST_F(DeviceTest, CoolersGoBackToTheDriverAtTheirLevelOrNotAtAll)
{
    // Index 0 reaches the second [gpu] block, whose level of 45 can be read; index 1 reaches the
    // first, whose cooler read fails.
    Load("[gpu]\nstatus.NvPriv_GPU_GetCoolerSettings = -1\n[gpu]\ncooler.level = 45\n");
    NvGpuDevice device(NvGpuDevice::kEdition2);
    ASSERT_EQ(0, device.Initialize());
    ReturnCoolersToDriver(device, 0);
    auto sets = Journal("NvAPI_GPU_SetCoolerLevels");
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ(1, sets[0]["gpu"].number);
    EXPECT_EQ(32, sets[0]["policy"].number);
    EXPECT_EQ(45, sets[0]["level"].number);
    ReturnCoolersToDriver(device, 1);
    // The journal still holds the call for index 0, so 1 here means that nothing was added.
    EXPECT_EQ(1u, Journal("NvAPI_GPU_SetCoolerLevels").size()) << "an unread cooler is sent nothing";
}
