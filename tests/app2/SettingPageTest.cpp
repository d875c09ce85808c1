// brenvalto2's settings side dialog in the running program: its switches
// and list change nothing until Apply, which writes the five options in
// their order and puts them into effect; Default; the notices of a file
// that lacks a key; a Run value the registry refuses.
#include <string>

#include "res2/brenvalto2_ids.h"
#include "res2/msgdlg_ids.h"
#include "res2/pages2_ids.h"
#include "res2/pictures2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

constexpr char16_t kSettingCaption[] = u"Brenvalto Settings";
constexpr char16_t kHelpCaption[] = u"Brenvalto Help";
const char kCard[] = "[gpu]\npci.device = 0x1B80\n";
constexpr unsigned kDevice = 0x1B80;
// Appended to the main section so that AutoRun can be read and is off. Without the key the page's
// first opening raises a notice, as ExpectUnreadableKeysToldOnce shows.
const std::string kStartup = "[Windows Startup]\r\nAutoRun=0\r\n";
// Where the main window leaves the docked pages on the screen.
constexpr int kMainX = 660, kMainY = 100;

// Asks the live window for its style, so a check tells what took effect and not what the file
// says.
bool Topmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

class SettingPage2 : public ::testing::Test {
protected:
    // The Run value lives in the registry and outlasts a run of the program. A leftover would
    // break the tests that expect none, so it is deleted both before and after each test.
    void SetUp() override { DeleteRunValue(); }
    void TearDown() override { DeleteRunValue(); }

    // Starts the program on the file and opens the page with its button.
    void Open(const std::string& config)
    {
        // The ASSERTs here leave just this function, so callers wrap Open in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        main = Start2(app, kCard, kDevice, config);
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(MoveWindowTo(main, kMainX, kMainY));
        OpenPage();
    }
    void OpenPage()
    {
        // Serves later openings too: Close hides the page, and this button brings it back with its
        // switches read anew.
        Click(main, IDC2_SHOW_SETTING);
        page = app.WaitWindow(kSettingCaption, kWindowWait);
        ASSERT_NE(nullptr, page);
    }
    std::string File() const { return app.ReadFile(ConfigName(kDevice)); }
    // Reads the file afresh on each call. AutoRun has a section of its own, "Windows Startup",
    // which has to be passed in place of the default.
    std::string Key(const std::string& key, const std::string& section = "Brenvalto") const
    {
        return KeyValue(File(), section, key);
    }
    // Polls, because the program under test writes the file in its own time after the click on
    // Apply.
    bool WaitKey(const std::string& key, const std::string& value, const std::string& section = "Brenvalto")
    {
        return WaitFor([&] { return Key(key, section) == value; }, 5000);
    }
    // The list's entry chosen as with the keyboard.
    void Choose(WPARAM key)
    {
        // The key is posted, so nothing tells when it was handled; the pump gives the program 300
        // ms for it. VK_HOME picks the first entry, VK_END the last.
        PostMessageW(GetDlgItem(page, IDC2_SET_LIST), WM_KEYDOWN, key, 0);
        Pump(300);
    }
    // The entry counts down while the stored level counts up: entry = 9 - TransPercent. A stored 5
    // is entry 4, the 60% one.
    int Selected() const { return int(SendMessageW(GetDlgItem(page, IDC2_SET_LIST), CB_GETCURSEL, 0, 0)); }
    // Judges a switch by the picture it draws: the _H icon for on, the plain one for off, each
    // over the page's background.
    bool SwitchShows(int id, bool on)
    {
        return ButtonShowsIcon(app, page, id, on ? u"Setting_Check_H.ico" : u"Setting_Check.ico", IDB2_SETTING_BG);
    }
    // Closes the notice with that text; false when none shows.
    bool CloseNotice(const char16_t* text, DWORD timeoutMs = kWindowWait)
    {
        // Running out of time is an ordinary result here, so the same helper also proves that no
        // notice comes.
        HWND notice = app.WaitMessageBox(text, timeoutMs);
        if (!notice)
            return false;
        PressButton(notice, IDC_MSG2_CLOSE);
        // Waits until the notice is gone, so that the next wait cannot meet this one again.
        // IsWindowVisible is false for a hidden window and for a destroyed one.
        return WaitFor([&] { return !IsWindowVisible(notice); }, 5000);
    }

