// The generation-A lighting page in the real program against the simulated
// controller: what the controller's status shows, the commands Apply,
// Default and the switches send (clicked as a user does), the start-up
// restore, profile loads from the window and the phone, and a switch
// between two cards.
#include <string>
#include <vector>

#include "res3/leda_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/phone/PhoneClient.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kConfig[] = u"Brenvalto_DID1B06.cfg";

std::string Card(const std::string& status, const std::string& name = "NVIDIA GeForce GTX 1070")
{
    return "[gpu]\nname = " + name + "\npci.device = 0x1B06\ni2c.90 = led-a\ni2c.90.status = " + status + "\n";
}

bool WaitCommands(const AppUnderTest& app, size_t from, size_t count, DWORD timeoutMs = 5000)
{
    const DWORD start = GetTickCount();
    while (LedACommands(app, from).size() < count) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Pump(50);
    }
    return true;
}

HWND LedAPage(HWND main) { return FindPageWith(main, IDC_LEDA_LOGO_SWITCH, IDC_LEDA_STATIC); }

size_t JournalSize(const AppUnderTest& app) { return app.JournalLines().size(); }

class LedAPageTest : public ::testing::Test {
protected:
    // Starts the program on the scenario and opens the lighting page.
    void Open(const std::string& scenario, const std::string& config = ProgramSection())
    {
        main = StartWith(app, scenario, kConfig, config);
        ASSERT_NE(nullptr, main);
        Pump(500);
        page = LedAPage(main);
        ASSERT_NE(nullptr, page);
        EXPECT_FALSE(IsWindowVisible(page)); // created hidden at start
        MouseClick(main, IDC_LIGHTING_PANEL);
        Pump(500);
        ASSERT_TRUE(IsWindowVisible(page));
        mark = JournalSize(app);
    }

    // The commands since the mark, waiting for count of them; the mark moves on.
    std::vector<LedACommand> Expect(size_t count)
    {
        EXPECT_TRUE(WaitCommands(app, mark, count));
        Pump(count ? 100 : 800); // nothing more comes
        std::vector<LedACommand> got = LedACommands(app, mark);
        EXPECT_EQ(count, got.size());
        mark = JournalSize(app);
        return got;
    }

    AppUnderTest app;
    HWND main = nullptr;
    HWND page = nullptr;
    size_t mark = 0;
};

} // namespace

