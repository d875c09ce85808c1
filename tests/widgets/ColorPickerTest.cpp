// The colour wheel: the window-free conversions, the palette picture, the
// picker's geometry, mouse and painting in its three styles, and the
// custom-colour page that hands a chosen colour to its lighting page.
#include "framework/WinHeaders.h"
#include "ControlsHost.h"
#include "gdi/Colour.h"
#include "res3/colour_ids.h"
#include "widgets/ColorPicker.h"
#include "widgets/ColorPickerViewHolder.h"
#include "widgets/DibHelper.h"
#include <climits>
#include <tuple>

namespace {

using wtest::Driven;
using wtest::PostMouse;

// Tuples can be compared in one expectation, and a failure prints all three numbers.
std::tuple<int, int, int> Rgb(const RgbColour& c) { return {c.Red, c.Green, c.Blue}; }
std::tuple<int, int, int> Hsv(const HsvColour& c) { return {c.Hue, c.Saturation, c.Value}; }
std::tuple<int, int, int> Of(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// Hue is in whole degrees, truncated, with the other two in 0 to 255. For (255, 0, 128) it is 360
// - 60 x 128 / 255 = 329.9, so 329. Greys have no hue and give 0 for hue and saturation.
TEST(Colour, RgbToHsv)
{
    const struct {
        int r, g, b;
        std::tuple<int, int, int> hsv;
    } cases[] = {
        {255, 0, 0, {0, 255, 255}},   {0, 0, 255, {240, 255, 255}},  {128, 128, 128, {0, 0, 128}},
        {255, 128, 0, {30, 255, 255}}, {255, 0, 128, {329, 255, 255}}, {0, 0, 0, {0, 0, 0}},
        {0, 255, 0, {120, 255, 255}}, {200, 100, 0, {30, 255, 200}},
        // Out of range: taken at the nearest end.
        {300, -5, 0, {0, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(Hsv(RgbToHsv(c.r, c.g, c.b)), c.hsv);
    }
}

// For (50, 100, 200) the colour part is 200 x 100 / 255 = 78.4, which leaves a floor of 121.6.
// Green is 78.4 x 50 / 60 + 121.6 = 186.9, and truncation gives (200, 186, 121). Input beyond the
// ends is held at them, so (400, 300, 999) is read as (360, 255, 255).
TEST(Colour, HsvToRgb)
{
    const struct {
        int h, s, v;
        std::tuple<int, int, int> rgb;
    } cases[] = {
        {120, 255, 255, {0, 255, 0}}, {300, 255, 255, {255, 0, 255}}, {30, 255, 200, {200, 100, 0}},
        {50, 100, 200, {200, 186, 121}}, {0, 246, 255, {255, 9, 9}}, {360, 255, 255, {255, 0, 0}},
        {240, 0, 77, {77, 77, 77}},
        // Exactly yellow: v - C + C is a hair below v in floating point.
        {60, 182, 200, {200, 200, 57}},
        {400, 300, 999, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.s << "," << c.v);
        EXPECT_EQ(Rgb(HsvToRgb(c.h, c.s, c.v)), c.rgb);
    }
    // Every colour a wheel can show comes back from its hue, saturation
    // and value within the truncation's step.
    for (int h = 0; h < 360; h += 7)
        for (int s = 0; s <= 255; s += 15) {
            const RgbColour c = HsvToRgb(h, s, 255);
            const RgbColour back = [&] {
                const HsvColour hsv = RgbToHsv(c.Red, c.Green, c.Blue);
                return HsvToRgb(hsv.Hue, hsv.Saturation, hsv.Value);
            }();
            // Why 6: one degree of hue moves a channel by up to 255 / 60 = 4.25, and the hue, the
            // saturation and the channels themselves are each cut to whole numbers on the way.
            EXPECT_NEAR(back.Red, c.Red, 6) << h << "," << s;
            EXPECT_NEAR(back.Green, c.Green, 6) << h << "," << s;
            EXPECT_NEAR(back.Blue, c.Blue, 6) << h << "," << s;
        }
}

// Hue runs counter-clockwise from the right, and y grows downwards, so 90 degrees is above the
// centre. The offset is truncated before it is added: at 240 degrees it is -75 and 129.9, giving
// (210 - 75, 209 + 129) = (135, 338). Saturation scales the radius: 51 of 255 puts the point 30
// pixels out.
TEST(Colour, WheelPointsTurnDegreesIntoRadians)
{
    const struct {
        int radius, hue, saturation, cx, cy;
        POINT point;
    } cases[] = {
        {150, 0, 255, 210, 209, {360, 209}}, {150, 90, 255, 210, 209, {210, 59}},
        {150, 240, 255, 210, 209, {135, 338}}, {150, 180, 51, 210, 209, {180, 209}},
        {96, 270, 255, 134, 124, {134, 220}}, {150, 123, 0, 210, 209, {210, 209}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << "/" << c.saturation);
        const POINT p = ColourWheelPoint(c.radius, c.hue, c.saturation, c.cx, c.cy);
        EXPECT_EQ(p.x, c.point.x);
        EXPECT_EQ(p.y, c.point.y);
    }
}

TEST(DibHelper, RowsCountFromTheTopOfABottomUpBlock)
{
    DibHelper dib;
    ASSERT_TRUE(dib.Create(5, 3));
    // One byte per pixel, with rows padded to a multiple of 4: 5 becomes 8. The top row is stored
    // last, at (3 - 1) x 8 = 16 bytes into the block.
    EXPECT_EQ(dib.Stride(), 8);
    EXPECT_EQ(dib.Info()->bmiHeader.biBitCount, 8);
    EXPECT_EQ(dib.Info()->bmiHeader.biHeight, 3);
    const uint8_t* bits = static_cast<const uint8_t*>(dib.Bits());
    EXPECT_EQ(dib.Row(0), bits + 16);
    EXPECT_EQ(dib.Row(2), bits);
    EXPECT_EQ(dib.Row(3), nullptr);
    // The palette's 256 entries of 4 bytes end exactly where the pixels begin, so header, palette
    // and pixels can be handed on as one block.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(dib.Palette()) + 256 * 4, bits);

    // A new picture replaces the old; sizes it cannot hold leave none.
    ASSERT_TRUE(dib.Create(20, 256));
    EXPECT_EQ(dib.Height(), 256);
    // The 20 x 256 picture is still held when the first of these fails, so a failed Create must
    // also drop what was there before.
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {INT_MAX, INT_MAX}}) {
        EXPECT_FALSE(dib.Create(w, h)) << w << " x " << h;
        EXPECT_FALSE(dib.IsValid());
        EXPECT_EQ(dib.Row(0), nullptr);
    }
}

// The two lists keep apart what a mouse release reports and what a paint reports.
struct ColourRecorder : ColorSelectedListener {
    std::vector<std::tuple<int, int, int>> selected, changing;
    void OnColorSelected(int r, int g, int b) override { selected.push_back({r, g, b}); }
    void OnColorChanging(int r, int g, int b) override { changing.push_back({r, g, b}); }
};

// The built wheels and marker, as the programs find them.
void UseBuiltPictures() { g_AppResources.ResourcesFolder = wtest::DistFolder() + u"Resources\\"; }

struct PickerFixture : ::testing::Test {
    void SetUp() override { UseBuiltPictures(); }
    // The picture folder is set in SetUp because LoadImages needs it. Tests that ask only for
    // computed colours and points call this without running the dialog; those that post messages
    // or read pixels call it inside a step.
    void Prepare(int style)
    {
        picker.SubclassDlgItem(IDC_HOST_WIDGET, &host);
        picker.LoadImages(0, 0, style);
        picker.SetListener(&listener);
    }
    Driven<wtest::HostDialog> host;
    ColorPicker picker;
    ColourRecorder listener;
};

TEST_F(PickerFixture, StylesPlaceTheWheelAndAValueBarOfAtMost256Rows)
{
    // The large bar spans 338 - 82 = 256 rows and the small one 220 - 28 = 192. The style without
    // a bar keeps the same rectangle and control size as the large one with it.
    const struct {
        int style;
        RECT bar;
        int width, height;
    } cases[] = {
        // 302 px between the circle's top and bottom: the middle 256 rows.
        {ColorPicker::LargeWithBar, {372, 82, 392, 338}, 396, 380},
        {ColorPicker::SmallWithBar, {240, 28, 260, 220}, 264, 240},
        {ColorPicker::LargeWithoutBar, {372, 82, 392, 338}, 396, 380},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        wtest::HostDialog window;
        ColorPicker p;
        RECT r = {};
        window.Create(IDD_HOST, nullptr);
        p.SubclassDlgItem(IDC_HOST_WIDGET, &window);
        p.LoadImages(7, 9, c.style);
        ASSERT_TRUE(p.HasWheel());
        EXPECT_EQ(p.GetStyle(), c.style);
        p.GetWindowRect(&r);
        // Treats the rectangle as two points and turns screen coordinates into the dialog's own,
        // so that they can be compared with the 7 and 9 given to LoadImages.
        MapWindowPoints(nullptr, window.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ((std::tuple{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (std::tuple{7, 9, c.width, c.height}));
        const RECT& bar = p.ValueBarRect();
        EXPECT_EQ((std::tuple{bar.left, bar.top, bar.right, bar.bottom}),
                  (std::tuple{c.bar.left, c.bar.top, c.bar.right, c.bar.bottom}));
        // The constructor's white: full value at the bar's top.
        EXPECT_EQ(p.ValueMarkerY(), c.bar.top);
        // Locals are destroyed in reverse order, so the picker object would go before its window.
        // Destroying the window here lets it go while the picker still exists.
        window.DestroyWindow();
    }
}

TEST_F(PickerFixture, TheValueBarFollowsTheColourAndEndsAtValueZero)
{
    Prepare(ColorPicker::LargeWithBar);
    picker.SetRgb(255, 0, 0, false);
    // The top row is 254 and not 255, and row 128 is 126; row 256 is past the end and has no
    // colour.
    EXPECT_EQ(Of(picker.BarColour(0)), std::make_tuple(254, 0, 0));
    EXPECT_EQ(Of(picker.BarColour(128)), std::make_tuple(126, 0, 0));
    EXPECT_EQ(Of(picker.BarColour(255)), std::make_tuple(0, 0, 0));
    EXPECT_EQ(picker.BarColour(256), CLR_INVALID);
    // A colour set from outside repaints the bar in its own hue.
    picker.SetRgb(0, 0, 255, false);
    EXPECT_EQ(Of(picker.BarColour(0)), std::make_tuple(0, 0, 254));
    picker.SetRgb(0, 0, 128, false);
    // In whole numbers 128 x 256 / 255 is 128, so the marker stands at y = 210, measured up from
    // the bar's bottom.
    EXPECT_EQ(picker.ValueMarkerY(), 338 - 128 * 256 / 255);
}

TEST_F(PickerFixture, SetRgbPutsTheMarkerWhereTheHueLies)
{
    Prepare(ColorPicker::LargeWithBar);
    // Green's point is (136, 80) and not (135, 79): the cosine of 120 degrees comes out a hair
    // short of -0.5, so the offset of -74.99 is cut to -74, and 129.9 is cut to 129.
    const struct {
        int r, g, b;
        POINT point;
    } cases[] = {{0, 0, 255, {135, 338}}, {255, 0, 0, {360, 209}}, {0, 255, 0, {136, 80}}, {128, 128, 128, {210, 209}}};
    for (const auto& c : cases) {
        picker.SetRgb(c.r, c.g, c.b, false);
        const POINT p = picker.MarkerPoint();
        EXPECT_EQ((std::tuple{p.x, p.y}), (std::tuple{c.point.x, c.point.y})) << c.r << "," << c.g << "," << c.b;
    }
    EXPECT_EQ(picker.MarkerRect().width, 51);
}

TEST_F(PickerFixture, MouseOnTheWheelAndTheBar)
{
    // Each row starts from pure blue, hue 240 at full saturation and value, so a row that touches
    // nothing keeps that colour and its marker at (135, 338). A drag on the bar changes the value
    // alone.
    struct Case {
        const char* what;
        int style;
        POINT press;
        std::vector<POINT> moves;
        int mode;                       // while held
        std::tuple<int, int, int> hsv;  // after the moves
        POINT marker;                   // the wheel marker's point, or the value marker's y in .y
        bool reported;                  // the release reports a colour
    };
    // At (355, 209) the press is 145 of 150 pixels out: 145 x 255 / 150 = 246.5, so saturation
    // 246. On the bar, y = 210 is 128 rows above the bottom, which gives 128 x 255 / 256 = 127.
    // Points beyond the rim or the bar's ends are held there.
    const Case cases[] = {
        {"press inside the wheel", 0, {355, 209}, {}, 1, {0, 246, 255}, {355, 209}, true},
        {"dragged far outside: on the rim", 0, {300, 209}, {{600, 209}}, 1, {0, 255, 255}, {360, 209}, true},
        {"dragged up out of the wheel", 0, {210, 100}, {{210, -400}}, 1, {90, 255, 255}, {210, 59}, true},
        {"the centre", 0, {210, 209}, {}, 1, {0, 0, 255}, {210, 209}, true},
        {"on the bar: value", 0, {380, 210}, {}, 2, {240, 255, 127}, {0, 210}, true},
        {"bar dragged below it", 0, {380, 210}, {{380, 400}}, 2, {240, 255, 0}, {0, 338}, true},
        {"bar dragged above it", 0, {380, 300}, {{380, 10}}, 2, {240, 255, 255}, {0, 82}, true},
        {"style 2 ignores the bar's place", 2, {380, 210}, {}, 0, {240, 255, 255}, {135, 338}, false},
        {"style 2 wheel", 2, {355, 209}, {}, 1, {0, 246, 255}, {355, 209}, true},
        {"outside the wheel: nothing", 0, {5, 5}, {}, 0, {240, 255, 255}, {135, 338}, false},
    };
    struct Seen {
        int mode;
        std::tuple<int, int, int> hsv;
        POINT marker;
        int valueY;
        bool captured;
        size_t reports;
    };
    std::vector<Seen> seen;
    for (const Case& c : cases) {
        // The lambda runs long after this loop has moved on. That works because c is a reference
        // into cases, which outlives DoModal.
        host.Then([&] {
            Prepare(c.style);
            picker.SetRgb(0, 0, 255, false);
            listener.selected.clear();
            PostMouse(picker.m_hWnd, WM_LBUTTONDOWN, c.press.x, c.press.y, MK_LBUTTON);
            for (POINT m : c.moves) PostMouse(picker.m_hWnd, WM_MOUSEMOVE, short(m.x), short(m.y), MK_LBUTTON);
        });
        host.Then([&] {
            // Read in a step of its own, after the press and moves are handled and before the
            // release, since drag mode and capture exist only while held. The report count starts
            // at 0 and is filled in by the next step.
            seen.push_back({picker.DragMode(), {picker.Hue(), picker.Saturation(), picker.Value()},
                            picker.MarkerPoint(), picker.ValueMarkerY(), GetCapture() == picker.m_hWnd, 0});
            PostMouse(picker.m_hWnd, WM_LBUTTONUP, 1, 1);
        });
        host.Then([&] {
            seen.back().reports = listener.selected.size();
            // Detaches the picker so that Prepare can attach the same object again for the next
            // row.
            picker.UnsubclassWindow();
        });
    }
    host.Then([&] { host.EndDialog(IDOK); });
    ASSERT_EQ(host.DoModal(), IDOK);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(seen[i].mode, c.mode);
        EXPECT_EQ(seen[i].captured, c.mode != 0);
        EXPECT_EQ(seen[i].hsv, c.hsv);
        if (c.mode == 2)
            EXPECT_EQ(seen[i].valueY, c.marker.y);
        else
            EXPECT_EQ((std::tuple{seen[i].marker.x, seen[i].marker.y}), (std::tuple{c.marker.x, c.marker.y}));
        EXPECT_EQ(seen[i].reports, c.reported ? 1u : 0u);
    }
}

TEST_F(PickerFixture, AReleaseWithoutTheMouseHeldReportsNothing)
{
    host.Then([&] {
        Prepare(ColorPicker::LargeWithBar);
        PostMouse(picker.m_hWnd, WM_LBUTTONUP, 355, 209);
        PostMouse(picker.m_hWnd, WM_MOUSEMOVE, 300, 209);
    });
    // Another window taking the mouse ends the drag unreported.
    host.Then([&] {
        PostMouse(picker.m_hWnd, WM_LBUTTONDOWN, 355, 209, MK_LBUTTON);
    });
    host.Then([&] {
        // Taking the capture makes the system tell the picker that it has lost it. The press had
        // its own step before this one, so the drag has begun by then.
        SetCapture(host.m_hWnd);
        ReleaseCapture();
        // If the drag were still alive, this move would bring saturation down to 40 x 255 / 150 =
        // 68; it must stay at the 246 set by the press.
        PostMouse(picker.m_hWnd, WM_MOUSEMOVE, 250, 209);
        PostMouse(picker.m_hWnd, WM_LBUTTONUP, 250, 209);
    });
    host.Then([&] { host.EndDialog(IDOK); });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_TRUE(listener.selected.empty());
    EXPECT_EQ(picker.DragMode(), 0);
    EXPECT_EQ(picker.Saturation(), 246) << "a move after the drag ended moved the marker";
}

TEST_F(PickerFixture, APaintDrawsBarMarkerAndDotAndReportsTheColour)
{
    COLORREF dot = 0, barTop = 0, barBottom = 0, beside = 0;
    host.Then([&] {
        // Large enough to show the whole picker.
        host.SetWindowPos(nullptr, 0, 0, 420, 400, SWP_NOMOVE | SWP_NOZORDER);
        Prepare(ColorPicker::LargeWithBar);
        picker.SetRgb(0, 0, 255, true);
        wtest::RepaintAll(host.m_hWnd);
    });
    host.Then([&] {
        // The marker picture is 51 pixels wide, so an offset of 25 is its middle, where the dot
        // shows the chosen colour.
        const PictureRect& m = picker.MarkerRect();
        dot = wtest::ClientPixel(picker.m_hWnd, m.x + 25, m.y + 25);
        // y = 100 is row 18 of the bar and y = 335 is row 253, hence the expected blues of 236 and
        // 1. The sample at y = 70 lies above the bar's top at 82 and must show the dialog's
        // background.
        barTop = wtest::ClientPixel(picker.m_hWnd, 382, 100);
        barBottom = wtest::ClientPixel(picker.m_hWnd, 382, 335);
        beside = wtest::ClientPixel(picker.m_hWnd, 382, 70);
        SaveWindowPicture(picker.m_hWnd, "color-picker");
        host.EndDialog(IDOK);
    });
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(Of(dot), std::make_tuple(0, 0, 255));
    EXPECT_EQ(Of(barTop), std::make_tuple(0, 0, 236));
    EXPECT_EQ(Of(barBottom), std::make_tuple(0, 0, 1));
    EXPECT_EQ(Of(beside), Of(host.background)) << "the bar is drawn only over its 256 rows";
    ASSERT_FALSE(listener.changing.empty());
    EXPECT_EQ(listener.changing.back(), std::make_tuple(0, 0, 255));
}

// The custom-colour page in the one-colour window's template.
struct ApplyRecorder : ColorApplyListener {
    // One row per call: the colour, then the two extra numbers. The 1 and 4 given to SetColor are
    // expected back unchanged in these last places.
    std::vector<std::vector<int>> applied;
    void OnColorApply(int r, int g, int b, int e1, int e2) override { applied.push_back({r, g, b, e1, e2}); }
};

class PageHost : public CDialog {
public:
    PageHost() : CDialog(IDD_ADVCLR_DIALOG) {}
    ColorPickerViewHolder holder;
    void DoDataExchange(CDataExchange* dx) override
    {
        CDialog::DoDataExchange(dx);
        // The holder is not a window itself; its controls are bound through the dialog's data
        // exchange, which runs before the first step calls Initialize.
        holder.BindControls(dx);
    }
};

TEST(ColorPickerViewHolder, ShowsTheColourAndHandsEveryReleaseToItsPage)
{
    UseBuiltPictures();
    for (int type : {ColorPickerViewHolder::PageC, ColorPickerViewHolder::PageD, ColorPickerViewHolder::PageE}) {
        SCOPED_TRACE(type);
        Driven<PageHost> page;
        ApplyRecorder listener;
        RECT pickerRect = {};
        std::u16string numbers;
        gfx::ARGB swatch = 0;
        size_t afterApplyButton = 0;
        page.Then([&] {
            page.holder.Initialize(&page, &listener, type);
            page.holder.SetColor(1, 4, 0, 0, 255);
            wtest::RepaintAll(page.m_hWnd);
            page.holder.Picker.GetWindowRect(&pickerRect);
            MapWindowPoints(nullptr, page.m_hWnd, reinterpret_cast<POINT*>(&pickerRect), 2);
        });
        page.Then([&] {
            numbers = page.holder.RedLabel.GetText() + u"," + page.holder.GreenLabel.GetText() + u"," +
                      page.holder.BlueLabel.GetText();
            swatch = page.holder.Swatch.SwatchColour;
            HWND apply = page.holder.ApplyButton.m_hWnd;
            // A hidden window still receives messages posted to its handle, so the click reaches
            // the button without its being shown.
            PostMouse(apply, WM_LBUTTONDOWN, 2, 2, MK_LBUTTON);
            PostMouse(apply, WM_LBUTTONUP, 2, 2);
        });
        page.Then([&] {
            afterApplyButton = listener.applied.size();
            PostMouse(page.holder.Picker.m_hWnd, WM_LBUTTONDOWN, 355, 209, MK_LBUTTON);
            PostMouse(page.holder.Picker.m_hWnd, WM_LBUTTONUP, 355, 209);
        });
        page.Then([&] { page.EndDialog(IDOK); });
        ASSERT_EQ(page.DoModal(), IDOK);
        EXPECT_EQ((std::tuple{pickerRect.left, pickerRect.top}), (std::tuple{280, 30}));
        EXPECT_FALSE(page.holder.ApplyButton.m_hWnd && IsWindowVisible(page.holder.ApplyButton.m_hWnd));
        EXPECT_EQ(numbers, u"0,0,255");
        EXPECT_EQ(swatch, 0xFF0000FFu);
        // The hidden Apply hands the colour on for the generation-C and D
        // pages only; a release on the wheel for every page.
        const std::vector<int> blue = {0, 0, 255, 1, 4}, picked = {255, 9, 9, 1, 4};
        // Builds the list in order of arrival: blue from the Apply click where the page passes it
        // on, then the wheel's colour. Hue 0 at saturation 246 leaves 255 - 246 = 9 in green and
        // blue.
        std::vector<std::vector<int>> expected;
        if (type != ColorPickerViewHolder::PageE)
            expected.push_back(blue);
        EXPECT_EQ(afterApplyButton, expected.size());
        expected.push_back(picked);
        EXPECT_EQ(listener.applied, expected);
    }
}

} // namespace
