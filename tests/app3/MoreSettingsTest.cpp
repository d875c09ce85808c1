// The more-settings window in the real program: over the main window and
// dragging it, its buttons and page tabs; the settings page's switches and
// what each writes and changes; the notices of a file that lacks a key or
// cannot be written; the opacity of a stored level outside the list; the
// monitor's charts (also after a GPU switch) and the information page.
#include <string>
#include <vector>

#include "res3/moreset_ids.h"
#include "res3/resource.h"
#include "res3/widgets_ids.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {

const char16_t kMoreCaption[] = u"Brenvalto More Settings";
const char16_t kConfig[] = u"Brenvalto_DID1B06.cfg";

// A press and release of the left button on a control, as the mouse makes.
void Click(HWND control, int x = 5, int y = 5)
{
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

struct PageSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindPageChild(HWND child, LPARAM lp)
{
    auto* search = reinterpret_cast<PageSearch*>(lp);
    if (!GetDlgItem(child, search->id))
        return TRUE;
    search->found = child;
    return FALSE;
}

// The page of the more-settings window that holds control id.
HWND Page(HWND window, int id)
{
    PageSearch search{id, nullptr};
    EnumChildWindows(window, FindPageChild, LPARAM(&search));
    return search.found;
}

// The help page: the one page without controls.
HWND HelpPage(HWND window)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char16_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (std::u16string(name) == u"#32770" && !GetWindow(child, GW_CHILD))
            return child;
    }
    return nullptr;
}

RECT Rect(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The alpha of a layered window; 255 for one that is not layered.
int Alpha(HWND window)
{
    if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED))
        return 255;
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, nullptr, &alpha, &flags))
        return -1;
    return alpha;
}

class MoreSettings : public ::testing::Test {
protected:
    // Starts the program (nullptr config: the first run) and opens the
    // more-settings window with its "S" button.
    void Open(const std::string& scenario = std::string(), const char16_t* configName = nullptr,
              const std::string& config = std::string())
    {
        main = StartWith(app, scenario, configName, config);
        ASSERT_NE(nullptr, main);
        OpenWindow();
    }

    void OpenWindow()
    {
        PressButton(main, IDC_MORE_SETTINGS);
        window = app.WaitWindow(kMoreCaption, kWindowWait);
        ASSERT_NE(nullptr, window);
        Pump(600); // painted, so the charts take samples
    }

    void ShowTab(int id)
    {
        Click(GetDlgItem(window, id));
        Pump(300);
    }

    std::string Key(const std::string& key) const { return KeyValue(app.ReadFile(kConfig), "Brenvalto", key); }

    bool WaitKey(const std::string& key, const std::string& value)
    {
        return WaitFor([&] { return Key(key) == value; }, 5000);
    }

    AppUnderTest app;
    HWND main = nullptr;
    HWND window = nullptr;
};

} // namespace

TEST_F(MoreSettings, LiesOverTheMainWindowDragsItAndItsButtonsAct)
{
    // Stored "Top=1" puts the main window on top from the start.
    ASSERT_NO_FATAL_FAILURE(Open(std::string(), kConfig, ProgramSection("Top=1\r\n")));
    EXPECT_NE(0, GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(main, GetWindow(window, GW_OWNER));
    EXPECT_TRUE(SameRect(Rect(main), Rect(window)));

    HWND monitor = Page(window, IDC_MON_GPU), settings = Page(window, IDC_SET_LIST);
    HWND info = Page(window, IDC_INFO_NAME), help = HelpPage(window);
    ASSERT_TRUE(monitor && settings && info && help);
    RECT at = Rect(monitor), frame = Rect(window);
    EXPECT_EQ(120, at.left - frame.left);
    EXPECT_EQ(80, at.top - frame.top);
    EXPECT_EQ(774, at.right - at.left);
    EXPECT_EQ(370, at.bottom - at.top);
    SaveWindowPicture(window, "brenvalto3-moreset-monitor");

    // Each tab shows its page alone.
    const struct {
        int tab;
        HWND page;
        const char* picture;
    } kTabs[] = {{IDC_MORESET_SETTING, settings, "brenvalto3-moreset-settings"},
                 {IDC_MORESET_HELP, help, "brenvalto3-moreset-help"},
                 {IDC_MORESET_INFO, info, "brenvalto3-moreset-info"},
                 {IDC_MORESET_MONITOR, monitor, nullptr}};
    for (const auto& t : kTabs) {
        ShowTab(t.tab);
        for (HWND page : {monitor, settings, info, help})
            EXPECT_EQ(page == t.page, IsWindowVisible(page) != FALSE) << t.tab;
        if (t.picture)
            SaveWindowPicture(window, t.picture);
    }

    // Moved, it takes the main window along; Return leaves the main window
    // there.
    SetWindowPos(window, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return Rect(main).left == 140 && Rect(main).top == 90; }));
    EXPECT_EQ(1000, Rect(main).right - Rect(main).left);
    Click(GetDlgItem(window, IDC_MORESET_RETURN));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(140, Rect(main).left);

    // Open again: over the main window where it now stands. Min makes the
    // main window iconic.
    PressButton(main, IDC_MORE_SETTINGS);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; }));
    EXPECT_TRUE(SameRect(Rect(main), Rect(window)));
    Click(GetDlgItem(window, IDC_MORESET_MIN));
    ASSERT_TRUE(WaitFor([&] { return IsIconic(main) != FALSE; }));
    ShowWindow(main, SW_RESTORE);
    ASSERT_TRUE(WaitFor([&] { return !IsIconic(main); }));

    // Close ends the program.
    PressButton(main, IDC_MORE_SETTINGS);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; }));
    Click(GetDlgItem(window, IDC_MORESET_CLOSE));
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(20000, &code));
    EXPECT_EQ(0u, code);
}

