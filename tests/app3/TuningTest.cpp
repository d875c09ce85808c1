// The tuning panel in the real program against the simulated driver: the
// Apply question, what reaches the driver, the edit fields' limits, Default
// and the start-up overclock of the configuration file.
#include <string>
#include <vector>

#include "res3/advance_ids.h"
#include "res3/resource.h"
#include "res3/widgets_ids.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kApplyQuestion[] = u"The new settings may cause your system to be unstable.Do you want to continue?";
const char16_t kVoltQuestion[] = u"Increasing voltage may cause your GPU or System to be unstable or crash. Proceed?";



// Types text into an edit field of the panel and leaves it.
void TypeAndLeave(HWND panel, int id, const char16_t* text)
{
    HWND edit = GetDlgItem(panel, id);
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, LPARAM(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    PostMessageW(panel, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(edit));
}

// The system's message box showing text.
HWND WaitSystemMessage(AppUnderTest& app, const char16_t* text)
{
    DWORD start = GetTickCount();
    do {
        for (HWND hwnd : app.Windows())
            if (ControlText(hwnd, 0xFFFF) == text)
                return hwnd;
        Pump(50);
    } while (GetTickCount() - start < kWindowWait);
    return nullptr;
}

size_t JournalSize(AppUnderTest& app) { return app.JournalLines().size(); }

class TuningPanel : public ::testing::Test {
protected:
    void StartApp(const std::string& config = std::string(), const std::string& scenario = kTuningCardScenario)
    {
        main = StartWith(app, scenario, config.empty() ? nullptr : kTuningCardConfig, config);
        ASSERT_NE(nullptr, main);
        panel = FindPanel(main);
        ASSERT_NE(nullptr, panel);
    }

    // Apply on the main window and the answer to its question.
    void Apply(int answer)
    {
        PressButton(main, IDC_PANEL_APPLY);
        HWND question = app.WaitMessageBox(kApplyQuestion, kWindowWait);
        ASSERT_NE(nullptr, question);
        PressButton(question, answer);
    }

    // The voltage lock button and the answer to its question.
    void AnswerVoltageQuestion(int answer)
    {
        PressButton(panel, IDC_ADV_VOLT_LOCK);
        HWND question = app.WaitMessageBox(kVoltQuestion, kWindowWait);
        ASSERT_NE(nullptr, question);
        PressButton(question, answer);
    }

    AppUnderTest app;
    HWND main = nullptr;
    HWND panel = nullptr;
};

TEST_F(TuningPanel, ShowsTheCardsValuesAtStart)
{
    StartApp();
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"0"));
    EXPECT_EQ(u"100", ControlText(panel, IDC_ADV_POWER_EDIT));
    EXPECT_EQ(u"83", ControlText(panel, IDC_ADV_TEMP_EDIT));
    // The boost label: offset + boost clock.
    SaveWindowPicture(main, "brenvalto3-tuning-panel");
    CloseNormally(app, main);
}

TEST_F(TuningPanel, NoSendsNothingAndOkSendsAllThenReadsBack)
{
    StartApp();
    TypeAndLeave(panel, IDC_ADV_GPU_EDIT, u"150");
    TypeAndLeave(panel, IDC_ADV_MEM_EDIT, u"400");
    TypeAndLeave(panel, IDC_ADV_POWER_EDIT, u"110");
    ASSERT_TRUE(WaitText(panel, IDC_ADV_POWER_EDIT, u"110"));
    // The link carries the maximum power onto the maximum temperature.
    EXPECT_TRUE(WaitText(panel, IDC_ADV_TEMP_EDIT, u"92"));

    size_t before = JournalSize(app);
    Apply(IDC_MSG_NO);
    Pump(1500);
    for (const char* fn : {"NvAPI_GPU_SetPstates20", "NvAPI_GPU_ClientPowerPoliciesSetStatus",
                           "NvAPI_GPU_ClientThermalPoliciesSetStatus"})
        EXPECT_TRUE(Calls(app, fn, before).empty()) << fn;

    before = JournalSize(app);
    Apply(IDC_MSG_OK);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", 1, before));
    auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    ASSERT_EQ(1u, pstates.size()); // locked voltage: no over-voltage set
    EXPECT_NE(std::string::npos, pstates[0].find("c0=150000")) << pstates[0];
    EXPECT_NE(std::string::npos, pstates[0].find("c4=400000")) << pstates[0];
    auto power = Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", before);
    EXPECT_NE(std::string::npos, power[0].find(":110000")) << power[0];
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", 1, before));
    auto thermal = Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", before);
    // 92 C in 1/256 degree.
    EXPECT_NE(std::string::npos, thermal[0].find(":23552")) << thermal[0];
    // Read back into the fields.
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"150"));
    EXPECT_EQ(u"400", ControlText(panel, IDC_ADV_MEM_EDIT));
    EXPECT_EQ(u"110", ControlText(panel, IDC_ADV_POWER_EDIT));
    EXPECT_EQ(u"92", ControlText(panel, IDC_ADV_TEMP_EDIT));
    CloseNormally(app, main);
}

