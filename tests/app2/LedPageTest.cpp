// brenvalto2's lighting probe at start-up and its LED page for the simple
// controller, in the real program against the simulated controllers: the
// probe's transfers, what the lighting button shows for each kind, the page's
// looks and the commands its buttons send (clicked as a user does), the
// start-up restore and a switch between two cards.
#include <memory>
#include <string>
#include <vector>

#include "res2/brenvalto2_ids.h"
#include "res2/led2_ids.h"
#include "res2/pictures2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

constexpr unsigned kDeviceId = 0x1B80;

std::string Card(const std::string& i2c, const std::string& name = "NVIDIA Card")
{
    return "[gpu]\nname = " + name + "\npci.device = 0x1B80\n" + i2c + "\n";
}

std::string SimpleCard(const std::string& status, const std::string& name = "NVIDIA Card")
{
    return Card("i2c.90 = led-a\ni2c.90.status = " + status, name);
}

struct Transfer {
    std::string dir, reg, data;
    int ver;
    long long t;
};

// Every I2C transfer in the journal from line `from` on.
std::vector<Transfer> Transfers(const AppUnderTest& app, size_t from = 0)
{
    std::vector<Transfer> out;
    std::vector<std::string> lines = app.JournalLines();
    for (size_t i = from; i < lines.size(); ++i) {
        const std::string fn = JournalField(lines[i], "fn");
        if (fn != "NvAPI_I2CRead" && fn != "NvAPI_I2CWrite")
            continue;
        EXPECT_EQ("90", JournalField(lines[i], "dev"));
        out.push_back({JournalField(lines[i], "dir"), JournalField(lines[i], "reg"), JournalField(lines[i], "data"),
                       std::stoi(JournalField(lines[i], "ver")), std::stoll(JournalField(lines[i], "t"))});
    }
    return out;
}

size_t JournalSize(const AppUnderTest& app) { return app.JournalLines().size(); }

HWND LedPage(HWND main) { return FindPageWith(main, IDC2_LED_LOGO_SWITCH, IDC2_LED_STATIC); }

class LedPage2 : public ::testing::Test {
protected:
    void Start(const std::string& scenario, const std::string& config = Section2())
    {
        main = Start2(App(), scenario, kDeviceId, config);
        ASSERT_NE(nullptr, main);
        Pump(300);
        page = LedPage(main);
        ASSERT_NE(nullptr, page);
        EXPECT_FALSE(IsWindowVisible(page)); // made hidden at start
    }

    // Starts on the scenario and opens the LED page.
    void Open(const std::string& scenario, const std::string& config = Section2())
    {
        ASSERT_NO_FATAL_FAILURE(Start(scenario, config));
        ShowLighting();
    }

    void ShowLighting()
    {
        Click(main, IDC2_SHOW_LIGHTING);
        ASSERT_TRUE(IsWindowVisible(page));
        mark = JournalSize(App());
    }

    // The commands since the mark, waiting for count of them; the mark moves on.
    std::vector<LedACommand> Expect(size_t count)
    {
        EXPECT_TRUE(WaitFor([&] { return LedACommands(App(), mark).size() >= count; }, 5000));
        Pump(count ? 100 : 800); // nothing more comes
        std::vector<LedACommand> got = LedACommands(App(), mark);
        EXPECT_EQ(count, got.size());
        mark = JournalSize(App());
        return got;
    }

    HWND Control(int id) const { return GetDlgItem(page, id); }
    std::u16string Icon(const char16_t* name) const { return App().Folder() + u"\\Resources\\" + name; }
    bool Shows(int id, const char16_t* name) const { return ButtonShows(Control(id), Icon(name), IDB2_LED_BG); }

    // A fresh installation for each run of the program.
    void Fresh() { run = std::make_unique<AppUnderTest>(Program::Brenvalto2); }
    AppUnderTest& App() const { return *run; }

