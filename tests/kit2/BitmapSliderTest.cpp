#include "framework/WinHeaders.h"
#include "Kit2TestSupport.h"
#include "kit2/BitmapSlider.h"
#include "res2/pictures2_ids.h"

namespace {

using k2test::ClientPixel;
using wtest::Driven;

struct Report {
    UINT message;
    WPARAM id;
    LPARAM position;
    bool operator==(const Report& o) const { return message == o.message && id == o.id && position == o.position; }
};

std::ostream& operator<<(std::ostream& out, const Report& r)
{
    return out << (r.message == WM_SLIDER_MOVING ? "MOVING" : r.message == WM_SLIDER_MOVED ? "MOVED" : "?") << "("
               << r.id << ", " << r.position << ")";
}

// The host records what the slider posts to it.
class SliderHost : public k2test::HostDialog {
public:
    SliderHost()
    {
        for (UINT m : {WM_SLIDER_MOVING, WM_SLIDER_MOVED})
            MapMessage(m, [this, m](WPARAM w, LPARAM l) {
                reports.push_back({m, w, l});
                return LRESULT(0);
            });
    }
    std::vector<Report> reports;
};

constexpr int kWidth = 160, kHeight = 8, kThumb = 8;   // the fan slider's pictures

// The main window's fan slider: channel 276 / 277, thumb 293 / 292 with
// its key colour left out, range 0 to 100.
void SetUpFanSlider(SliderHost& host, CBitmapSlider& slider)
{
    slider.SubclassDlgItem(IDC_K2_SLIDER, &host);
    slider.MoveWindow(20, 100, kWidth, kHeight);
    EXPECT_TRUE(slider.SetBitmapChannel(IDB2_FAN_CHANNEL, IDB2_FAN_CHANNEL_ACTIVE));
    EXPECT_TRUE(slider.SetBitmapThumb(IDB2_FAN_THUMB, IDB2_FAN_THUMB_ACTIVE, TRUE));
    slider.SetRange(0, 100);
}

void Mouse(HWND window, UINT message, int x)
{
    PostMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, kHeight / 2));
}

// A press away from the thumb brings the thumb's middle to the pointer;
// dragging reports each new position, the release the last one. The span
// of the thumb's left edge is 160 - 8 pixels for 0 to 100.
TEST(BitmapSlider, DragPostsMovingThenMovedWithIdAndPosition)
{
    Driven<SliderHost> host;
    CBitmapSlider slider;
    int duringDrag = -1;
    host.Then([&] {
        SetUpFanSlider(host, slider);
        Mouse(slider.m_hWnd, WM_LBUTTONDOWN, 80);        // thumb left 76: 50
        Mouse(slider.m_hWnd, WM_MOUSEMOVE, 80);          // no change: nothing
        Mouse(slider.m_hWnd, WM_MOUSEMOVE, 118);         // thumb left 114: 75
        Mouse(slider.m_hWnd, WM_MOUSEMOVE, 500);         // held at the end: 100
    });
    host.Then([&] {
        duringDrag = slider.IsDragging() ? slider.GetPos() : -1;
        SaveWindowPicture(host.m_hWnd, "bitmapslider_drag");
        Mouse(slider.m_hWnd, WM_LBUTTONUP, 42);          // thumb left 38: 25
    });
    host.Then([&] { host.EndDialog(IDOK); });
    ASSERT_EQ(host.DoModal(), IDOK);
    const WPARAM id = IDC_K2_SLIDER;
    const std::vector<Report> expected = {{WM_SLIDER_MOVING, id, 50}, {WM_SLIDER_MOVING, id, 75},
                                          {WM_SLIDER_MOVING, id, 100}, {WM_SLIDER_MOVED, id, 25}};
    EXPECT_EQ(host.reports, expected);
    EXPECT_EQ(duringDrag, 100);
    EXPECT_EQ(slider.GetPos(), 25);
    EXPECT_FALSE(slider.IsDragging());
}

