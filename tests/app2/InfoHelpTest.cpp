// brenvalto2's information and help side dialogs in the running program:
// the identity of the current GPU (also after a GPU switch, and with reads
// that fail), the help text and the web link, which hands its address to
// the stand-in browser registered for its scheme in this Wine prefix.
#include <string>
#include <vector>

#include "framework/WinePath.h"
#include "res2/brenvalto2_ids.h"
#include "res2/pages2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

// The tests find each page by its exact window caption, so these must match the program's captions
// letter for letter.
constexpr char16_t kInfoCaption[] = u"Brenvalto Information";
constexpr char16_t kHelpCaption[] = u"Brenvalto Help";
constexpr char16_t kMonitorCaption[] = u"Brenvalto Monitor";
// The PCI device id of the GPU that is current at start. In kTwoCards it belongs to the second
// block, because the device lists the scenario's GPUs in reverse order.
constexpr unsigned kDevice = 0x1B80;
constexpr char16_t kWebAddress[] = u"https://brenvalto.example/";
// Where the main window leaves the docked pages on the screen.
constexpr int kMainX = 660, kMainY = 100;

using Texts = std::vector<std::u16string>;

// Device GPU 1 is the scenario's first card.
const char kTwoCards[] = R"([driver]
driver.version = 51659
[gpu]
name = NVIDIA GeForce GTX 1080 Ti
pci.device = 0x1B06
pci.subvendor = 0xb7e5
pci.subdevice = 0x00c1
vbios = 86.02.39.00.a1
cores = 3584
memory.kb = 11534336
memory.type = 10
memory.maker = 10
memory.bus_width = 352
clocks.base.0 = 1480000
clocks.boost.0 = 1582000
[gpu]
name = NVIDIA GeForce GTX 1080
pci.device = 0x1B80
vbios = 86.04.1e.00.01
cores = 2560
memory.kb = 8388608
memory.type = 10
memory.maker = 10
memory.bus_width = 256
clocks.base.0 = 1607000
clocks.boost.0 = 1733000
)";

// The labels 1180 to 1193 by control.
Texts Shown(HWND info)
{
    // The loop counts through the control ids, so they must be consecutive. The result has 14
    // entries in id order, and the expected lists below have to keep that order.
    Texts out;
    for (int id = IDC2_INFO_NAME; id <= IDC2_INFO_GPU; ++id)
        out.push_back(ControlText(info, id));
    return out;
}

// A click on the main window's version label, where the pointer is.
void ClickVersion(HWND main)
{
    // The real cursor is moved over the label first, so the pointer position on the screen agrees
    // with the client coordinates in the messages. The messages are posted and return at once; the
    // pump afterwards gives the program time to react.
    HWND label = GetDlgItem(main, IDC2_VERSION);
    POINT p = {10, 5};
    ClientToScreen(label, &p);
    SetCursorPos(p.x, p.y);
    PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    Pump(300);
}