    std::unique_ptr<AppUnderTest> run = std::make_unique<AppUnderTest>(Program::Brenvalto2);
    HWND main = nullptr;
    HWND page = nullptr;
    size_t mark = 0;
};

} // namespace

// The probe's transfers for each kind of card, and what the lighting button
// then shows: the LED page for the simple controller, the framed pages'
// arrow for the framed one, nothing for no controller.
TEST_F(LedPage2, StartupProbeOfEachKindOfCard)
{
    const char* kStatusSteps[] = {"w00:00000000", "wa0:00000000", "r00"};
    const char* kFramedSteps[] = {"w00:00000000", "wa0:00000000", "r00", "w00:ffaa0000312e30000d000110ff55", "r00",
                                  "w00:ffaa0000312e300001000110ff55", "r00"};
    struct Case {
        const char* name;
        std::string i2c;
        int kind;
        bool framedSteps;
        int versions; // record versions tried per transfer
    } cases[] = {
        {"simple", "i2c.90 = led-a\ni2c.90.status = 01 00 03 03 e0 00 01", 1, false, 1},
        {"framed", "i2c.90 = led-c", 2, true, 1},
        {"none", "", 0, true, 3},
        {"537 payload bytes", "i2c.90 = led-c length=537", 0, true, 1},
        // A variant answer, then a state reply without its end: nothing is
        // written after the probe.
        {"broken state reply", "i2c.90 = led-c broken=1", 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ASSERT_NO_FATAL_FAILURE(Start(Card(c.i2c)));
        std::vector<Transfer> got = Transfers(App());
        const std::vector<const char*> steps = c.framedSteps
                                                   ? std::vector<const char*>(std::begin(kFramedSteps), std::end(kFramedSteps))
                                                   : std::vector<const char*>(std::begin(kStatusSteps), std::end(kStatusSteps));
        // Nothing but the framed controller's pages may write after the probe.
        const size_t probe = steps.size() * c.versions;
        if (c.kind == 2)
            ASSERT_GE(got.size(), probe);
        else
            ASSERT_EQ(probe, got.size());
        for (size_t i = 0; i < probe; ++i) {
            SCOPED_TRACE(i);
            const Transfer& transfer = got[i];
            std::string text = transfer.dir + transfer.reg;
            if (transfer.dir == "w")
                text += ":" + transfer.data;
            EXPECT_EQ(steps[i / c.versions], text);
            EXPECT_EQ(3 - int(i) % c.versions, transfer.ver);
        }
        if (c.versions == 1) {
            // The pauses after each transfer: 300 ms in the status read, none
            // between the variant query and its reply, then 200 and 500 ms.
            const int pauses[] = {300, 300, 300, 0, 0, 200, 500};
            for (size_t i = 0; i + 1 < probe; ++i) {
                SCOPED_TRACE(i);
                EXPECT_GE(got[i + 1].t - got[i].t, pauses[i] - 2);
                EXPECT_LE(got[i + 1].t - got[i].t, pauses[i] + 150);
            }
        }

        Click(main, IDC2_SHOW_LIGHTING);
        EXPECT_EQ(c.kind == 1, IsWindowVisible(page) != FALSE);
        EXPECT_EQ(c.kind == 2, IsWindowVisible(GetDlgItem(main, IDC2_FAN_VOLT_PAGE)) != FALSE);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, IDC2_RYN_LED_PAGE)));
        CloseNormally(App(), main);
    }
}