    // Body of the two tests with an unreadable AutoRun. With true it plants a Run value before the
    // start, with false there is none; the switch has to show which.
    void ExpectUnreadableKeysToldOnce(bool runValue);

    AppUnderTest app{Program::Brenvalto2};
    HWND main = nullptr;
    HWND page = nullptr;
};

} // namespace

TEST_F(SettingPage2, TheListsEntryIsTheOpacityAndApplyPutsItIntoEffect)
{
    ASSERT_NO_FATAL_FAILURE(Open(Section2() + kStartup));
    RECT r;
    GetWindowRect(page, &r);
    EXPECT_EQ(350, r.right - r.left);
    EXPECT_EQ(445, r.bottom - r.top);
    EXPECT_EQ(main, GetWindow(page, GW_OWNER));
    HWND list = GetDlgItem(page, IDC2_SET_LIST);
    ASSERT_EQ(10, SendMessageW(list, CB_GETCOUNT, 0, 0));
    // CB_GETLBTEXT is told no buffer size, so the arrays must hold the longest entry: "100%" takes
    // five characters with its terminator.
    char16_t first[8] = {}, last[8] = {};
    SendMessageW(list, CB_GETLBTEXT, 0, LPARAM(first));
    SendMessageW(list, CB_GETLBTEXT, 9, LPARAM(last));
    EXPECT_EQ(std::u16string(u"100%"), first);
    EXPECT_EQ(std::u16string(u"10%"), last);
    EXPECT_FALSE(IsWindowVisible(list));

    // The switch shows the list; nothing is written before Apply.
    const std::string before = File();
    MouseClick(page, IDC2_SET_TRANS, 3, 3);
    EXPECT_TRUE(WaitShown(list, true));
    EXPECT_TRUE(SwitchShows(IDC2_SET_TRANS, true));
    Choose(VK_HOME);
    EXPECT_EQ(0, Selected());
    Pump(300);
    EXPECT_EQ(before, File());

    // Entry 0 is stored as 9 and gives 100 % of 255; entry 9 is stored as 0 and gives 10 %, 25.5
    // cut to 25. The 10 % level must come last: the help page is checked for 25 and the file for
    // "0" further down.
    const struct {
        WPARAM key;
        const char* stored;
        int alpha;
    } kLevels[] = {{VK_HOME, "9", 255}, {VK_END, "0", 25}};
    for (const auto& level : kLevels) {
        SCOPED_TRACE(level.stored);
        Choose(level.key);
        MouseClick(page, IDC2_SET_APPLY, 5, 5);
        ASSERT_TRUE(WaitKey("TransPercent", level.stored));
        EXPECT_EQ("1", Key("Transparence"));
        EXPECT_TRUE(WaitFor([&] { return WindowAlpha(main) == level.alpha; })) << WindowAlpha(main);
        EXPECT_TRUE(WaitFor([&] { return WindowAlpha(page) == level.alpha; })) << WindowAlpha(page);
        // The dialog stays open after Apply.
        EXPECT_TRUE(IsWindowVisible(page));
    }
    SaveWindowPicture(page, "brenvalto2-settings");

    // The help page was never opened: it takes the level when it is made.
    Click(main, IDC2_SHOW_HELP);
    HWND help = app.WaitWindow(kHelpCaption, kWindowWait);
    ASSERT_NE(nullptr, help);
    EXPECT_EQ(25, WindowAlpha(help));
    // One side dialog at a time.
    EXPECT_TRUE(WaitShown(page, false));

    // Off: the windows lose their opacity; the level stays in the file.
    OpenPage();
    // Apply left the switch on, so this one click turns it off and the list goes with it.
    MouseClick(page, IDC2_SET_TRANS, 3, 3);
    EXPECT_TRUE(WaitShown(list, false));
    MouseClick(page, IDC2_SET_APPLY, 5, 5);
    ASSERT_TRUE(WaitKey("Transparence", "0"));
    EXPECT_EQ("0", Key("TransPercent"));
    EXPECT_TRUE(WaitFor([&] { return WindowAlpha(main) == 255 && WindowAlpha(page) == 255; }));
    // An alpha of 255 would also fit a layered window at full opacity; the style shows that the
    // layering itself was taken off.
    EXPECT_EQ(0, GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_LAYERED);
    CloseNormally(app, main);
}

