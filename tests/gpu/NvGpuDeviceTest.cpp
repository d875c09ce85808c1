#include <cstring>
#include <string>

#include "tests/gpu/DeviceTestSupport.h"

using namespace nv;
using namespace devtest;

TEST(NvApiLoader, FallsBackToTheSimulatorBesideTheProgram)
{
    // A value inherited from the environment would name a DLL and so rule out the fallback tested
    // here.
    SetEnvironmentVariableW(u"BRENVALTO_NVAPI", nullptr);
    ResetNvApi();
    ASSERT_TRUE(LoadNvApi(DistFolder()));
    EXPECT_EQ(NvApiSource::Simulator, LoadedNvApiSource());
    std::u16string path = LoadedNvApiPath();
    EXPECT_NE(std::u16string::npos, path.find(kSimulatorDll));
}

TEST(NvApiLoader, NamedDllIsUsedWithoutFallBack)
{
    ResetNvApi();
    SetEnvironmentVariableW(u"BRENVALTO_NVAPI", u"Z:\\nonexistent\\nvapi64.dll");
    // The simulator's folder is passed although it must not be used: a named DLL that fails to
    // load ends the search.
    EXPECT_FALSE(LoadNvApi(DistFolder()));
    EXPECT_EQ(NvApiSource::None, LoadedNvApiSource());
    EXPECT_EQ(NVAPI_LIBRARY_NOT_FOUND, NvAPI_Initialize());

    NvGpuDevice device;
    EXPECT_EQ(1, device.Initialize());
    EXPECT_EQ(0, device.GpuCount);
    // The variable belongs to the whole process, so leaving it set would break later tests that
    // expect the fallback.
    SetEnvironmentVariableW(u"BRENVALTO_NVAPI", nullptr);
    ResetNvApi();
}

TEST(NvApiLoader, MissingInterfaceIsNoImplementation)
{
    ResetNvApi();
    std::u16string dll = DistFolder();
    // Swaps the last path component for the test DLL: a folder ending in "\dist" gives
    // "\tests\gpu\nullnvapi.dll.so" beside it. A trailing backslash would defeat this, since just
    // the backslash would be cut.
    dll = dll.substr(0, dll.find_last_of(u'\\')) + u"\\tests\\gpu\\nullnvapi.dll.so";
    SetEnvironmentVariableW(u"BRENVALTO_NVAPI", dll.c_str());
    // Loading succeeds although the DLL returns null for each interface; the gap shows up later,
    // as the status of the individual call.
    ASSERT_TRUE(LoadNvApi());
    EXPECT_EQ(NvApiSource::Named, LoadedNvApiSource());
    EXPECT_EQ(NVAPI_NO_IMPLEMENTATION, NvAPI_Initialize());
    NvU32 size = 0;
    EXPECT_EQ(NVAPI_NO_IMPLEMENTATION, NvAPI_GPU_GetPhysicalFrameBufferSize(nullptr, &size));
    SetEnvironmentVariableW(u"BRENVALTO_NVAPI", nullptr);
    ResetNvApi();
}

TEST_F(DeviceTest, ConstructionMakesNoCall)
{
    // The scenario holds a GPU, so a count of 0 below proves that nothing was enumerated, not that
    // there was nothing to find.
    Load(OneGpu(""));
    NvGpuDevice device;
    EXPECT_EQ(0, Calls("NvAPI_Initialize"));
    EXPECT_EQ(0, device.CurrentIndex);
    EXPECT_EQ(0, device.GpuCount);
    EXPECT_EQ(16, device.PstateToRead);
    EXPECT_EQ(0, device.VendorId);
}

TEST_F(DeviceTest, HandlesTakeTccFirstEachGroupReversed)
{
    LoadFile("four-gpus-tcc.scn");
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    ASSERT_EQ(4, device.GpuCount);
    // Scenario order A, B (TCC), C, D.
    EXPECT_EQ(0x1DB5, DeviceIdAt(device, 0)); // B
    EXPECT_EQ(0x1DB4, DeviceIdAt(device, 1)); // A
    EXPECT_EQ(0x1E87, DeviceIdAt(device, 2)); // D
    EXPECT_EQ(0x1E04, DeviceIdAt(device, 3)); // C
    // The identity kept is that of handle 0, the GPU current at start.
    EXPECT_EQ(0x1DB5, device.DeviceId);
    EXPECT_EQ(1, device.DisplayCount);
}

