/*
 * Drives a slider and a scroll bar with mouse messages and checks the values they hold, what they
 * report and when they repaint. Input is mostly posted in one step and its effect read in the
 * next, after the message loop has delivered it; one test sends real mouse input and waits for the
 * result. The slider reports to a ValueRecorder, while the scroll bar's messages are collected by
 * the host dialog in its scrolls list. Expected positions are worked out from the picture sizes
 * and, for the scroll bar, from the height of the dialog's client area.
 */
#include "framework/WinHeaders.h"
#include "ControlsHost.h"
#include "widgets/ScrollBarEx.h"
#include "widgets/SliderBar.h"

namespace {

using wtest::ControlsDialog;
using wtest::Driven;
using wtest::PostMouse;

// Keeps the reported values in order of arrival and ignores the first argument, as one slider
// reports to it at a time.
struct ValueRecorder : OnValueChangedListener {
    std::vector<int> changed, released;
    void OnValueChanged(int, int value) override { changed.push_back(value); }
    void OnValueReleased(int, int value) override { released.push_back(value); }
};

// A slider over 0..100 whose fill is 200 pixels wide, its thumb 14 x 14:
// the fill starts at x = 7.
struct SliderFixture : ::testing::Test {
    void SetUp() override
    {
        track = wtest::MakePicture(u"brv_slider_track.png", 200, 10, gfx::Color::FromRgb(60, 60, 60));
        fill = wtest::MakePicture(u"brv_slider_fill.png", 200, 10, gfx::Color::FromRgb(40, 180, 200));
        thumb = wtest::MakePicture(u"brv_slider_thumb.png", 14, 14, gfx::Color::FromRgb(250, 250, 250));
    }
    // Has to be called from within a step, because the dialog item it attaches to exists only
    // while the dialog runs.
    void Prepare()
    {
        slider.SubclassDlgItem(IDC_CTL_SLIDER, &host);
        slider.SetImages(track, fill, thumb, 10, 60);
        slider.SetRange(0, 100);
        slider.SetListener(&listener);
        wtest::RepaintAll(host.m_hWnd);
    }
    std::u16string track, fill, thumb;
    Driven<ControlsDialog> host;
    SliderBar slider;
    ValueRecorder listener;
};

TEST_F(SliderFixture, ValuesFollowTheFillEdges)
{
    struct Case {
        const char* what;
        int pressX, pressY;  // from the fill's left end and top
        std::vector<int> moves;
        int value;           // after the press and the moves
    };
    // A value is the offset * 100 / 200, rounded down: 99 gives 49 and 199 gives 99. The fill
    // covers offsets 0 to 199, so a press at 200 or above the fill leaves the starting 30, but
    // still begins a drag that later moves can follow. Moves are clamped to 0 and 100.
    const Case cases[] = {
        {"press at 99", 99, 2, {}, 49},
        {"press at 199", 199, 2, {}, 99},
        {"dragged to the end", 10, 2, {200}, 100},
        {"dragged past the end", 10, 2, {260}, 100},
        {"dragged before the start", 100, 2, {-1}, 0},
        {"dragged far before the start", 100, 2, {-300}, 0},
        {"press above the fill", 120, -5, {}, 30},
        {"press above, then moved", 120, -5, {50}, 25},
        {"press at 200", 200, 2, {}, 30},
    };
    struct Seen {
        int value;
        bool dragging;
    };
    std::vector<Seen> seen;
    int fillX = 0, fillY = 0, barWidth = 0;
    host.Then([&] {
        Prepare();
        // The fill's place is known only after the images are set; the later steps add it to their
        // offsets.
        fillX = slider.FillRect().x;
        fillY = slider.FillRect().y;
        barWidth = slider.BarWidth();
    });
    // The queued steps refer to the case after the loop has finished, which works because the
    // cases array lives until the test ends.
    for (const Case& c : cases) {
        host.Then([&] {
            // Every case starts from 30, so that an ignored press can be recognised. The 0 keeps
            // this set from being reported.
            slider.SetValue(30, 0);
            PostMouse(slider.m_hWnd, WM_LBUTTONDOWN, fillX + c.pressX, fillY + c.pressY, MK_LBUTTON);
            // A mouse message carries 16-bit signed coordinates. The cast keeps the sign of a
            // place left of the window, such as 7 - 300 = -293.
            for (int x : c.moves) PostMouse(slider.m_hWnd, WM_MOUSEMOVE, short(fillX + x), fillY + 2, MK_LBUTTON);
        });
        host.Then([&] {
            // Read before the release is posted, while the drag is still on.
            seen.push_back({slider.GetValue(), slider.IsDragging()});
            // Ends the drag so that the next case starts without one, and accounts for one release
            // report per case.
            PostMouse(slider.m_hWnd, WM_LBUTTONUP, fillX + 5, fillY + 2);
        });
    }
    host.Then([&] {
        SaveWindowPicture(host.m_hWnd, "slider");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(fillX, 7);
    EXPECT_EQ(fillY, 7);
    EXPECT_EQ(barWidth, 200);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(seen[i].value, cases[i].value);
        EXPECT_TRUE(seen[i].dragging);
    }
    EXPECT_EQ(listener.released.size(), std::size(cases));
    EXPECT_FALSE(slider.IsDragging());
}

// Real mouse input: the slider holds the mouse while dragging, so the
// release outside it ends the drag and is reported.
TEST_F(SliderFixture, ReleaseOutsideEndsTheDrag)
{
    auto send = wtest::SendMouse;
    bool captured = false, stillCaptured = true;
    POINT inside = {}, outside = {};
    host.Then([&] {
        Prepare();
        POINT p = {slider.FillRect().x + 100, slider.FillRect().y + 2};
        ClientToScreen(slider.m_hWnd, &p);
        inside = p;
        // 150 to the right of offset 100 is offset 250, beyond the fill's 200, so the value must
        // be clamped to 100.
        outside = {p.x + 150, p.y + 120};
        send(0, inside);
        send(MOUSEEVENTF_LEFTDOWN, inside);
    });
    // Real input arrives in its own time, so this step returns a condition to wait for instead of
    // acting. Checking the capture before the drag has begun would be too early.
    host.steps.push_back([&] { return slider.IsDragging(); });
    host.Then([&] {
        captured = GetCapture() == slider.m_hWnd;
        send(0, outside);
        send(MOUSEEVENTF_LEFTUP, outside);
    });
    // Waits for the release report, which can reach the slider outside its window only because it
    // holds the capture.
    host.steps.push_back([&] { return !listener.released.empty(); });
    host.Then([&] {
        stillCaptured = GetCapture() == slider.m_hWnd;
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_FALSE(host.timedOut);
    EXPECT_TRUE(captured);
    ASSERT_EQ(listener.released.size(), 1u);
    EXPECT_EQ(listener.released[0], 100) << "the move outside, right of the end, counts";
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_FALSE(stillCaptured);
}

TEST_F(SliderFixture, SetValueClampsAndReports)
{
    int stored = 0, quiet = 0, emptyRange = -1, noPictures = -1;
    size_t reportsAfterQuiet = 0;
    SliderBar bare;
    host.Then([&] {
        Prepare();
        // The second argument decides whether the listener is told. 150 is stored and reported as
        // 100; the quiet -5 becomes 0 and adds no report.
        slider.SetValue(150, 1);
        stored = slider.GetValue();
        slider.SetValue(-5, 0);
        quiet = slider.GetValue();
        reportsAfterQuiet = listener.changed.size();
        // A range of one value: nothing to divide by.
        slider.SetRange(40, 40);
        // The one possible value is 40, so 70 is clamped to it. The press that follows and the
        // repaint in the next step must also cope with a range of zero width.
        slider.SetValue(70, 0);
        PostMouse(slider.m_hWnd, WM_LBUTTONDOWN, 50, 9, MK_LBUTTON);
        PostMouse(slider.m_hWnd, WM_LBUTTONUP, 50, 9);
    });
    host.Then([&] {
        slider.Invalidate();
        slider.UpdateWindow();
        emptyRange = slider.GetValue();
        // Without pictures the bar has no width: a press gives the minimum.
        bare.SubclassDlgItem(IDC_CTL_IMAGE, &host);
        bare.SetRange(5, 10);
        // 8 is neither the minimum nor the maximum, so the 5 read later must come from the mouse
        // messages.
        bare.SetValue(8, 0);
        bare.UpdateWindow();
        PostMouse(bare.m_hWnd, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
        PostMouse(bare.m_hWnd, WM_MOUSEMOVE, 9, 3, MK_LBUTTON);
        PostMouse(bare.m_hWnd, WM_LBUTTONUP, 9, 3);
    });
    host.Then([&] {
        noPictures = bare.GetValue();
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(stored, 100);
    ASSERT_FALSE(listener.changed.empty());
    EXPECT_EQ(listener.changed[0], 100);
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(reportsAfterQuiet, 1u);
    EXPECT_EQ(emptyRange, 40);
    EXPECT_EQ(noPictures, 5);
}

// A timer sets the value it already shows again and again: that repaints
// nothing but is still reported; a new value repaints.
TEST_F(SliderFixture, TheSameValueAgainCostsNoRepaint)
{
    bool dirtyAfterSame = true, dirtyAfterNew = false;
    host.Then([&] {
        Prepare();
        slider.SetValue(40, 0);
        slider.UpdateWindow();
        // Clears whatever the paint may have left, so that an update region found below can only
        // come from the calls after this.
        ValidateRect(slider.m_hWnd, nullptr);
        slider.SetValue(40, 1);
        // With a null rectangle GetUpdateRect just tells whether there is something to repaint. It
        // paints nothing, so the region is undisturbed for the next check.
        dirtyAfterSame = GetUpdateRect(slider.m_hWnd, nullptr, FALSE) != 0;
        slider.SetValue(41, 0);
        dirtyAfterNew = GetUpdateRect(slider.m_hWnd, nullptr, FALSE) != 0;
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_FALSE(dirtyAfterSame);
    EXPECT_TRUE(dirtyAfterNew);
    // Of the three sets only the repeated 40 asked for a report, and it has to arrive although the
    // value did not change.
    EXPECT_EQ(std::vector<int>{40}, listener.changed);
}

// The scroll bar keeps its own scroll information and reports the drag
// with WM_VSCROLL: the position at the press, every new track position,
// and the last one at the release.
struct ScrollCase {
    const char* name;
    int minimum, maximum, page;
    int dragBy;          // pixels from the press
    int trackEnd;        // position at the release; -1: in proportion to the drag
    bool moves;          // any SB_THUMBTRACK at all
};

class ScrollDrag : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollDrag, ReportsTheThumbTrack)
{
    const ScrollCase& c = GetParam();
    const std::u16string thumb = wtest::MakePicture(u"brv_scroll_thumb.png", 10, 40, gfx::Color::FromRgb(90, 90, 90));
    Driven<ControlsDialog> host;
    ScrollBarEx bar;
    SCROLLINFO after = {};
    HWND barWindow = nullptr;
    CRect placed, parentClient;
    int thumbTop = -1, travel = 0;
    host.Then([&] {
        bar.SubclassDlgItem(IDC_CTL_SCROLL, &host);
        bar.SetThumbImage(thumb);
        barWindow = bar.m_hWnd;
        // The stored position starts at the minimum, which is also what the press has to report.
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, c.minimum, c.maximum, UINT(c.page),
                           c.minimum, 0};
        EXPECT_EQ(bar.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info)), 1);
        wtest::RepaintAll(host.m_hWnd);
    });
    host.Then([&] {
        placed = host.ControlRect(IDC_CTL_SCROLL);
        host.GetClientRect(&parentClient);
        // A double click is swallowed.
        PostMouse(bar.m_hWnd, WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
        PostMouse(bar.m_hWnd, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        // Splits the drag into four moves: for 1000 pixels they are at 255, 505, 755 and 1005, so
        // the last one already reaches the release point.
        for (int step = 1; step <= 4; ++step)
            PostMouse(bar.m_hWnd, WM_MOUSEMOVE, 5, short(5 + c.dragBy * step / 4), MK_LBUTTON);
    });
    host.Then([&] {
        // The thumb is read before the release, at the end of the drag.
        thumbTop = bar.ThumbRect().y;
        PostMouse(bar.m_hWnd, WM_LBUTTONUP, 5, short(5 + c.dragBy));
    });
    host.Then([&] {
        after = {sizeof(after), SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(bar.m_hWnd, SB_CTL, &after);
        SaveWindowPicture(host.m_hWnd, (std::string("scroll_") + c.name).c_str());
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(placed.Width(), 10);
    EXPECT_EQ(placed.Height(), parentClient.Height());
    travel = parentClient.Height() - 40;
    const int range = c.maximum - c.minimum + 1;
    // The room left by the 40 pixel thumb is reduced by the page's share. If the client area were
    // 240 high, 200 would lose 10 * 200 / 100 = 20 and leave 180. When the page is as large as the
    // range or larger, the share is capped at the whole room and the travel is 0.
    travel -= range > 0 ? std::min(travel, c.page * travel / range) : travel;

    // The distance from the minimum to the last reachable position: 99 - 10 + 1 - 0 = 90. For a
    // range of 0 to 5 with a page of 10 it is -4, and there is nothing to scroll.
    const int span = c.maximum - c.page + 1 - c.minimum;
    // The division is reached just by the case with -1, whose travel is not 0. With a travel of
    // 180, a drag of 60 gives 60 * 90 / 180 = 30.
    const int trackEnd = c.trackEnd >= 0 ? c.trackEnd : c.minimum + c.dragBy * span / travel;

    // The first and last entries must be separate messages, the press and the release; the loop
    // below looks at what lies between them.
    ASSERT_GE(host.scrolls.size(), 2u);
    EXPECT_EQ(host.scrolls.front().code, SB_THUMBPOSITION);
    EXPECT_EQ(host.scrolls.front().position, c.minimum);
    EXPECT_EQ(host.scrolls.front().bar, barWindow);
    EXPECT_EQ(host.scrolls.back().code, SB_THUMBPOSITION);
    EXPECT_EQ(host.scrolls.back().position, trackEnd);
    int tracks = 0, previous = c.minimum;
    for (size_t i = 1; i + 1 < host.scrolls.size(); ++i) {
        EXPECT_EQ(host.scrolls[i].code, SB_THUMBTRACK);
        EXPECT_NE(host.scrolls[i].position, previous) << "only changes are reported";
        previous = host.scrolls[i].position;
        ++tracks;
    }
    EXPECT_EQ(tracks > 0, c.moves);
    if (c.moves) {
        EXPECT_EQ(previous, trackEnd);
    }
    // The track position keeps the end of the drag after the release, while nPos stays at the
    // minimum because the parent in this test never sets it.
    EXPECT_EQ(after.nTrackPos, trackEnd);
    EXPECT_EQ(after.nPos, c.minimum) << "the position stays the parent's to set";
    EXPECT_EQ(after.nMin, c.minimum);
    EXPECT_EQ(after.nMax, c.maximum);
    EXPECT_EQ(int(after.nPage), c.page);
    // The reverse of the calculation above: position 30 of 90 with a travel of 180 puts the thumb
    // at 60. Without a span it stays at the top.
    EXPECT_EQ(thumbTop, span > 0 ? travel * (trackEnd - c.minimum) / span : 0);
}

// The last position is maximum - page + 1, so 0 to 99 ends at 90 and 10 to 109 at 100. Dragging up
// from the minimum, or in a range that fits the page, changes no position and so sends no track
// message.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ScrollDrag,
    ::testing::Values(ScrollCase{"down_to_the_end", 0, 99, 10, 1000, 90, true},
                      ScrollCase{"minimum_ten", 10, 109, 10, 1000, 100, true},
                      ScrollCase{"partway", 0, 99, 10, 60, -1, true},
                      ScrollCase{"up_past_the_start", 0, 99, 10, -300, 0, false},
                      ScrollCase{"range_within_the_page", 0, 5, 10, 1000, 0, false},
                      ScrollCase{"range_equal_to_the_page", 0, 9, 10, 1000, 0, false}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });


// A parent that scrolled by other means shows the thumb at the stored
// position; a set alone leaves it, and a drag keeps its own thumb.
TEST(ScrollThumb, ShowPositionMovesTheThumbToTheStoredPosition)
{
    const std::u16string thumb = wtest::MakePicture(u"brv_scroll_thumb.png", 10, 40, gfx::Color::FromRgb(90, 90, 90));
    Driven<ControlsDialog> host;
    ScrollBarEx bar;
    int travel = 0, afterSet = -1, shown = -1, clamped = -1, dragged = -1, whileDragging = -1;
    host.Then([&] {
        bar.SubclassDlgItem(IDC_CTL_SCROLL, &host);
        bar.SetThumbImage(thumb);
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
        bar.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
        CRect client;
        host.GetClientRect(&client);
        travel = client.Height() - 40;
        // The same travel as in the drag test, with a page of 10 in a range of 100.
        travel -= 10 * travel / 100;
        // The mask names just the position, so the zeros for range and page are ignored and the
        // earlier ones stay.
        info = {sizeof(info), SIF_POS, 0, 0, 0, 45, 0};
        bar.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
        afterSet = bar.ThumbRect().y;
        bar.ShowPosition();
        shown = bar.ThumbRect().y;
        // The last position is 90, so the thumb has to stop at the full travel. The stored 45
        // before it is half of 90 and belongs at half the travel.
        info.nPos = 500; // past the last position
        bar.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
        bar.ShowPosition();
        clamped = bar.ThumbRect().y;
        info.nPos = 45;
        bar.SendMessage(SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
        PostMouse(bar.m_hWnd, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        // Moves 20 pixels down from the press, so the dragged thumb must be lower than the place
        // for the stored 45.
        PostMouse(bar.m_hWnd, WM_MOUSEMOVE, 5, 25, MK_LBUTTON);
    });
    host.Then([&] {
        dragged = bar.ThumbRect().y;
        // Called in the middle of the drag, before the release is posted; the thumb must stay
        // under the mouse instead of jumping to the stored position.
        bar.ShowPosition();
        whileDragging = bar.ThumbRect().y;
        PostMouse(bar.m_hWnd, WM_LBUTTONUP, 5, 25);
    });
    host.Then([&] { host.EndDialog(IDOK); });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(0, afterSet);
    EXPECT_EQ(travel * 45 / 90, shown);
    EXPECT_EQ(travel, clamped);
    EXPECT_EQ(dragged, whileDragging);
    EXPECT_GT(dragged, shown);
}

}  // namespace