// Zone type 1, Static, Logo cyan and lit, level 7, Armor dark: the Armor
// row and switch are unavailable and do nothing; the Logo switch goes at
// once and holds the window 300 ms; mode, colours and level wait for Apply.
TEST_F(LedPage2, LogoOnlyCardKeepsItsChoicesUntilApply)
{
    ASSERT_NO_FATAL_FAILURE(Open(SimpleCard("01 00 03 03 e0 00 01 00 00 00")));
    SaveWindowPicture(main, "brenvalto2-led-logo-only");
    EXPECT_TRUE(Shows(IDC2_LED_STATIC, u"Led_Static_H.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_BREATH, u"Led_Breath.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_COLOUR0 + 3, u"Led_Cyan_H.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_COLOUR0, u"Led_Red.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_ARMOR_COLOUR0 + 3, u"Led_Clr_D.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_BRIGHT0 + 7, u"Led_Bright7_H.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_BRIGHT0, u"Led_Bright0.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_SWITCH, u"Led_ON.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_ARMOR_SWITCH, u"Led_OnOffD.ico"));
    EXPECT_TRUE(PictureShows(Control(IDC2_LED_LOGO_CAPTION), IDB2_LED_LOGO_ON));
    EXPECT_TRUE(PictureShows(Control(IDC2_LED_ARMOR_CAPTION), IDB2_LED_ARMOR_NONE));
    EXPECT_TRUE(PictureShows(Control(IDC2_LED_BRIGHT_CAPTION), IDB2_LED_BRIGHT_ON));

    MouseClick(page, IDC2_LED_LOGO_SWITCH);
    MouseClick(page, IDC2_LED_ARMOR_SWITCH);
    MouseClick(page, IDC2_LED_ARMOR_COLOUR0);
    MouseClick(page, IDC2_LED_APPLY);
    std::vector<LedACommand> got = Expect(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("0:f7010100", got[0].text);
    EXPECT_EQ("0:f00303e0", got[1].text);
    EXPECT_GE(got[1].t - got[0].t, 298);
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_SWITCH, u"Led_OFF.ico"));

    // Breath: the level does not count, its buttons are unavailable and do
    // nothing; the colour still does.
    MouseClick(page, IDC2_LED_BREATH);
    MouseClick(page, IDC2_LED_BRIGHT0 + 2);
    MouseClick(page, IDC2_LED_LOGO_COLOUR0 + 4);
    MouseClick(page, IDC2_LED_APPLY);
    EXPECT_EQ((std::vector<std::string>{"0:f1040307"}), LedACommandTexts(Expect(1)));
    EXPECT_TRUE(Shows(IDC2_LED_BRIGHT0 + 2, u"Led_Bright2_D.ico"));
    EXPECT_TRUE(PictureShows(Control(IDC2_LED_BRIGHT_CAPTION), IDB2_LED_BRIGHT_UNUSED));

    // Cycle uses no colour; Static then shows and sends the earlier ones.
    MouseClick(page, IDC2_LED_CYCLE);
    MouseClick(page, IDC2_LED_LOGO_COLOUR0);
    MouseClick(page, IDC2_LED_APPLY);
    EXPECT_EQ((std::vector<std::string>{"0:f3000000"}), LedACommandTexts(Expect(1)));
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_COLOUR0 + 4, u"Led_Clr_D.ico"));
    EXPECT_TRUE(PictureShows(Control(IDC2_LED_LOGO_CAPTION), IDB2_LED_LOGO_UNUSED));
    MouseClick(page, IDC2_LED_STATIC);
    MouseClick(page, IDC2_LED_APPLY);
    EXPECT_EQ((std::vector<std::string>{"0:f00403e0"}), LedACommandTexts(Expect(1)));
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_COLOUR0 + 4, u"Led_Blue_H.ico"));

    // Enter and Escape, also as commands, leave the page where it is.
    ExpectKeysKeepPage(page, IDC2_LED_STATIC);

    // Default: the controller's reset alone, then Static, white, level 7,
    // both zones lit on the page.
    MouseClick(page, IDC2_LED_DEFAULT);
    EXPECT_EQ((std::vector<std::string>{"0:f8000000"}), LedACommandTexts(Expect(1)));
    Expect(0);
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_COLOUR0 + 6, u"Led_White_H.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_SWITCH, u"Led_ON.ico"));
    MouseClick(page, IDC2_LED_APPLY);
    EXPECT_EQ((std::vector<std::string>{"0:f00606e0"}), LedACommandTexts(Expect(1)));
    CloseNormally(App(), main);
}

