// brenvalto2's tuning panel in the real program against the simulated
// driver: what Apply, Default and the locks send on a P-state card and on a
// VF-point card, the fields' limits, the display clock and a GPU switch.
#include <set>
#include <string>
#include <vector>

#include "tests/app2/TuningFixture.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

TEST_F(TuningPanel2, PstateCardSendsOnlyAfterOkAndReadsBack)
{
    StartOn(kPstateCard2, 0x1B83);
    EXPECT_EQ(u"mv", ControlText(panel, IDC2_ADV_UNIT));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_POWER_EDIT, u"100"));
    EXPECT_EQ(u"83", ControlText(panel, IDC2_ADV_TEMP_EDIT));
    // Offset + boost clock.
    EXPECT_EQ(u"1582", ControlText(panel, IDC2_ADV_BOOST_LABEL));
    // The key file is another model's; both locks start locked.
    for (int id : {IDC2_ADV_KEY_OC, IDC2_ADV_KEY_LOAD, IDC2_ADV_VOLT_EDIT, IDC2_ADV_DISPLAY_EDIT})
        EXPECT_FALSE(Shown(panel, id)) << id;
    SaveWindowPicture(main, "brenvalto2-tuning-panel");

    TypeAndLeave(panel, IDC2_ADV_CORE_EDIT, u"150");
    TypeAndLeave(panel, IDC2_ADV_MEM_EDIT, u"400");
    ASSERT_TRUE(WaitText(panel, IDC2_ADV_BOOST_LABEL, u"1732"));
    // The power slider's right end, with the mouse: the maximum power, and
    // through the link the maximum temperature.
    MouseClick(panel, IDC2_ADV_POWER_SLIDER, 214, 7);
    ASSERT_TRUE(WaitText(panel, IDC2_ADV_POWER_EDIT, u"110"));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_TEMP_EDIT, u"92"));

    size_t before = JournalSize(app);
    Apply(app.MessageNoId());
    Pump(1000);
    for (const char* fn : {"NvAPI_GPU_SetPstates20", "NvAPI_GPU_ClientPowerPoliciesSetStatus",
                           "NvAPI_GPU_ClientThermalPoliciesSetStatus"})
        EXPECT_TRUE(Calls(app, fn, before).empty()) << fn;

    before = JournalSize(app);
    Apply(app.MessageOkId());
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_GetTiming", 1, before));
    const auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    ASSERT_EQ(1u, pstates.size()); // the locked voltage is not sent
    EXPECT_EQ("p0:c0=150000,c4=400000,v0=0", JournalField(pstates[0], "pstates"));
    ExpectLimitsSent(app, before, 110, 92);
    // The locked display is not touched.
    EXPECT_TRUE(Calls(app, "NvAPI_DISP_TryCustomDisplay", before).empty());
    // What the card holds now.
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"150"));
    EXPECT_EQ(u"400", ControlText(panel, IDC2_ADV_MEM_EDIT));
    EXPECT_EQ(u"110", ControlText(panel, IDC2_ADV_POWER_EDIT));
    EXPECT_EQ(u"92", ControlText(panel, IDC2_ADV_TEMP_EDIT));
    CloseNormally(app, main);
}

TEST_F(TuningPanel2, FieldsKeepToTheSlidersRanges)
{
    StartOn(kPstateCard2, 0x1B83);
    TypeAndLeave(panel, IDC2_ADV_CORE_EDIT, u"9999");
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"1000"));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_BOOST_LABEL, u"2582"));
    // Letters: the integer message, then 0 held to the minimum; the link
    // takes the temperature along.
    TypeAndLeave(panel, IDC2_ADV_POWER_EDIT, u"abc");
    HWND message = WaitSystemMessage(app, u"Please enter an integer.");
    ASSERT_NE(nullptr, message);
    PressButton(message, IDOK);
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_POWER_EDIT, u"50"));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_TEMP_EDIT, u"65"));
    // Without the link the other stays.
    Click(panel, IDC2_ADV_POWER_LINK);
    TypeAndLeave(panel, IDC2_ADV_TEMP_EDIT, u"90");
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_TEMP_EDIT, u"90"));
    Pump(300);
    EXPECT_EQ(u"50", ControlText(panel, IDC2_ADV_POWER_EDIT));
    // Enter and Escape in a field neither close the panel nor the window.
    ExpectKeysKeepPage(panel, IDC2_ADV_CORE_EDIT);
    EXPECT_TRUE(IsWindowVisible(main));
    CloseNormally(app, main);
}