TEST_F(SettingPage2, AStoredLevelOutsideTheListMakesNoWindowFaint)
{
    // One level below 0 to 9 and one above. Counted as (level + 1) * 10 percent, -1 would be 0 %,
    // an invisible window, and 12 would be 130 %, an alpha of 331 that leaves 75 in a byte.
    for (const char* stored : {"-1", "12"}) {
        SCOPED_TRACE(stored);
        // The level is taken from the file at start, so each value needs a program of its own; the
        // fixture's app stays unused here.
        AppUnderTest run(Program::Brenvalto2);
        HWND window = Start2(run, kCard, kDevice,
                             Section2("Transparence=1\r\nTransPercent=" + std::string(stored) + "\r\n") + kStartup);
        ASSERT_NE(nullptr, window);
        Click(window, IDC2_SHOW_SETTING);
        HWND settings = run.WaitWindow(kSettingCaption, kWindowWait);
        ASSERT_NE(nullptr, settings);
        EXPECT_EQ(255, WindowAlpha(window));
        EXPECT_EQ(255, WindowAlpha(settings));
        // The list shows what the windows show: full opacity, and Apply
        // keeps it so.
        EXPECT_EQ(0, SendMessageW(GetDlgItem(settings, IDC2_SET_LIST), CB_GETCURSEL, 0, 0));
        MouseClick(settings, IDC2_SET_APPLY, 5, 5);
        EXPECT_TRUE(WaitFor([&] { return KeyValue(run.ReadFile(ConfigName(kDevice)), "Brenvalto", "TransPercent") == "9"; }));
        EXPECT_EQ(255, WindowAlpha(settings));
        EXPECT_EQ(255, WindowAlpha(window));
        CloseNormally(run, window);
    }
}

TEST_F(SettingPage2, ClicksClosedWithoutApplyChangeNothingAndAreDropped)
{
    // Level 5 is 60 %: an alpha of 153 and entry 4 of the list.
    ASSERT_NO_FATAL_FAILURE(Open(Section2("Transparence=1\r\nTransPercent=5\r\n") + kStartup));
    const std::string before = File();
    EXPECT_EQ(153, WindowAlpha(main));
    EXPECT_EQ(4, Selected());
    for (int id : {IDC2_SET_AUTORUN, IDC2_SET_MINIMIZE, IDC2_SET_OVERCLOCK, IDC2_SET_TRANS, IDC2_SET_TOP})
        MouseClick(page, id, 3, 3);
    EXPECT_TRUE(SwitchShows(IDC2_SET_MINIMIZE, true));
    MouseClick(page, IDC2_SET_DEFAULT, 5, 5);
    // The opacity started on, the loop's click turned it off and Default left it off. This click
    // turns it on again, so that a level can be chosen and then dropped.
    MouseClick(page, IDC2_SET_TRANS, 3, 3);
    Choose(VK_END);
    MouseClick(page, IDC2_SET_CLOSE, 3, 3);
    ASSERT_TRUE(WaitShown(page, false));
    // Time for a stray write to reach the file before the whole text is compared.
    Pump(500);
    EXPECT_EQ(before, File());
    EXPECT_EQ(u"", RunValue());
    EXPECT_FALSE(Topmost(main));
    EXPECT_EQ(153, WindowAlpha(main));

    // The next opening shows what is saved.
    OpenPage();
    EXPECT_TRUE(WaitShown(page, true));
    // Back to the file's values, although each of these was clicked and Default pressed: the page
    // does not carry its last state over.
    for (int id : {IDC2_SET_AUTORUN, IDC2_SET_MINIMIZE, IDC2_SET_OVERCLOCK, IDC2_SET_TOP})
        EXPECT_TRUE(SwitchShows(id, false)) << id;
    EXPECT_TRUE(SwitchShows(IDC2_SET_TRANS, true));
    EXPECT_EQ(4, Selected());
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC2_SET_LIST)));
    CloseNormally(app, main);
    // Compared once more after the program ended, since closing must not save the dropped clicks
    // either.
    EXPECT_EQ(before, File());
}

