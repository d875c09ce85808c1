// The journal, the call counts and the two path forms of the environment.
#include <cstring>

#include "tests/sim/SimTestSupport.h"

using namespace nv;
using namespace simtest;

namespace {

// Two sections give two GPUs, numbered in the order written: GPU 0 answers at address 92 and
// refuses at 94, GPU 1 is a TCC GPU with no I2C device. The tests below rely on those indexes in
// the journal lines and in CallCount.
const char* kScenario = "[driver]\ndisplays = 1\n[gpu]\nname = Journal GPU\ni2c.92 = memory\ni2c.94 = nak\n"
                        "[gpu]\ntcc = 1\n";

class SimJournalTest : public SimDriverTest {
protected:
    // The path is put on tempFiles, so TearDown deletes the file even when a test stops early. A
    // leftover file of the same name is removed first, so the test starts without one.
    std::string NewTemp(const std::string& name)
    {
        std::string path = TempUnixPath(name);
        tempFiles.push_back(path);
        RemoveFile(path);
        return path;
    }

    // A line that does not parse fails the test but is still added, so the size of the result
    // stays the number of lines in the file. EXPECT is used because ASSERT cannot leave a function
    // that returns a value.
    std::vector<JsonObject> Journal(const std::string& path)
    {
        std::vector<JsonObject> objects;
        for (const auto& line : ReadLines(path)) {
            JsonObject o;
            EXPECT_TRUE(ParseJsonObject(line, o)) << line;
            objects.push_back(o);
        }
        return objects;
    }

    // Hides the base overload and takes the register bytes as a vector, so that a test can write
    // {0xA0}, or {} for a transfer without a register address. The vector outlives the call, which
    // keeps reg.data() valid.
    NvStatus Transfer(bool write, NvPhysicalGpuHandle gpu, NvU8 device, std::vector<NvU8> reg, NvU8* data,
                      NvU32 size, unsigned version = 3)
    {
        return SimDriverTest::Transfer(write, gpu, device, reg.data(), static_cast<NvU32>(reg.size()), data, size,
                                       version);
    }
};

// A gpu of -1 stands for a call that the journal ties to no GPU. Only a missing "t" ends this
// helper through ASSERT; another missing key makes at() throw, which also fails the test.
void ExpectCall(const JsonObject& o, int gpu, const char* fn, NvStatus status)
{
    ASSERT_EQ(o.count("t"), 1u);
    EXPECT_EQ(o.at("t").kind, JsonValue::Integer);
    EXPECT_GE(o.at("t").number, 0);
    EXPECT_EQ(o.at("gpu").number, gpu) << fn;
    EXPECT_EQ(o.at("fn").text, fn);
    EXPECT_EQ(o.at("status").number, status) << fn;
}

// To be used on a line that ExpectCall has already checked. The ddc, port and speed values follow
// from what SimDriverTest::Transfer puts in its record, so a change there must be made here too.
void ExpectI2c(const JsonObject& o, const char* dir, const char* dev, const char* reg, const char* data,
               int version)
{
    EXPECT_EQ(o.at("dir").text, dir);
    EXPECT_EQ(o.at("dev").text, dev);
    EXPECT_EQ(o.at("reg").text, reg);
    EXPECT_EQ(o.at("data").text, data);
    EXPECT_EQ(o.at("ddc").number, 1);
    EXPECT_EQ(o.at("ver").number, version);
    if (version == 3) {
        EXPECT_EQ(o.at("port").number, 1);
        EXPECT_EQ(o.at("speed").number, 4);
    } else { // version 1 records carry neither
        EXPECT_EQ(o.at("port").kind, JsonValue::Null);
        EXPECT_EQ(o.at("speed").kind, JsonValue::Null);
    }
}

} // namespace

