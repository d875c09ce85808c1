/*
 * Checks the fan gauge and the sample chart, first as bare objects and then as subclassed controls
 * of a live dialog. Clamping, animation and sweep are plain arithmetic, so the first three tests
 * call the gauge without a window. The others queue steps with host.Then and run them through
 * DoModal, whose last step ends the dialog; results go into locals captured by reference and are
 * checked after it returns. SetUp makes the pictures beforehand, because both controls take their
 * size from the background picture.
 */
#include "framework/WinHeaders.h"
#include "ControlsHost.h"
#include "widgets/ArcProgressBar.h"
#include "widgets/Chart.h"

namespace {

using wtest::ControlsDialog;
using wtest::Driven;

// Keeps the reported fan numbers in order of arrival, so a test sees how often the gauge called
// back as well as with what.
struct SelectRecorder : OnSelectListener {
    std::vector<int> fans;
    void OnSelect(int index) override { fans.push_back(index); }
};

// A 0..100 arc like the fan gauge's: 270 degrees from 135.
ProgressInfo* AddFanArc(ArcProgressBar& gauge, int step = 5)
{
    // The end angle is 135 + 270 = 405 rather than 45, which keeps the range rising across the
    // full turn.
    return gauge.AddArc(160, gfx::PointF(80, 100), 100, gfx::PointF(30, 150), gfx::PointF(120, 150), 135, 405, 10,
                        10, step);
}

TEST(ArcProgressBar, SetValuesClampsAndAimsTheSelectedFan)
{
    ArcProgressBar gauge;
    gauge.SetValues(50, 60, 2); // no arcs: nothing
    EXPECT_EQ(gauge.SelectedFan, 1);
    ProgressInfo* arc = AddFanArc(gauge);
    ProgressInfo* other = AddFanArc(gauge);
    EXPECT_EQ(arc->Shown, -1);
    EXPECT_EQ(arc->Width, 160);
    EXPECT_EQ(arc->Height, 160);

    // Fan 1 is selected, so its 150, clamped to 100, becomes the target; fan 2's 20 is only
    // stored.
    gauge.SetValues(150, 20, 1);
    EXPECT_EQ(arc->Target, 100);
    EXPECT_EQ(gauge.Fan1Value, 100);
    EXPECT_EQ(gauge.Fan2Value, 20);
    EXPECT_EQ(gauge.SelectedFan, 1);

    // The target now comes from fan 2: 35, not the -4 that is stored as 0 for fan 1.
    gauge.SetValues(-4, 35, 2);
    EXPECT_EQ(arc->Target, 35);
    EXPECT_EQ(gauge.Fan1Value, 0);
    EXPECT_EQ(gauge.SelectedFan, 2);
    EXPECT_EQ(other->Target, 0) << "only the first arc follows the fans";
}

TEST(ArcProgressBar, AnimationStepsTowardTheTargetAndStops)
{
    struct Case {
        const char* what;
        int shown, target, step;
        std::vector<int> path; // shown after each step that reported movement
    };
    // The last step is cut to the remaining gap: from 50 toward 52 a step of 5 lands on 52, not
    // 55. An arc already at its target reports no movement, so its path stays empty.
    const Case cases[] = {
        {"up by fives", 40, 52, 5, {45, 50, 52}},
        {"down by fives", 52, 40, 5, {47, 42, 40}},
        {"step larger than the gap", 10, 12, 50, {12}},
        {"already there", 30, 30, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArcProgressBar gauge;
        ProgressInfo* arc = AddFanArc(gauge, c.step);
        arc->Shown = c.shown;
        arc->Target = c.target;
        std::vector<int> path;
        // The limit of 10 keeps the test from hanging should StepAnimation go on returning true;
        // the longest path here has three entries.
        for (int i = 0; i < 10 && gauge.StepAnimation(); ++i) path.push_back(arc->Shown);
        EXPECT_EQ(path, c.path);
        EXPECT_FALSE(gauge.StepAnimation());
        EXPECT_EQ(arc->Shown, c.target);
    }
}

TEST(ArcProgressBar, SweepAndMarkerFollowTheShownValue)
{
    ArcProgressBar gauge;
    ProgressInfo* arc = AddFanArc(gauge);
    arc->Shown = 50;
    // 50 of 0..100 is half of the 270 degrees, so the sweep is 135 and the marker stands at 135 +
    // 135 = 270.
    EXPECT_FLOAT_EQ(ArcProgressBar::Sweep(*arc), 135.0f);
    // 270 degrees: straight down from the centre (90, 90) of the square at
    // (10, 10), radius 80, marker 10 wide.
    POINT at = ArcProgressBar::MarkerPosition(*arc, 10);
    // The cosine of 270 degrees is 0 and the sine -1, with y growing downward. The marker's corner
    // is half its width off the point on the arc: x = 90 - 5 = 85, y = 90 - 80 - 5 = 5.
    EXPECT_NEAR(at.x, 85, 1);
    EXPECT_NEAR(at.y, 5, 1);
    arc->Shown = 0;
    at = ArcProgressBar::MarkerPosition(*arc, 10);
    // At value 0 the marker is at the start angle: 90 - 56.6 - 5 is about 28. The tolerance of 1
    // leaves room for either way of rounding.
    EXPECT_NEAR(at.x, int(90 + 80 * std::cos(135 * 3.141592653589793 / 180) - 5), 1);

    // A range with nothing in it sweeps nothing, not NaN.
    arc->Maximum = 0;
    arc->Shown = 0;
    EXPECT_EQ(ArcProgressBar::Sweep(*arc), 0.0f);
}

struct GaugeFixture : ::testing::Test {
    void SetUp() override
    {
        background = wtest::MakePicture(u"brv_gauge_bg.png", 180, 180, gfx::Color::FromRgb(30, 34, 40));
        marker = wtest::MakePicture(u"brv_gauge_marker.png", 10, 10, gfx::Color::FromRgb(250, 250, 250));
        // The + 1 keeps the trailing backslash, so the folder can be put straight before a file
        // name such as Fan_1.png.
        folder = background.substr(0, background.rfind(u'\\') + 1);
        wtest::MakePicture(u"Fan_1.png", 28, 28, gfx::Color::FromRgb(90, 90, 90));
        wtest::MakePicture(u"Fan_1_H.png", 28, 28, gfx::Color::FromRgb(0, 200, 255));
        wtest::MakePicture(u"Fan_2.png", 28, 28, gfx::Color::FromRgb(90, 90, 90));
        wtest::MakePicture(u"Fan_2_H.png", 28, 28, gfx::Color::FromRgb(0, 200, 255));
        wtest::MakePicture(u"FanBK.png", 40, 71, gfx::Color::FromRgb(50, 50, 50));
    }
    std::u16string background, marker, folder;
    Driven<ControlsDialog> host;
    ArcProgressBar gauge;
    SelectRecorder listener;
};

// Fan clicks count only on a two-fan board with per-fan control, and only
// on one of the two pictures.
TEST_F(GaugeFixture, FanClicksSelectOnlyWithPerFanControl)
{
    struct Click {
        int perFan, x, y;
    };
    // Starting from fan 1, the selection after each click is 1, 2, 2, 1: the first is refused, the
    // third hits neither picture and leaves fan 2 selected.
    const Click clicks[] = {
        {0, 90, 135}, // fan 2 without per-fan control
        {1, 90, 135}, // fan 2
        {1, 20, 20},  // outside both
        {1, 90, 100}, // fan 1
    };
    std::vector<int> selected;
    CSize size;
    host.Then([&] {
        gauge.SubclassDlgItem(IDC_CTL_IMAGE, &host);
        gauge.SetBackground(0, 0, background, marker);
        gauge.LoadFanImages(folder, &listener);
        AddFanArc(gauge);
        gauge.TwoFans = 1;
        gauge.SetValues(40, 70, 1);
        CRect r;
        gauge.GetWindowRect(&r);
        size = CSize(r.Width(), r.Height());
        wtest::RepaintAll(host.m_hWnd);
    });
    // The steps run inside DoModal, after this loop has ended. That works because c refers to an
    // element of clicks, which lives until the test returns; a loop variable held by value would
    // be gone by then.
    for (const Click& c : clicks) {
        host.Then([&] {
            gauge.PerFanControl = c.perFan;
            wtest::PostMouse(gauge.m_hWnd, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
            wtest::PostMouse(gauge.m_hWnd, WM_LBUTTONUP, c.x, c.y);
        });
        // Needs a step of its own: posted messages wait in the queue until the step that posted
        // them returns to the message loop.
        host.Then([&] { selected.push_back(gauge.SelectedFan); });
    }
    host.Then([&] {
        // Runs the animation to its end, so the saved picture shows the gauge at rest instead of
        // somewhere on the way.
        while (gauge.StepAnimation()) {}
        gauge.Invalidate();
        gauge.UpdateWindow();
        SaveWindowPicture(host.m_hWnd, "fan_gauge");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(size, CSize(180, 180));
    EXPECT_EQ(selected, (std::vector<int>{1, 2, 2, 1}));
    // Two calls for four clicks: the refused click and the miss tell the listener nothing, and
    // neither does the SetValues call that selected fan 1.
    EXPECT_EQ(listener.fans, (std::vector<int>{2, 1}));
}

struct ChartFixture : ::testing::Test {
    void SetUp() override
    {
        background = wtest::MakePicture(u"brv_chart_bg.png", 240, 60, gfx::Color::FromRgb(30, 34, 40));
        icon = wtest::MakePicture(u"brv_chart_icon.png", 16, 16, gfx::Color::FromRgb(0, 200, 255));
    }
    // Subclassed, placed and painted once.
    void Prepare(Chart& chart, const std::u16string& picture, int minimum, int maximum)
    {
        chart.SubclassDlgItem(IDC_CTL_SWATCH, &host);
        // The four numbers are the margins left, top, right and bottom of the picture. With 240 x
        // 60 pixels inside them the window becomes 280 x 100.
        chart.SetImages(PictureRect{30, 10, 10, 30}, picture, icon, 0, 0);
        chart.RangeMinimum = minimum;
        chart.RangeMaximum = maximum;
        // Paint before pushing values: the chart has no room for samples until then, and PushValue
        // returns 0.
        chart.UpdateWindow();
    }
    std::u16string background, icon;
    Driven<ControlsDialog> host;
    Chart chart;
};

TEST_F(ChartFixture, NewestSampleAtTheLeftAndClampedToTheRange)
{
    int beforePaint = -1, capacity = 0, count = 0;
    std::vector<float> ys;
    CRect window;
    PictureRect iconRect;
    float firstX = -1;
    int last = 0;
    host.Then([&] {
        beforePaint = chart.PushValue(50);
        Prepare(chart, background, 0, 100);
        chart.GetWindowRect(&window);
        capacity = chart.Capacity();
        iconRect = chart.IconRect();
        firstX = chart.Sample(0).X;
        // The bottom row of the picture is 10 + 60 - 1 = 69 and the full range spans 58 pixels.
        // Sample 0 is the newest, so the three values read back as 11, 40, 69.
        chart.PushValue(0);   // y = 69 (bottom)
        chart.PushValue(50);  // 69 - 29
        chart.PushValue(250); // clamped to 100: 69 - 58
        last = chart.LastValue();
        for (int i = 0; i < 3; ++i) ys.push_back(chart.Sample(i).Y);
        // More pushes than the 239 samples that fit, so the count has to stop at the capacity.
        for (int i = 0; i < 300; ++i) count = chart.PushValue(i % 100);
        chart.Invalidate();
        chart.UpdateWindow();
        SaveWindowPicture(host.m_hWnd, "chart");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(beforePaint, 0) << "no samples before the first paint";
    EXPECT_EQ(window.Width(), 30 + 240 + 10);
    EXPECT_EQ(window.Height(), 10 + 60 + 30);
    EXPECT_EQ(capacity, 239);
    EXPECT_EQ(count, 239) << "the oldest samples fall off";
    EXPECT_EQ(iconRect.x, 30);
    EXPECT_EQ(iconRect.y, 10 + 60 + 8);
    EXPECT_EQ(firstX, 30.0f);
    EXPECT_EQ(last, 100);
    EXPECT_EQ(ys, (std::vector<float>{11, 40, 69}));
}

TEST_F(ChartFixture, EmptyRangeAndMissingBackground)
{
    Chart bare;
    int flatCount = 0, bareCapacity = 0, bareCount = 0;
    float flatY = 0;
    host.Then([&] {
        // With minimum and maximum equal there is no span to divide by; the value 30 must still
        // give a finite y, the bottom row.
        Prepare(chart, background, 0, 0);
        chart.PushValue(7);
        flatCount = chart.PushValue(30);
        flatY = chart.Sample(0).Y;
        bare.SubclassDlgItem(IDC_CTL_LABEL, &host);
        // The path leads to no picture, so the plot has no width to derive a capacity from. One
        // sample remains, and the second push replaces the first.
        bare.SetImages(PictureRect{30, 10, 10, 30}, u"C:\\no\\such\\chart.png", icon, 0, 120);
        bare.RangeMaximum = 100;
        bare.Invalidate();
        bare.UpdateWindow();
        bareCapacity = bare.Capacity();
        bare.PushValue(10);
        bareCount = bare.PushValue(20);
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(flatCount, 2);
    EXPECT_EQ(flatY, 69.0f) << "a range of one value plots at the bottom";
    EXPECT_EQ(bareCapacity, 1) << "still room for the newest sample";
    EXPECT_EQ(bareCount, 1);
}

} // namespace