TEST_F(SettingPage2, DefaultKeepsTopAndApplyStartsWithWindows)
{
    // Each option that Default changes starts at the opposite value: three switches on, AutoRun
    // off. Top starts on to show that Default leaves it alone.
    ASSERT_NO_FATAL_FAILURE(Open(Section2("StartupMinimize=1\r\nAutoOverClock=1\r\nTransparence=1\r\n"
                                          "TransPercent=5\r\nTop=1\r\n") +
                                 kStartup));
    // The main window was made topmost by the file at start.
    EXPECT_TRUE(Topmost(main));
    EXPECT_TRUE(SwitchShows(IDC2_SET_TOP, true));
    EXPECT_TRUE(SwitchShows(IDC2_SET_AUTORUN, false));
    MouseClick(page, IDC2_SET_DEFAULT, 5, 5);
    for (int id : {IDC2_SET_MINIMIZE, IDC2_SET_OVERCLOCK, IDC2_SET_TRANS})
        EXPECT_TRUE(SwitchShows(id, false)) << id;
    EXPECT_TRUE(SwitchShows(IDC2_SET_AUTORUN, true));
    EXPECT_TRUE(SwitchShows(IDC2_SET_TOP, true));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC2_SET_LIST)));

    MouseClick(page, IDC2_SET_APPLY, 5, 5);
    ASSERT_TRUE(WaitKey("AutoRun", "1", "Windows Startup"));
    EXPECT_EQ("", Key("AutoRun"));
    // Read without a wait once the file holds AutoRun=1, so the test counts on the registry being
    // set before the file.
    const std::u16string run = RunValue();
    EXPECT_NE(std::u16string::npos, run.find(u"brenvalto2.exe")) << std::string(run.begin(), run.end());
    // The quote keeps a path with spaces in one piece when Windows runs the value. The EXPECT
    // above does not stop the test, and front() on an empty string is undefined, hence the empty()
    // check.
    EXPECT_EQ(u'"', run.empty() ? 0 : run.front());
    ASSERT_TRUE(WaitKey("Top", "1"));
    for (const char* key : {"StartupMinimize", "AutoOverClock", "Transparence"})
        EXPECT_EQ("0", Key(key)) << key;
    // Turning the opacity off leaves its level in the file.
    EXPECT_EQ("5", Key("TransPercent"));
    EXPECT_TRUE(Topmost(main));
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(1000, r.right - r.left);
    EXPECT_EQ(504, r.bottom - r.top);
    EXPECT_TRUE(WaitFor([&] { return WindowAlpha(main) == 255; }));

    // Top off, Apply: no longer topmost, same size, the Run value gone
    // when its switch is off.
    MouseClick(page, IDC2_SET_TOP, 3, 3);
    // Default had turned this switch on and Apply kept it, so one click turns it off.
    MouseClick(page, IDC2_SET_AUTORUN, 3, 3);
    MouseClick(page, IDC2_SET_APPLY, 5, 5);
    // Top really changes from 1 to 0 here, so this wait spans the write. AutoRun is read straight
    // after it and must be in the file no later than Top.
    ASSERT_TRUE(WaitKey("Top", "0"));
    EXPECT_TRUE(WaitFor([&] { return !Topmost(main); }));
    EXPECT_EQ("0", Key("AutoRun", "Windows Startup"));
    EXPECT_EQ(u"", RunValue());
    GetWindowRect(main, &r);
    EXPECT_EQ(1000, r.right - r.left);
    EXPECT_EQ(504, r.bottom - r.top);
    CloseNormally(app, main);
}

