// brenvalto2 started as a user starts it, against the simulated driver: its
// window, the driver failures it tells, the question when a copy of either
// edition runs, its timers and the keys it ignores.
#include <algorithm>
#include <string>
#include <vector>

#include "res2/brenvalto2_ids.h"
#include "res2/pictures2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

// The match in BackgroundPixels is exact, so a pixel even one step off this colour counts as
// solid.
constexpr COLORREF kKey = RGB(77, 0, 85);

// The median gap between calls of fn whose journal line holds part.
long long MedianGap(const AppUnderTest& app, const std::string& fn, const std::string& part = std::string())
{
    std::vector<long long> times;
    for (const auto& line : Calls(app, fn))
        if (line.find(part) != std::string::npos)
            times.push_back(std::stoll(JournalField(line, "t")));
    std::vector<long long> gaps;
    // Starting at 1 pairs each call with the one before it, so no calls or a single call give no
    // gaps instead of reading out of bounds.
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    // Fewer than five calls are too few to judge a timer. The -1 lies below the lower bound the
    // caller checks, so a timer that stalls early fails the test.
    if (gaps.size() < 4)
        return -1;
    std::sort(gaps.begin(), gaps.end());
    // The median keeps one long stall from spoiling the result. With an even count it is the upper
    // of the two middle values: 480, 500, 510 and 900 give index 2, so 510.
    return gaps[gaps.size() / 2];
}

// A pixel of the main background in the key colour, and one that is not.
bool BackgroundPixels(POINT& keyed, POINT& solid)
{
    // The picture comes from the test program's own resources, so it must be linked in here too.
    // As a DIB section it keeps its own colour format, which the exact comparison with kKey relies
    // on.
    HBITMAP bitmap = HBITMAP(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB2_MAIN_BG), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    bool foundKey = false, foundSolid = false;
    // Only every third pixel in each direction is looked at, and both loops end once one pixel of
    // each kind is known. A keyed area that falls between these steps would not be found.
    for (int y = 0; y < 504 && !(foundKey && foundSolid); y += 3)
        for (int x = 0; x < 1000 && !(foundKey && foundSolid); x += 3) {
            bool key = GetPixel(dc, x, y) == kKey;
            if (key && !foundKey) {
                keyed = {x, y};
                foundKey = true;
            } else if (!key && !foundSolid) {
                solid = {x, y};
                foundSolid = true;
            }
        }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // On false one or both points may be left unset, so the caller must not use them.
    return foundKey && foundSolid;
}

} // namespace

TEST(Startup2, OpensItsShapedWindowAndClosesCleanly)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, "[gpu]\nname = NVIDIA GeForce GTX 1080\npci.device = 0x1B80\n", 0x1B80, Section2());
    ASSERT_NE(nullptr, main);
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(1000, r.right - r.left);
    EXPECT_EQ(504, r.bottom - r.top);
    // Cut to the background's shape.
    POINT keyed, solid;
    ASSERT_TRUE(BackgroundPixels(keyed, solid));
    // GetWindowRgn copies into a region that must already exist, and returns ERROR when the window
    // has none, as a plain rectangular window would.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(main, region));
    // Region coordinates count from the window's top left corner, as the picture's pixels do, so
    // the points need no conversion wherever the window stands.
    EXPECT_FALSE(PtInRegion(region, keyed.x, keyed.y));
    EXPECT_TRUE(PtInRegion(region, solid.x, solid.y));
    DeleteObject(region);

    EXPECT_EQ(u"V 2.0.0.026E Info", ControlText(main, IDC2_VERSION));
    EXPECT_EQ(u"NVIDIA GeForce GTX 1080", ControlText(main, IDC2_GPU_NAME));
    // The page arrows and the BIOS button stay hidden.
    for (int id : {IDC2_RYN_LED_PAGE, IDC2_FAN_VOLT_PAGE, IDC2_SHOW_BIOS})
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, id))) << id;
    Pump(700);
    SaveWindowPicture(main, "brenvalto2-main");
    CloseNormally(app, main);
}