// Keys move the focused slider one step (Home and End to the ends) and
// report it with WM_SLIDER_MOVED; a key that cannot move it reports
// nothing, also on a range of one value.
TEST(BitmapSlider, KeysPostMoved)
{
    Driven<SliderHost> host;
    CBitmapSlider slider;
    std::vector<Report> single;
    host.Then([&] {
        SetUpFanSlider(host, slider);
        slider.SetPos(40);
        slider.SetFocus();
        for (UINT key : {VK_RIGHT, VK_UP, VK_LEFT, VK_HOME, VK_DOWN, VK_END, VK_RIGHT})
            PostMessageW(slider.m_hWnd, WM_KEYDOWN, key, 1);
    });
    host.Then([&] {
        single = host.reports;
        host.reports.clear();
        slider.SetRange(5, 5);
        PostMessageW(slider.m_hWnd, WM_KEYDOWN, VK_RIGHT, 1);
        Mouse(slider.m_hWnd, WM_LBUTTONDOWN, 120);
        Mouse(slider.m_hWnd, WM_LBUTTONUP, 150);
    });
    host.Then([&] { host.EndDialog(IDOK); });
    ASSERT_EQ(host.DoModal(), IDOK);
    const WPARAM id = IDC_K2_SLIDER;
    const std::vector<Report> keys = {{WM_SLIDER_MOVED, id, 41}, {WM_SLIDER_MOVED, id, 42}, {WM_SLIDER_MOVED, id, 41},
                                      {WM_SLIDER_MOVED, id, 0}, {WM_SLIDER_MOVED, id, 100}};
    EXPECT_EQ(single, keys);
    const std::vector<Report> fixed = {{WM_SLIDER_MOVING, id, 5}, {WM_SLIDER_MOVED, id, 5}};
    EXPECT_EQ(host.reports, fixed);
}

// The thumb's key-coloured corners show the channel under it; disabled,
// the slider shows no thumb and ignores the mouse.
TEST(BitmapSlider, TransparentThumbAndDisabledWithoutThumb)
{
    Driven<SliderHost> host;
    CBitmapSlider slider;
    COLORREF corner = 0, middle = 0, disabledMiddle = 0;
    int positionAfterPress = 0;
    const int left = 76;   // position 50
    host.Then([&] {
        SetUpFanSlider(host, slider);
        slider.SetPos(50);
        k2test::Repaint(host.m_hWnd);
        corner = ClientPixel(slider.m_hWnd, left, 0);
        middle = ClientPixel(slider.m_hWnd, left + kThumb / 2 + 1, kHeight / 2);
        slider.EnableWindow(FALSE);
    });
    host.Then([&] {
        k2test::Repaint(host.m_hWnd);
        disabledMiddle = ClientPixel(slider.m_hWnd, left + kThumb / 2 + 1, kHeight / 2);
        SaveWindowPicture(host.m_hWnd, "bitmapslider_disabled");
        Mouse(slider.m_hWnd, WM_LBUTTONDOWN, 10);
        Mouse(slider.m_hWnd, WM_LBUTTONUP, 10);
    });
    host.Then([&] {
        positionAfterPress = slider.GetPos();
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    // The channel under the thumb: active up to the thumb's middle, the
    // normal channel after it.
    EXPECT_EQ(corner, k2test::BitmapPixel(IDB2_FAN_CHANNEL_ACTIVE, left, 0));
    EXPECT_EQ(middle, k2test::BitmapPixel(IDB2_FAN_THUMB, kThumb / 2 + 1, kHeight / 2));
    EXPECT_EQ(disabledMiddle, k2test::BitmapPixel(IDB2_FAN_CHANNEL, left + kThumb / 2 + 1, kHeight / 2));
    EXPECT_EQ(positionAfterPress, 50);
    EXPECT_TRUE(host.reports.empty());
}

}  // namespace

// The fan timer sets the slider twice a second: the same position again
// repaints nothing; a new one does, and so does any position after a range
// change made without its repaint.
TEST(BitmapSlider, TheSamePositionAgainRepaintsNothing)
{
    Driven<SliderHost> host;
    CBitmapSlider slider;
    bool dirtyAfterSame = true, dirtyAfterNew = false, dirtyAfterRange = false;
    host.Then([&] {
        SetUpFanSlider(host, slider);
        slider.SetPos(40);
        slider.UpdateWindow();
        ValidateRect(slider.m_hWnd, nullptr);
        slider.SetPos(40);
        dirtyAfterSame = GetUpdateRect(slider.m_hWnd, nullptr, FALSE) != 0;
        slider.SetPos(41);
        dirtyAfterNew = GetUpdateRect(slider.m_hWnd, nullptr, FALSE) != 0;
        slider.UpdateWindow();
        ValidateRect(slider.m_hWnd, nullptr);
        slider.SetRange(0, 50);
        slider.SetPos(41);
        dirtyAfterRange = GetUpdateRect(slider.m_hWnd, nullptr, FALSE) != 0;
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_FALSE(dirtyAfterSame);
    EXPECT_TRUE(dirtyAfterNew);
    EXPECT_TRUE(dirtyAfterRange);
    EXPECT_EQ(41, slider.GetPos());
}
