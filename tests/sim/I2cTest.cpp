// I2C transfers through the simulated driver: records of each version, the
// "memory" and "nak" models, absent devices and the argument checks.
#include <cstring>

#include "tests/sim/SimTestSupport.h"

using namespace nv;
using namespace simtest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// GPU 0 has a zeroed memory at 0x92, one filled with 0x33 at 0x90 and a device at 0x94 that
// refuses transfers. GPU 1 has just a memory at 0x92.
const char* kScenario = "[gpu]\ni2c.92 = memory\ni2c.90 = memory fill=0x33\ni2c.94 = nak\n"
                        "[gpu]\ni2c.92 = memory\n";

class SimI2cTest : public SimDriverTest {
protected:
    void SetUp() override
    {
        SimDriverTest::SetUp();
        // A test that needs another scenario calls Start again, which replaces this one.
        Start(kScenario);
    }

    NvStatus Transfer(bool write, int gpu, NvU8 device, const NvU8* reg, NvU32 regSize, NvU8* data, NvU32 size,
                      unsigned version = 3)
    {
        // Turns the index into a handle. The base class is named because this method hides the one
        // it inherits.
        return SimDriverTest::Transfer(write, Gpu(gpu), device, reg, regSize, data, size, version);
    }

    // The data is taken by value because the record wants a pointer to writable bytes, even for a
    // write.
    NvStatus Write(int gpu, NvU8 device, NvU8 reg, std::vector<NvU8> data, unsigned version = 3)
    {
        return Transfer(true, gpu, device, &reg, 1, data.data(), static_cast<NvU32>(data.size()), version);
    }

    std::vector<NvU8> Read(int gpu, NvU8 device, NvU8 reg, size_t size, unsigned version = 3)
    {
        // Starts as zeros, so a failed read is reported by the check below and not by the
        // contents. Tests that expect a failure call Transfer directly.
        std::vector<NvU8> data(size);
        EXPECT_EQ(Transfer(false, gpu, device, &reg, 1, data.data(), static_cast<NvU32>(size), version), NVAPI_OK);
        return data;
    }
};

} // namespace

TEST_F(SimI2cTest, MemoryReadsBackWhatWasWritten)
{
    ASSERT_EQ(Write(0, 0x92, 0xA0, {1, 2, 3, 0xFE}), NVAPI_OK);
    EXPECT_THAT(Read(0, 0x92, 0xA0, 4), ElementsAre(1, 2, 3, 0xFE));
    // Starts two registers in, so it gives the third and fourth byte and then 0 from 0xA4, which
    // was never written.
    EXPECT_THAT(Read(0, 0x92, 0xA2, 3), ElementsAre(3, 0xFE, 0)); // register by register

    // The read fills exactly the size it was given.
    NvU8 reg = 0xA0;
    NvU8 buffer[8];
    memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(Transfer(false, 0, 0x92, &reg, 1, buffer, 2), NVAPI_OK);
    EXPECT_THAT(buffer, ElementsAre(1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE));
}

TEST_F(SimI2cTest, WithoutARegisterAddressTheTransferGoesOnWhereTheLastEnded)
{
    ASSERT_EQ(Write(0, 0x92, 0x10, {1, 2, 3, 4}), NVAPI_OK);
    EXPECT_THAT(Read(0, 0x92, 0x10, 2), ElementsAre(1, 2));
    NvU8 rest[2] = {};
    // The read before took registers 0x10 and 0x11, so this one starts at 0x12 and leaves the
    // position at 0x14.
    ASSERT_EQ(Transfer(false, 0, 0x92, nullptr, 0, rest, 2), NVAPI_OK);
    EXPECT_THAT(rest, ElementsAre(3, 4));
    NvU8 more[1] = {9};
    // Reads and writes share one position, so the 9 lands in register 0x14.
    ASSERT_EQ(Transfer(true, 0, 0x92, nullptr, 0, more, 1), NVAPI_OK);
    EXPECT_THAT(Read(0, 0x92, 0x14, 1), ElementsAre(9));
}