TEST_F(TuningPanel2, DefaultAsksNothingSendsTheDefaultsAndLocks)
{
    StartOn(kPstateCard2, 0x1B83);
    UnlockVoltage();
    TypeAndLeave(panel, IDC2_ADV_VOLT_EDIT, u"40");
    TypeAndLeave(panel, IDC2_ADV_CORE_EDIT, u"300");
    TypeAndLeave(panel, IDC2_ADV_POWER_EDIT, u"60");
    ASSERT_TRUE(WaitText(panel, IDC2_ADV_POWER_EDIT, u"60"));
    Click(panel, IDC2_ADV_POWER_LINK); // the link off: Default turns it on again

    const size_t before = JournalSize(app);
    Click(panel, IDC2_ADV_DEFAULT);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_GetTiming", 1, before));
    EXPECT_EQ(nullptr, app.WaitMessageBox(kApplyQuestion2, 0));
    const auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    ASSERT_EQ(2u, pstates.size()); // offsets, then the unlocked voltage
    EXPECT_EQ("p0:c0=0,c4=0,v0=0", JournalField(pstates[0], "pstates"));
    EXPECT_EQ("v0=0", JournalField(pstates[1], "ov"));
    // Sent with the link off as it stood; on afterwards.
    ExpectLimitsSent(app, before, 100, 83, 0);
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"0"));
    EXPECT_EQ(u"100", ControlText(panel, IDC2_ADV_POWER_EDIT));
    EXPECT_EQ(u"83", ControlText(panel, IDC2_ADV_TEMP_EDIT));
    // Locked afterwards, the link on.
    EXPECT_TRUE(WaitShown(panel, IDC2_ADV_VOLT_EDIT, false));
    EXPECT_TRUE(Shown(panel, IDC2_ADV_VOLT_NA));
    TypeAndLeave(panel, IDC2_ADV_POWER_EDIT, u"110");
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_TEMP_EDIT, u"92"));
    CloseNormally(app, main);
}

TEST_F(TuningPanel2, DisplayClockOnlyUnlockedAndDefaultGivesTheStartClockBack)
{
    StartOn(kPstateCard2, 0x1B83);
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_DISPLAY_EDIT, u"13500"));
    // No question for the display lock.
    Click(panel, IDC2_ADV_DISPLAY_LOCK);
    ASSERT_TRUE(WaitShown(panel, IDC2_ADV_DISPLAY_EDIT, true));
    EXPECT_FALSE(Shown(panel, IDC2_ADV_DISPLAY_NA));
    TypeAndLeave(panel, IDC2_ADV_DISPLAY_EDIT, u"14850");
    ASSERT_TRUE(WaitText(panel, IDC2_ADV_DISPLAY_EDIT, u"14850"));

    size_t before = JournalSize(app);
    Apply(app.MessageOkId());
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_SaveCustomDisplay", 1, before));
    auto tried = Calls(app, "NvAPI_DISP_TryCustomDisplay", before);
    ASSERT_EQ(1u, tried.size());
    EXPECT_EQ("14850", JournalField(tried[0], "pclk"));
    EXPECT_EQ("60000", JournalField(tried[0], "rr_milli"));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_DISPLAY_EDIT, u"14850"));

    // Default: the clock the display had at start, then locked.
    before = JournalSize(app);
    Click(panel, IDC2_ADV_DEFAULT);
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_SaveCustomDisplay", 1, before));
    tried = Calls(app, "NvAPI_DISP_TryCustomDisplay", before);
    ASSERT_EQ(1u, tried.size());
    EXPECT_EQ("13500", JournalField(tried[0], "pclk"));
    EXPECT_TRUE(WaitShown(panel, IDC2_ADV_DISPLAY_EDIT, false));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_DISPLAY_EDIT, u"13500"));

    // A clock of 0 is never sent.
    Click(panel, IDC2_ADV_DISPLAY_LOCK);
    ASSERT_TRUE(WaitShown(panel, IDC2_ADV_DISPLAY_EDIT, true));
    TypeAndLeave(panel, IDC2_ADV_DISPLAY_EDIT, u"0");
    ASSERT_TRUE(WaitText(panel, IDC2_ADV_DISPLAY_EDIT, u"0"));
    before = JournalSize(app);
    Apply(app.MessageOkId());
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_GetTiming", 1, before));
    for (const char* fn : {"NvAPI_DISP_TryCustomDisplay", "NvAPI_DISP_SaveCustomDisplay",
                           "NvAPI_DISP_SetDisplayConfig"})
        EXPECT_TRUE(Calls(app, fn, before).empty()) << fn;
    CloseNormally(app, main);
}