TEST(Startup2, DriverFailuresAreToldAndTheWindowStillOpens)
{
    struct Case {
        const char* scenario;
        const char16_t* first;
    };
    // Each scenario makes one driver call fail. Only the first notice differs; the second one and
    // the window that follows are the same for both.
    const Case cases[] = {
        {"[driver]\nstatus.NvAPI_Initialize = -2\n[gpu]\npci.device = 0x1B06\n", u"Initial nvapi fail!"},
        {"[driver]\nstatus.NvAPI_EnumPhysicalGPUs = -6\n[gpu]\npci.device = 0x1B06\n",
         u"NvAPI_EnumPhysicalGPUs failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        AppUnderTest app(Program::Brenvalto2);
        ASSERT_TRUE(app.Install());
        ASSERT_TRUE(app.Start(c.scenario));
        HWND first = app.WaitMessageBox(c.first, kWindowWait);
        ASSERT_NE(nullptr, first);
        // A notice: Close, no OK or No.
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(first, app.MessageCloseId())));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(first, app.MessageOkId())));
        // A timeout of 0 looks once without waiting, so this checks the moment at which the first
        // notice is still open.
        EXPECT_EQ(nullptr, app.WaitWindow(kMainCaption, 0)); // not before the user answered
        Click(first, app.MessageCloseId());
        HWND second = app.WaitMessageBox(u"Application will not work normally!", kWindowWait);
        ASSERT_NE(nullptr, second);
        SaveWindowPicture(second, "brenvalto2-nvapi-failed");
        Click(second, app.MessageCloseId());
        HWND main = app.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, main);
        RECT r;
        GetWindowRect(main, &r);
        EXPECT_EQ(1000, r.right - r.left);
        EXPECT_EQ(504, r.bottom - r.top);
        CloseNormally(app, main);
    }
}

TEST(Startup2, WithEitherEditionRunningItAsksAndNoEndsIt)
{
    // This copy stays open through both blocks below, since it is what makes the later ones ask.
    AppUnderTest current;
    HWND first = StartWith(current);
    ASSERT_NE(nullptr, first);

    const char16_t kQuestion[] = u"One of the program routine is already  running! Will you continue?";
    {
        AppUnderTest declined(Program::Brenvalto2);
        ASSERT_TRUE(declined.Install());
        ASSERT_TRUE(declined.Start());
        HWND question = declined.WaitMessageBox(kQuestion, kWindowWait);
        ASSERT_NE(nullptr, question);
        SaveWindowPicture(question, "brenvalto2-second-copy");
        Click(question, declined.MessageNoId());
        DWORD code = 99;
        // The journal is read only after the process has ended, so a count of 0 cannot be
        // overtaken by a late call.
        ASSERT_TRUE(declined.WaitExit(kWindowWait, &code));
        // It ended before its device or window existed.
        EXPECT_EQ(0u, Count(declined.JournalLines(), "\"fn\":\"NvAPI_Initialize\""));
    }
    {
        AppUnderTest accepted(Program::Brenvalto2);
        ASSERT_TRUE(accepted.Install());
        ASSERT_TRUE(accepted.Start());
        HWND question = accepted.WaitMessageBox(kQuestion, kWindowWait);
        ASSERT_NE(nullptr, question);
        Click(question, accepted.MessageOkId());
        HWND second = accepted.WaitWindow(kMainCaption, kWindowWait);
        ASSERT_NE(nullptr, second);
        CloseNormally(accepted, second);
    }
    // Neither the declined copy nor the accepted one, which opened and closed its own window, may
    // take the first down.
    EXPECT_TRUE(IsWindow(first));
    CloseNormally(current, first);
}

TEST(Startup2, GaugesAndTheFanAreReadEvery500ms)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, "[gpu]\npci.device = 0x1B80\nclocks.current.0 = 1500000\nclocks.current.4 = 5000000\n",
                       0x1B80, Section2());
    ASSERT_NE(nullptr, main);
    // At 500 ms this gives about seven reads and six gaps, enough for the four that MedianGap asks
    // for. A much shorter run would yield -1.
    Pump(3500);
    CloseNormally(app, main);
    for (const char* fn : {"NvAPI_GPU_GetAllClockFrequencies", "NvAPI_GPU_GetThermalSettings",
                           "NvPriv_GPU_GetCoolerSettings"}) {
        SCOPED_TRACE(fn);
        long long median = MedianGap(app, fn);
        EXPECT_GE(median, 400);
        EXPECT_LE(median, 600);
    }
}

TEST(Startup2, EnterAndEscapeNeitherCloseTheWindowNorPressAButton)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, "[gpu]\npci.device = 0x1B80\n", 0x1B80, Section2());
    ASSERT_NE(nullptr, main);
    HWND button = GetDlgItem(main, IDC2_CLOSE);
    // A dialog's message loop can turn Enter into its default button and Escape into Cancel, also
    // when a child has the key, so both the window and a button are tried.
    for (HWND target : {main, button})
        for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
            PostMessageW(target, WM_KEYDOWN, key, 1);
            // The top two bits mark a release of a key that was down, and the low 1 is the repeat
            // count.
            PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        }
    // Running into the timeout is the pass here: the program gets 1.5 seconds to handle the posted
    // keys and must still be running.
    EXPECT_FALSE(app.WaitExit(1500));
    EXPECT_TRUE(IsWindowVisible(main));
    CloseNormally(app, main);
}
