// The profile buttons of brenvalto2 in the real program: Save writes the
// chosen profile and the start-up section after its question and sends
// nothing; Load refuses a profile never saved, and takes a saved one to the
// card through the tuning panel's Apply and the card's ranges.
#include <string>
#include <vector>

#include "tests/app2/TuningFixture.h"

using namespace apptest;
using namespace app2test;

namespace {

constexpr char16_t kSaveQuestion[] = u"Adjusting GPU settings may cause system instability. Continue?";
constexpr char16_t kNoPower[] = u"Power target can not be 0!";

// A profile section with the six tuned values and the fan's mode and speed;
// the curve and lighting keys of the first-run profiles.
std::string Profile(const std::string& section, int core, int mem, int temp, int display, int volt, int power,
                    int fanMode = 0, int fanSpeed = 0)
{
    std::string text = "[" + section + "]\r\n";
    auto key = [&](const std::string& name, int value) { text += name + "=" + std::to_string(value) + "\r\n"; };
    key("CoreOffset", core);
    key("MemOffset", mem);
    key("TempTarget", temp);
    key("DisplayClock", display);
    key("OverVolt", volt);
    key("Power", power);
    key("FanSpeed", fanSpeed);
    key("FanMode", fanMode);
    for (int d = 0; d < 10; ++d) {
        key("FanSpeedX" + std::to_string(d), d + 1);
        key("FanSpeedY" + std::to_string(d), 9 - d);
    }
    key("LedMode", 0);
    key("LedRgb0", 6);
    key("LedRgb1", 6);
    key("LedBright", 7);
    key("LedLogo", 0);
    key("LedArmor", 0);
    return text;
}

class ProfileButtons2 : public TuningPanel2 {
protected:
    void StartOnPstateCard(const std::string& sections)
    {
        StartOn(kPstateCard2, 0x1B83, Section2() + sections);
        ASSERT_TRUE(WaitText(panel, IDC2_ADV_POWER_EDIT, u"100"));
    }
    std::string Config() const { return app.ReadFile(ConfigName(0x1B83)); }
};

} // namespace

TEST_F(ProfileButtons2, SaveAsksThenWritesTheProfileAndTheStartSectionAlike)
{
    StartOnPstateCard(Profile("Start_OC", 1, 2, 70, 0, 0, 100));
    const std::string original = Config();
    TypeAndLeave(panel, IDC2_ADV_CORE_EDIT, u"150");
    TypeAndLeave(panel, IDC2_ADV_MEM_EDIT, u"400");
    // The link takes the temperature to 68.
    TypeAndLeave(panel, IDC2_ADV_POWER_EDIT, u"60");
    ASSERT_TRUE(WaitText(panel, IDC2_ADV_TEMP_EDIT, u"68"));

    // No profile chosen yet: Save does nothing.
    Click(main, IDC2_PROFILE_SAVE);
    EXPECT_EQ(nullptr, app.WaitMessageBox(kSaveQuestion, 1000));

    const size_t before = JournalSize(app);
    Click(main, IDC2_PROFILE2);
    Click(main, IDC2_PROFILE_SAVE);
    Answer(app, kSaveQuestion, app.MessageNoId());
    Pump(500);
    EXPECT_EQ(original, Config());

    Click(main, IDC2_PROFILE_SAVE);
    Answer(app, kSaveQuestion, app.MessageOkId());
    ASSERT_TRUE(WaitFor([&] { return !SectionLines(Config(), "Profile2").empty(); }, kWindowWait));
    Pump(500);
    const std::string file = Config();
    const std::vector<std::string> saved = SectionLines(file, "Profile2");
    ASSERT_EQ(34u, saved.size());
    EXPECT_EQ(saved, SectionLines(file, "Start_OC"));
    // The sliders' positions: the locked voltage at 0, the display at the
    // clock it reads.
    const std::vector<std::string> tuned(saved.begin(), saved.begin() + 6);
    EXPECT_EQ((std::vector<std::string>{"CoreOffset=150", "MemOffset=400", "TempTarget=68", "DisplayClock=13500",
                                        "OverVolt=0", "Power=60"}),
              tuned);
    // The LED page's values: without a lighting controller it knows none
    // (255) but its brightness level.
    const std::vector<std::string> lighting(saved.end() - 6, saved.end());
    EXPECT_EQ((std::vector<std::string>{"LedMode=255", "LedRgb0=255", "LedRgb1=255", "LedBright=7",
                                        "LedLogo=255", "LedArmor=255"}),
              lighting);
    EXPECT_TRUE(TuningSets(app, before).empty());
    CloseNormally(app, main);
}