// No "AutoRun" and no "StartupMinimize"; flags other than 0 and 1 as the
// main window takes them: AutoOverClock 2 off, Top 2 on.
void SettingPage2::ExpectUnreadableKeysToldOnce(bool runValue)
{
    if (runValue) {
        HKEY key = nullptr;
        // Writing below HKEY_LOCAL_MACHINE takes administrator rights; without them the test stops
        // here.
        ASSERT_EQ(0, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
        const char16_t value[] = u"\"C:\\elsewhere\\brenvalto2.exe\"";
        // REG_SZ data is sized in bytes with the terminator, which sizeof of the array gives. The
        // path is a made-up one, yet the switch is expected on: it is the value's presence that
        // counts.
        RegSetValueExW(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
        RegCloseKey(key);
    }
    // Written out in place of Section2() so that exactly the wanted keys are absent. Initialized=1
    // marks the file as set up, so the gaps are still there when the page opens.
    main = Start2(app, kCard, kDevice,
                  "[Brenvalto]\r\nInitialized=1\r\nSynchronize=0\r\nAutoOverClock=2\r\nTransparence=0\r\n"
                  "TransPercent=0\r\nTop=2\r\n[Windows Startup]\r\n");
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveWindowTo(main, kMainX, kMainY));
    EXPECT_TRUE(Topmost(main));
    // OpenPage is not used, because the two notices come before the page can be waited for, and
    // they have to be closed in this order.
    Click(main, IDC2_SHOW_SETTING);
    ASSERT_TRUE(CloseNotice(u"Get startup data from file fail!"));
    ASSERT_TRUE(CloseNotice(u"Get startup minimize data from file fail!"));
    page = app.WaitWindow(kSettingCaption, kWindowWait);
    ASSERT_NE(nullptr, page);
    // With no AutoRun in the file, the switch falls back on the registry.
    EXPECT_TRUE(SwitchShows(IDC2_SET_AUTORUN, runValue));
    EXPECT_TRUE(SwitchShows(IDC2_SET_MINIMIZE, false));
    EXPECT_TRUE(SwitchShows(IDC2_SET_OVERCLOCK, false));
    EXPECT_TRUE(SwitchShows(IDC2_SET_TOP, true));
    SaveWindowPicture(page, "brenvalto2-settings-loaded");

    // Told once: the next opening says nothing.
    MouseClick(page, IDC2_SET_CLOSE, 3, 3);
    ASSERT_TRUE(WaitShown(page, false));
    Click(main, IDC2_SHOW_SETTING);
    EXPECT_TRUE(WaitShown(page, true));
    // A notice that stays away costs the whole wait, hence the short one.
    EXPECT_FALSE(CloseNotice(u"Get startup data from file fail!", 800));
    EXPECT_TRUE(SwitchShows(IDC2_SET_AUTORUN, runValue));
    CloseNormally(app, main);
}

TEST_F(SettingPage2, AnUnreadableAutoRunIsToldAndTheSwitchShowsTheRunValue)
{
    ExpectUnreadableKeysToldOnce(true);
}

TEST_F(SettingPage2, AnUnreadableAutoRunIsToldAndTheSwitchShowsNoRunValue)
{
    ExpectUnreadableKeysToldOnce(false);
}

// The switch must not claim a start with Windows the registry refused.
TEST_F(SettingPage2, ARunValueTheRegistryRefusesIsToldAndShowsOff)
{
    ASSERT_NO_FATAL_FAILURE(Open(Section2() + kStartup));
    {
        // Holds the Run key locked until the end of this block; the second Apply below needs it
        // released.
        LockedRunKey locked;
        // Without the lock the registry would accept the value and no notice would come.
        ASSERT_TRUE(locked.Locked());
        MouseClick(page, IDC2_SET_AUTORUN, 3, 3);
        EXPECT_TRUE(SwitchShows(IDC2_SET_AUTORUN, true));
        MouseClick(page, IDC2_SET_APPLY, 5, 5);
        HWND notice = app.WaitMessageBox(u"Save configuration of auto run to file fail!", kWindowWait);
        ASSERT_NE(nullptr, notice);
        SaveWindowPicture(notice, "brenvalto2-autorun-refused");
        PressButton(notice, IDC_MSG2_CLOSE);
        EXPECT_TRUE(WaitKey("AutoRun", "0", "Windows Startup"));
        EXPECT_EQ(u"", RunValue());
        // The switch was on when Apply was clicked. It goes back to off, in step with the file's 0
        // and the empty Run value.
        EXPECT_TRUE(SwitchShows(IDC2_SET_AUTORUN, false));
    }
    // Off, as the registry holds it: one click and Apply set it now.
    MouseClick(page, IDC2_SET_AUTORUN, 3, 3);
    MouseClick(page, IDC2_SET_APPLY, 5, 5);
    ASSERT_TRUE(WaitKey("AutoRun", "1", "Windows Startup"));
    EXPECT_NE(u"", RunValue());
    CloseNormally(app, main);
}
