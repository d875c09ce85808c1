// The simulated driver through nvapi_QueryInterface: start-up, enumeration,
// identity, status injection and argument checks.
#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

#include "tests/sim/SimTestSupport.h"

using namespace nv;
using namespace simtest;
using ::testing::HasSubstr;

namespace {

// The GPUs differ in name, device and memory size, so a result shows which one answered. Both have
// a memory device at 0x92: the I2C keys are written in hexadecimal without a prefix.
const char* kTwoGpus = "[driver]\ndisplays = 1\n"
                       "[gpu]\nname = First\npci.device = 0x1B06\nmemory.kb = 1024\ni2c.92 = memory\n"
                       "[gpu]\nname = Second\npci.device = 0x1B80\nmemory.kb = 2048\ni2c.92 = memory\n";

// Every GPU function, called with valid output pointers.
std::vector<std::pair<const char*, std::function<NvStatus(const Api&, NvPhysicalGpuHandle)>>> GpuCalls()
{
    // Static, so the lambdas can use them without capturing and they outlive this function. All
    // the calls share them, so the list is for one thread at a time.
    static NvU32 a, b, c, d;
    static NvShortString text;
    static NvI2cInfoV3 info;
    // Cleared on each call because the static record keeps what earlier calls left in it. Its zero
    // sizes and null pointers are a valid, empty transfer.
    info = {};
    info.version = kI2cInfoVer3;
    info.deviceAddress = 0x92;
    // The name in each pair goes into the failure message, as the loops that run these calls would
    // otherwise not show which one failed.
    return {
        {"GetPCIIdentifiers", [](const Api& x, NvPhysicalGpuHandle g) { return x.NvAPI_GPU_GetPCIIdentifiers(g, &a, &b, &c, &d); }},
        {"GetPhysicalFrameBufferSize", [](const Api& x, NvPhysicalGpuHandle g) { return x.NvAPI_GPU_GetPhysicalFrameBufferSize(g, &a); }},
        {"GetFullName", [](const Api& x, NvPhysicalGpuHandle g) { return x.NvAPI_GPU_GetFullName(g, text); }},
        {"GetMemoryType", [](const Api& x, NvPhysicalGpuHandle g) { return x.NvPriv_GPU_GetMemoryType(g, &a); }},
        {"GetMemoryMaker", [](const Api& x, NvPhysicalGpuHandle g) { return x.NvPriv_GPU_GetMemoryMaker(g, &a); }},
        {"I2CRead", [](const Api& x, NvPhysicalGpuHandle g) { return x.NvAPI_I2CRead(g, &info); }},
        {"I2CWrite", [](const Api& x, NvPhysicalGpuHandle g) { return x.NvAPI_I2CWrite(g, &info); }},
    };
}

} // namespace

// A null pointer is how the query says that a function doesn't exist, so an ID outside the
// declared list must not come back as some other entry.
TEST_F(SimDriverTest, QueryInterfaceOffersEveryDeclaredFunctionAndNothingElse)
{
// Expanded once for each function in the list, so a function added there is checked without a
// change here. The parameters and arguments are ignored.
#define BRV_SIMTEST_OFFERED(name, params, args) EXPECT_NE(api.name, nullptr) << #name;
    BRV_NVAPI_FUNCTIONS(BRV_SIMTEST_OFFERED)
#undef BRV_SIMTEST_OFFERED
    for (NvU32 id : {0u, 0xFFFFFFFFu, 0x12345678u, 0x00000F00u, 0x00000F07u})
        EXPECT_EQ(Query()(id), nullptr) << std::hex << id;
}