TEST_F(TuningPanel2, LimitsWithoutAReportedRangeAreNotSent)
{
    // The power limits cannot be read though the policy could be set: a
    // limit of 0 % must not go out in their place.
    StartOn(std::string(kPstateCard2) + "status.NvPriv_GPU_GetPowerPoliciesStatus = -1\n"
                                        "status.NvPriv_GPU_GetThermalPoliciesInfo = -1\n",
            0x1B83);
    const size_t before = JournalSize(app);
    Apply(app.MessageOkId());
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_GetTiming", 1, before));
    EXPECT_EQ(1u, Calls(app, "NvAPI_GPU_SetPstates20", before).size());
    EXPECT_TRUE(Calls(app, "NvAPI_GPU_ClientPowerPoliciesSetStatus", before).empty());
    EXPECT_TRUE(Calls(app, "NvAPI_GPU_ClientThermalPoliciesSetStatus", before).empty());
    CloseNormally(app, main);
}

TEST_F(TuningPanel2, VfCardTakesTheCoreOffsetDoubledWithinItsRange)
{
    StartOn(kVfCard2, 0x1B82);
    EXPECT_EQ(u"%", ControlText(panel, IDC2_ADV_UNIT));
    // The card holds 60000 kHz on the core points: 30 on the panel.
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"30"));
    struct Case {
        const char16_t* typed;
        const char* sent;       // kHz on every point of the core range
        const char16_t* shown;  // read back
    };
    // 800 MHz doubled would be beyond the range's 1000000 kHz.
    for (const Case& c : {Case{u"50", "100000", u"50"}, Case{u"800", "1000000", u"500"}}) {
        SCOPED_TRACE(std::string(c.sent));
        TypeAndLeave(panel, IDC2_ADV_CORE_EDIT, c.typed);
        ASSERT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, c.typed));
        const size_t before = JournalSize(app);
        Apply(app.MessageOkId());
        ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_GetTiming", 1, before, 60000));
        const std::vector<std::string> core = VfSets(app, before).core;
        ASSERT_EQ(80u, core.size());
        for (const std::string& sent : core)
            EXPECT_EQ(c.sent, sent);
        EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, c.shown));
    }
    // The locked voltage is not sent.
    EXPECT_TRUE(Calls(app, "NvAPI_GPU_ClientVoltRailsSetControl").empty());
    CloseNormally(app, main);
}

