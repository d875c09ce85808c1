// brenvalto2's configuration file at start: the first run's file, a file
// that lost its "Initialized", and what an initialised file's options do to
// the window (always on top, opacity, start minimised).
#include <string>
#include <vector>

#include "res2/brenvalto2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

// A card with P-state offsets, default power and thermal targets and a fan
// level the first run takes into "Default" and "Start_OC".
const char kCard[] = R"([gpu]
name = NVIDIA GeForce GTX 1080 Ti
pci.device = 0x1B06
pstate.current = 0
pstates = 0, 8
pstate.0.clock.0.range = 139000, 2000000
pstate.0.clock.0.delta = 50000, -200000, 1000000
pstate.0.clock.4.freq = 5505000
pstate.0.clock.4.delta = -100000, -500000, 1000000
pstate.8.clock.0.range = 139000, 1000000
power.policy.0 = 0, 50000, 105000, 110000, 105000
thermal.policy.0 = 1, 16640, 21248, 23552, 21248, 0
cooler.level = 40
)";

// One line as SectionLines returns it, without the line end.
std::string Key(const std::string& name, int value) { return name + "=" + std::to_string(value); }

// The 34 profile keys in their order, with the values of a first-run
// "Default" for the card above, or all 0.
std::vector<std::string> ProfileLines(bool card)
{
    // The card's values in the file's units: a delta of 50000 becomes 50 and -100000 becomes -100,
    // the power target 105000 becomes 105, and the thermal target 21248 / 256 becomes 83. The fan
    // speed is the cooler level, 40.
    std::vector<std::string> lines = {Key("CoreOffset", card ? 50 : 0), Key("MemOffset", card ? -100 : 0),
                                      Key("TempTarget", card ? 83 : 0), Key("DisplayClock", 0),
                                      Key("OverVolt", 0),                Key("Power", card ? 105 : 0),
                                      Key("FanSpeed", card ? 40 : 0),   Key("FanMode", 0)};
    // Ten curve points, X rising from 1 to 10 while Y falls from 9 to 0. With the 8 keys above and
    // the 6 lighting keys below that makes 34.
    for (int d = 0; d < 10; ++d) {
        lines.push_back(Key("FanSpeedX" + std::to_string(d), card ? d + 1 : 0));
        lines.push_back(Key("FanSpeedY" + std::to_string(d), card ? 9 - d : 0));
    }
    for (auto [name, value] : std::vector<std::pair<const char*, int>>{
             {"LedMode", 0}, {"LedRgb0", 6}, {"LedRgb1", 6}, {"LedBright", 7}, {"LedLogo", 0}, {"LedArmor", 0}})
        lines.push_back(Key(name, card ? value : 0));
    return lines;
}

} // namespace

TEST(FirstRun2, EmptyFolderGetsEveryDefaultInItsOrder)
{
    // The first run sets a Run value; one left by an earlier run would let the check below pass
    // without it.
    DeleteRunValue();
    AppUnderTest app(Program::Brenvalto2);
    // With no configuration text given, the program finds no file and has to make one, named after
    // the card's device ID.
    HWND main = Start2(app, kCard);
    ASSERT_NE(nullptr, main);
    const std::string file = app.ReadFile(ConfigName(0x1B06));
    // Whole lists are compared here and below, so a changed order or an extra entry fails as well.
    // "CoustomFanSpeed" is the section's name on disk; spelled otherwise it would not be found.
    EXPECT_EQ((std::vector<std::string>{"Brenvalto", "Windows Startup", "Default", "Start_OC", "Profile1", "Profile2",
                                        "Profile3", "CoustomFanSpeed"}),
              Sections(file));
    EXPECT_EQ((std::vector<std::string>{"GPUDID=1B06", "Initialized=1", "Synchronize=1", "AutoOverClock=0",
                                        "StartupMinimize=0", "Transparence=0", "TransPercent=0", "Top=0",
                                        "KeyFile=0"}),
              SectionLines(file, "Brenvalto"));
    EXPECT_EQ(std::vector<std::string>{"AutoRun=1"}, SectionLines(file, "Windows Startup"));
    EXPECT_NE(std::u16string::npos, RunValue().find(u"brenvalto2.exe"));
    EXPECT_EQ(ProfileLines(true), SectionLines(file, "Default"));
    EXPECT_EQ(ProfileLines(true), SectionLines(file, "Start_OC"));
    // All 34 keys are there but 0, Power too. That zero is how Load knows a profile never saved:
    // ProfileButtonsTest sees it refused with "Power target can not be 0!".
    for (const char* profile : {"Profile1", "Profile2", "Profile3"})
        EXPECT_EQ(ProfileLines(false), SectionLines(file, profile)) << profile;
    // This section has FanMode before FanSpeed, the other way round from a profile, and its curve
    // is filled in from the start. ProfileLines cannot be reused for it.
    std::vector<std::string> fan = {"FanMode=0", "FanSpeed=0"};
    for (int d = 0; d < 10; ++d) {
        fan.push_back(Key("FanSpeedX" + std::to_string(d), d + 1));
        fan.push_back(Key("FanSpeedY" + std::to_string(d), 9 - d));
    }
    EXPECT_EQ(fan, SectionLines(file, "CoustomFanSpeed"));
    CloseNormally(app, main);
    DeleteRunValue();
}