TEST_F(SimDriverTest, NothingWorksBeforeInitializeOrAfterUnload)
{
    Start(kTwoGpus);
    // Fetched while the driver is up, so the later failures come from the unload and not from a
    // bad handle.
    NvPhysicalGpuHandle gpu = Gpu(0);
    ASSERT_EQ(api.NvAPI_Unload(), NVAPI_OK);

    NvPhysicalGpuHandle handles[kMaxPhysicalGpus];
    // 99 is a value that no enumeration here produces, so finding it afterwards shows that the
    // refused calls wrote nothing.
    NvU32 count = 99;
    NvDisplayHandle display = nullptr;
    NvShortString text = "kept";
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(handles, &count), NVAPI_API_NOT_INITIALIZED);
    EXPECT_EQ(api.NvAPI_EnumTCCPhysicalGPUs(handles, &count), NVAPI_API_NOT_INITIALIZED);
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(0, &display), NVAPI_API_NOT_INITIALIZED);
    // Error texts explain a failed start, so they need no initialised driver.
    EXPECT_EQ(api.NvAPI_GetErrorMessage(NVAPI_ERROR, text), NVAPI_OK);
    EXPECT_STREQ(text, "NVAPI_ERROR");
    // The driver is already down, so a second Unload is an error and not a silent success.
    EXPECT_EQ(api.NvAPI_Unload(), NVAPI_API_NOT_INITIALIZED);
    // The missing initialisation must be reported ahead of any complaint about the handle or the
    // arguments.
    for (const auto& call : GpuCalls())
        EXPECT_EQ(call.second(api, gpu), NVAPI_API_NOT_INITIALIZED) << call.first;

    // A new Initialize brings the same GPUs back under the same handles.
    ASSERT_EQ(api.NvAPI_Initialize(), NVAPI_OK);
    // A caller may hold a handle across Unload and Initialize, so it has to stay the same and
    // still name the same GPU.
    EXPECT_EQ(Gpu(0), gpu);
    // The device ID is in the high half and the vendor ID in the low half: 0x1B06 and 0x10DE give
    // 0x1B0610DE.
    EXPECT_EQ(DeviceIdOf(gpu), 0x1B0610DEu);

    // A new scenario also needs a new Initialize.
    ASSERT_EQ(sim.LoadText(kTwoGpus), sim::kSimOk);
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(handles, &count), NVAPI_API_NOT_INITIALIZED);
}

TEST_F(SimDriverTest, EnumerationSplitsTccAndOtherGpusInScenarioOrder)
{
    StartFile(ScenarioPath("four-gpus-tcc.scn"));
    std::vector<NvPhysicalGpuHandle> tcc = Tcc();
    std::vector<NvPhysicalGpuHandle> other = Physical();
    ASSERT_EQ(tcc.size(), 2u);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(DeviceIdOf(tcc[0]), 0x1DB410DEu);  // A
    EXPECT_EQ(DeviceIdOf(tcc[1]), 0x1DB510DEu);  // B
    EXPECT_EQ(DeviceIdOf(other[0]), 0x1E0410DEu); // C
    EXPECT_EQ(DeviceIdOf(other[1]), 0x1E8710DEu); // D
    // A set drops duplicates, so a size of 4 proves that no GPU is in both lists or twice in one.
    std::set<NvPhysicalGpuHandle> all{tcc[0], tcc[1], other[0], other[1]};
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.count(nullptr), 0u);
}

TEST_F(SimDriverTest, EnumerationWithoutTccOrWithoutOtherGpus)
{
    NvPhysicalGpuHandle handles[kMaxPhysicalGpus];
    NvU32 count = 99;
    // Empty [gpu] sections are enough for GPUs to exist: every setting has a default.
    Start("[gpu]\n[gpu]\n");
    // The two enumerations differ when they find nothing: the TCC one succeeds with a count of 0,
    // the other returns NVAPI_NVIDIA_DEVICE_NOT_FOUND, as the all-TCC scenario below shows.
    EXPECT_EQ(api.NvAPI_EnumTCCPhysicalGPUs(handles, &count), NVAPI_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(handles, &count), NVAPI_OK);
    EXPECT_EQ(count, 2u);

    Start("[gpu]\ntcc = 1\n");
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(handles, &count), NVAPI_NVIDIA_DEVICE_NOT_FOUND);
    // Unlike a call refused before initialisation, this one did its work, so the old 99 is
    // overwritten with 0.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(api.NvAPI_EnumTCCPhysicalGPUs(handles, &count), NVAPI_OK);
    EXPECT_EQ(count, 1u);

    // No GPU at all gives the same status as having TCC GPUs only.
    Start("[driver]\n");
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(handles, &count), NVAPI_NVIDIA_DEVICE_NOT_FOUND);
}