// The nine lines must match the calls in order, so a driver call added anywhere in this test
// shifts the indexes checked below.
TEST_F(SimJournalTest, EveryCallAndTransferIsALine)
{
    std::string path = NewTemp("journal.jsonl");
    ASSERT_EQ(sim.LoadText(kScenario), sim::kSimOk);
    ASSERT_EQ(sim.SetJournal(Utf16(path).c_str()), sim::kSimOk);

    NvU32 kb;
    EXPECT_EQ(api.NvAPI_GPU_GetPhysicalFrameBufferSize(nullptr, &kb), NVAPI_API_NOT_INITIALIZED);
    ASSERT_EQ(api.NvAPI_Initialize(), NVAPI_OK);
    NvPhysicalGpuHandle gpu = Gpu(0);
    NvPhysicalGpuHandle tcc = Tcc().at(0);
    NvU8 written[] = {0x01, 0xAB, 0x00};
    ASSERT_EQ(Transfer(true, gpu, 0x92, {0xA0}, written, 3), NVAPI_OK);
    NvU8 back[3] = {};
    // The version 1 read starts at the register just written, so it must bring back 01 AB 00.
    ASSERT_EQ(Transfer(false, gpu, 0x92, {0xA0}, back, 3, 1), NVAPI_OK);
    EXPECT_EQ(Transfer(false, gpu, 0x94, {}, back, 2), NVAPI_I2C_ERROR);
    // GPU 1 has no device at 0x92, so the write fails, yet its line must still show all four
    // register bytes. The size of 0 gives the empty data text.
    EXPECT_EQ(Transfer(true, tcc, 0x92, {0x12, 0x34, 0x56, 0x78}, written, 0), NVAPI_I2C_ERROR);
    // The address of a local is a handle that is not null and that no enumeration returned. The
    // status shows that the handle is judged before the null name pointer, and the line gets gpu
    // -1.
    EXPECT_EQ(api.NvAPI_GPU_GetFullName(reinterpret_cast<NvPhysicalGpuHandle>(&kb), nullptr),
              NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE);

    // Read while the driver still holds the file open.
    std::vector<JsonObject> lines = Journal(path);
    ASSERT_EQ(lines.size(), 9u);
    ExpectCall(lines[0], -1, "NvAPI_GPU_GetPhysicalFrameBufferSize", NVAPI_API_NOT_INITIALIZED);
    ExpectCall(lines[1], -1, "NvAPI_Initialize", NVAPI_OK);
    ExpectCall(lines[2], -1, "NvAPI_EnumPhysicalGPUs", NVAPI_OK);
    ExpectCall(lines[3], -1, "NvAPI_EnumTCCPhysicalGPUs", NVAPI_OK);
    ExpectCall(lines[4], 0, "NvAPI_I2CWrite", NVAPI_OK);
    ExpectI2c(lines[4], "w", "92", "a0", "01ab00", 3);
    ExpectCall(lines[5], 0, "NvAPI_I2CRead", NVAPI_OK);
    ExpectI2c(lines[5], "r", "92", "a0", "01ab00", 1);
    ExpectCall(lines[6], 0, "NvAPI_I2CRead", NVAPI_I2C_ERROR);
    ExpectI2c(lines[6], "r", "94", "", "", 3); // nothing came back
    ExpectCall(lines[7], 1, "NvAPI_I2CWrite", NVAPI_I2C_ERROR); // the TCC GPU is GPU 1 in scenario order
    ExpectI2c(lines[7], "w", "92", "12345678", "", 3);
    ExpectCall(lines[8], -1, "NvAPI_GPU_GetFullName", NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE);
    // Calls that are no transfer carry no I2C members at all, rather than null ones.
    EXPECT_EQ(lines[8].count("dir"), 0u);
    // Starts at 1 because each time is compared with the one before it. Equal times are allowed,
    // since calls can fall within one tick.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_GE(lines[i].at("t").number, lines[i - 1].at("t").number);
}

TEST_F(SimJournalTest, SettingTheJournalEmptiesItAndNullStopsIt)
{
    std::string path = NewTemp("truncate.jsonl");
    WriteFile(path, "old line\n");
    // Start runs before the journal is set, so its NvAPI_Initialize leaves no line and the single
    // line expected below is the one from Physical().
    Start(kScenario);
    // The old text is not JSON, so if it survived, both the parse in Journal() and the count of 1
    // would fail.
    ASSERT_EQ(sim.SetJournal(ZPath(path).c_str()), sim::kSimOk); // Windows form
    Physical();
    ASSERT_EQ(Journal(path).size(), 1u);
    // Setting the same file again, now by its Unix path, must empty it although the driver already
    // has it open.
    ASSERT_EQ(sim.SetJournal(Utf16(path).c_str()), sim::kSimOk);
    EXPECT_TRUE(Journal(path).empty());
    ASSERT_EQ(sim.SetJournal(nullptr), sim::kSimOk);
    // This call would add a line if the null path had not stopped the journal.
    Physical();
    EXPECT_TRUE(Journal(path).empty());
    EXPECT_EQ(sim.SetJournal(u"/nonexistent-folder/x/journal"), sim::kSimFileError);
}