TEST_F(TuningPanel2, LockingTheVoltageAgainZeroesItOnEveryGpu)
{
    struct Case {
        const char* card;
        unsigned deviceId;
        const char* fn;     // what locking writes on each GPU
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {kPstateCard2, 0x1B83, "NvAPI_GPU_SetPstates20", "ov", "v0=0"},
        // The VF path's boost goes back to 0 as well.
        {kVfCard2, 0x1B82, "NvAPI_GPU_ClientVoltRailsSetControl", "percent", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fn);
        AppUnderTest two(Program::Brenvalto2);
        const std::string scenario = std::string(c.card) + c.card;
        HWND window = Start2(two, scenario, c.deviceId, Section2());
        ASSERT_NE(nullptr, window);
        HWND page = TuningPanel(window);
        ASSERT_NE(nullptr, page);
        // Unlocking asks; No keeps the lock.
        Click(page, IDC2_ADV_VOLT_LOCK);
        Answer(two, kVoltageQuestion2, two.MessageNoId());
        Pump(500);
        EXPECT_FALSE(Shown(page, IDC2_ADV_VOLT_EDIT));
        Click(page, IDC2_ADV_VOLT_LOCK);
        Answer(two, kVoltageQuestion2, two.MessageOkId());
        ASSERT_TRUE(WaitShown(page, IDC2_ADV_VOLT_EDIT, true));
        EXPECT_FALSE(Shown(page, IDC2_ADV_VOLT_NA));

        // Locking asks nothing and writes at once.
        const size_t before = JournalSize(two);
        Click(page, IDC2_ADV_VOLT_LOCK);
        ASSERT_TRUE(WaitCalls(two, c.fn, 2, before));
        EXPECT_EQ(nullptr, two.WaitMessageBox(kVoltageQuestion2, 0));
        const auto sets = Calls(two, c.fn, before);
        ASSERT_EQ(2u, sets.size());
        std::set<std::string> gpus;
        for (const std::string& set : sets) {
            gpus.insert(JournalField(set, "gpu"));
            EXPECT_EQ(c.value, JournalField(set, c.field));
        }
        EXPECT_EQ((std::set<std::string>{"0", "1"}), gpus);
        EXPECT_TRUE(WaitShown(page, IDC2_ADV_VOLT_EDIT, false));
        EXPECT_EQ(u"0", ControlText(page, IDC2_ADV_VOLT_EDIT));
        CloseNormally(two, window);
    }
}

TEST_F(TuningPanel2, GpuSwitchGivesThePanelTheOtherCard)
{
    // Device GPU 0 is the scenario's last card, GPU 2 its first.
    StartOn(kVfCard2 + RaisedCard2() + kPstateCard2, 0x1B83);
    EXPECT_EQ(u"mv", ControlText(panel, IDC2_ADV_UNIT));
    EXPECT_FALSE(Shown(panel, IDC2_ADV_KEY_OC));
    EXPECT_FALSE(Shown(panel, IDC2_ADV_VOLT_EDIT));

    Click(main, IDC2_GPU2);
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_UNIT, u"%"));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"30"));
    EXPECT_TRUE(Shown(panel, IDC2_ADV_KEY_OC));
    EXPECT_TRUE(Shown(panel, IDC2_ADV_KEY_LOAD));
    EXPECT_EQ(u"1763", ControlText(panel, IDC2_ADV_BOOST_LABEL));
    // The new card's range ends at 1000 MHz.
    TypeAndLeave(panel, IDC2_ADV_CORE_EDIT, u"2000");
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"1000"));

    // A card that carries an over-voltage: the voltage row unlocks, and its
    // own ranges hold the fields.
    Click(main, IDC2_GPU1);
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_UNIT, u"mv"));
    EXPECT_TRUE(WaitShown(panel, IDC2_ADV_VOLT_EDIT, true));
    EXPECT_FALSE(Shown(panel, IDC2_ADV_VOLT_NA));
    EXPECT_EQ(u"50", ControlText(panel, IDC2_ADV_VOLT_EDIT));
    EXPECT_FALSE(Shown(panel, IDC2_ADV_KEY_OC));
    TypeAndLeave(panel, IDC2_ADV_CORE_EDIT, u"2000");
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"500"));
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_BOOST_LABEL, u"2183"));
    TypeAndLeave(panel, IDC2_ADV_VOLT_EDIT, u"100");
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_VOLT_EDIT, u"75"));
    const size_t before = JournalSize(app);
    Apply(app.MessageOkId());
    ASSERT_TRUE(WaitCalls(app, "NvAPI_DISP_GetTiming", 1, before));
    const auto pstates = Calls(app, "NvAPI_GPU_SetPstates20", before);
    ASSERT_EQ(2u, pstates.size());
    for (const std::string& set : pstates)
        EXPECT_EQ("1", JournalField(set, "gpu"));
    EXPECT_EQ("p0:c0=500000,c4=0,v0=0", JournalField(pstates[0], "pstates"));
    EXPECT_EQ("v0=75000", JournalField(pstates[1], "ov"));

    Click(main, IDC2_GPU0);
    EXPECT_TRUE(WaitText(panel, IDC2_ADV_CORE_EDIT, u"0"));
    EXPECT_EQ(u"1582", ControlText(panel, IDC2_ADV_BOOST_LABEL));
    EXPECT_FALSE(Shown(panel, IDC2_ADV_KEY_OC));
    CloseNormally(app, main);
}
