// The profile buttons of the main window in the real program against the
// simulated driver: what Save writes, what Load puts into effect, and what
// neither may do.
#include <algorithm>
#include <string>
#include <vector>

#include "res3/resource.h"
#include "res3/widgets_ids.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kSaveQuestion[] = u"Adjusting GPU settings may cause system instability. Continue?";


// Calls that put settings into effect.
const char* const kSetCalls[] = {"NvAPI_GPU_SetPstates20", "NvAPI_GPU_ClientPowerPoliciesSetStatus",
                                 "NvAPI_GPU_ClientThermalPoliciesSetStatus", "NvAPI_GPU_SetCoolerLevels",
                                 "NvAPI_GPU_ClientFanCoolersSetControl", "NvPriv_GPU_SetFanCurve"};

size_t JournalSize(const AppUnderTest& app) { return app.JournalLines().size(); }

void ExpectNoSetCalls(const AppUnderTest& app, size_t from)
{
    for (const char* fn : kSetCalls)
        EXPECT_TRUE(Calls(app, fn, from).empty()) << fn;
}

// The key lines of [section], sorted.
std::vector<std::string> SectionLines(const std::string& file, const std::string& section)
{
    std::vector<std::string> lines;
    size_t at = file.find("[" + section + "]");
    if (at == std::string::npos)
        return lines;
    at = file.find('\n', at);
    while (at != std::string::npos && at + 1 < file.size() && file[at + 1] != '[') {
        size_t end = file.find('\n', at + 1);
        std::string line = file.substr(at + 1, (end == std::string::npos ? file.size() : end) - at - 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        at = end;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// Save asks first; No writes nothing; Yes writes the panel's values into
// profile 2 and the start section alike and sets nothing on the card.
TEST(Profiles, SaveWritesProfileAndStartSectionAndAppliesNothing)
{
    // Stored values that differ from the panel's (offset 0, power 100,
    // temperature 83).
    const std::string stored = "TempTarget=70\r\nPower=60\r\nCoreOffset=5\r\n";
    std::string config = ProgramSection() + FanKeys("GPU_0_Default", 0, 0, 0, 0) +
                         "[GPU_0_Start_OC]\r\n" + stored + "[GPU_0_Profile1]\r\n" + stored +
                         "[GPU_0_Profile2]\r\n" + stored;
    AppUnderTest app;
    HWND main = StartWith(app, kTuningCardScenario, kTuningCardConfig, config);
    ASSERT_NE(nullptr, main);
    Pump(1000);
    const std::string atStart = app.ReadFile(kTuningCardConfig);

    // Without a chosen profile Save does not even ask.
    size_t before = JournalSize(app);
    PressButton(main, IDC_PROFILE_SAVE);
    EXPECT_EQ(nullptr, app.WaitMessageBox(kSaveQuestion, 1000));

    PressButton(main, IDC_PROFILE2);
    PressButton(main, IDC_PROFILE_SAVE);
    HWND question = app.WaitMessageBox(kSaveQuestion, kWindowWait);
    ASSERT_NE(nullptr, question);
    SaveWindowPicture(question, "brenvalto3-profile-save-question");
    PressButton(question, IDC_MSG_NO);
    Pump(1000);
    EXPECT_EQ(atStart, app.ReadFile(kTuningCardConfig));

    PressButton(main, IDC_PROFILE_SAVE);
    question = app.WaitMessageBox(kSaveQuestion, kWindowWait);
    ASSERT_NE(nullptr, question);
    PressButton(question, IDC_MSG_OK);
    std::string saved;
    DWORD start = GetTickCount();
    // The start section is written last, key by key.
    do {
        Pump(500);
        saved = app.ReadFile(kTuningCardConfig);
    } while (SectionLines(saved, "GPU_0_Start_OC").size() < 68 && GetTickCount() - start < kWindowWait);

    const auto profile = SectionLines(saved, "GPU_0_Profile2");
    EXPECT_EQ(68u, profile.size());
    EXPECT_EQ(profile, SectionLines(saved, "GPU_0_Start_OC"));
    EXPECT_EQ("83", KeyValue(saved, "GPU_0_Profile2", "TempTarget"));
    EXPECT_EQ("100", KeyValue(saved, "GPU_0_Profile2", "Power"));
    EXPECT_EQ("0", KeyValue(saved, "GPU_0_Profile2", "CoreOffset"));
    // No generation-A controller on this card: its lighting bytes are unknown.
    EXPECT_EQ("255", KeyValue(saved, "GPU_0_Profile2", "LedRgb0"));
    // The other profiles keep what they had.
    EXPECT_EQ(SectionLines(atStart, "GPU_0_Profile1"), SectionLines(saved, "GPU_0_Profile1"));
    ExpectNoSetCalls(app, before);
    CloseNormally(app, main);
}

// Load before any profile button does nothing; after one it puts the
// profile into effect; from a section or a configuration file that is not
// there it puts nothing into effect (no zero offsets, power or temperature).
TEST(Profiles, LoadNeedsAChosenProfileAndAReadableFile)
{
    std::string config = ProgramSection() + FanKeys("GPU_0_Default", 0, 0, 0, 0) +
                         FanKeys("GPU_0_Profile1", 0, 0, 0, 0) +
                         "CoreOffset=100\r\nMemOffset=0\r\nPower=105\r\nTempTarget=85\r\nOverVolt=0\r\n";
    AppUnderTest app;
    HWND main = StartWith(app, kTuningCardScenario, kTuningCardConfig, config);
    ASSERT_NE(nullptr, main);
    Pump(1000);

    size_t before = JournalSize(app);
    PressButton(main, IDC_PROFILE_LOAD);
    Pump(1500);
    ExpectNoSetCalls(app, before);

    before = JournalSize(app);
    PressButton(main, IDC_PROFILE1);
    PressButton(main, IDC_PROFILE_LOAD);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", 1, before));
    auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    ASSERT_FALSE(pstates.empty());
    EXPECT_NE(std::string::npos, pstates[0].find("c0=100000")) << pstates[0];
    auto power = Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", before);
    ASSERT_FALSE(power.empty());
    EXPECT_NE(std::string::npos, power[0].find(":105000")) << power[0];
    // 85 degrees in 1/256 degree.
    auto thermal = Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", before);
    EXPECT_NE(std::string::npos, thermal[0].find(":21760")) << thermal[0];

    // A profile whose section is not in the file holds nothing to apply.
    Pump(500);
    before = JournalSize(app);
    PressButton(main, IDC_PROFILE2);
    PressButton(main, IDC_PROFILE_LOAD);
    Pump(1500);
    ExpectNoSetCalls(app, before);

    const std::u16string path = app.Folder() + u"\\" + kTuningCardConfig;
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    before = JournalSize(app);
    PressButton(main, IDC_PROFILE_LOAD);
    Pump(1500);
    ExpectNoSetCalls(app, before);
    CloseNormally(app, main);
}

// Load on a card with fan coolers: a one-fan board keeps its fan-2 settings,
// a two-fan board takes the profile's for both fans.
TEST(Profiles, LoadTouchesTheSecondFanOnlyOnATwoFanBoard)
{
    struct Case {
        int fans;
        const char* fan2Mode;
        const char* fan2Speed;
    };
    for (const Case& c : {Case{1, "0", "45"}, Case{2, "1", "70"}}) {
        SCOPED_TRACE(c.fans);
        std::string config = ProgramSection() + FanKeys("GPU_0_Default", 0, 0, 0, 45) +
                             FanKeys("GPU_0_Profile3", 1, 60, 1, 70);
        AppUnderTest app;
        HWND main = StartWith(app, "[gpu]\npci.device = 0x2204\nfans = " + std::to_string(c.fans) + "\n",
                              u"Brenvalto_DID2204.cfg", config);
        ASSERT_NE(nullptr, main);
        Pump(1000);

        size_t before = JournalSize(app);
        PressButton(main, IDC_PROFILE3);
        PressButton(main, IDC_PROFILE_LOAD);
        ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientFanCoolersSetControl", 1, before));
        Pump(1000);
        const std::string file = app.ReadFile(u"Brenvalto_DID2204.cfg");
        EXPECT_EQ("1", KeyValue(file, "GPU_0_Default", "Fan1Mode"));
        EXPECT_EQ("60", KeyValue(file, "GPU_0_Default", "Fan1Speed"));
        EXPECT_EQ(c.fan2Mode, KeyValue(file, "GPU_0_Default", "Fan2Mode"));
        EXPECT_EQ(c.fan2Speed, KeyValue(file, "GPU_0_Default", "Fan2Speed"));

        bool fan1 = false, fan2 = false;
        for (const auto& line : Calls(app, "NvAPI_GPU_ClientFanCoolersSetControl", before)) {
            fan1 = fan1 || line.find("1:60:") != std::string::npos;
            fan2 = fan2 || line.find("2:70:") != std::string::npos;
        }
        EXPECT_TRUE(fan1);
        EXPECT_EQ(c.fans == 2, fan2);
        CloseNormally(app, main);
    }
}

// Profile values out of the card's ranges, as a hand or a phone may have
// stored them, reach the driver within the ranges: offsets whose kHz would
// overflow, limits and fan levels past either end.
TEST(Profiles, LoadBringsTheValuesIntoTheCardsRanges)
{
    struct Case {
        int profile;
        const char* keys;
        const char* core; // the P-state deltas sent
        const char* power;
        const char* thermal;
        int fanLevel;
    };
    const Case cases[] = {
        {1, "CoreOffset=3000000\r\nMemOffset=9999\r\nPower=300\r\nTempTarget=0\r\n", "c0=1000000,c4=1000000",
         ":110000", ":16640", 100},
        {2, "CoreOffset=-3000000\r\nMemOffset=-9999\r\nPower=-5\r\nTempTarget=500\r\n",
         "c0=-200000,c4=-500000", ":50000", ":23552", 0},
    };
    std::string config = ProgramSection() + FanKeys("GPU_0_Default", 0, 0);
    config += FanKeys("GPU_0_Profile1", 1, 150) + cases[0].keys;
    config += FanKeys("GPU_0_Profile2", 1, -40) + cases[1].keys;
    AppUnderTest app;
    HWND main = StartWith(app, kTuningCardScenario, kTuningCardConfig, config);
    ASSERT_NE(nullptr, main);
    Pump(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        size_t before = JournalSize(app);
        PressButton(main, IDC_PROFILE1 + c.profile - 1);
        PressButton(main, IDC_PROFILE_LOAD);
        ASSERT_TRUE(WaitCalls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", 1, before));
        auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
        ASSERT_FALSE(pstates.empty());
        EXPECT_NE(std::string::npos, pstates[0].find(c.core)) << pstates[0];
        auto power = Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", before);
        ASSERT_FALSE(power.empty());
        EXPECT_NE(std::string::npos, power[0].find(c.power)) << power[0];
        auto thermal = Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", before);
        EXPECT_NE(std::string::npos, thermal[0].find(c.thermal)) << thermal[0];
        auto levels = Calls(app, "NvAPI_GPU_SetCoolerLevels", before);
        ASSERT_FALSE(levels.empty());
        EXPECT_NE(std::string::npos, levels[0].find("\"level\":" + std::to_string(c.fanLevel) + ",")) << levels[0];
        Pump(500);
    }
    CloseNormally(app, main);
}