TEST_F(SimJournalTest, TheEnvironmentNamesJournalAndScenarioInEitherPathForm)
{
    std::string scenario = NewTemp("env.scn");
    WriteFile(scenario, kScenario);
    for (bool windowsForm : {false, true}) {
        // Drops the scenario and journal of the previous turn, so that NvAPI_Initialize takes both
        // from the variables set below.
        sim.Reset();
        std::string journal = NewTemp(windowsForm ? "env-win.jsonl" : "env-unix.jsonl");
        WriteFile(journal, "{\"earlier\":1}\n"); // appended to, not replaced
        std::u16string scenarioPath = windowsForm ? ZPath(scenario) : Utf16(scenario);
        std::u16string journalPath = windowsForm ? ZPath(journal) : Utf16(journal);
        SetEnvironmentVariableW(u"BRENVALTO_SIM", scenarioPath.c_str());
        SetEnvironmentVariableW(u"BRENVALTO_SIM_JOURNAL", journalPath.c_str());
        ASSERT_EQ(api.NvAPI_Initialize(), NVAPI_OK) << windowsForm;
        NvShortString name;
        ASSERT_EQ(api.NvAPI_GPU_GetFullName(Gpu(0), name), NVAPI_OK);
        EXPECT_STREQ(name, "Journal GPU");
        std::vector<JsonObject> lines = Journal(journal);
        // One earlier line plus three calls: NvAPI_Initialize, the enumeration inside Gpu(0), and
        // NvAPI_GPU_GetFullName.
        ASSERT_EQ(lines.size(), 4u) << windowsForm;
        EXPECT_EQ(lines[0].count("earlier"), 1u);
        ExpectCall(lines[1], -1, "NvAPI_Initialize", NVAPI_OK);
        ExpectCall(lines[3], 0, "NvAPI_GPU_GetFullName", NVAPI_OK);
    }
}

TEST_F(SimJournalTest, CallCountsPerGpuSinceTheLastLoad)
{
    Start(kScenario);
    NvPhysicalGpuHandle gpu = Gpu(0);
    NvPhysicalGpuHandle tcc = Tcc().at(0);
    NvU32 kb;
    api.NvAPI_GPU_GetPhysicalFrameBufferSize(gpu, &kb);
    api.NvAPI_GPU_GetPhysicalFrameBufferSize(gpu, &kb);
    api.NvAPI_GPU_GetPhysicalFrameBufferSize(tcc, &kb);
    // A null handle belongs to no GPU, so this call counts only in the total: 2 for GPU 0, 1 for
    // GPU 1 and this one make 4.
    api.NvAPI_GPU_GetPhysicalFrameBufferSize(nullptr, &kb);
    EXPECT_EQ(sim.CallCount("NvAPI_GPU_GetPhysicalFrameBufferSize", 0), 2);
    EXPECT_EQ(sim.CallCount("NvAPI_GPU_GetPhysicalFrameBufferSize", 1), 1);
    EXPECT_EQ(sim.CallCount("NvAPI_GPU_GetPhysicalFrameBufferSize", -1), 4); // with the bad handle
    EXPECT_EQ(sim.CallCount("NvAPI_Initialize", -1), 1);
    EXPECT_EQ(sim.CallCount("NvAPI_Initialize", 0), 0);
    // A known function that was not called gives 0, while an unknown or null name gives -1, so the
    // two can be told apart.
    EXPECT_EQ(sim.CallCount("NvAPI_I2CRead", -1), 0);
    EXPECT_EQ(sim.CallCount("NvAPI_Nope", -1), -1);
    EXPECT_EQ(sim.CallCount(nullptr, -1), -1);
    // Loading a scenario, even the same text, sets the counts back to 0.
    ASSERT_EQ(sim.LoadText(kScenario), sim::kSimOk);
    EXPECT_EQ(sim.CallCount("NvAPI_GPU_GetPhysicalFrameBufferSize", -1), 0);
}