// Zone type 1, Static, Logo cyan lit, Armor dark: the Armor row and switch
// do nothing; Apply sends the page's mode with full brightness and holds
// the window 500 ms; the Logo switch goes at once; Default resets.
TEST_F(LedAPageTest, LogoOnlyCardShowsItsStatusAndSendsOnApply)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card("01 00 03 03 e0 00 01 00 00 00")));
    SaveWindowPicture(main, "brenvalto3-leda-logo-only");
    // The page sends its choices only on Apply: Apply stays, Default beside it.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_PANEL_APPLY)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_PANEL_DEFAULT)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_LEDA_ARMOR_SWITCH)));

    // Apply, then at once the Logo switch: the switch waits for Apply's pause.
    MouseClick(main, IDC_PANEL_APPLY);
    MouseClick(page, IDC_LEDA_LOGO_SWITCH);
    std::vector<LedACommand> got = Expect(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("0:f00303ff", got[0].text);
    EXPECT_EQ("0:f7010100", got[1].text); // Logo now dark, Armor as it was
    EXPECT_GE(got[1].t - got[0].t, 495);

    // The Armor row and switch of a Logo-only card do nothing.
    MouseClick(page, IDC_LEDA_ARMOR_SWITCH);
    MouseClick(page, IDC_LEDA_ARMOR_COLOUR0 + 4);
    Expect(0);
    MouseClick(page, IDC_LEDA_LOGO_COLOUR0 + 4); // blue
    MouseClick(page, IDC_LEDA_STROBE);
    MouseClick(main, IDC_PANEL_APPLY);
    EXPECT_EQ((std::vector<std::string>{"0:f2040307"}), LedACommandTexts(Expect(1)));
    MouseClick(page, IDC_LEDA_CYCLE);
    MouseClick(main, IDC_PANEL_APPLY);
    MouseClick(page, IDC_LEDA_LOGO_SWITCH);
    got = Expect(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("0:f3000000", got[0].text);
    EXPECT_EQ("0:f7000100", got[1].text);
    EXPECT_GE(got[1].t - got[0].t, 495);

    // Enter and Escape, also as commands, leave the page where it is.
    ExpectKeysKeepPage(page, IDC_LEDA_STATIC);

    // Default resets the controller, not the clocks, and leaves the default
    // set (Static, white) for the next Apply.
    MouseClick(main, IDC_PANEL_DEFAULT);
    MouseClick(main, IDC_PANEL_APPLY);
    got = Expect(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("0:f8000000", got[0].text);
    EXPECT_EQ("0:f00606ff", got[1].text);
    EXPECT_GE(got[1].t - got[0].t, 495);
    EXPECT_TRUE(Calls(app, "NvAPI_GPU_SetPstates20", mark).empty());
    CloseNormally(app, main);
}

// A mode the page does not know (from the controller's status) sends nothing.
TEST_F(LedAPageTest, UnknownModeSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(Card("01 ff 00 00 00 00 00 00 00 00")));
    MouseClick(main, IDC_PANEL_APPLY);
    Expect(0);
    CloseNormally(app, main);
}

// Two cards, each with its own status: the page follows the card shown,
// the Armor zone only on the card that has it, and every command goes to
// the shown card.
TEST_F(LedAPageTest, GpuSwitchTakesTheNewCardsStatus)
{
    // Handle 0, the start GPU, is the last card of the scenario.
    ASSERT_NO_FATAL_FAILURE(Open(Card("01 02 04 04 00 01 00 00 00 00", "NVIDIA Card Logo") +
                                 Card("02 01 02 05 00 01 00 00 00 00", "NVIDIA Card Armor")));
    SaveWindowPicture(main, "brenvalto3-leda-two-zones");
    MouseClick(main, IDC_PANEL_APPLY);
    EXPECT_EQ((std::vector<std::string>{"1:f1020507"}), LedACommandTexts(Expect(1)));
    MouseClick(page, IDC_LEDA_ARMOR_COLOUR0 + 3); // cyan
    MouseClick(main, IDC_PANEL_APPLY);
    EXPECT_EQ((std::vector<std::string>{"1:f1020307"}), LedACommandTexts(Expect(1)));
    MouseClick(page, IDC_LEDA_LOGO_SWITCH); // dark until now
    EXPECT_EQ((std::vector<std::string>{"1:f7000000"}), LedACommandTexts(Expect(1)));
    MouseClick(page, IDC_LEDA_ARMOR_SWITCH);
    EXPECT_EQ((std::vector<std::string>{"1:f7000100"}), LedACommandTexts(Expect(1)));

    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card Logo"));
    MouseClick(main, IDC_LIGHTING_PANEL);
    Pump(500);
    ASSERT_TRUE(IsWindowVisible(page));
    mark = JournalSize(app);
    MouseClick(page, IDC_LEDA_ARMOR_SWITCH);
    MouseClick(page, IDC_LEDA_ARMOR_COLOUR0);
    MouseClick(main, IDC_PANEL_APPLY);
    EXPECT_EQ((std::vector<std::string>{"0:f2040407"}), LedACommandTexts(Expect(1)));
    // This card's Logo is dark, whatever the last card's was: a click lights it.
    MouseClick(page, IDC_LEDA_LOGO_SWITCH);
    EXPECT_EQ((std::vector<std::string>{"0:f7000000"}), LedACommandTexts(Expect(1)));
    CloseNormally(app, main);
}

// Timer 5 with "AutoOverClock": the start section's lighting keys go to the
// card, the switches first; a key out of its range is not sent; a card
// without a generation-A controller gets nothing.
TEST(LedARestore, StartSectionReachesTheCardOnce)
{
    struct Case {
        const char* what;
        std::string scenario;
        std::string section;
        std::vector<std::string> commands;
    } cases[] = {
        {"an empty section", Card("02 01 02 05 00 01 00 00 00 00"), "", {"0:f7000000", "0:f00000ff"}},
        {"a Breath section", Card("02 01 02 05 00 01 00 00 00 00"),
         "[GPU_0_Start_OC]\r\nLedMode=1\r\nLedRgb0=4\r\nLedRgb1=5\r\nLedBright=3\r\nLedLogo=1\r\nLedArmor=0\r\n",
         {"0:f7010000", "0:f1040507"}},
        {"an Armor colour out of range", Card("02 01 02 05 00 01 00 00 00 00"),
         "[GPU_0_Start_OC]\r\nLedMode=1\r\nLedRgb0=4\r\nLedRgb1=262\r\nLedBright=3\r\nLedLogo=1\r\nLedArmor=0\r\n",
         {"0:f7010000"}},
        {"a framed controller", "[gpu]\npci.device = 0x1B06\ni2c.90 = led-c\n", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppUnderTest app;
        HWND main =
            StartWith(app, c.scenario, kConfig, ProgramSection("AutoOverClock=1\r\n") + c.section);
        ASSERT_NE(nullptr, main);
        // Timer 5 acts after a second; the commands and their pauses follow.
        Pump(3000);
        std::vector<LedACommand> got = LedACommands(app, 0);
        EXPECT_EQ(c.commands, LedACommandTexts(got));
        if (got.size() == 2)
            EXPECT_GE(got[1].t - got[0].t, 295);
        CloseNormally(app, main);
    }
}

// The window's Load on a generation-A card sends the switches and the
// page's mode; after a switch to a card with a framed controller, the same
// Load sends it no generation-A command.
TEST(LedAProfiles, LoadSendsOnlyToAGenerationACard)
{
    const std::string profile = "[GPU_0_Profile1]\r\nLedMode=0\r\nLedRgb0=1\r\nLedRgb1=2\r\nLedBright=5\r\nLedLogo=0\r\n"
                                "LedArmor=1\r\n[GPU_0_Profile2]\r\nLedMode=0\r\nLedRgb0=262\r\nLedRgb1=2\r\n"
                                "LedBright=5\r\nLedLogo=0\r\nLedArmor=1\r\n[GPU_1_Profile1]\r\nLedMode=0\r\n"
                                "LedRgb0=1\r\nLedRgb1=2\r\nLedBright=5\r\nLedLogo=0\r\nLedArmor=1\r\n";
    AppUnderTest app;
    HWND main = StartWith(app, "[gpu]\nname = NVIDIA Framed\npci.device = 0x1B06\ni2c.90 = led-c\n" +
                                   Card("02 01 02 05 00 01 00 00 00 00"),
                          kConfig, ProgramSection() + profile);
    ASSERT_NE(nullptr, main);
    Pump(500);
    size_t mark = JournalSize(app);
    PressButton(main, IDC_PROFILE1);
    PressButton(main, IDC_PROFILE_LOAD);
    ASSERT_TRUE(WaitCommands(app, mark, 2));
    EXPECT_EQ((std::vector<std::string>{"1:f7000100", "1:f00102ff"}), LedACommandTexts(LedACommands(app, mark)));

    // A colour stored out of range is not sent as its low byte (6, white).
    mark = JournalSize(app);
    PressButton(main, IDC_PROFILE2);
    PressButton(main, IDC_PROFILE_LOAD);
    ASSERT_TRUE(WaitCommands(app, mark, 1));
    Pump(800);
    EXPECT_EQ((std::vector<std::string>{"1:f7000100"}), LedACommandTexts(LedACommands(app, mark)));

    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Framed"));
    mark = JournalSize(app);
    PressButton(main, IDC_PROFILE1);
    PressButton(main, IDC_PROFILE_LOAD);
    Pump(1500);
    EXPECT_TRUE(LedACommands(app, mark).empty());
    CloseNormally(app, main);
}

// The phone's LoadProfile for a generation-A card that is not the shown
// one: its switches, 30 ms, and the mode with the stored level (5: A0).
TEST(LedAProfiles, RemoteLoadSendsTheLevelToThatCard)
{
    const std::string config = ProgramSection() + "[GPU_1_Profile1]\r\nLedMode=0\r\nLedRgb0=3\r\n"
                               "LedRgb1=4\r\nLedBright=5\r\nLedLogo=1\r\nLedArmor=0\r\n";
    AppUnderTest app;
    HWND main = StartWith(app, Card("01 00 00 00 00 00 00 00 00 00", "NVIDIA Second") +
                                   Card("02 00 00 00 00 00 00 00 00 00", "NVIDIA Shown"),
                          kConfig, config);
    ASSERT_NE(nullptr, main);
    phone::PhoneClient client;
    bool open = false;
    for (int i = 0; i < 80 && !open; ++i)
        if (!(open = client.Open(kSessionPort, 2000)))
            Sleep(250);
    ASSERT_TRUE(open);
    const size_t mark = JournalSize(app);
    // Records count the last enumerated GPU first, as the window does here.
    RemoteMessage reply;
    ASSERT_EQ(phone::ReadResult::Message, client.Ask(phone::MakeRequest(0x300, 1, {{12, 1}}), reply, 5000));
    ASSERT_TRUE(WaitCommands(app, mark, 2));
    std::vector<LedACommand> got = LedACommands(app, mark);
    EXPECT_EQ((std::vector<std::string>{"0:f7010000", "0:f00304a0"}), LedACommandTexts(got));
    if (got.size() == 2)
        EXPECT_GE(got[1].t - got[0].t, 28);
    client.Close();
    CloseNormally(app, main);
}
