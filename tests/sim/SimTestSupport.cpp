/*
 * Loads the simulated driver library once per test program and gives each test its functions,
 * along with helpers for files, paths and journal lines. SetUp resolves the functions through the
 * library's single query export into api and sim, clears the two environment variables and resets
 * the simulator. A test then calls Start or StartFile, which load a scenario before they
 * initialise the API; enumeration and transfers come after that. The library stays loaded between
 * tests, so its state is shared, and the resets in SetUp and TearDown are what keep one test from
 * affecting the next.
 */
#include "tests/sim/SimTestSupport.h"

#include <cstdio>
#include <cstring>

#include "sim/SimPaths.h"

namespace simtest {

// The lambda runs on the first call only, and its result is kept, a failure included: if the
// library or its export is not found, later calls return null again without another try. SetUp
// turns that null into a test failure.
nv::QueryInterfaceFn Query()
{
    static nv::QueryInterfaceFn query = [] {
        std::u16string dist = sim::EnvVar(u"BRV_DIST");
        // A Winelib DLL loads only by its full path, ".so" included.
        std::u16string path = WindowsPathFromUnix(dist) + u"\\brvsimgpu.dll.so";
        HMODULE module = LoadLibraryW(path.c_str());
        return module ? reinterpret_cast<nv::QueryInterfaceFn>(GetProcAddress(module, "nvapi_QueryInterface"))
                      : nullptr;
    }();
    return query;
}

// Accepts just the flat form that the journal uses: string, integer and null values, with at least
// one member. Nested values, fractions, true and false are refused, and so is anything after the
// closing brace. On failure the object may hold the members read so far.
bool ParseJsonObject(const std::string& s, JsonObject& object)
{
    size_t i = 0;
    auto skip = [&] {
        while (i < s.size() && s[i] == ' ')
            ++i;
    };
    // Expects i at the opening quote and, on success, leaves it just past the closing one.
    auto string = [&](std::string& out) {
        if (i >= s.size() || s[i] != '"')
            return false;
        for (++i; i < s.size() && s[i] != '"'; ++i) {
            if (s[i] == '\\') {
                if (++i >= s.size())
                    return false;
                char e = s[i];
                if (e == 'u') {
                    if (i + 4 >= s.size())
                        return false;
                    out += static_cast<char>(std::stoi(s.substr(i + 1, 4), nullptr, 16));
                    // Moves to the last of the four digits; the loop's own step then passes it.
                    i += 4;
                } else {
                    out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                }
            } else if (static_cast<unsigned char>(s[i]) < 0x20) {
                return false;
            } else {
                out += s[i];
            }
        }
        // The loop ends at a quote or at the end of the text; only the quote is a success, and the
        // increment steps over it.
        return i++ < s.size();
    };
    object.clear();
    skip();
    if (i >= s.size() || s[i++] != '{')
        return false;
    for (;;) {
        skip();
        std::string key;
        if (!string(key))
            return false;
        skip();
        if (i >= s.size() || s[i++] != ':')
            return false;
        skip();
        JsonValue v{JsonValue::Null, "", 0};
        if (i < s.size() && s[i] == '"') {
            v.kind = JsonValue::String;
            if (!string(v.text))
                return false;
        } else if (s.compare(i, 4, "null") == 0) {
            i += 4;
        } else {
            // Steps over a minus sign, if there is one, before the digits are counted. For "-120"
            // the end lies four characters on; a lone "-" or no digit at all is refused below.
            size_t end = i + (i < s.size() && s[i] == '-');
            while (end < s.size() && isdigit(static_cast<unsigned char>(s[end])))
                ++end;
            if (end == i || (end == i + 1 && s[i] == '-'))
                return false;
            v.kind = JsonValue::Integer;
            v.number = std::stoll(s.substr(i, end - i));
            i = end;
        }
        // A key that is already present is refused, so a record that writes a member twice fails
        // to parse.
        if (!object.emplace(key, v).second)
            return false;
        skip();
        if (i < s.size() && s[i] == ',') {
            ++i;
            continue;
        }
        return i < s.size() && s[i] == '}' && i + 1 == s.size();
    }
}

std::string TempUnixPath(const std::string& name)
{
    // Process ids count per wineserver, and every test program has a server
    // of its own: its session folder keeps programs running side by side
    // apart.
    const char* session = getenv("BRV_SESSION_DIR");
    // A variable that is set but empty counts as unset.
    std::string folder = session && *session ? session : "/tmp";
    return folder + "/brv-sim-test-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

std::u16string Utf16(const std::string& text)
{
    return std::u16string(text.begin(), text.end()); // our paths and names are ASCII
}

// Wine maps drive Z: to the Unix root by default, so /tmp/a becomes Z:\tmp\a. The path has to be
// absolute.
std::u16string ZPath(const std::string& unixPath)
{
    std::u16string path = u"Z:" + Utf16(unixPath);
    for (auto& c : path)
        if (c == u'/')
            c = u'\\';
    return path;
}

// Binary mode writes the text byte for byte. A failed open ends only this helper, not the test
// that called it.
void WriteFile(const std::string& unixPath, const std::string& text)
{
    FILE* f = fopen(unixPath.c_str(), "wb");
    ASSERT_NE(f, nullptr) << unixPath;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// A file that cannot be opened reads as empty text, so callers cannot tell a missing file from an
// empty one.
std::string ReadFile(const std::string& unixPath)
{
    std::string text;
    FILE* f = fopen(unixPath.c_str(), "rb");
    if (!f)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

// Only text that ends in a newline becomes a line. A rest without one is reported as a failure and
// left out; an empty file gives no lines and no failure.
std::vector<std::string> ReadLines(const std::string& unixPath)
{
    std::vector<std::string> lines;
    std::string text = ReadFile(unixPath);
    size_t pos = 0, end;
    while ((end = text.find('\n', pos)) != std::string::npos) {
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    EXPECT_EQ(pos, text.size()) << "the journal's last line has no newline";
    return lines;
}

// The result is ignored, so removing a file that does not exist is no error; NewTemp and TearDown
// count on that.
void RemoveFile(const std::string& unixPath) { remove(unixPath.c_str()); }

// Without BRV_SOURCE the path is relative to the current folder, which must then be the top of the
// source tree.
std::string ScenarioPath(const std::string& name)
{
    const char* source = getenv("BRV_SOURCE");
    return std::string(source ? source : ".") + "/tests/scenarios/" + name;
}

void SimDriverTest::SetUp()
{
    nv::QueryInterfaceFn query = Query();
    ASSERT_NE(query, nullptr) << "brvsimgpu.dll.so did not load from BRV_DIST";
// Expands once for each function in the list and builds the member, the pointer type and the
// interface id from the one name, so a function added to the list is bound without a change here.
#define BRV_SIMTEST_BIND(name, params, args)                                                                \
    api.name = reinterpret_cast<nv::PFN_##name>(query(static_cast<nv::NvU32>(nv::InterfaceId::name)));
    BRV_NVAPI_FUNCTIONS(BRV_SIMTEST_BIND)
#undef BRV_SIMTEST_BIND
    sim.LoadText = reinterpret_cast<sim::PFN_SimLoadScenarioText>(query(sim::kSimLoadScenarioTextId));
    sim.LoadFile = reinterpret_cast<sim::PFN_SimLoadScenarioFile>(query(sim::kSimLoadScenarioFileId));
    sim.LoadError = reinterpret_cast<sim::PFN_SimGetLoadError>(query(sim::kSimGetLoadErrorId));
    sim.SetJournal = reinterpret_cast<sim::PFN_SimSetJournal>(query(sim::kSimSetJournalId));
    sim.CallCount = reinterpret_cast<sim::PFN_SimCallCount>(query(sim::kSimCallCountId));
    sim.Reset = reinterpret_cast<sim::PFN_SimReset>(query(sim::kSimResetId));
    ASSERT_TRUE(sim.LoadText && sim.LoadFile && sim.LoadError && sim.SetJournal && sim.CallCount && sim.Reset);
    // Variables inherited from the shell would otherwise choose a scenario or a journal for tests
    // that set neither.
    SetEnvironmentVariableW(u"BRENVALTO_SIM", nullptr);
    SetEnvironmentVariableW(u"BRENVALTO_SIM_JOURNAL", nullptr);
    sim.Reset();
}

void SimDriverTest::TearDown()
{
    // SetUp may have stopped before it bound the functions, and the test framework still runs
    // TearDown then.
    if (sim.Reset)
        sim.Reset(); // closes the journal before its file goes
    SetEnvironmentVariableW(u"BRENVALTO_SIM", nullptr);
    SetEnvironmentVariableW(u"BRENVALTO_SIM_JOURNAL", nullptr);
    for (const auto& f : tempFiles)
        RemoveFile(f);
}

// The scenario must be loaded first, so that NvAPI_Initialize starts on it. A failed ASSERT leaves
// only this helper, and the calling test goes on.
void SimDriverTest::Start(const char* text)
{
    ASSERT_EQ(sim.LoadText(text), sim::kSimOk);
    ASSERT_EQ(api.NvAPI_Initialize(), nv::NVAPI_OK);
}

void SimDriverTest::StartFile(const std::string& unixPath)
{
    ASSERT_EQ(sim.LoadFile(Utf16(unixPath).c_str()), sim::kSimOk) << unixPath;
    ASSERT_EQ(api.NvAPI_Initialize(), nv::NVAPI_OK);
}

namespace {
// Serves both enumerations, which share one signature. "No device found" is a valid answer and
// gives an empty list, so a scenario with only TCC GPUs, or none, does not fail here.
std::vector<nv::NvPhysicalGpuHandle> Enumerate(nv::PFN_NvAPI_EnumPhysicalGPUs fn)
{
    nv::NvPhysicalGpuHandle handles[nv::kMaxPhysicalGpus] = {};
    nv::NvU32 count = 0;
    nv::NvStatus status = fn(handles, &count);
    EXPECT_TRUE(status == nv::NVAPI_OK || status == nv::NVAPI_NVIDIA_DEVICE_NOT_FOUND) << status;
    return std::vector<nv::NvPhysicalGpuHandle>(handles, handles + count);
}
} // namespace

std::vector<nv::NvPhysicalGpuHandle> SimDriverTest::Physical() { return Enumerate(api.NvAPI_EnumPhysicalGPUs); }
std::vector<nv::NvPhysicalGpuHandle> SimDriverTest::Tcc() { return Enumerate(api.NvAPI_EnumTCCPhysicalGPUs); }

nv::NvU32 SimDriverTest::DeviceIdOf(nv::NvPhysicalGpuHandle gpu)
{
    nv::NvU32 device = 0, sub = 0, rev = 0, ext = 0;
    EXPECT_EQ(api.NvAPI_GPU_GetPCIIdentifiers(gpu, &device, &sub, &rev, &ext), nv::NVAPI_OK);
    return device;
}

// Fills the newest record once and cuts the older ones from it, so all versions describe the same
// transfer. A version other than 1 or 2 sends the version 3 record.
nv::NvStatus SimDriverTest::Transfer(bool write, nv::NvPhysicalGpuHandle gpu, nv::NvU8 device, const nv::NvU8* reg,
                                     nv::NvU32 regSize, nv::NvU8* data, nv::NvU32 size, unsigned version)
{
    nv::NvI2cInfoV3 v3 = {};
    v3.displayMask = 1;
    v3.isDdcPort = 1;
    v3.deviceAddress = device;
    // The record's pointer is not const because reads and writes share the type.
    v3.registerAddress = const_cast<nv::NvU8*>(reg);
    v3.registerAddressSize = regSize;
    v3.data = data;
    v3.dataSize = size;
    v3.speed = nv::kI2cSpeedDeprecated;
    v3.speedCode = nv::NVI2C_SPEED_100KHZ;
    v3.portId = 1;
    v3.portIdSet = 1;
    nv::NvI2cInfoV2 v2;
    nv::NvI2cInfoV1 v1;
    memcpy(&v2, &v3, sizeof v2); // the older records are the leading fields
    memcpy(&v1, &v3, sizeof v1);
    // The versions are set after the copies, which would otherwise overwrite them with the version
    // field of v3.
    v1.version = nv::kI2cInfoVer1;
    v2.version = nv::kI2cInfoVer2;
    v3.version = nv::kI2cInfoVer3;
    void* info = version == 1 ? static_cast<void*>(&v1) : version == 2 ? static_cast<void*>(&v2) : &v3;
    return write ? api.NvAPI_I2CWrite(gpu, info) : api.NvAPI_I2CRead(gpu, info);
}

} // namespace simtest