// The TCC GPUs take 40 of the 64 places, which leaves 24 for the others. Those are filled from the
// last one down, so index 40 holds number 39, index 63 holds number 39 - 23 = 16, and numbers 0 to
// 15 are dropped.
TEST_F(DeviceTest, HandleTableIsCappedAt64)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "[gpu]\ntcc = 1\npci.device = " + std::to_string(0x100 + i) + "\n";
    for (int i = 0; i < 40; ++i)
        text += "[gpu]\npci.device = " + std::to_string(0x200 + i) + "\n";
    Load(text);
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    EXPECT_EQ(64, device.GpuCount);
    EXPECT_EQ(0x100 + 39, DeviceIdAt(device, 0));  // last TCC GPU first
    EXPECT_EQ(0x200 + 39, DeviceIdAt(device, 40)); // then the last other GPU
    EXPECT_EQ(0x200 + 16, DeviceIdAt(device, 63)); // the room ends there
}

TEST_F(DeviceTest, StartUpResults)
{
    {
        Load("[driver]\nstatus.NvAPI_Initialize = -6\n" + OneGpu(""));
        NvGpuDevice device;
        EXPECT_EQ(1, device.Initialize());
        EXPECT_EQ(-6, device.LastStatus);
        EXPECT_STRNE("", device.StatusText);
        EXPECT_EQ(0, device.GpuCount);
        EXPECT_EQ(0, Calls("NvAPI_EnumPhysicalGPUs"));
        uint32_t mb = 7;
        // Index -1 stands for CurrentIndex, which is 0 here; with GpuCount 0 even that is out of
        // range.
        EXPECT_EQ(1, device.GetMemorySizeMB(-1, &mb)); // empty table: fails by the index rule
    }
    {
        // A TCC enumeration failure does not fail the start-up.
        Load("[driver]\nstatus.NvAPI_EnumTCCPhysicalGPUs = -104\n" + OneGpu(""));
        NvGpuDevice device;
        EXPECT_EQ(0, device.Initialize());
        EXPECT_EQ(1, device.GpuCount);
    }
    {
        // The physical enumeration failing returns 2; the TCC GPUs stay counted.
        Load("[driver]\nstatus.NvAPI_EnumPhysicalGPUs = -1\n[gpu]\ntcc = 1\n" + OneGpu(""));
        NvGpuDevice device;
        EXPECT_EQ(2, device.Initialize());
        // TCC GPUs are enumerated first, so the one found is already in the table when the second
        // enumeration fails.
        EXPECT_EQ(1, device.GpuCount);
        EXPECT_EQ(-1, device.LastStatus);
        EXPECT_EQ(0, Calls("NvAPI_EnumNvidiaDisplayHandle"));
    }
    {
        // PCI ids that cannot be read stay 0; start-up still succeeds.
        Load(OneGpu("status.NvAPI_GPU_GetPCIIdentifiers = -5"));
        NvGpuDevice device;
        EXPECT_EQ(0, device.Initialize());
        EXPECT_EQ(0, device.DeviceId);
        // A successful Initialize can still leave a failure in LastStatus, so the return value
        // alone tells whether start-up worked.
        EXPECT_EQ(-5, device.LastStatus);
    }
}

TEST_F(DeviceTest, PciIdHalves)
{
    LoadFile("pci-halves.scn");
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    // The subsystem id packs two 16-bit ids: 0x12345678 gives the vendor from the low half,
    // 0x5678, and the device from the high half, 0x1234.
    EXPECT_EQ(0x5678, device.SubVendorId);
    EXPECT_EQ(0x1234, device.SubDeviceId);
    EXPECT_EQ(0x10DE, device.VendorId);

    // Four different start values make an output that was not written, or was swapped with
    // another, show up.
    uint16_t v = 1, d = 2, sv = 3, sd = 4;
    EXPECT_EQ(0, device.GetPciIds(-1, &v, &d, &sv, &sd));
    EXPECT_EQ(device.DeviceId, d);
    EXPECT_EQ(0x5678, sv);
    EXPECT_EQ(0x1234, sd);
}