TEST_F(SimI2cTest, DevicesAreSeparatePerGpuAndAddress)
{
    ASSERT_EQ(Write(0, 0x92, 0x00, {0xAB}), NVAPI_OK);
    // The same address and register on the other GPU still hold the initial 0.
    EXPECT_THAT(Read(1, 0x92, 0x00, 1), ElementsAre(0));
    EXPECT_THAT(Read(0, 0x90, 0x00, 1), ElementsAre(0x33));
    EXPECT_THAT(Read(0, 0x92, 0x00, 1), ElementsAre(0xAB));
}

TEST_F(SimI2cTest, RegisterAndDataSizesAreChecked)
{
    NvU8 reg[8] = {0xA0};
    NvU8 data[4] = {1, 2, 3, 4};
    // There are two levels of refusal. Up to four register bytes are a valid request, which the
    // memory device fails with NVAPI_I2C_ERROR; five or more are an invalid argument. The
    // 65537-byte case must be refused before any copying, as the buffer has just 4 bytes.
    struct Case {
        const char* what;
        const NvU8* reg;
        NvU32 regSize;
        NvU8* data;
        NvU32 size;
        NvStatus status;
    } cases[] = {
        {"no register, no data", nullptr, 0, nullptr, 0, NVAPI_OK},
        {"one register byte", reg, 1, data, 4, NVAPI_OK},
        {"two register bytes: memory has one-byte registers", reg, 2, data, 4, NVAPI_I2C_ERROR},
        {"four register bytes", reg, 4, data, 4, NVAPI_I2C_ERROR},
        {"five register bytes", reg, 5, data, 4, NVAPI_INVALID_ARGUMENT},
        {"a huge register size", reg, 0xFFFFFFFF, data, 4, NVAPI_INVALID_ARGUMENT},
        {"register size without register bytes", nullptr, 1, data, 4, NVAPI_INVALID_ARGUMENT},
        {"data size without data", reg, 1, nullptr, 4, NVAPI_INVALID_ARGUMENT},
        {"more data than any device takes", reg, 1, data, 65537, NVAPI_INVALID_ARGUMENT},
    };
    // Writes go first: the valid one stores 1 to 4 at 0xA0, so the valid read later brings back
    // the same bytes and the final check of the buffer holds.
    for (bool write : {true, false})
        for (const auto& c : cases)
            EXPECT_EQ(Transfer(write, 0, 0x92, c.reg, c.regSize, c.data, c.size), c.status)
                << c.what << (write ? " (write)" : " (read)");
    EXPECT_THAT(data, ElementsAre(1, 2, 3, 4)); // the reads that failed left the buffer alone
}

TEST_F(SimI2cTest, AbsentAndSilentDevicesFailAndLeaveTheBufferAlone)
{
    // 0x94 exists but refuses; the other three addresses have no device. The caller gets the same
    // status for both.
    for (NvU8 device : {NvU8(0x94), NvU8(0x96), NvU8(0x00), NvU8(0xFF)}) {
        NvU8 reg = 0;
        NvU8 data[2] = {7, 7};
        EXPECT_EQ(Transfer(false, 0, device, &reg, 1, data, 2), NVAPI_I2C_ERROR) << int(device);
        EXPECT_THAT(data, ElementsAre(7, 7));
        EXPECT_EQ(Transfer(true, 0, device, &reg, 1, data, 2), NVAPI_I2C_ERROR) << int(device);
    }
    // GPU 1 has no device at 0x90.
    EXPECT_EQ(Write(1, 0x90, 0, {1}), NVAPI_I2C_ERROR);
}