// While it lives the https scheme's open command of this prefix runs the
// stand-in browser from the installation folder.
class StandInBrowser {
public:
    // Needs the installation folder, so it is built after the program has started. Each early
    // return leaves registered_ false: the test can then stop on Registered(), and the destructor
    // leaves the registry alone.
    explicit StandInBrowser(const AppUnderTest& app) : args_(app.Folder() + u"\\UrlStandIn.args")
    {
        // The macro is a Unix path without its suffix. Widening it character by character holds
        // for ASCII paths only. The copy in the installation folder gets an .exe name and replaces
        // one left there earlier.
        std::string unix = BRV_URL_STANDIN ".so";
        const std::u16string program = app.Folder() + u"\\UrlStandIn.exe";
        if (!CopyFileW(WindowsPathFromUnix(std::u16string(unix.begin(), unix.end())).c_str(), program.c_str(), FALSE))
            return;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
            return;
        // The size passed in is one character less than the buffer, 2046 of 2048 bytes. The last
        // character stays zero, so the text is terminated even if the registry value is not.
        char16_t old[1024] = {};
        DWORD size = sizeof old - sizeof(char16_t);
        hadCommand_ = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == 0;
        oldCommand_ = old;
        // The quotes keep a program path with spaces in one piece, and the shell puts the address
        // in place of %1. The command becomes the key's default value, which is the one the shell
        // runs.
        const std::u16string command = u"\"" + program + u"\" \"%1\"";
        // REG_SZ sizes are in bytes and include the terminating zero, hence one more character
        // than the string's length.
        registered_ = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                     DWORD((command.size() + 1) * sizeof(char16_t))) == 0;
        RegCloseKey(key);
    }
    // A failed ASSERT returns from the test early, so the old command is restored here, where that
    // path passes too. If there was no command before, the value is deleted instead of being
    // written back empty.
    ~StandInBrowser()
    {
        HKEY key = nullptr;
        if (!registered_ || RegOpenKeyExW(HKEY_CLASSES_ROOT, kCommandKey, 0, KEY_SET_VALUE, &key) != 0)
            return;
        if (hadCommand_)
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(oldCommand_.c_str()),
                           DWORD((oldCommand_.size() + 1) * sizeof(char16_t)));
        else
            RegDeleteValueW(key, nullptr);
        RegCloseKey(key);
    }
    bool Registered() const { return registered_; }
    // What the browser was handed, waiting for it; "" when it never ran.
    std::string Opened(DWORD timeoutMs = kWindowWait) const
    {
        std::string text;
        WaitFor(
            [&] {
                HANDLE file = CreateFileW(args_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
                if (file == INVALID_HANDLE_VALUE)
                    return false;
                char buffer[2048];
                DWORD n = 0;
                ReadFile(file, buffer, sizeof buffer, &n, nullptr);
                CloseHandle(file);
                text.assign(buffer, n);
                return n > 0;
            },
            timeoutMs);
        return text;
    }

private:
    static constexpr char16_t kCommandKey[] = u"https\\shell\\open\\command";
    std::u16string args_;
    std::u16string oldCommand_;
    // Tells a key that had no default value from one whose command was empty, since oldCommand_ is
    // "" in both cases.
    bool hadCommand_ = false;
    bool registered_ = false;
};

// How many pixels of the link show its colour.
int PixelsOf(HWND link, COLORREF colour)
{
    // Counts exact matches only. Blended pixels at the edges of smoothed letters count for neither
    // colour, so callers compare with a threshold and not an exact number.
    const Pixels shown = Capture(link);
    int count = 0;
    for (COLORREF c : shown.data)
        count += c == colour;
    return count;
}

} // namespace

// The switch to the second GPU comes before the page is first opened, so a page that simply read
// GPU 0 would fail at once.
TEST(InfoPage2, ShowsTheCurrentGpuAndFollowsTheGpuSwitch)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, kTwoCards, kDevice, Section2());
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveWindowTo(main, kMainX, kMainY));
    Click(main, IDC2_GPU1);
    ASSERT_TRUE(WaitText(main, IDC2_GPU_NAME, u"NVIDIA GeForce GTX 1080 Ti"));
    ClickVersion(main);
    HWND info = app.WaitWindow(kInfoCaption, kWindowWait);
    ASSERT_NE(nullptr, info);
    RECT r;
    GetWindowRect(info, &r);
    EXPECT_EQ(350, r.right - r.left);
    EXPECT_EQ(445, r.bottom - r.top);
    // Derived from the scenario: 51659 becomes 516.59, 11534336 KB / 1024 is 11264 MB, and 1480000
    // kHz is 1480 MHz. Ids appear as four upper-case hex digits, so 0x00c1 reads 00C1. The last
    // label counts from one: device GPU 1 shows 2.
    const Texts kSecond = {u"NVIDIA GeForce GTX 1080 Ti", u"ForceWare 516.59", u"86.02.39.00.A1", u"3584",
                           u"11264 MB GDDR5X  Micron", u"352 Bit", u"1480", u"1582", u"10DE", u"1B06", u"B7E5",
                           u"00C1", u"V 2.0.0.026E Info", u"2"};
    EXPECT_EQ(kSecond, Shown(info));
    Pump(300);
    SaveWindowPicture(info, "brenvalto2-info");

    // Open while the GPU changes: it shows the new one.
    Click(main, IDC2_GPU0);
    // This card's block sets no subsystem ids, and they read as 0000.
    const Texts kFirst = {u"NVIDIA GeForce GTX 1080", u"ForceWare 516.59", u"86.04.1E.00.01", u"2560",
                          u"8192 MB GDDR5X  Micron", u"256 Bit", u"1607", u"1733", u"10DE", u"1B80", u"0000",
                          u"0000", u"V 2.0.0.026E Info", u"1"};
    // The labels change one after another, so the whole set is polled. The comparison after it
    // prints the differing texts if the wait runs out.
    EXPECT_TRUE(WaitFor([&] { return Shown(info) == kFirst; }));
    EXPECT_EQ(kFirst, Shown(info));

    // Its close button hides it; the label opens it again.
    MouseClick(info, IDC2_INFO_CLOSE, 3, 3);
    // The page is hidden, not destroyed: the same window handle is expected to become visible
    // again after the next click.
    ASSERT_TRUE(WaitShown(info, false));
    ClickVersion(main);
    EXPECT_TRUE(WaitShown(info, true));
    CloseNormally(app, main);
}