TEST_F(DeviceTest, FrameBufferKbRoundsHalfUpToMb)
{
    // 1535 / 1024 is just under 1.5 and gives 1, while 1536 is exactly 1.5 and gives 2. The
    // largest value guards against overflow: adding 512 in 32 bits would wrap to 511 and give 0
    // instead of 4194304.
    const struct {
        uint32_t kb;
        uint32_t mb;
    } cases[] = {{8191, 8}, {1535, 1}, {1536, 2}, {0, 0}, {11534336, 11264}, {0xFFFFFFFFu, 4194304}};
    for (const auto& c : cases) {
        Load(OneGpu("memory.kb = " + std::to_string(c.kb)));
        NvGpuDevice device;
        ASSERT_EQ(0, device.Initialize());
        uint32_t mb = 99;
        EXPECT_EQ(0, device.GetMemorySizeMB(-1, &mb)) << c.kb;
        EXPECT_EQ(c.mb, mb) << c.kb;
    }
    Load(OneGpu("status.NvAPI_GPU_GetPhysicalFrameBufferSize = -104"));
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    uint32_t mb = 99;
    EXPECT_EQ(1, device.GetMemorySizeMB(0, &mb));
    // A driver failure clears the output to 0 instead of leaving the caller's 99.
    EXPECT_EQ(0u, mb);
    EXPECT_EQ(-104, device.LastStatus);
}

TEST_F(DeviceTest, MemoryNames)
{
    const struct {
        int type, maker;
        const char16_t* typeText;
        const char16_t* makerText;
    } cases[] = {
        {10, 10, u"GDDR5X", u"Micron"},
        {0, 0, u"UNKNOWN", u"UNKNOWN"},
        {13, 6, u"SDDR4", u"Hynix"},
        // Beyond the tables: the caller's text stays, the call still succeeds.
        {14, 11, u"keep", u"keep"},
    };
    for (const auto& c : cases) {
        Load(OneGpu("memory.type = " + std::to_string(c.type) + "\nmemory.maker = " + std::to_string(c.maker)));
        NvGpuDevice device;
        ASSERT_EQ(0, device.Initialize());
        std::u16string type = u"keep", maker = u"keep";
        EXPECT_EQ(0, device.GetMemoryTypeName(-1, type));
        EXPECT_EQ(0, device.GetMemoryMakerName(-1, maker));
        EXPECT_EQ(std::u16string(c.typeText), type) << c.type;
        EXPECT_EQ(std::u16string(c.makerText), maker) << c.maker;
    }
}

TEST_F(DeviceTest, I2cReadSendsTheVersion3RecordOnPort1)
{
    Load(OneGpu("i2c.92 = memory"));
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());

    uint8_t block[32];
    for (int i = 0; i < 32; ++i)
        block[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(0, device.I2cWrite(-1, I2cTransfer{0x92, 0xA0, 1, block, sizeof(block)}));
    uint8_t back[32] = {};
    ASSERT_EQ(0, device.I2cRead(-1, I2cTransfer{0x92, 0xA0, 1, back, sizeof(back)}));
    EXPECT_EQ(0, memcmp(block, back, sizeof(back)));

    auto reads = Journal("NvAPI_I2CRead");
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ("92", reads[0]["dev"].text);
    EXPECT_EQ("a0", reads[0]["reg"].text);
    // Port, DDC flag, speed and record version are not part of the I2cTransfer given above; the
    // device fills them in itself.
    EXPECT_EQ(1, reads[0]["port"].number);
    EXPECT_EQ(1, reads[0]["ddc"].number);
    EXPECT_EQ(NVI2C_SPEED_100KHZ, reads[0]["speed"].number);
    EXPECT_EQ(3, reads[0]["ver"].number);
    // The journal writes data as hex, two digits per byte, so 32 bytes make 64 characters.
    EXPECT_EQ(64u, reads[0]["data"].text.size());

    // Two register bytes go low byte first (the memory model itself takes
    // only one); no register at all is allowed too.
    device.I2cWrite(-1, I2cTransfer{0x92, 0x0201, 2, block, 1});
    ASSERT_EQ(0, device.I2cWrite(-1, I2cTransfer{0x92, 0, 0, block, 1}));
    auto writes = Journal("NvAPI_I2CWrite");
    // The block write comes first in the journal, so the two register cases are entries 1 and 2.
    ASSERT_EQ(3u, writes.size());
    EXPECT_EQ("0102", writes[1]["reg"].text);
    EXPECT_EQ("", writes[2]["reg"].text);
}

