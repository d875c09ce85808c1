// brenvalto2's docked side dialogs, shown with the fan-curve window: docked
// against the main window's left edge and moved with it, opened once, closed
// by its own button and by the minimise button, with the opacity of the
// configuration file.
#include <string>

#include "res2/brenvalto2_ids.h"
#include "res2/fanadv2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"

using namespace apptest;
using namespace app2test;

namespace {

constexpr char16_t kFanCaption[] = u"Brenvalto Fan Curve";
const char kCard[] = "[gpu]\npci.device = 0x1B80\n";

bool PlacedAt(HWND window, int x, int y)
{
    return WaitFor(
        [&] {
            RECT r;
            GetWindowRect(window, &r);
            return r.left == x && r.top == y;
        },
        5000);
}

void MoveTo(HWND window, int x, int y)
{
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Shown(HWND window, bool shown)
{
    return WaitFor([&] { return (IsWindowVisible(window) != FALSE) == shown; }, 5000);
}

} // namespace

TEST(SideDialogs2, TheFanWindowDocksAtTheLeftEdgeAndMovesWithTheMainWindow)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = Start2(app, kCard, 0x1B80, Section2() + FanSection2(0, 0));
    ASSERT_NE(nullptr, main);
    MoveTo(main, 600, 200);
    ASSERT_TRUE(PlacedAt(main, 600, 200));

    Click(main, IDC2_FAN_ADVANCE);
    HWND fan = app.WaitWindow(kFanCaption, kWindowWait);
    ASSERT_NE(nullptr, fan);
    EXPECT_TRUE(PlacedAt(fan, 147, 259)) << "right edge on the left edge, 59 pixels below the top";
    RECT r;
    GetWindowRect(fan, &r);
    EXPECT_EQ(453, r.right - r.left);
    EXPECT_EQ(445, r.bottom - r.top);
    EXPECT_EQ(main, GetWindow(fan, GW_OWNER));
    Pump(600);
    SaveWindowPicture(fan, "brenvalto2-fan-curve");

    MoveTo(main, 700, 300);
    EXPECT_TRUE(PlacedAt(fan, 247, 359));

    // Docked already: Adv only brings it forward, where it is.
    MoveTo(fan, 20, 30);
    ASSERT_TRUE(PlacedAt(fan, 20, 30));
    SetForegroundWindow(main);
    Click(main, IDC2_FAN_ADVANCE);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == fan; }, 5000));
    EXPECT_TRUE(PlacedAt(fan, 20, 30));

    // Its close button hides it and leaves nothing docked: Adv docks it
    // again.
    MouseClick(fan, IDC2_FANADV_CLOSE);
    ASSERT_TRUE(Shown(fan, false));
    Click(main, IDC2_FAN_ADVANCE);
    ASSERT_TRUE(Shown(fan, true));
    EXPECT_TRUE(PlacedAt(fan, 247, 359));
    size_t fans = 0;
    for (HWND window : app.Windows())
        fans += window == fan;
    EXPECT_EQ(1u, fans);

    // Minimise hides it with the main window; the main window alone comes
    // back from the tray, and Adv docks it again.
    Click(main, IDC2_MINIMIZE);
    ASSERT_TRUE(Shown(main, false));
    EXPECT_TRUE(Shown(fan, false));
    EXPECT_TRUE(TrayIconShown(main));
    PostMessageW(main, WM_USER + 64, 128, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(Shown(main, true));
    Pump(500);
    EXPECT_FALSE(IsWindowVisible(fan));
    Click(main, IDC2_FAN_ADVANCE);
    EXPECT_TRUE(Shown(fan, true));
    EXPECT_TRUE(PlacedAt(fan, 247, 359));
    CloseNormally(app, main);
}

TEST(SideDialogs2, TheFanWindowTakesTheOpacityOfTheFile)
{
    struct Case {
        const char* lines;
        int alpha;
    };
    const Case cases[] = {
        {"Transparence=1\r\nTransPercent=5\r\n", 153},
        // Outside 0..9: no opacity, and no invisible window.
        {"Transparence=1\r\nTransPercent=-1\r\n", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        AppUnderTest app(Program::Brenvalto2);
        HWND main = Start2(app, kCard, 0x1B80, Section2(c.lines) + FanSection2(0, 0));
        ASSERT_NE(nullptr, main);
        Click(main, IDC2_FAN_ADVANCE);
        HWND fan = app.WaitWindow(kFanCaption, kWindowWait);
        ASSERT_NE(nullptr, fan);
        EXPECT_EQ(c.alpha, WindowAlpha(fan));
        EXPECT_EQ(c.alpha, WindowAlpha(main));
        CloseNormally(app, main);
    }
}
