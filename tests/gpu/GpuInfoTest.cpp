// The information pages' readers against the simulated driver: what a
// failed read leaves, and a GPU index the device does not hold.
#include "gpu/GpuInfo.h"
#include "tests/gpu/DeviceTestSupport.h"

using namespace devtest;

namespace {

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
    EXPECT_EQ("ForceWare 0.00", Narrow(info.Driver));
    EXPECT_EQ("86.02.39.00.AB", Narrow(info.Vbios));
    EXPECT_EQ("", Narrow(info.Cores));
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
    const int before = Calls("NvAPI_GPU_GetFullName") + Calls("NvAPI_GPU_GetPCIIdentifiers");
    const GpuInfoTexts info = ReadGpuInfo(device, 2);
    EXPECT_EQ(before, Calls("NvAPI_GPU_GetFullName") + Calls("NvAPI_GPU_GetPCIIdentifiers"));
    EXPECT_EQ("", Narrow(info.Name));
    EXPECT_EQ("ForceWare 411.14", Narrow(info.Driver));
    EXPECT_EQ("  ", Narrow(info.Memory));
    EXPECT_EQ("", Narrow(info.VendorId));
}