// A card without zones (zone type 0, or a status byte that is no zone type)
// gives an inactive page: every button does nothing.
TEST_F(LedPage2, CardWithoutZonesHasAnInactivePage)
{
    // Zone type 0 is no simple controller: the lighting button shows
    // nothing, and the page made at start has every row unavailable and
    // every setting byte unknown.
    ASSERT_NO_FATAL_FAILURE(Start(SimpleCard("00 00 03 03 e0 00 00")));
    Click(main, IDC2_SHOW_LIGHTING);
    EXPECT_FALSE(IsWindowVisible(page));
    // The program never shows this page; the test does, to see its looks.
    ShowWindow(page, SW_SHOWNA);
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_COLOUR0 + 3, u"Led_Clr_D.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_BRIGHT0 + 7, u"Led_Bright7_D.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_APPLY, u"Adv_Apply_D.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_SWITCH, u"Led_OnOffD.ico"));
    EXPECT_TRUE(PictureShows(Control(IDC2_LED_ARMOR_CAPTION), IDB2_LED_ARMOR_NONE));
    mark = JournalSize(App());
    for (int id : {IDC2_LED_LOGO_SWITCH, IDC2_LED_DEFAULT, IDC2_LED_APPLY, IDC2_LED_BREATH})
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(Control(id)));
    Expect(0);
    CloseNormally(App(), main);
}

// With "AutoOverClock" the page sends the lighting keys of "Start_OC" at
// start: the switches, then 300 ms later the mode; a mode, colour or level
// out of range from the file sends no mode command, and the file keeps it.
TEST_F(LedPage2, StartupRestoreSendsTheStartSection)
{
    struct Case {
        const char* keys;
        std::vector<std::string> commands;
    } cases[] = {
        {"LedMode=0\r\nLedRgb0=2\r\nLedRgb1=5\r\nLedBright=3\r\nLedLogo=0\r\nLedArmor=1\r\n",
         {"0:f7000100", "0:f0020560"}},
        {"LedMode=1\r\nLedRgb0=2\r\nLedRgb1=5\r\nLedBright=12\r\nLedLogo=1\r\nLedArmor=0\r\n",
         {"0:f7010000", "0:f1020507"}},
        {"LedMode=0\r\nLedRgb0=2\r\nLedRgb1=5\r\nLedBright=12\r\nLedLogo=0\r\nLedArmor=0\r\n", {"0:f7000000"}},
        {"LedMode=2\r\nLedRgb0=262\r\nLedRgb1=5\r\nLedBright=3\r\nLedLogo=0\r\nLedArmor=0\r\n", {"0:f7000000"}},
        {"LedMode=4\r\nLedRgb0=2\r\nLedRgb1=5\r\nLedBright=3\r\nLedLogo=0\r\nLedArmor=0\r\n", {"0:f7000000"}},
        // An empty section reads as 0 for every key.
        {"", {"0:f7000000", "0:f0000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Fresh();
        // With a power target, or the start-up overclock asks before the
        // window shows.
        const std::string config = Section2("AutoOverClock=1\r\n") + "[Start_OC]\r\nPower=100\r\n" + c.keys;
        ASSERT_NO_FATAL_FAILURE(Start(SimpleCard("02 00 00 00 00 00 00"), config));
        std::vector<LedACommand> got = LedACommands(App(), 0);
        EXPECT_EQ(c.commands, LedACommandTexts(got));
        if (got.size() == 2) {
            EXPECT_GE(got[1].t - got[0].t, 298);
        }
        EXPECT_EQ(SectionLines(config, "Start_OC"), SectionLines(App().ReadFile(ConfigName(kDeviceId)), "Start_OC"));
        CloseNormally(App(), main);
    }
}

// Two simple controllers: a GPU switch sends nothing and loads the new
// card's status; back on the first card its dark Logo zone is dark on the
// page, so the first click lights it, whatever the other card's was.
TEST_F(LedPage2, GpuSwitchLoadsEachCardsStatus)
{
    // Device GPU 0, the start GPU, is the scenario's second card.
    ASSERT_NO_FATAL_FAILURE(Open(SimpleCard("02 00 02 02 e0 00 01", "NVIDIA Lit Logo") +
                                 SimpleCard("02 00 01 01 e0 01 00", "NVIDIA Dark Logo")));
    SaveWindowPicture(main, "brenvalto2-led-two-zones");
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_SWITCH, u"Led_OFF.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_ARMOR_SWITCH, u"Led_ON.ico"));
    EXPECT_TRUE(PictureShows(Control(IDC2_LED_ARMOR_CAPTION), IDB2_LED_ARMOR_ON));

    Click(main, IDC2_GPU1);
    ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"NVIDIA Lit Logo"));
    EXPECT_FALSE(IsWindowVisible(page));
    EXPECT_TRUE(LedACommands(App(), mark).empty());
    ASSERT_NO_FATAL_FAILURE(ShowLighting());
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_SWITCH, u"Led_ON.ico"));
    MouseClick(page, IDC2_LED_ARMOR_COLOUR0 + 5);
    MouseClick(page, IDC2_LED_APPLY);
    EXPECT_EQ((std::vector<std::string>{"0:f00205e0"}), LedACommandTexts(Expect(1)));

    Click(main, IDC2_GPU0);
    ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"NVIDIA Dark Logo"));
    ASSERT_NO_FATAL_FAILURE(ShowLighting());
    EXPECT_TRUE(Shows(IDC2_LED_LOGO_SWITCH, u"Led_OFF.ico"));
    MouseClick(page, IDC2_LED_LOGO_SWITCH);
    EXPECT_EQ((std::vector<std::string>{"1:f7000000"}), LedACommandTexts(Expect(1)));
    CloseNormally(App(), main);
}