TEST_F(MoreSettings, EachSwitchWritesItsKeyAtOnceAndActs)
{
    DeleteRunValue();
    ASSERT_NO_FATAL_FAILURE(Open(std::string(), kConfig, ProgramSection()));
    ShowTab(IDC_MORESET_SETTING);
    HWND page = Page(window, IDC_SET_LIST);
    ASSERT_NE(nullptr, page);
    SaveWindowPicture(window, "brenvalto3-settings-off");
    const size_t journal = app.JournalLines().size();

    // Run: the start-with-Windows value and "AutoRun", on and off again.
    Click(GetDlgItem(page, IDC_SET_RUN));
    ASSERT_TRUE(WaitKey("AutoRun", "1"));
    std::u16string run = RunValue();
    EXPECT_NE(std::u16string::npos, run.find(u"brenvalto3")) << "no start-with-Windows value";
    Click(GetDlgItem(page, IDC_SET_RUN));
    ASSERT_TRUE(WaitKey("AutoRun", "0"));
    EXPECT_EQ(u"", RunValue());

    // The start options are only written: nothing is applied now.
    for (auto [id, key] : {std::pair<int, const char*>{IDC_SET_MIN, "StartupMinimize"}, {IDC_SET_OC, "AutoOverClock"}}) {
        Click(GetDlgItem(page, id));
        EXPECT_TRUE(WaitKey(key, "1")) << key;
        Click(GetDlgItem(page, id));
        EXPECT_TRUE(WaitKey(key, "0")) << key;
    }
    Pump(1500);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(Calls(app, "NvAPI_GPU_SetPstates20", journal).empty());

    // Top: the main window always on top, and back.
    Click(GetDlgItem(page, IDC_SET_TOP));
    ASSERT_TRUE(WaitKey("Top", "1"));
    EXPECT_TRUE(WaitFor([&] { return (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }));
    // The window over it stays over it, and goes back with it.
    EXPECT_NE(0, GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    Click(GetDlgItem(page, IDC_SET_TOP));
    ASSERT_TRUE(WaitKey("Top", "0"));
    EXPECT_TRUE(WaitFor([&] { return (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0; }));
    EXPECT_EQ(0, GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Transparency: on with the list's entry (the file had no level: 9,
    // opaque), then "100%" is the faintest and "10%" the fullest.
    HWND list = GetDlgItem(page, IDC_SET_LIST);
    EXPECT_FALSE(IsWindowVisible(list));
    Click(GetDlgItem(page, IDC_SET_TRANS));
    ASSERT_TRUE(WaitKey("Transparence", "1"));
    EXPECT_EQ("9", Key("TransPercent"));
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_TRUE(WaitFor([&] { return Alpha(main) == 255; })) << Alpha(main);
    const struct {
        WPARAM key;
        const char* stored;
        int alpha;
    } kLevels[] = {{VK_HOME, "0", 25}, {VK_END, "9", 255}, {VK_HOME, "0", 25}};
    for (const auto& level : kLevels) {
        PostMessageW(list, WM_KEYDOWN, level.key, 0);
        ASSERT_TRUE(WaitKey("TransPercent", level.stored)) << level.stored;
        EXPECT_TRUE(WaitFor([&] { return Alpha(main) == level.alpha; })) << Alpha(main);
        EXPECT_TRUE(WaitFor([&] { return Alpha(window) == level.alpha; })) << Alpha(window);
    }
    SaveWindowPicture(window, "brenvalto3-settings-transparent");
    Click(GetDlgItem(page, IDC_SET_TRANS));
    ASSERT_TRUE(WaitKey("Transparence", "0"));
    EXPECT_TRUE(WaitFor([&] { return (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_LAYERED) == 0; }));
    EXPECT_EQ(255, Alpha(window));
    EXPECT_EQ("0", Key("TransPercent"));
    EXPECT_FALSE(IsWindowVisible(list));
    CloseNormally(app, main);
    DeleteRunValue();
}

// The switch must not claim a start with Windows the registry refused.
TEST_F(MoreSettings, RunThatTheRegistryRefusesStaysOffAndIsTold)
{
    DeleteRunValue();
    ASSERT_NO_FATAL_FAILURE(Open(std::string(), kConfig, ProgramSection()));
    ShowTab(IDC_MORESET_SETTING);
    HWND page = Page(window, IDC_SET_LIST);
    ASSERT_NE(nullptr, page);
    {
        LockedRunKey locked;
        ASSERT_TRUE(locked.Locked());
        Click(GetDlgItem(page, IDC_SET_RUN));
        HWND notice = app.WaitMessageBox(u"Save auto run to registry failed!", kWindowWait);
        ASSERT_NE(nullptr, notice);
        SaveWindowPicture(notice, "brenvalto3-autorun-registry-failed");
        PressButton(notice, IDC_MSG_CLOSE);
        EXPECT_EQ("0", Key("AutoRun"));
        EXPECT_EQ(u"", RunValue());
    }
    // The switch is off: the next click switches it on.
    Click(GetDlgItem(page, IDC_SET_RUN));
    ASSERT_TRUE(WaitKey("AutoRun", "1"));
    EXPECT_NE(u"", RunValue());
    CloseNormally(app, main);
    DeleteRunValue();
}

TEST_F(MoreSettings, AMissingKeyIsToldOnceAndAFailedWriteKeepsTheSwitch)
{
    ASSERT_TRUE(app.Install());
    ASSERT_TRUE(app.WriteFile(kConfig, "[Brenvalto]\r\nInitialized=1\r\nAutoRun=0\r\nStartupMinimize=0\r\n"
                                       "AutoOverClock=0\r\n"));
    ASSERT_TRUE(app.Start());
    HWND notice = app.WaitMessageBox(u"Get always on top data from file failed!", kWindowWait);
    ASSERT_NE(nullptr, notice);
    PressButton(notice, IDC_MSG_CLOSE);
    main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(nullptr, app.WaitMessageBox(u"Get always on top data from file failed!", 500));
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    ShowTab(IDC_MORESET_SETTING);
    HWND page = Page(window, IDC_SET_LIST);
    ASSERT_NE(nullptr, page);

    // The file held open by another program, unshared.
    const std::u16string path = app.Folder() + u"\\" + kConfig;
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Click(GetDlgItem(page, IDC_SET_MIN));
    notice = app.WaitMessageBox(u"Save configuration to cfg file failed!", kWindowWait);
    CloseHandle(held);
    ASSERT_NE(nullptr, notice);
    PressButton(notice, IDC_MSG_CLOSE);
    EXPECT_EQ("0", Key("StartupMinimize"));
    // Still on: the next click switches it off and writes that.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Brenvalto", u"StartupMinimize", u"5", path.c_str()));
    Click(GetDlgItem(page, IDC_SET_MIN));
    EXPECT_TRUE(WaitKey("StartupMinimize", "0")) << Key("StartupMinimize");
    CloseNormally(app, main);
}

// A level outside the list (a hand-edited file, or one written before) is
// opaque in every window that takes it, never an invisible window.
TEST_F(MoreSettings, StoredLevelOutsideTheListOpensOpaque)
{
    const char kLighting[] = "[gpu]\nname = NVIDIA GeForce RTX 3080\npci.device = 0x2204\ni2c.92 = mcu-e code=K281E\n";
    for (const char* level : {"12", "-1", "-5"}) {
        SCOPED_TRACE(level);
        AppUnderTest run;
        HWND shown = StartWith(run, kLighting, u"Brenvalto_DID2204.cfg",
                               ProgramSection(std::string("Transparence=1\r\nTransPercent=") + level + "\r\n"));
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(255, Alpha(shown));
        PressButton(shown, IDC_LIGHTING_PANEL);
        HWND lighting = run.WaitWindow(u"Brenvalto Lighting", kWindowWait);
        ASSERT_NE(nullptr, lighting);
        EXPECT_EQ(255, Alpha(lighting));
        ShowWindow(lighting, SW_HIDE);
        PressButton(shown, IDC_MORE_SETTINGS);
        HWND more = run.WaitWindow(kMoreCaption, kWindowWait);
        ASSERT_NE(nullptr, more);
        EXPECT_EQ(255, Alpha(more));
        HWND page = Page(more, IDC_SET_LIST);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(9, int(SendMessageW(GetDlgItem(page, IDC_SET_LIST), CB_GETCURSEL, 0, 0)));
        CloseNormally(run, shown);
    }
}

namespace {

// Chart texts: "value [minimum..maximum]".
std::u16string ChartText(HWND monitor, int id) { return ControlText(monitor, id); }

bool WaitChart(HWND monitor, int id, const std::u16string& text)
{
    return WaitFor([&] { return ChartText(monitor, id) == text; }, 6000);
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

} // namespace

TEST_F(MoreSettings, MonitorChartsTheCardOnceASecond)
{
    const char kCard[] = R"([gpu]
name = NVIDIA GeForce GTX 1080 Ti
pci.device = 0x1234
pstates = 0
pstate.0.clock.0.range = 139000, 1900000
pstate.0.clock.4.freq = 5505000
clocks.current.0 = 1500000
clocks.current.4 = 5505000
voltage.domains = 0, 850000
thermal.temperature = 101
load.gpu = 40
)";
    ASSERT_NO_FATAL_FAILURE(Open(kCard));
    HWND monitor = Page(window, IDC_MON_GPU);
    ASSERT_NE(nullptr, monitor);
    const struct {
        int id;
        const char16_t* text;
    } kCharts[] = {
        {IDC_MON_GPU, u"1500 [0..3800]"},  {IDC_MON_MEM, u"5505 [0..11010]"}, {IDC_MON_VOLT, u"850 [0..1600]"},
        {IDC_MON_TEMP, u"100 [0..100]"},    {IDC_MON_GLOAD, u"40 [0..100]"},   {IDC_MON_MLOAD, u"0 [0..100]"},
    };
    for (const auto& c : kCharts)
        EXPECT_TRUE(WaitChart(monitor, c.id, c.text)) << c.id << ": " << Narrow(ChartText(monitor, c.id));
    SaveWindowPicture(window, "brenvalto3-monitor");
    CloseNormally(app, main);
}

TEST_F(MoreSettings, MonitorWithoutAPstateReadHasEmptyClockRanges)
{
    ASSERT_NO_FATAL_FAILURE(Open("[gpu]\npci.device = 0x1234\nstatus.NvAPI_GPU_GetPstates20 = -1\n"
                                 "clocks.current.0 = 1500000\nthermal.temperature = 50\n"));
    HWND monitor = Page(window, IDC_MON_GPU);
    ASSERT_NE(nullptr, monitor);
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_GPU, u"0 [0..0]")) << Narrow(ChartText(monitor, IDC_MON_GPU));
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_MEM, u"0 [0..0]"));
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_TEMP, u"50 [0..100]"));
    CloseNormally(app, main);
}