TEST_F(SimDriverTest, DisplayHandlesEndAtTheScenarioCount)
{
    Start("[driver]\ndisplays = 2\n[gpu]\n");
    NvDisplayHandle d0 = nullptr, d1 = nullptr, d2 = nullptr;
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(0, &d0), NVAPI_OK);
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(1, &d1), NVAPI_OK);
    // With 2 displays the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(2, &d2), NVAPI_END_ENUMERATION);
    // The largest index would be -1 as a signed number and pass a signed comparison with the
    // count, so it is tried as well.
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(0xFFFFFFFF, &d2), NVAPI_END_ENUMERATION);
    EXPECT_NE(d0, nullptr);
    EXPECT_NE(d0, d1);
    // Reaching the end writes no handle: d2 still has its initial null after both calls.
    EXPECT_EQ(d2, nullptr);
    // A display handle is no GPU handle.
    NvU32 kb;
    EXPECT_EQ(api.NvAPI_GPU_GetPhysicalFrameBufferSize(reinterpret_cast<NvPhysicalGpuHandle>(d0), &kb),
              NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE);

    // A loaded scenario that doesn't set displays has none, so even index 0 is past the end.
    Start("[gpu]\n");
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(0, &d0), NVAPI_END_ENUMERATION);
}

TEST_F(SimDriverTest, PciIdentifiersPackTheHalves)
{
    StartFile(ScenarioPath("pci-halves.scn"));
    NvU32 device = 0, sub = 0, rev = 0, ext = 0;
    ASSERT_EQ(api.NvAPI_GPU_GetPCIIdentifiers(Gpu(0), &device, &sub, &rev, &ext), NVAPI_OK);
    // Device 0x1B80 in the high half and vendor 0x10DE in the low half. The subsystem value is
    // packed the same way.
    EXPECT_EQ(device, 0x1B8010DEu);
    EXPECT_EQ(sub, 0x12345678u);
    EXPECT_EQ(rev, 0xA1u);
    // Differs from the device half, 0x1B80, so an answer that merely copied that half would fail.
    // In the built-in scenario the two are equal and would not show this.
    EXPECT_EQ(ext, 0x1B81u);
}

TEST_F(SimDriverTest, TheBuiltInScenarioWhenNoneIsNamed)
{
    ASSERT_EQ(api.NvAPI_Initialize(), NVAPI_OK); // SetUp left BRENVALTO_SIM unset and nothing loaded
    NvPhysicalGpuHandle gpu = Gpu(0);
    NvU32 device = 0, sub = 0, rev = 0, ext = 0, kb = 0, type = 0, maker = 0;
    NvShortString name = {};
    ASSERT_EQ(api.NvAPI_GPU_GetPCIIdentifiers(gpu, &device, &sub, &rev, &ext), NVAPI_OK);
    EXPECT_EQ(device, 0x1B0610DEu);
    EXPECT_EQ(ext, 0x1B06u);
    ASSERT_EQ(api.NvAPI_GPU_GetPhysicalFrameBufferSize(gpu, &kb), NVAPI_OK);
    // 11 GB in kilobytes: 11 * 1024 * 1024 = 11534336.
    EXPECT_EQ(kb, 11534336u);
    ASSERT_EQ(api.NvPriv_GPU_GetMemoryType(gpu, &type), NVAPI_OK);
    EXPECT_EQ(type, 10u);
    ASSERT_EQ(api.NvPriv_GPU_GetMemoryMaker(gpu, &maker), NVAPI_OK);
    EXPECT_EQ(maker, 10u);
    ASSERT_EQ(api.NvAPI_GPU_GetFullName(gpu, name), NVAPI_OK);
    EXPECT_STREQ(name, "NVIDIA GeForce GTX 1080 Ti");
    NvDisplayHandle display;
    // The built-in scenario has two displays, at indices 0 and 1.
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(1, &display), NVAPI_OK);
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(2, &display), NVAPI_END_ENUMERATION);
}

TEST_F(SimDriverTest, ShippedScenariosLoad)
{
    // Loading alone parses the files, so no Initialize is needed. EXPECT lets the loop go on, so
    // one bad file doesn't hide the next.
    for (const char* name : {"default.scn", "four-gpus-tcc.scn", "pci-halves.scn", "injected-failures.scn"}) {
        EXPECT_EQ(sim.LoadFile(Utf16(ScenarioPath(name)).c_str()), sim::kSimOk) << name;
    }
}