// A framed card at start, a simple one beside it: the page made from the
// framed card's status is inactive until a switch to the simple card loads
// that card's status; the switch back leaves the page to the framed pages
// and sends no 4-byte command.
TEST_F(LedPage2, SwitchBetweenAFramedAndASimpleCard)
{
    // Device GPU 0, the start GPU, is the scenario's second card.
    ASSERT_NO_FATAL_FAILURE(Start(SimpleCard("02 02 04 05 60 00 00", "NVIDIA Simple") +
                                  Card("i2c.90 = led-c", "NVIDIA Framed")));
    Click(main, IDC2_SHOW_LIGHTING);
    EXPECT_FALSE(IsWindowVisible(page));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC2_FAN_VOLT_PAGE)));

    mark = JournalSize(App());
    Click(main, IDC2_GPU1);
    ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"NVIDIA Simple"));
    EXPECT_TRUE(LedACommands(App(), mark).empty());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, IDC2_FAN_VOLT_PAGE)));
    ASSERT_NO_FATAL_FAILURE(ShowLighting());
    EXPECT_TRUE(Shows(IDC2_LED_STROBE, u"Led_Strobe_H.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_ARMOR_COLOUR0 + 5, u"Led_Purple_H.ico"));
    EXPECT_TRUE(Shows(IDC2_LED_ARMOR_SWITCH, u"Led_ON.ico"));
    MouseClick(page, IDC2_LED_APPLY);
    EXPECT_EQ((std::vector<std::string>{"0:f2040507"}), LedACommandTexts(Expect(1)));

    Click(main, IDC2_GPU0);
    ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"NVIDIA Framed"));
    Click(main, IDC2_SHOW_LIGHTING);
    EXPECT_FALSE(IsWindowVisible(page));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC2_FAN_VOLT_PAGE)));
    EXPECT_TRUE(LedACommands(App(), mark).empty());
    CloseNormally(App(), main);
}
