// brenvalto3 started as a user starts it, against the simulated driver.
#include <algorithm>
#include <string>

#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;

namespace {


} // namespace

TEST(Startup, OpensTheMainWindowAndClosesCleanly)
{
    AppUnderTest app;
    HWND main = StartWith(app);
    ASSERT_NE(nullptr, main);
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(1000, r.right - r.left);
    EXPECT_EQ(470, r.bottom - r.top);
    Pump(500);
    SaveWindowPicture(main, "brenvalto3-main");

    // The device started: initialise, the two enumerations, the display
    // handles and the PCI ids, in that order.
    auto lines = app.JournalLines();
    // Holds the watched calls with direct repeats folded into one: A, A, B is kept as A, B. A
    // function that comes back after a different one is added again, so the list can be longer
    // than five and only its start is compared.
    std::vector<std::string> order;
    for (const auto& line : lines)
        for (const char* fn : {"NvAPI_Initialize", "NvAPI_EnumTCCPhysicalGPUs", "NvAPI_EnumPhysicalGPUs",
                               "NvAPI_EnumNvidiaDisplayHandle", "NvAPI_GPU_GetPCIIdentifiers"})
            if (line.find(std::string("\"fn\":\"") + fn + "\"") != std::string::npos &&
                (order.empty() || order.back() != fn))
                order.push_back(fn);
    // An assert and not an expect, because order[4] below would read past the end of a shorter
    // list.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ("NvAPI_Initialize", order[0]);
    EXPECT_EQ("NvAPI_EnumTCCPhysicalGPUs", order[1]);
    EXPECT_EQ("NvAPI_EnumPhysicalGPUs", order[2]);
    EXPECT_EQ("NvAPI_EnumNvidiaDisplayHandle", order[3]);
    EXPECT_EQ("NvAPI_GPU_GetPCIIdentifiers", order[4]);
    // Of the illumination devices only the status is taken, once.
    EXPECT_EQ(1u, Count(lines, "\"fn\":\"NvAPI_GPU_ClientIllumDevicesGetInfo\""));
    CloseNormally(app, main);
}

// Two boxes come one after the other, and the main window appears only after both are answered.
// Each box has to be closed before the next wait can succeed.
TEST(Startup, DriverThatDoesNotStartIsToldAndTheWindowStillOpens)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    ASSERT_TRUE(app.Start("[driver]\nstatus.NvAPI_Initialize = -2\n[gpu]\npci.device = 0x1B06\n"));
    HWND first = app.WaitMessageBox(u"Initial nvapi failed!", kWindowWait);
    ASSERT_NE(nullptr, first);
    SaveWindowPicture(first, "brenvalto3-nvapi-failed");
    EXPECT_EQ(nullptr, app.WaitWindow(kMainCaption, 0)); // not before the user answered
    PressButton(first, 1016);
    HWND second = app.WaitMessageBox(u"Application will not work normally!", kWindowWait);
    ASSERT_NE(nullptr, second);
    PressButton(second, 1016);
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    CloseNormally(app, main);
}

TEST(Startup, EnumerationFailureHasItsOwnText)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    // Only the enumeration is made to fail here; initialising keeps its normal status, so the
    // first box names the failing call while the second is the same general warning as above.
    ASSERT_TRUE(app.Start("[driver]\nstatus.NvAPI_EnumPhysicalGPUs = -6\n[gpu]\npci.device = 0x1B06\n"));
    HWND first = app.WaitMessageBox(u"NvAPI_EnumPhysicalGPUs failed", kWindowWait);
    ASSERT_NE(nullptr, first);
    PressButton(first, 1019); // NO: a notice whatever the answer
    HWND second = app.WaitMessageBox(u"Application will not work normally!", kWindowWait);
    ASSERT_NE(nullptr, second);
    PressButton(second, 1019);
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    CloseNormally(app, main);
}

TEST(Startup, SecondCopyAsksAndNoLeavesOneProcess)
{
    AppUnderTest first;
    HWND main = StartWith(first);
    ASSERT_NE(nullptr, main);

    // The first copy must still be running at this point, since its presence is what makes the
    // second one ask.
    AppUnderTest second;
    ASSERT_TRUE(second.Install());
    ASSERT_TRUE(second.Start());
    HWND question = second.WaitMessageBox(u"One of the program routine is already running! Continue?", kWindowWait);
    ASSERT_NE(nullptr, question);
    SaveWindowPicture(question, "brenvalto3-second-copy");
    PressButton(question, 1019);
    DWORD code = 99;
    ASSERT_TRUE(second.WaitExit(kWindowWait, &code));
    // The process has already ended, so a wait of 0 is enough.
    EXPECT_EQ(nullptr, second.WaitWindow(kMainCaption, 0));
    // It ended before its device or window existed.
    EXPECT_EQ(0u, Count(second.JournalLines(), "\"fn\":\"NvAPI_Initialize\""));

    EXPECT_TRUE(IsWindow(main));
    CloseNormally(first, main);
}

