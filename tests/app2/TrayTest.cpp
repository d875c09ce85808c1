// brenvalto2 in the notification area: the minimise button hides the window
// into it, the icon's menu brings it back or ends the program, and no exit
// leaves the icon behind.
#include <string>

#include "res2/brenvalto2_ids.h"
#include "tests/app2/App2Support.h"
#include "tests/support/Gtest.h"

using namespace apptest;
using namespace app2test;

namespace {

// The icon's menu opened by a right-button release, and its item chosen
// with the keys: down from the top (1 Home, 2 Open, 3 Exit), then Enter.
bool ChooseFromTrayMenu(const AppUnderTest& app, HWND main, int item)
{
    PostMessageW(main, WM_USER + 64, 128, WM_RBUTTONUP);
    HWND menu = nullptr;
    if (!WaitFor(
            [&] {
                for (HWND window : app.Windows()) {
                    char16_t name[16] = {};
                    GetClassNameW(window, name, 16);
                    if (std::u16string(name) == u"#32768")
                        menu = window;
                }
                return menu != nullptr;
            },
            kWindowWait))
        return false;
    for (int i = 0; i < item; ++i)
        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    return true;
}

HWND StartHidden(AppUnderTest& app)
{
    HWND main = Start2(app, "[gpu]\npci.device = 0x1B80\n", 0x1B80, Section2());
    if (!main)
        return nullptr;
    Click(main, IDC2_MINIMIZE);
    if (!WaitFor([&] { return !IsWindowVisible(main); }, 5000))
        return nullptr;
    return main;
}

} // namespace

TEST(Tray2, MinimiseHidesAndOpenBringsTheWindowBack)
{
    AppUnderTest app(Program::Brenvalto2);
    HWND main = StartHidden(app);
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(TrayIconShown(main));
    ASSERT_TRUE(ChooseFromTrayMenu(app, main, 2));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    EXPECT_FALSE(TrayIconShown(main));
    CloseNormally(app, main);
}

TEST(Tray2, NeitherExitLeavesTheIconBehind)
{
    for (bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "tray menu Exit" : "button 1003");
        AppUnderTest app(Program::Brenvalto2);
        HWND main = StartHidden(app);
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(TrayIconShown(main));
        if (fromMenu)
            ASSERT_TRUE(ChooseFromTrayMenu(app, main, 3));
        else
            PressButton(main, IDC2_CLOSE);  // hidden: no mouse reaches it
        DWORD code = 99;
        ASSERT_TRUE(app.WaitExit(kWindowWait, &code));
        EXPECT_EQ(0u, code);
        EXPECT_FALSE(TrayIconShown(main));
    }
}