TEST(InfoPage2, AFailedReadLeavesOnlyItsLabelEmpty)
{
    AppUnderTest app(Program::Brenvalto2);
    // Each status line makes the named driver call fail. The bus width is still given as 256, so
    // its empty label can come only from the failed read, while memory size, type and maker must
    // still appear.
    HWND main = Start2(app,
                       "[driver]\ndriver.version = 51659\nstatus.NvAPI_SYS_GetDriverAndBranchVersion = -1\n"
                       "[gpu]\nname = NVIDIA GeForce GTX 1080\npci.device = 0x1B80\nvbios = 86.04.1e.00.01\n"
                       "cores = 2560\nmemory.kb = 8388608\nmemory.type = 10\nmemory.maker = 10\n"
                       "memory.bus_width = 256\nstatus.NvPriv_GPU_GetMemoryBusInfo = -1\n"
                       "clocks.base.0 = 1607000\nclocks.boost.0 = 1733000\n",
                       kDevice, Section2());
    ASSERT_NE(nullptr, main);
    ClickVersion(main);
    HWND info = app.WaitWindow(kInfoCaption, kWindowWait);
    ASSERT_NE(nullptr, info);
    // The driver label says 0.00 when the version cannot be read.
    const Texts kShown = {u"NVIDIA GeForce GTX 1080", u"ForceWare 0.00", u"86.04.1E.00.01", u"2560",
                          u"8192 MB GDDR5X  Micron", u"", u"1607", u"1733", u"10DE", u"1B80", u"0000",
                          u"0000", u"V 2.0.0.026E Info", u"1"};
    EXPECT_EQ(kShown, Shown(info));
    CloseNormally(app, main);
}