TEST(FirstRun2, OnlyAnExplicitZeroStartsTheFileAfresh)
{
    // Begins inside [Brenvalto], so the Initialized line goes in front of it. Each value differs
    // from the one a first run writes (Top 1 against 0, Start_OC's CoreOffset 55 against 50), so a
    // kept value cannot be taken for a default.
    const std::string rest = "Top=1\r\nKeyFile=C:\\keys\\card.ini\r\n"
                             "[Windows Startup]\r\nAutoRun=0\r\n"
                             "[Profile1]\r\nCoreOffset=77\r\nPower=90\r\n"
                             "[Start_OC]\r\nCoreOffset=55\r\nPower=95\r\n"
                             "[CoustomFanSpeed]\r\nFanMode=2\r\nFanSpeedX0=3\r\nFanSpeedY0=4\r\n";
    struct Case {
        const char* initialized;  // the line, or none
        bool kept;
    };
    // A missing or non-numeric Initialized keeps the user's values and adds what is lacking; a
    // plain 0 has them overwritten.
    for (const Case& c : {Case{"", true}, Case{"Initialized=abc\r\n", true}, Case{"Initialized=0\r\n", false}}) {
        SCOPED_TRACE(c.initialized);
        DeleteRunValue();
        AppUnderTest app(Program::Brenvalto2);
        HWND main = Start2(app, kCard, 0x1B06, "[Brenvalto]\r\n" + std::string(c.initialized) + rest);
        ASSERT_NE(nullptr, main);
        const std::string file = app.ReadFile(ConfigName(0x1B06));
        // All three cases end as an initialised file that carries the card's device ID.
        EXPECT_EQ("1", KeyValue(file, "Brenvalto", "Initialized"));
        EXPECT_EQ("1B06", KeyValue(file, "Brenvalto", "GPUDID"));
        EXPECT_EQ("1", KeyValue(file, "Brenvalto", "Synchronize"));
        // The card's values reach "Default" either way.
        EXPECT_EQ("50", KeyValue(file, "Default", "CoreOffset"));
        if (c.kept) {
            EXPECT_EQ("1", KeyValue(file, "Brenvalto", "Top"));
            EXPECT_EQ("C:\\keys\\card.ini", KeyValue(file, "Brenvalto", "KeyFile"));
            EXPECT_EQ("0", KeyValue(file, "Windows Startup", "AutoRun"));
            // The kept AutoRun=0 counts for the registry too: no Run value is set.
            EXPECT_EQ(u"", RunValue());
            EXPECT_EQ("77", KeyValue(file, "Profile1", "CoreOffset"));
            EXPECT_EQ("90", KeyValue(file, "Profile1", "Power"));
            // A key missing from a numbered profile is filled with 0, while Start_OC below takes
            // the card's value, 83 for its temperature.
            EXPECT_EQ("0", KeyValue(file, "Profile1", "LedBright")); // added
            EXPECT_EQ("55", KeyValue(file, "Start_OC", "CoreOffset"));
            EXPECT_EQ("95", KeyValue(file, "Start_OC", "Power"));
            EXPECT_EQ("83", KeyValue(file, "Start_OC", "TempTarget")); // added from the card
            EXPECT_EQ("2", KeyValue(file, "CoustomFanSpeed", "FanMode"));
            EXPECT_EQ("3", KeyValue(file, "CoustomFanSpeed", "FanSpeedX0"));
            EXPECT_EQ("4", KeyValue(file, "CoustomFanSpeed", "FanSpeedY0"));
            EXPECT_EQ("2", KeyValue(file, "CoustomFanSpeed", "FanSpeedX1")); // added
        } else {
            EXPECT_EQ("0", KeyValue(file, "Brenvalto", "Top"));
            EXPECT_EQ("0", KeyValue(file, "Brenvalto", "KeyFile"));
            EXPECT_EQ("1", KeyValue(file, "Windows Startup", "AutoRun"));
            EXPECT_NE(std::u16string::npos, RunValue().find(u"brenvalto2.exe"));
            // Keys the file held keep their place; every value is the first run's.
            for (bool card : {false, true})
                for (const std::string& line : ProfileLines(card)) {
                    const std::string section = card ? "Start_OC" : "Profile1";
                    // Splits a line such as "CoreOffset=50" into key and value. Key() puts the
                    // sign into every line, so find() always succeeds.
                    const size_t equals = line.find('=');
                    EXPECT_EQ(line.substr(equals + 1), KeyValue(file, section, line.substr(0, equals)))
                        << section << " " << line;
                }
            EXPECT_EQ("0", KeyValue(file, "CoustomFanSpeed", "FanMode"));
            EXPECT_EQ("1", KeyValue(file, "CoustomFanSpeed", "FanSpeedX0"));
        }
        CloseNormally(app, main);
    }
    DeleteRunValue();
}