TEST_F(ProfileButtons2, LoadOfAProfileNeverSavedIsRefused)
{
    StartOnPstateCard(Profile("Profile1", 0, 0, 0, 0, 0, 0));
    // No profile chosen yet: Load does nothing.
    Click(main, IDC2_PROFILE_LOAD);
    EXPECT_EQ(nullptr, app.WaitMessageBox(kNoPower, 1000));

    const size_t before = JournalSize(app);
    Click(main, IDC2_PROFILE1);
    Click(main, IDC2_PROFILE_LOAD);
    HWND box = app.WaitMessageBox(kNoPower, kWindowWait);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(main, GetWindow(box, GW_OWNER));
    PressButton(box, app.MessageCloseId());
    EXPECT_EQ(nullptr, app.WaitMessageBox(kApplyQuestion2, 1000));
    EXPECT_TRUE(TuningSets(app, before).empty());
    EXPECT_EQ(u"0", ControlText(panel, IDC2_ADV_CORE_EDIT));
    EXPECT_EQ(u"100", ControlText(panel, IDC2_ADV_POWER_EDIT));
    CloseNormally(app, main);
}

TEST_F(ProfileButtons2, LoadSendsOnlyAfterTheQuestionAndWithinTheCardsRanges)
{
    // Beyond every range of the card: 5000 MHz, 1200 mV, 200 %; the fan
    // manual at 40 %.
    StartOnPstateCard(Profile("Profile3", 5000, 400, 70, 0, 1200, 200, 1, 40));
    Click(main, IDC2_PROFILE3);

    // No to the tuning question: the fan takes the profile all the same.
    size_t before = JournalSize(app);
    Click(main, IDC2_PROFILE_LOAD);
    Answer(app, kApplyQuestion2, app.MessageNoId());
    Pump(1000);
    EXPECT_TRUE(TuningSets(app, before).empty());
    const auto fan = Calls(app, "NvAPI_GPU_SetCoolerLevels", before);
    ASSERT_FALSE(fan.empty());
    EXPECT_EQ("40", JournalField(fan[0], "level"));
    EXPECT_TRUE(WaitText(main, IDC2_FAN_LABEL, u"40%"));

    // With the voltage unlocked the over-voltage goes too, no more than the
    // card's 100000 uV.
    UnlockVoltage();
    before = JournalSize(app);
    Click(main, IDC2_PROFILE_LOAD);
    Answer(app, kApplyQuestion2, app.MessageOkId());
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_GetTiming", 1, before));
    const auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    ASSERT_EQ(2u, pstates.size());
    EXPECT_EQ("p0:c0=1000000,c4=400000,v0=0", JournalField(pstates[0], "pstates"));
    EXPECT_EQ("v0=100000", JournalField(pstates[1], "ov"));
    ExpectLimitsSent(app, before, 110, 70);
    // The locked display is not touched.
    EXPECT_TRUE(Calls(app, "NvAPI_DISP_TryCustomDisplay", before).empty());
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"1000"));
    EXPECT_EQ(u"100", ControlText(panel, IDC2_ADV_VOLT_EDIT));
    EXPECT_EQ(u"110", ControlText(panel, IDC2_ADV_POWER_EDIT));
    EXPECT_EQ(u"70", ControlText(panel, IDC2_ADV_TEMP_EDIT));
    CloseNormally(app, main);
}