TEST_F(TuningPanel, UnlockedVoltageIsSentAfterTheVoltageQuestion)
{
    StartApp();
    // NO keeps the lock: the voltage field stays hidden.
    AnswerVoltageQuestion(IDC_MSG_NO);
    Pump(500);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(panel, IDC_ADV_VOLT_EDIT)));

    AnswerVoltageQuestion(IDC_MSG_OK);
    DWORD start = GetTickCount();
    while (!IsWindowVisible(GetDlgItem(panel, IDC_ADV_VOLT_EDIT)) && GetTickCount() - start < kWindowWait)
        Pump(50);
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(panel, IDC_ADV_VOLT_EDIT)));
    TypeAndLeave(panel, IDC_ADV_VOLT_EDIT, u"25");
    ASSERT_TRUE(WaitText(panel, IDC_ADV_VOLT_EDIT, u"25"));

    size_t before = JournalSize(app);
    Apply(IDC_MSG_OK);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_SetPstates20", 2, before));
    auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    EXPECT_NE(std::string::npos, pstates[1].find("\"ov\":\"v0=25000\"")) << pstates[1];
    EXPECT_TRUE(WaitText(panel, IDC_ADV_VOLT_EDIT, u"25"));
    CloseNormally(app, main);
}

TEST_F(TuningPanel, EditFieldsStayWithinTheRange)
{
    StartApp();
    TypeAndLeave(panel, IDC_ADV_GPU_EDIT, u"9999");
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"1000"));

    // Letters: the integer message, then the minimum.
    TypeAndLeave(panel, IDC_ADV_POWER_EDIT, u"abc");
    HWND message = WaitSystemMessage(app, u"Please enter an integer.");
    ASSERT_NE(nullptr, message);
    SaveWindowPicture(message, "brenvalto3-tuning-integer");
    PressButton(message, IDOK);
    EXPECT_TRUE(WaitText(panel, IDC_ADV_POWER_EDIT, u"50"));
    // The link follows the minimum power to the minimum temperature.
    EXPECT_TRUE(WaitText(panel, IDC_ADV_TEMP_EDIT, u"65"));
    // A temperature below the range becomes the minimum, the power follows.
    TypeAndLeave(panel, IDC_ADV_TEMP_EDIT, u"83");
    EXPECT_TRUE(WaitText(panel, IDC_ADV_TEMP_EDIT, u"83"));
    EXPECT_TRUE(WaitText(panel, IDC_ADV_POWER_EDIT, u"100"));
    CloseNormally(app, main);
}

TEST_F(TuningPanel, DefaultWritesTheDefaultsWithoutAsking)
{
    StartApp();
    TypeAndLeave(panel, IDC_ADV_GPU_EDIT, u"300");
    TypeAndLeave(panel, IDC_ADV_POWER_EDIT, u"60");
    // The typed power stays as typed; the linked temperature is truncated
    // (83 - 40/50 x 18 = 68.6).
    ASSERT_TRUE(WaitText(panel, IDC_ADV_TEMP_EDIT, u"68"));
    Pump(300);
    ASSERT_EQ(u"60", ControlText(panel, IDC_ADV_POWER_EDIT));
    size_t before = JournalSize(app);
    PressButton(main, IDC_PANEL_DEFAULT);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", 1, before));
    EXPECT_EQ(nullptr, app.WaitMessageBox(kApplyQuestion, 0));
    auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    ASSERT_EQ(2u, pstates.size()); // offsets and, unlocked for the write, the voltage
    EXPECT_NE(std::string::npos, pstates[0].find("c0=0")) << pstates[0];
    EXPECT_NE(std::string::npos, pstates[1].find("\"ov\":\"v0=0\"")) << pstates[1];
    auto power = Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", before);
    ASSERT_EQ(1u, power.size());
    EXPECT_NE(std::string::npos, power[0].find(":100000")) << power[0];
    auto thermal = Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", before);
    EXPECT_NE(std::string::npos, thermal[0].find(":21248")) << thermal[0];
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"0"));
    EXPECT_EQ(u"100", ControlText(panel, IDC_ADV_POWER_EDIT));
    // Locked again afterwards.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(panel, IDC_ADV_VOLT_EDIT)));
    CloseNormally(app, main);
}