TEST_F(SimDriverTest, InjectedStatusesReplaceTheWork)
{
    // A status may be written as a signed decimal or as a 32-bit hexadecimal word: 0xFFFFFFFE is
    // -2. A GPU's own entry goes before the driver-wide one, so GetFullName gives -104 on GPU 0
    // but -1 on GPU 1.
    Start("[driver]\nstatus.NvAPI_GPU_GetFullName = -104\nstatus.NvAPI_EnumTCCPhysicalGPUs = -6\n"
          "[gpu]\nname = First\nstatus.NvAPI_GPU_GetPhysicalFrameBufferSize = 0xFFFFFFFE\n"
          "[gpu]\nname = Second\nmemory.kb = 2048\nstatus.NvAPI_GPU_GetFullName = -1\n");
    // Filled beforehand, because an injected status must stand in for the whole call and write no
    // output.
    NvShortString name = "untouched";
    EXPECT_EQ(api.NvAPI_GPU_GetFullName(Gpu(0), name), NVAPI_NOT_SUPPORTED); // driver-wide
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(api.NvAPI_GPU_GetFullName(Gpu(1), name), NVAPI_ERROR); // the GPU's own entry
    EXPECT_STREQ(name, "untouched");

    NvU32 kb = 7;
    EXPECT_EQ(api.NvAPI_GPU_GetPhysicalFrameBufferSize(Gpu(0), &kb), NVAPI_LIBRARY_NOT_FOUND); // -2
    EXPECT_EQ(kb, 7u);
    EXPECT_EQ(api.NvAPI_GPU_GetPhysicalFrameBufferSize(Gpu(1), &kb), NVAPI_OK); // only GPU 0 has it
    EXPECT_EQ(kb, 2048u);

    NvPhysicalGpuHandle handles[kMaxPhysicalGpus];
    NvU32 count = 99;
    EXPECT_EQ(api.NvAPI_EnumTCCPhysicalGPUs(handles, &count), NVAPI_NVIDIA_DEVICE_NOT_FOUND);
    // The injected status keeps the 99, whereas an enumeration that really finds no GPU sets the
    // count to 0.
    EXPECT_EQ(count, 99u);
}

TEST_F(SimDriverTest, AnInjectedInitializeFailureLeavesTheDriverDown)
{
    // Loaded and initialised in separate steps, so the status of Initialize itself can be checked.
    ASSERT_EQ(sim.LoadText("[driver]\nstatus.NvAPI_Initialize = -3\n[gpu]\n"), sim::kSimOk);
    EXPECT_EQ(api.NvAPI_Initialize(), NVAPI_NO_IMPLEMENTATION);
    NvPhysicalGpuHandle handles[kMaxPhysicalGpus];
    NvU32 count;
    // The scenario does have a GPU, so this status shows that the failed start left the driver
    // down rather than empty.
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(handles, &count), NVAPI_API_NOT_INITIALIZED);
}

