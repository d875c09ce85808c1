// brenvalto2's GPU buttons: a button without its GPU does nothing; another
// GPU gets its own name, reads and board flags.
#include <string>

#include "res2/brenvalto2_ids.h"
#include "res2/pictures2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"

using namespace apptest;
using namespace app2test;

namespace {

size_t JournalSize(const AppUnderTest& app) { return app.JournalLines().size(); }

// Journal lines of fn from line `from` on for the scenario's GPU gpu.
size_t CallsOn(const AppUnderTest& app, const std::string& fn, int gpu, size_t from)
{
    return Count(Calls(app, fn, from), "\"gpu\":" + std::to_string(gpu) + ",");
}

} // namespace

TEST(GpuButtons2, WithOneGpuTheOtherButtonsDoNothing)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, "[gpu]\nname = Only Card\npci.device = 0x1B80\n", 0x1B80, Section2());
    ASSERT_NE(nullptr, main);
    Pump(600);
    const size_t from = JournalSize(app);
    for (int id : {IDC2_GPU1, IDC2_GPU2, IDC2_GPU3})
        Click(main, id);
    Pump(300);
    for (const char* fn : {"NvAPI_GPU_GetFullName", "NvAPI_GPU_GetPCIIdentifiers"})
        EXPECT_EQ(0u, Calls(app, fn, from).size()) << fn;
    EXPECT_EQ(u"Only Card", ControlText(main, IDC2_GPU_NAME));
    CloseNormally(app, main);
}

TEST(GpuButtons2, TheSecondButtonSwitchesToTheSecondGpu)
{
    // Device GPU 1 is the scenario's first.
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app,
                       "[gpu]\nname = Second Card\npci.device = 0x1B81\n"
                       "[gpu]\nname = First Card\npci.device = 0x1B80\n",
                       0x1B80, Section2());
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(u"First Card", ControlText(main, IDC2_GPU_NAME));
    const size_t from = JournalSize(app);
    Click(main, IDC2_GPU1);
    ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"Second Card"));
    EXPECT_EQ(1u, CallsOn(app, "NvAPI_GPU_GetFullName", 0, from));
    EXPECT_GE(CallsOn(app, "NvAPI_GPU_GetPCIIdentifiers", 0, from), 1u);
    // The timers read the new GPU from now on.
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_GetThermalSettings", 2, JournalSize(app)));
    const size_t later = JournalSize(app);
    Pump(1200);
    EXPECT_GE(CallsOn(app, "NvAPI_GPU_GetThermalSettings", 0, later), 2u);
    EXPECT_EQ(0u, CallsOn(app, "NvAPI_GPU_GetThermalSettings", 1, later));
    Click(main, IDC2_GPU0);
    EXPECT_TRUE(WaitText(main, IDC2_GPU_NAME, u"First Card"));
    CloseNormally(app, main);
}

TEST(GpuButtons2, BoardFlagsStartAfreshOnEveryGpu)
{
    // Device GPU 0 reads its fan from the tachometer (1500 of 3000: 50 %,
    // bar 234 + 11); device GPU 1 is no NVIDIA card and reports its level
    // (30 %: bar 234 + 7), not a tachometer it does not have.
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app,
                       "[gpu]\nname = Other Card\npci.vendor = 0x1002\npci.device = 0x1B06\ncooler.level = 30\n"
                       "[gpu]\nname = Tach Card\npci.device = 0x1B06\ncooler.level = 70\n"
                       "cooler.tach = 1\ncooler.tach.max = 3000\ncooler.tach.reading = 1500\n",
                       0x1B06, Section2());
    ASSERT_NE(nullptr, main);
    HWND gauge = GetDlgItem(main, IDC2_TEMP_GAUGE);
    EXPECT_TRUE(GaugeShows(gauge, IDB2_TEMP_BG, IDB2_TEMP_FIRST, IDB2_FAN_FIRST + 11));
    Click(main, IDC2_GPU1);
    ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"Other Card"));
    EXPECT_TRUE(GaugeShows(gauge, IDB2_TEMP_BG, IDB2_TEMP_FIRST, IDB2_FAN_FIRST + 7));
    CloseNormally(app, main);
}