TEST_F(TuningPanel, StartupOverclockAppliesTheStartSectionInRange)
{
    // Out-of-range offsets are brought into the card's range; the missing
    // power and temperature keys leave the defaults instead of 0.
    StartApp(ProgramSection("AutoOverClock=1\r\n") +
             "[GPU_0_Start_OC]\r\nCoreOffset=120\r\nMemOffset=9999\r\nOverVolt=0\r\n");
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", 1, 0));
    auto pstates = Calls(app, "NvAPI_GPU_SetPstates20");
    ASSERT_EQ(1u, pstates.size());
    EXPECT_NE(std::string::npos, pstates[0].find("c0=120000")) << pstates[0];
    EXPECT_NE(std::string::npos, pstates[0].find("c4=1000000")) << pstates[0];
    auto power = Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus");
    ASSERT_EQ(1u, power.size());
    EXPECT_NE(std::string::npos, power[0].find(":100000")) << power[0];
    auto thermal = Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus");
    EXPECT_NE(std::string::npos, thermal[0].find(":21248")) << thermal[0];
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"120"));
    // Applied once: timer 5 stops.
    Pump(2500);
    EXPECT_EQ(1u, Calls(app, "NvAPI_GPU_SetPstates20").size());
    CloseNormally(app, main);
}

// A card whose limits in force cannot be read (their status reads fail):
// the temperature target stands at the card's default and every Apply sends
// that, never the 0 a failed read leaves; the power limit, with no range
// read, is not sent at all.
TEST_F(TuningPanel, LimitsThatCannotBeReadAreNeverSentAsZero)
{
    StartApp(std::string(), std::string(kTuningCardScenario) + "status.NvPriv_GPU_GetThermalPoliciesStatus = -5\n"
                                                                "status.NvPriv_GPU_GetPowerPoliciesStatus = -5\n");
    EXPECT_TRUE(WaitText(panel, IDC_ADV_TEMP_EDIT, u"83"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        size_t before = JournalSize(app);
        Apply(IDC_MSG_OK);
        ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", 1, before));
        auto thermal = Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", before);
        EXPECT_NE(std::string::npos, thermal[0].find(":21248")) << thermal[0];
        EXPECT_TRUE(Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", before).empty());
        EXPECT_TRUE(WaitText(panel, IDC_ADV_TEMP_EDIT, u"83"));
        Pump(300);
    }
    CloseNormally(app, main);
}

} // namespace

// A supported model is tuned through its VF points: the ranges and offsets
// come from the clock domains and the first ordinary point of each, the
// voltage is the rails' boost percent, and Apply sets the percent.
TEST_F(TuningPanel, SupportedModelUsesVfPointsAndBoostPercent)
{
    StartApp(std::string(), R"([gpu]
name = NVIDIA GeForce RTX 2080
pci.device = 0x1E87
clkdomain.0 = 0, 0, 1000000, -1000000, 0, 79
clkdomain.1 = 0, 4, 1500000, -500000, 80, 254
vf.points = 255
vf.skip = 0
vf.offset.0 = 99000
vf.offset.1 = 45000
vf.offset.80 = 200000
rails.voltage = 1043750
rails.boost = 25
power.policy.0 = 0, 50000, 100000, 110000, 100000
thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0
)");
    // Point 0 is no ordinary point: the graphics offset is point 1's.
    EXPECT_TRUE(WaitText(panel, IDC_ADV_GPU_EDIT, u"45"));
    EXPECT_EQ(u"200", ControlText(panel, IDC_ADV_MEM_EDIT));
    TypeAndLeave(panel, IDC_ADV_MEM_EDIT, u"1700");
    EXPECT_TRUE(WaitText(panel, IDC_ADV_MEM_EDIT, u"1500")); // the memory domain's maximum

    AnswerVoltageQuestion(IDC_MSG_OK);
    // Unlocking reads the boost percent.
    ASSERT_TRUE(WaitText(panel, IDC_ADV_VOLT_EDIT, u"25"));
    TypeAndLeave(panel, IDC_ADV_VOLT_EDIT, u"140");
    ASSERT_TRUE(WaitText(panel, IDC_ADV_VOLT_EDIT, u"100"));

    size_t before = JournalSize(app);
    Apply(IDC_MSG_OK);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientVoltRailsSetControl", 1, before));
    auto rails = Calls(app, "NvAPI_GPU_ClientVoltRailsSetControl", before);
    EXPECT_NE(std::string::npos, rails[0].find("\"percent\":100")) << rails[0];
    auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    ASSERT_EQ(1u, pstates.size()); // the offsets; no over-voltage on this path
    EXPECT_NE(std::string::npos, pstates[0].find("c4=1500000")) << pstates[0];
    // Read back from the VF points and the rails.
    EXPECT_TRUE(WaitText(panel, IDC_ADV_VOLT_EDIT, u"100"));
    SaveWindowPicture(main, "brenvalto3-tuning-vf");
    CloseNormally(app, main);
}
