// The performance, cooling, policy and display values of a GPU section and
// the refusal of single record layouts, read by the simulator's core.
#include "sim/SimGpuTable.h"
#include "tests/support/Gtest.h"

using namespace sim;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The fixed file name is what the "t.scn:" prefix of the expected errors comes from. On failure
// the result is null and errors holds the text.
std::unique_ptr<SimWorld> Build(const std::string& text, std::string& errors)
{
    return BuildWorld(text, "t.scn", errors);
}

// In each text the faulty key stands on the last line, and the error must name that line first.
// The triple of a delta is value, minimum, maximum, so "5, 0, 1" fails because 5 lies above 1. Two
// display ids with one pixel clock are reported at display.pclk, the later of the two keys.
TEST(SimPerformance, BadValuesFailTheLoadAtTheirLine)
{
    const struct {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"[gpu]\npstates = 0\npstate.3.clock.0.freq = 1\n", 3, "does not list"},
        {"[gpu]\npstates = 0\npstate.0.fan.0.freq = 1\n", 3, "pstate.<id>.clock.<domain>.<field>"},
        {"[gpu]\npstates = 0\npstate.0.clock.0.delta = 5, 0, 1\n", 3, "minimum <= value <= maximum"},
        {"[gpu]\npstates = 0\npstate.0.clock.0.range = 1, 2, 3\n", 3, "expects 2 or 5 numbers"},
        {"[gpu]\nclkdomain.0 = 0, 0, 0, 0, 0, 256\n", 2, "bytes, 0 to 255"},
        {"[gpu]\nclkdomain.32 = 0, 0, 0, 0, 0, 1\n", 2, "entry 0 to 31"},
        {"[gpu]\nvf.points = 256\n", 2, "vf.points"},
        {"[gpu]\nvf.skip = 255\n", 2, "0 to 254"},
        {"[gpu]\nclocks.base.32 = 1\n", 2, "clock domain 0 to 31"},
        {"[gpu]\nvoltage.domains = 0, 1, 2\n", 2, "pairs"},
        {"[gpu]\ndisplay.ids = 1, 2\ndisplay.pclk = 3\n", 3, "one pixel clock per display id"},
        {"[gpu]\nrefuse.NvAPI_GPU_SetCoolerLevels = 1:x\n", 2, "record versions are 1 to 65535"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(nullptr, Build(c.text, errors)) << c.text;
        EXPECT_THAT(errors, StartsWith("t.scn:" + std::to_string(c.line) + ": ")) << c.text;
        EXPECT_THAT(errors, HasSubstr(c.message)) << c.text;
    }
}

// P-state 0 sets only domain 4 and P-state 8 only domain 0, yet both must list domains 0 and 4 in
// rising order. Code that walks the clocks by index can then use one index for the same domain in
// every P-state.
TEST(SimPerformance, PstatesShareOneClockListAcrossPstates)
{
    std::string errors;
    auto world = Build("[gpu]\npstates = 0, 8\npstate.0.clock.4.freq = 5000\npstate.8.clock.0.range = 1, 2\n"
                       "overvolt.0.delta = 1, 0, 2\n",
                       errors);
    ASSERT_NE(nullptr, world) << errors;
    const SimPerformance& perf = world->gpus[0].perf;
    ASSERT_EQ(2u, perf.pstates.size());
    for (const auto& p : perf.pstates) {
        ASSERT_EQ(2u, p.clocks.size());
        EXPECT_EQ(0u, p.clocks[0].domain);
        EXPECT_EQ(4u, p.clocks[1].domain);
    }
    EXPECT_EQ(5000u, perf.pstates[0].clocks[1].minKhz);
    // Index 0 of the second P-state is domain 0 of P-state 8, given as a range of two numbers.
    EXPECT_TRUE(perf.pstates[1].clocks[0].range);
    ASSERT_EQ(1u, perf.overVolts.size());
    EXPECT_EQ(1, perf.overVolts[0].delta.value);
}

// A plain 4 refuses the whole of version 4, while 1:968 refuses just one layout of version 1, so
// the short layout of that version still passes.
TEST(SimPerformance, ARefusalMayNameOneLayoutOfAVersion)
{
    std::string errors;
    auto world = Build("[gpu]\nrefuse.NvPriv_GPU_GetCoolerSettings = 4, 1:968\n", errors);
    ASSERT_NE(nullptr, world) << errors;
    uint32_t id;
    ASSERT_TRUE(InterfaceIdByName("NvPriv_GPU_GetCoolerSettings", id));
    const SimGpu* gpu = &world->gpus[0];
    // RefusesRecord takes the full version word of a record, which tells layouts apart; Refuses
    // takes the bare version number and is true only when the version as a whole is refused.
    EXPECT_TRUE(world->RefusesRecord(id, gpu, nv::kCoolerSettingsVer4));
    EXPECT_TRUE(world->RefusesRecord(id, gpu, nv::kCoolerSettingsVer1));
    EXPECT_FALSE(world->RefusesRecord(id, gpu, nv::kCoolerSettingsVer1Short));
    EXPECT_FALSE(world->RefusesRecord(id, gpu, nv::kCoolerSettingsVer2));
    EXPECT_TRUE(world->Refuses(id, gpu, 4));
    EXPECT_FALSE(world->Refuses(id, gpu, 1)); // only one layout of version 1 is refused
}

} // namespace