// The start card (the scenario's last) is a supported model read through
// its voltage rails; the other is not, and reads its voltage domains.
TEST_F(MoreSettings, MonitorTakesTheNewCardsRangesAndVoltageAfterAGpuSwitch)
{
    const char kTwoCards[] = R"([gpu alpha]
name = NVIDIA Card Alpha
pci.device = 0x1234
pstates = 0
pstate.0.clock.0.range = 139000, 1500000
pstate.0.clock.4.freq = 4000000
voltage.domains = 0, 800000
rails.voltage = 1100000
[gpu beta]
name = NVIDIA Card Beta
pci.device = 0x1B06
pstates = 0
pstate.0.clock.0.range = 139000, 1900000
pstate.0.clock.4.range = 405000, 5505000
voltage.domains = 0, 700000
rails.voltage = 900000
)";
    ASSERT_NO_FATAL_FAILURE(Open(kTwoCards));
    HWND monitor = Page(window, IDC_MON_GPU);
    ASSERT_NE(nullptr, monitor);
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_GPU, u"0 [0..3800]")) << Narrow(ChartText(monitor, IDC_MON_GPU));
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_MEM, u"0 [0..11010]")) << Narrow(ChartText(monitor, IDC_MON_MEM));
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_VOLT, u"900 [0..1600]")) << Narrow(ChartText(monitor, IDC_MON_VOLT));

    PressButton(main, IDC_GPU1);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA Card Alpha"));
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_GPU, u"0 [0..3000]")) << Narrow(ChartText(monitor, IDC_MON_GPU));
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_MEM, u"0 [0..8000]")) << Narrow(ChartText(monitor, IDC_MON_MEM));
    EXPECT_TRUE(WaitChart(monitor, IDC_MON_VOLT, u"800 [0..1600]")) << Narrow(ChartText(monitor, IDC_MON_VOLT));
    CloseNormally(app, main);
}