// The other answer to the same question: the second copy goes on to open its own main window while
// the first still has one.
TEST(Startup, SecondCopyOkRunsBesideTheFirst)
{
    AppUnderTest first;
    HWND mainA = StartWith(first);
    ASSERT_NE(nullptr, mainA);
    AppUnderTest second;
    ASSERT_TRUE(second.Install());
    ASSERT_TRUE(second.Start());
    HWND question = second.WaitMessageBox(u"One of the program routine is already running! Continue?", kWindowWait);
    ASSERT_NE(nullptr, question);
    PressButton(question, 1016);
    HWND mainB = second.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, mainB);
    CloseNormally(second, mainB);
    CloseNormally(first, mainA);
}

TEST(Startup, TrayHidesAndBringsBackTheWindow)
{
    AppUnderTest app;
    HWND main = StartWith(app);
    ASSERT_NE(nullptr, main);
    PressButton(main, IDC_MINIMIZE);
    // The window belongs to another process and hides some time after the press, so this polls for
    // at most 100 rounds of Pump(50), about 5 seconds, and the check after it decides.
    for (int i = 0; i < 100 && IsWindowVisible(main); ++i)
        Pump(50);
    EXPECT_FALSE(IsWindowVisible(main));
    // A double click on the tray icon.
    PostMessageW(main, WM_USER + 64, 128, WM_LBUTTONDBLCLK);
    for (int i = 0; i < 100 && !IsWindowVisible(main); ++i)
        Pump(50);
    EXPECT_TRUE(IsWindowVisible(main));
    CloseNormally(app, main);
}

TEST(Startup, StartupMinimizeHidesOnceAndTheTrayBringsItBack)
{
    AppUnderTest app;
    ASSERT_TRUE(app.Install());
    // Written between Install and Start because the program reads its options while starting.
    ASSERT_TRUE(app.WriteFile(u"Brenvalto_DID1B06.cfg", ProgramSection("StartupMinimize=1\r\n")));
    ASSERT_TRUE(app.Start());
    HWND main = app.WaitWindow(kMainCaption, kWindowWait);
    ASSERT_NE(nullptr, main);
    for (int i = 0; i < 100 && IsWindowVisible(main); ++i)
        Pump(50);
    // Asserted because a window that never hid would make the return from the tray below pass
    // without proving anything.
    ASSERT_FALSE(IsWindowVisible(main));
    // Posts what the shell would send for the icon: the icon's id in wParam and the mouse message
    // in lParam.
    PostMessageW(main, WM_USER + 64, 128, WM_LBUTTONDBLCLK);
    for (int i = 0; i < 100 && !IsWindowVisible(main); ++i)
        Pump(50);
    ASSERT_TRUE(IsWindowVisible(main));
    // Timer 4 acted once: the window stays.
    Pump(1500);
    EXPECT_TRUE(IsWindowVisible(main));
    CloseNormally(app, main);
}

TEST(Startup, TemperatureAndClockTimersPollEvery100ms)
{
    AppUnderTest app;
    HWND main = StartWith(app);
    ASSERT_NE(nullptr, main);
    Pump(2000);
    // Closed before the journal is read, so the samples cover one finished run.
    CloseNormally(app, main);
    std::vector<long long> times;
    // The "t": mark is four characters long, so +4 lands on the first digit, and stoll stops at
    // the first character after the number: "t":1250, gives 1250.
    for (const auto& line : app.JournalLines())
        if (line.find("\"fn\":\"NvAPI_GPU_GetThermalSettings\"") != std::string::npos)
            times.push_back(std::stoll(line.substr(line.find("\"t\":") + 4)));
    // Ten times give at least nine gaps, so the median's index below is valid.
    ASSERT_GE(times.size(), 10u);
    // The median gap is the timer's period (Wine's timers are not exact).
    std::vector<long long> gaps;
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    // Sorting puts a few late ticks at the end, where they don't move the middle: gaps of 100,
    // 100, 250, 100 sort to 100, 100, 100, 250, and index 2 gives 100.
    std::sort(gaps.begin(), gaps.end());
    long long median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 80);
    EXPECT_LE(median, 130);
    // A 100 ms period gives about 20 calls in the 2000 ms pumped, so 10 leaves room for a slow
    // machine.
    EXPECT_GE(Count(app.JournalLines(), "\"fn\":\"NvAPI_GPU_GetAllClockFrequencies\""), 10u);
}