TEST_F(SimDriverTest, NullPointersAndForeignHandlesAreRefused)
{
    Start(kTwoGpus);
    NvPhysicalGpuHandle gpu = Gpu(0);
    NvU32 v;
    NvPhysicalGpuHandle handles[kMaxPhysicalGpus];
    // Each call below has one null pointer and is valid otherwise, so the refusal can only come
    // from that pointer.
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(nullptr, &v), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(handles, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_EnumTCCPhysicalGPUs(nullptr, &v), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_EnumNvidiaDisplayHandle(0, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_GetErrorMessage(NVAPI_OK, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_GPU_GetPCIIdentifiers(gpu, nullptr, &v, &v, &v), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_GPU_GetPCIIdentifiers(gpu, &v, nullptr, &v, &v), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_GPU_GetPCIIdentifiers(gpu, &v, &v, nullptr, &v), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_GPU_GetPCIIdentifiers(gpu, &v, &v, &v, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_GPU_GetPhysicalFrameBufferSize(gpu, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_GPU_GetFullName(gpu, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvPriv_GPU_GetMemoryType(gpu, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvPriv_GPU_GetMemoryMaker(gpu, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_I2CRead(gpu, nullptr), NVAPI_INVALID_ARGUMENT);
    EXPECT_EQ(api.NvAPI_I2CWrite(gpu, nullptr), NVAPI_INVALID_ARGUMENT);

    // Its address is a pointer that isn't null and lies outside the simulator's memory.
    int local = 0;
    // The slot after the last GPU is inside the simulator's table but names no GPU.
    NvPhysicalGpuHandle pastTheEnd = reinterpret_cast<NvPhysicalGpuHandle>(
        reinterpret_cast<char*>(Gpu(1)) + (reinterpret_cast<char*>(Gpu(1)) - reinterpret_cast<char*>(Gpu(0))));
    // A null handle, one from elsewhere, and one a slot too far. The last is found from the
    // distance between two handles: if they were 0x1000 and 0x1040, it would be 0x1080. A check
    // that the address lies in the table would let it through.
    for (NvPhysicalGpuHandle foreign : {static_cast<NvPhysicalGpuHandle>(nullptr),
                                        reinterpret_cast<NvPhysicalGpuHandle>(&local), pastTheEnd})
        for (const auto& call : GpuCalls())
            EXPECT_EQ(call.second(api, foreign), NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE) << call.first;
}

TEST_F(SimDriverTest, ErrorMessagesNameTheStatus)
{
    Start(kTwoGpus);
    struct Case {
        NvStatus status;
        const char* text;
    } cases[] = {
        {NVAPI_OK, "NVAPI_OK"},
        {NVAPI_ERROR, "NVAPI_ERROR"},
        {NVAPI_INVALID_ARGUMENT, "NVAPI_INVALID_ARGUMENT"},
        {NVAPI_API_NOT_INITIALIZED, "NVAPI_API_NOT_INITIALIZED"},
        {NVAPI_END_ENUMERATION, "NVAPI_END_ENUMERATION"},
        {NVAPI_INCOMPATIBLE_STRUCT_VERSION, "NVAPI_INCOMPATIBLE_STRUCT_VERSION"},
        {NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE, "NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE"},
        {NVAPI_NOT_SUPPORTED, "NVAPI_NOT_SUPPORTED"},
        {NVAPI_I2C_ERROR, "NVAPI_I2C_ERROR"},
    };
    for (const auto& c : cases) {
        NvShortString text;
        // Without a zero byte anywhere in the buffer beforehand, a message that isn't terminated
        // can't pass by luck.
        memset(text, 'x', sizeof text);
        ASSERT_EQ(api.NvAPI_GetErrorMessage(c.status, text), NVAPI_OK);
        EXPECT_STREQ(text, c.text);
    }
    // A status without a name has its number in the text. INT32_MIN is included because it can't
    // be negated in 32 bits, which breaks formatting that turns the number positive first.
    for (NvStatus unknown : {-12345, 7, INT32_MIN}) {
        NvShortString text;
        memset(text, 'x', sizeof text);
        ASSERT_EQ(api.NvAPI_GetErrorMessage(unknown, text), NVAPI_OK);
        // Must stop the test on failure: the next check reads the text as a string and would run
        // past the buffer.
        ASSERT_NE(memchr(text, 0, sizeof text), nullptr);
        EXPECT_THAT(text, HasSubstr(std::to_string(unknown)));
    }
}

TEST_F(SimDriverTest, ABadScenarioFileFailsInitializeAndLoadsNothing)
{
    std::string path = TempUnixPath("bad.scn");
    // Noted before the file is written, so it is on the list even if a later ASSERT ends the test
    // early.
    tempFiles.push_back(path);
    WriteFile(path, "[gpu]\nname = ok\n[gpu]\nmemory.kb = many\n");
    // With no scenario loaded, Initialize takes the path from this variable.
    SetEnvironmentVariableW(u"BRENVALTO_SIM", Utf16(path).c_str());
    EXPECT_EQ(api.NvAPI_Initialize(), NVAPI_ERROR);
    NvPhysicalGpuHandle handles[kMaxPhysicalGpus];
    NvU32 count;
    EXPECT_EQ(api.NvAPI_EnumPhysicalGPUs(handles, &count), NVAPI_API_NOT_INITIALIZED);
    char error[256];
    sim.LoadError(error, sizeof error);
    // The message gives the path, the line and the key, in that order, so the mistake can be found
    // in the file.
    EXPECT_THAT(error, HasSubstr(path + ":4: memory.kb:"));

    // The next Initialize reads the file again: mended, it loads.
    WriteFile(path, "[gpu]\nname = mended\n");
    ASSERT_EQ(api.NvAPI_Initialize(), NVAPI_OK);
    NvShortString name;
    ASSERT_EQ(api.NvAPI_GPU_GetFullName(Gpu(0), name), NVAPI_OK);
    EXPECT_STREQ(name, "mended");

    // Drops the mended scenario, so the next Initialize has to go by the variable again, which now
    // names a file that doesn't exist.
    sim.Reset();
    SetEnvironmentVariableW(u"BRENVALTO_SIM", Utf16(TempUnixPath("missing.scn")).c_str());
    EXPECT_EQ(api.NvAPI_Initialize(), NVAPI_ERROR);
}

TEST_F(SimDriverTest, AFailedControlLoadKeepsTheScenarioInForce)
{
    Start(kTwoGpus);
    // The last line lacks its closing bracket. The two lines before it are valid but must not take
    // effect.
    EXPECT_EQ(sim.LoadText("[gpu]\nname = new\n[gpu\n"), sim::kSimBadScenario);
    char error[8];
    uint32_t length = sim.LoadError(error, sizeof error);
    // 8 bytes hold 7 characters and the terminator.
    EXPECT_STREQ(error, "<scenar"); // cut to the buffer, terminated
    // LoadError returns the full length without the terminator even when it cuts the text, so a
    // short first call tells how much room the second needs.
    std::vector<char> full(length + 1);
    EXPECT_EQ(sim.LoadError(full.data(), length + 1), length);
    EXPECT_THAT(full.data(), HasSubstr("<scenario text>:3: "));
    NvShortString name;
    // Works without a new Initialize: a failed load leaves the driver up as well as the old
    // scenario in place. A successful load would have taken it down.
    ASSERT_EQ(api.NvAPI_GPU_GetFullName(Gpu(0), name), NVAPI_OK);
    EXPECT_STREQ(name, "First");

    EXPECT_EQ(sim.LoadText(nullptr), sim::kSimBadArgument);
    EXPECT_EQ(sim.LoadFile(nullptr), sim::kSimBadArgument);
    EXPECT_EQ(sim.LoadFile(Utf16(TempUnixPath("missing.scn")).c_str()), sim::kSimFileError);
    ASSERT_EQ(sim.LoadText(kTwoGpus), sim::kSimOk);
    // A successful load clears the error of the one before, so its length is 0.
    EXPECT_EQ(sim.LoadError(error, sizeof error), 0u);
}

// The program calls from its user-interface thread and its polling thread at once.
TEST_F(SimDriverTest, CallsFromSeveralThreadsAreAllServed)
{
    Start(kTwoGpus);
    NvPhysicalGpuHandle gpus[2] = {Gpu(0), Gpu(1)};
    constexpr int kCalls = 2000;
    std::vector<std::thread> threads;
    // Raised from all four threads, so a plain int would be a data race.
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([&, t] {
            // The threads start at registers 0x00, 0x10, 0x20 and 0x30 and use 4 each, so their
            // ranges never overlap.
            NvU8 reg = static_cast<NvU8>(t * 16);
            for (int i = 0; i < kCalls; ++i) {
                // Holds the thread and the round, so data left from another thread or an earlier
                // round is noticed. Round 1999 is 0x7CF and gives the bytes 0xCF and 0x07.
                NvU8 data[4] = {NvU8(t), NvU8(i), NvU8(i >> 8), 0x5A};
                NvU8 back[4] = {};
                NvI2cInfoV3 info = {};
                info.version = kI2cInfoVer3;
                info.deviceAddress = 0x92;
                info.registerAddress = &reg;
                info.registerAddressSize = 1;
                info.data = data;
                info.dataSize = 4;
                // Threads 0 and 2 share GPU 0, threads 1 and 3 share GPU 1, so each device is used
                // by two threads at once. That is why every transfer names its register instead of
                // going on from the last position.
                NvPhysicalGpuHandle gpu = gpus[t % 2];
                if (api.NvAPI_I2CWrite(gpu, &info) != NVAPI_OK)
                    ++failures;
                info.data = back;
                // Each thread has its own registers: what it wrote it reads back.
                if (api.NvAPI_I2CRead(gpu, &info) != NVAPI_OK || memcmp(back, data, 4) != 0)
                    ++failures;
            }
        });
    }
    // The totals are final only once all threads have ended.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // -1 counts over all GPUs: 4 threads make 8000 writes. GPU 0 serves two of them, so it has
    // 4000 reads. A lost increment would show up here.
    EXPECT_EQ(sim.CallCount("NvAPI_I2CWrite", -1), 4 * kCalls);
    EXPECT_EQ(sim.CallCount("NvAPI_I2CRead", 0), 2 * kCalls);
}
