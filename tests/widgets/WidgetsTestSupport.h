// Helpers of the widget tests: GDI+ for the whole run, pictures made on the
// fly, dialogs that drive themselves from a timer (every run ends by itself).
#pragma once
#include "tests/support/Gtest.h"
#include "tests/support/Screens.h"
#include "tests/support/DrivenDialog.h"
#include "framework/Framework.h"
#include "framework/gdiplus/Gfx.h"
#include "widgets_test_res.h"
#include <functional>
#include <string>
#include <vector>

namespace wtest {

// A solid picture written as PNG under the temporary folder; its path.
std::u16string MakePicture(const char16_t* name, int width, int height, gfx::Color colour);
// The dist folder of the build (BRV_DIST) as a Windows path with a
// trailing backslash.
std::u16string DistFolder();
// COLORREF at (x, y) of the window's client area as painted.
COLORREF ClientPixel(HWND window, int x, int y);

// The host dialog: its background is a colour the test changes.
class HostDialog : public CDialog {
public:
    HostDialog() : CDialog(IDD_HOST) {}
    COLORREF background = RGB(200, 30, 30);

protected:
    BOOL OnEraseBkgnd(HDC dc) override;
};

}  // namespace wtest
