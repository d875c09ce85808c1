/*
 * Checks how a widget paints over its parent and how a button's look changes its picture. Both
 * tests drive a host dialog through queued steps, changing state in one place and reading client
 * pixels after the paint. In the first test the order is essential: the parent is painted in one
 * colour before the widget is first shown, and repainted in another afterwards. The button test
 * collects its samples in a list whose order has to match the table of expected looks.
 */
#include "framework/WinHeaders.h"
#include "WidgetsTestSupport.h"
#include "widgets/Button.h"
#include "widgets/Component.h"

namespace {

using wtest::ClientPixel;

// Draws a white square at its top left on every paint, nothing static.
class Swatch : public Component {
public:
    // Counted so that the test can prove the widget painted again after the parent changed colour;
    // without that, an unchanged pixel would mean nothing.
    int paints = 0;

protected:
    void OnDraw(CDC* dc, gfx::Graphics*) override
    {
        ++paints;
        RECT r = {0, 0, 8, 8};
        FillRect(dc->m_hDC, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    // Left empty so that pixels outside the white square come from what the base class put there.
    void OnDrawBackground(CDC*, gfx::Graphics*) override {}
};

TEST(Component, KeepsWhatTheParentPaintedAtItsFirstPaint)
{
    wtest::Driven<wtest::HostDialog> host;
    Swatch swatch;
    const COLORREF first = RGB(200, 30, 30), later = RGB(30, 30, 200);
    COLORREF underFirst = 0, underLater = 0, square = 0, parentLater = 0;
    int paintsAfterRepaint = 0;
    host.Then([&] {
        swatch.SubclassDlgItem(IDC_HOST_WIDGET, &host);
        // The parent gets its first colour before the next step shows the widget, so this is the
        // colour lying underneath at the widget's first paint.
        host.background = first;
        ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    });
    host.Then([&] {
        swatch.ShowWindow(SW_SHOW);
        swatch.UpdateWindow();
    });
    host.Then([&] {
        // (30, 20) lies outside the 8 by 8 square and shows the background; (2, 2) lies inside it.
        underFirst = ClientPixel(swatch.m_hWnd, 30, 20);
        square = ClientPixel(swatch.m_hWnd, 2, 2);
        host.background = later;
        // RDW_ALLCHILDREN makes the widget repaint along with the parent, and RDW_UPDATENOW does
        // it before the call returns.
        RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
    host.Then([&] {
        underLater = ClientPixel(swatch.m_hWnd, 30, 20);
        parentLater = ClientPixel(host.m_hWnd, 2, 2);
        paintsAfterRepaint = swatch.paints;
        SaveWindowPicture(host.m_hWnd, "component_on_host");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(parentLater, later);
    EXPECT_EQ(underFirst, first);
    EXPECT_EQ(square, RGB(255, 255, 255));
    EXPECT_EQ(underLater, first) << "the widget shows the parent's pixels of its first paint";
    // One paint comes from showing the widget and at least one more from the repaint with the
    // later colour.
    EXPECT_GE(paintsAfterRepaint, 2);
}

// One red picture: the normal, hover and disabled looks differ as the
// colour matrices say.
TEST(Button, LooksFollowTheMatrices)
{
    std::u16string path = wtest::MakePicture(u"brv_button.png", 30, 16, gfx::Color::FromRgb(200, 0, 0));
    wtest::Driven<wtest::HostDialog> host;
    host.background = RGB(20, 24, 30);
    Button button;
    struct Seen {
        const char* what;
        COLORREF pixel;
        Button::Look look;
    };
    std::vector<Seen> seen;
    CRect placed;
    // Paints at once and appends the middle pixel of the 30 by 16 picture with the look in force.
    // The calls must stay in the order normal, hover, disabled, left, because the expectations are
    // matched by index.
    auto look = [&](const char* what) {
        button.Invalidate();
        button.UpdateWindow();
        seen.push_back({what, ClientPixel(button.m_hWnd, 15, 8), button.CurrentLook()});
    };
    host.Then([&] {
        button.SubclassDlgItem(IDC_HOST_BUTTON, &host);
        EXPECT_TRUE(button.SetImages(120, 20, path, u"", u""));
        button.GetWindowRect(&placed);
    });
    host.Then([&] { look("normal"); });
    host.Then([&] {
        // The hover message is sent directly, so the result does not depend on where the real
        // cursor is.
        button.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
        look("hover");
    });
    host.Then([&] {
        // The hover has not ended yet, so this also shows that the disabled look wins over it. The
        // next step lifts both and expects the normal look again.
        button.SetDisabledLook(1);
        look("disabled");
        SaveWindowPicture(host.m_hWnd, "button_looks");
    });
    host.Then([&] {
        button.SetDisabledLook(0);
        button.SendMessage(WM_MOUSELEAVE);
        look("left");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    // Has to stop the test on a mismatch, since the loop below indexes the four expectations by
    // the number of samples.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(placed.Width(), 30);
    EXPECT_EQ(placed.Height(), 16);
    // Grey is 0.3 * 200 = 60 in all three channels. Hover scales red to 210 and adds 12.75, giving
    // 222, while green and blue start at 0 and end near 13. The comparison allows 3 either way for
    // rounding.
    const int grey = int(0.3 * 200);
    const int bright = int(200 * 1.05 + 0.05 * 255);
    struct Expect {
        int r, g, b;
        Button::Look look;
    } expect[] = {{200, 0, 0, Button::LookNormal},
                  {bright, 13, 13, Button::LookHover},
                  {grey, grey, grey, Button::LookDisabled},
                  {200, 0, 0, Button::LookNormal}};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].what);
        EXPECT_EQ(seen[i].look, expect[i].look);
        EXPECT_NEAR(GetRValue(seen[i].pixel), expect[i].r, 3);
        EXPECT_NEAR(GetGValue(seen[i].pixel), expect[i].g, 3);
        EXPECT_NEAR(GetBValue(seen[i].pixel), expect[i].b, 3);
    }
    DeleteFileW(path.c_str());
}

}  // namespace