TEST(HelpPage2, ShowsItsTextAndItsLinkOpensTheMakersPage)
{
    // Compared exactly, so the blanks before some line ends and the missing blanks after "repeat."
    // belong to the expected text.
    const std::u16string kText =
        u"---------------------------\n"
        u"How to Use Brenvalto:\n"
        u"---------------------------\n"
        u"1. How extract more performance\n"
        u"    Add increments of 10 to the GPU clock and apply. Test for stability. If okay,\n"
        u"    repeat.Add increments of 2 or 3 to GPU Max Volt and apply. Test for stability.\n"
        u"    With more voltage now applied, try increasing the GPU clock some more.\n"
        u"    Test for stability. If okay, repeat.Add increments of 20 or 40 to the Memory\n"
        u"    Clock. Test for stability. If okay, repeat.\n"
        u"2. How to add a manual fan profile or fan curve\n"
        u"    Click on the ADVANCED button in the FAN section. A new window should now appear.\n"
        u"    There are a total of 10 steps that can be configured. The Y axis is the fan \n"
        u"    speed percentage and the X axis is the temperature. Click on the chart to \n"
        u"    adjust the white line graph to custom your preferred fan settings and click \n"
        u"    Apply.\n"
        u"3. How to apply the changes\n"
        u"    Ensure to click on Apply in the corresponding window to apply any changes made.\n"
        u"\n\n";
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, "[gpu]\npci.device = 0x1B80\n", kDevice,
                       Section2() + "[Windows Startup]\r\nAutoRun=0\r\n");
    ASSERT_NE(nullptr, main);
    // With the main window's left edge at 660, the 650 pixels of the help page fit beside it on
    // the screen.
    ASSERT_TRUE(MoveWindowTo(main, kMainX, kMainY));
    // Registered before the link is clicked and kept until the test ends. Declared after the
    // program, it is destroyed first and puts the old command back.
    StandInBrowser browser(app);
    ASSERT_TRUE(browser.Registered());

    Click(main, IDC2_SHOW_HELP);
    HWND help = app.WaitWindow(kHelpCaption, kWindowWait);
    ASSERT_NE(nullptr, help);
    RECT r;
    GetWindowRect(help, &r);
    EXPECT_EQ(650, r.right - r.left);
    EXPECT_EQ(445, r.bottom - r.top);
    EXPECT_EQ(kText, ControlText(help, IDC2_HELP_TEXT));
    Pump(300);
    SaveWindowPicture(help, "brenvalto2-help");

    // White, orange while the pointer is over it, white again once it left.
    HWND link = GetDlgItem(help, IDC2_HELP_LINK);
    ASSERT_NE(nullptr, link);
    constexpr COLORREF kWhite = RGB(255, 255, 255), kOrange = RGB(246, 171, 0);
    // Both halves are needed: enough pixels of one colour show that the text is drawn, and none of
    // the other shows that the old colour is gone entirely.
    EXPECT_TRUE(WaitFor([&] { return PixelsOf(link, kWhite) > 20 && PixelsOf(link, kOrange) == 0; }, 5000));
    PostMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(10, 8));
    EXPECT_TRUE(WaitFor([&] { return PixelsOf(link, kOrange) > 20 && PixelsOf(link, kWhite) == 0; }, 5000));
    // A point outside the link, sent to the link itself. MAKELPARAM keeps 16 bits of each
    // coordinate, so -20 travels as 0xFFEC and is -20 again only when read as signed; unsigned it
    // would be 65516.
    PostMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(-20, -20));
    EXPECT_TRUE(WaitFor([&] { return PixelsOf(link, kWhite) > 20 && PixelsOf(link, kOrange) == 0; }, 5000));

    // A click hands the address to the browser of its scheme.
    PostMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(10, 8));
    PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 8));
    PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
    EXPECT_EQ(std::string(kWebAddress, kWebAddress + std::char_traits<char16_t>::length(kWebAddress)),
              browser.Opened());

    // Its close leaves no side dialog docked: Monitor docks at once, against
    // the main window's left edge, 59 pixels below its top.
    MouseClick(help, IDC2_HELP_CLOSE, 3, 3);
    // Monitor is opened only once help is hidden, since a page still docked could change where
    // Monitor goes.
    ASSERT_TRUE(WaitShown(help, false));
    Click(main, IDC2_SHOW_MONITOR);
    HWND monitor = app.WaitWindow(kMonitorCaption, kWindowWait);
    ASSERT_NE(nullptr, monitor);
    RECT m, d;
    GetWindowRect(main, &m);
    // Polled because the window may be found before it reaches its place. With the main window at
    // 660, 100 the right edge must be 660 and the top 159. The last rectangle measured stays in d
    // for the failure message.
    EXPECT_TRUE(WaitFor([&] {
        GetWindowRect(monitor, &d);
        return d.right == m.left && d.top == m.top + 59;
    })) << d.right << ", " << d.top;
    EXPECT_FALSE(IsWindowVisible(help));
    CloseNormally(app, main);
}