TEST(Settings2, TopAndOpacityFollowTheFile)
{
    struct Case {
        const char* lines;
        bool topmost;
        int alpha;  // 255: opaque, whether layered or not
    };
    // Level n is (n + 1) * 10 percent of 255, cut to a whole number: 5 gives 60 %, 153, and 0
    // gives 25. A level outside 0 to 9, such as -1 or 99, leaves the window opaque, and with
    // Transparence=0 the level has no effect.
    const Case cases[] = {
        // A missing "Top" reads 99: on top. 10 % opacity.
        {"Transparence=1\r\nTransPercent=0\r\n", true, 25},
        {"Top=0\r\nTransparence=1\r\nTransPercent=-1\r\n", false, 255},
        {"Top=1\r\nTransparence=1\r\nTransPercent=5\r\n", true, 153},
        {"Top=0\r\nTransparence=0\r\nTransPercent=0\r\n", false, 255},
        // A missing "TransPercent" reads 99.
        {"Top=0\r\nTransparence=1\r\n", false, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        AppUnderTest app(Program::Brenvalto2);
        // The section is written out because some rows need Top or TransPercent to be absent.
        HWND main = Start2(app, kCard, 0x1B06,
                           "[Brenvalto]\r\nInitialized=1\r\nAutoOverClock=0\r\nStartupMinimize=0\r\n" +
                               std::string(c.lines));
        ASSERT_NE(nullptr, main);
        EXPECT_EQ(c.topmost, (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
        // Stays 255 when the window is not layered, so both ways of being opaque compare equal.
        BYTE alpha = 255;
        DWORD flags = 0;
        // GetLayeredWindowAttributes fails for a window without attributes set. Where it succeeds,
        // the alpha counts only if LWA_ALPHA is among the flags, hence the check on them.
        if ((GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_LAYERED) &&
            GetLayeredWindowAttributes(main, nullptr, &alpha, &flags))
            EXPECT_NE(0u, flags & LWA_ALPHA);
        EXPECT_EQ(c.alpha, alpha);
        RECT r;
        GetWindowRect(main, &r);
        EXPECT_EQ(1000, r.right - r.left);
        EXPECT_EQ(504, r.bottom - r.top);
        CloseNormally(app, main);
    }
}

TEST(Settings2, StartupMinimizeHidesIntoTheTrayOnce)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, kCard, 0x1B06, Section2("StartupMinimize=1\r\n"));
    ASSERT_NE(nullptr, main);
    // The window is hidden by a timer after the start, so its going is waited for.
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5000));
    EXPECT_TRUE(TrayIconShown(main));
    // A double click on the icon.
    PostMessageW(main, WM_USER + 64, 128, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    // The icon goes in the same handler, just after the window shows.
    EXPECT_TRUE(WaitFor([&] { return !TrayIconShown(main); }, 2000));
    // Timer 3 acted once: the window stays.
    Pump(1000);
    EXPECT_TRUE(IsWindowVisible(main));
    CloseNormally(app, main);
}