TEST_F(DeviceTest, I2cFailuresRecordTheStatus)
{
    Load(OneGpu(""));
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    uint8_t byte = 0;
    EXPECT_EQ(1, device.I2cRead(-1, I2cTransfer{0x90, 0, 1, &byte, 1})); // nothing at 0x90
    EXPECT_NE(NVAPI_OK, device.LastStatus);
    // More register bytes than the transfer holds: refused before the driver.
    int before = Calls("NvAPI_I2CWrite");
    EXPECT_EQ(1, device.I2cWrite(-1, I2cTransfer{0x92, 0, 5, &byte, 1}));
    // Nothing answers at 0x92 in this scenario either, so the result 1 alone would not prove an
    // early refusal; the unchanged call count does.
    EXPECT_EQ(before, Calls("NvAPI_I2CWrite"));
}

TEST_F(DeviceTest, GpuIndexRule)
{
    LoadFile("four-gpus-tcc.scn");
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    device.CurrentIndex = 2;
    uint16_t v, d, sv, sd;
    ASSERT_EQ(0, device.GetPciIds(-1, &v, &d, &sv, &sd));
    EXPECT_EQ(DeviceIdAt(device, 2), d);

    // Lowering the count by hand leaves four handles in the table, so index 2 must be refused
    // because of GpuCount, not because its handle is missing.
    device.GpuCount = 2;
    int before = Calls("NvAPI_GPU_GetPCIIdentifiers");
    size_t journalled = Journal("NvAPI_GPU_GetPCIIdentifiers").size();
    d = 0xBEEF;
    EXPECT_EQ(1, device.GetPciIds(5, &v, &d, &sv, &sd));
    EXPECT_EQ(1, device.GetPciIds(2, &v, &d, &sv, &sd));
    EXPECT_EQ(1, device.GetPciIds(-2, &v, &d, &sv, &sd));
    uint8_t byte = 0;
    EXPECT_EQ(1, device.I2cRead(5, I2cTransfer{0x92, 0, 1, &byte, 1}));
    // Unlike the memory size after a driver failure, the ids keep the caller's values when the
    // index is refused.
    EXPECT_EQ(0xBEEF, d);
    EXPECT_EQ(before, Calls("NvAPI_GPU_GetPCIIdentifiers"));
    EXPECT_EQ(journalled, Journal("NvAPI_GPU_GetPCIIdentifiers").size());
    EXPECT_TRUE(Journal("NvAPI_I2CRead").empty());
}

TEST_F(DeviceTest, OnlyStartUpRefreshesTheStatusText)
{
    Load(OneGpu("status.NvAPI_GPU_GetPhysicalFrameBufferSize = -104"));
    NvGpuDevice device;
    ASSERT_EQ(0, device.Initialize());
    // Copied, so that a later change to the device's own text would be noticed in the comparison.
    std::string text = device.StatusText;
    EXPECT_FALSE(text.empty());
    uint32_t mb;
    EXPECT_EQ(1, device.GetMemorySizeMB(-1, &mb));
    EXPECT_EQ(-104, device.LastStatus);
    // After start-up the two can disagree: LastStatus is now -104 while the text still describes
    // the outcome of Initialize.
    EXPECT_EQ(text, device.StatusText);
}