TEST_F(MoreSettings, InformationShowsEachGpuOfTheDeviceByItsTab)
{
    const char kTwoCards[] = R"([driver]
driver.version = 51659
[gpu first]
name = NVIDIA GeForce RTX 3070
pci.device = 0x2484
pci.subvendor = 0x1462
pci.subdevice = 0x3901
vbios = 94.04.2a.00.7c
cores = 5888
memory.kb = 8388608
memory.type = 8
memory.maker = 1
status.NvPriv_GPU_GetMemoryBusInfo = -1
clocks.base.0 = 1500000
clocks.boost.0 = 1725000
[gpu second]
name = NVIDIA GeForce GTX 1080
pci.device = 0x1b80
pci.subvendor = 0xb7e5
pci.subdevice = 0x00ab
vbios = 86.04.1e.00.01
cores = 2560
memory.kb = 8388608
memory.type = 10
memory.maker = 10
memory.bus_width = 256
clocks.base.0 = 1607000
clocks.boost.0 = 1733000
)";
    ASSERT_NO_FATAL_FAILURE(Open(kTwoCards));
    ShowTab(IDC_MORESET_INFO);
    HWND info = Page(window, IDC_INFO_NAME);
    ASSERT_NE(nullptr, info);
    using Texts = std::vector<std::u16string>;
    auto shown = [&] {
        Texts out;
        for (int id = IDC_INFO_NAME; id <= IDC_INFO_SUBVENDOR; ++id)
            out.push_back(ControlText(info, id));
        return out;
    };
    // By control: name, driver, VBIOS, cores, memory, bus, base, boost,
    // vendor, device, subsystem device (1650), subsystem vendor (1651).
    const Texts kSecond = {u"NVIDIA GeForce GTX 1080", u"ForceWare 516.59", u"86.04.1E.00.01", u"2560",
                           u"8192 MB GDDR5X  Micron", u"256 Bit", u"1607", u"1733", u"10DE", u"1B80", u"00AB",
                           u"B7E5"};
    const Texts kFirst = {u"NVIDIA GeForce RTX 3070", u"ForceWare 516.59", u"94.04.2A.00.7C", u"5888",
                          u"8192 MB GDDR5  Samsung", u"", u"1500", u"1725", u"10DE", u"2484", u"3901", u"1462"};
    EXPECT_EQ(kSecond, shown());
    SaveWindowPicture(window, "brenvalto3-info-gpu1");

    Click(GetDlgItem(info, IDC_INFO_GPU1));
    EXPECT_TRUE(WaitFor([&] { return shown() == kFirst; }));
    EXPECT_EQ(kFirst, shown());

    // Tabs without a GPU read nothing and change nothing.
    Pump(300);
    const size_t before = app.JournalLines().size();
    Click(GetDlgItem(info, IDC_INFO_GPU2));
    Click(GetDlgItem(info, IDC_INFO_GPU3));
    Pump(800);
    for (const char* fn : {"NvAPI_GPU_GetFullName", "NvAPI_SYS_GetDriverAndBranchVersion", "NvPriv_GPU_GetMemoryBusInfo"})
        EXPECT_TRUE(Calls(app, fn, before).empty()) << fn;
    EXPECT_EQ(kFirst, shown());

    Click(GetDlgItem(info, IDC_INFO_GPU0));
    EXPECT_TRUE(WaitFor([&] { return shown() == kSecond; }));
    CloseNormally(app, main);
}