TEST_F(SimI2cTest, EveryRecordVersionIsAcceptedAndOthersAreNot)
{
    for (unsigned version : {1u, 2u, 3u}) {
        // The version is part of the data, so bytes left from the round before can't pass for this
        // one's.
        ASSERT_EQ(Write(0, 0x92, 0x40, {NvU8(version), 0x77}, version), NVAPI_OK) << version;
        EXPECT_THAT(Read(0, 0x92, 0x40, 2, version), ElementsAre(version, 0x77)) << version;
    }
    // The version word holds the record's size and its number, and both must fit. The words tried
    // have a wrong number, a wrong size, a size and number that don't belong together, nothing,
    // and a number without a size. The record names no existing device, so the version must be
    // checked before the device is looked up.
    NvI2cInfoV3 info = {};
    for (NvU32 word : {MakeVersion(sizeof(NvI2cInfoV3), 4), MakeVersion(44, 3), MakeVersion(sizeof(NvI2cInfoV3), 2),
                       NvU32(0), NvU32(3)}) {
        info.version = word;
        EXPECT_EQ(api.NvAPI_I2CRead(Gpu(0), &info), NVAPI_INCOMPATIBLE_STRUCT_VERSION) << std::hex << word;
        EXPECT_EQ(api.NvAPI_I2CWrite(Gpu(0), &info), NVAPI_INCOMPATIBLE_STRUCT_VERSION) << std::hex << word;
    }
}

TEST_F(SimI2cTest, ARefusedVersionFailsSoThatCallersFallBack)
{
    // The driver-wide entry stops version 3 writes on both GPUs. GPU 0 also refuses reads in
    // versions 3 and 2, which leaves version 1.
    Start("[driver]\nrefuse.NvAPI_I2CWrite = 3\n"
          "[gpu]\nrefuse.NvAPI_I2CRead = 3, 2\ni2c.92 = memory\n"
          "[gpu]\ni2c.92 = memory\n");
    EXPECT_EQ(Write(0, 0x92, 0, {5}, 3), NVAPI_INCOMPATIBLE_STRUCT_VERSION); // driver-wide
    EXPECT_EQ(Write(1, 0x92, 0, {5}, 3), NVAPI_INCOMPATIBLE_STRUCT_VERSION);
    ASSERT_EQ(Write(0, 0x92, 0, {5}, 2), NVAPI_OK);
    NvU8 reg = 0, data = 0;
    EXPECT_EQ(Transfer(false, 0, 0x92, &reg, 1, &data, 1, 3), NVAPI_INCOMPATIBLE_STRUCT_VERSION);
    EXPECT_EQ(Transfer(false, 0, 0x92, &reg, 1, &data, 1, 2), NVAPI_INCOMPATIBLE_STRUCT_VERSION);
    // The byte written with version 2 is read with version 1: the version shapes the record, not
    // what the device stores.
    EXPECT_THAT(Read(0, 0x92, 0, 1, 1), ElementsAre(5));
    // Also shows that the refused write to GPU 1 stored nothing.
    EXPECT_THAT(Read(1, 0x92, 0, 1, 3), ElementsAre(0)); // GPU 1 reads version 3
}

TEST_F(SimI2cTest, AnInjectedStatusSkipsTheTransfer)
{
    Start("[gpu]\nstatus.NvAPI_I2CWrite = -5\ni2c.92 = memory fill=0x42\n");
    EXPECT_EQ(Write(0, 0x92, 0, {1, 2}), NVAPI_INVALID_ARGUMENT);
    // Both registers still hold the fill value, so the failed write never reached the memory.
    EXPECT_THAT(Read(0, 0x92, 0, 2), ElementsAre(0x42, 0x42));
}

TEST_F(SimI2cTest, ScenarioContentsAreThere)
{
    // The data key ends in the first register, a0, and its values are hexadecimal too: 10 is 0x10.
    // The fourth register isn't listed and stays 0.
    Start("[gpu]\ni2c.92 = memory\ni2c.92.data.a0 = 10 20 30\n");
    std::vector<NvU8> expected{0x10, 0x20, 0x30, 0};
    EXPECT_THAT(Read(0, 0x92, 0xA0, 4), ElementsAreArray(expected));
}
