// Drawing into an off-screen bitmap (and a DC) and reading the pixels back.
#include "tests/gdiplus/GdiplusTestSupport.h"
#include <functional>
#include <vector>

namespace gfxtest {
namespace {

// Paints into a fresh white Canvas or a memory DC and reads single pixels back, so a wrong
// position, size or colour shows up as a failed point. The fixture starts GDI+ before a test body
// runs and ends it afterwards, while bitmaps, pens and brushes are locals that die in between.
// Colours are mostly compared through Near, which allows one step per channel; the GDI tests
// compare COLORREF values exactly.
const Color kInk = Color::FromRgb(200, 0, 0);
const Color kBlue = Color::FromRgb(0, 0, 220);

using DrawingTest = GdiplusTest;

// One row of the shape table. Each draw gets both the pen and the brush, so outlines and fills
// share one signature and a lambda leaves the unneeded one unnamed.
struct Shape {
    const char* name;
    std::function<gfx::Status(gfx::Graphics&, const gfx::Pen&, const gfx::Brush&)> draw;
    std::vector<gfx::Point> inked;
    // Points that must stay white; they catch a shape that is too large, misplaced, or filled
    // where only an outline was asked for.
    std::vector<gfx::Point> clear;
};

TEST_F(DrawingTest, ShapesLandWhereGdiplusPutsThem)
{
    // The lambdas capture these arrays by reference, so they must outlive the loop below. The
    // white points show that open shapes stay open: (30, 30) lies on the line that would close the
    // polyline, (32, 50) on the one that would close the curve. The triangle's long side is x + y
    // = 64, so (30, 12) is inside and (40, 40) outside.
    const PointF curve[] = {{8, 50}, {32, 10}, {56, 50}};
    const PointF polyline[] = {{10, 10}, {50, 10}, {50, 50}};
    const PointF triangle[] = {{10, 10}, {54, 10}, {10, 54}};
    // The arc and pie span 0..90 degrees: 3 o'clock clockwise to 6 o'clock,
    // the lower right quarter of a circle of radius 20 about (32, 32).
    const Shape shapes[] = {
        {"fill rectangle", [](auto& g, auto&, auto& b) { return g.FillRectangle(b, 10, 10, 20, 20); },
         {{11, 11}, {28, 28}}, {{8, 8}, {32, 32}, {40, 15}}},
        {"draw rectangle", [](auto& g, auto& p, auto&) { return g.DrawRectangle(p, 10, 10, 40, 40); },
         {{10, 30}, {50, 30}, {30, 10}}, {{30, 30}, {5, 5}}},
        {"line", [](auto& g, auto& p, auto&) { return g.DrawLine(p, 5, 32, 58, 32); },
         {{30, 32}, {55, 32}}, {{30, 27}, {30, 37}, {2, 32}, {62, 32}}},
        {"lines", [&](auto& g, auto& p, auto&) { return g.DrawLines(p, polyline, 3); },
         {{30, 10}, {50, 30}}, {{30, 30}, {30, 50}}},
        {"arc", [](auto& g, auto& p, auto&) { return g.DrawArc(p, 12, 12, 40, 40, 0, 90); },
         {{46, 46}, {42, 49}}, {{18, 18}, {46, 18}, {18, 46}, {32, 32}}},
        {"ellipse", [](auto& g, auto& p, auto&) { return g.DrawEllipse(p, 12, 12, 40, 40); },
         {{32, 12}, {12, 32}}, {{32, 32}, {14, 14}}},
        {"fill ellipse", [](auto& g, auto&, auto& b) { return g.FillEllipse(b, 12, 12, 40, 40); },
         {{32, 32}, {32, 14}}, {{13, 13}, {50, 50}}},
        {"pie", [](auto& g, auto&, auto& b) { return g.FillPie(b, 12, 12, 40, 40, 0, 90); },
         {{40, 40}}, {{24, 24}, {40, 24}, {24, 40}}},
        {"polygon", [&](auto& g, auto&, auto& b) { return g.FillPolygon(b, triangle, 3); },
         {{15, 15}, {30, 12}}, {{50, 50}, {40, 40}}},
        {"curve", [&](auto& g, auto& p, auto&) { return g.DrawCurve(p, curve, 3, 0.5f); },
         {{32, 10}, {8, 50}}, {{32, 30}, {32, 50}}},
        {"bezier", [](auto& g, auto& p, auto&) {
             // Halfway along, the curve is at y = (56 + 3 x 8 + 3 x 8 + 56) / 8 = 20, so (32, 20)
             // is its top and (32, 10), near the control points' height, stays white.
             return g.DrawBezier(p, {8, 56}, {8, 8}, {56, 8}, {56, 56}); },
         {{32, 20}, {8, 50}}, {{32, 40}, {32, 10}}},
        {"fill path", [](auto& g, auto&, auto& b) {
             // Two separate figures in one path; the white points sit in the gaps beside them,
             // where a fill of their common bounds would show.
             gfx::GraphicsPath path;
             path.AddRectangle(RectF(10, 10, 20, 20));
             path.AddEllipse(RectF(36, 36, 20, 20));
             return g.FillPath(b, path); },
         {{20, 20}, {46, 46}}, {{46, 20}, {20, 46}}},
        {"draw path", [](auto& g, auto& p, auto&) {
             // The arc runs from (10, 32) over the top at (32, 10). GDI+ joins it to the line's
             // end at (54, 40) with a straight segment that crosses x = 32 at y = 36, so the white
             // points keep away from there.
             gfx::GraphicsPath path;
             path.AddLine(10, 40, 54, 40);
             path.AddArc(10, 10, 44, 44, 180, 180);
             return g.DrawPath(p, path); },
         {{32, 40}, {32, 10}}, {{32, 25}, {32, 50}}},
    };
    // Three pixels wide, so the line at y = 32 inks about 31 to 33 and the white checks at 27 and
    // 37 have room to spare.
    gfx::Pen pen(kInk, 3.0f);
    gfx::SolidBrush brush(kInk);
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        // A new canvas for each shape, so ink left by an earlier row can't satisfy or spoil a
        // later one.
        Canvas canvas;
        ASSERT_EQ(Ok, s.draw(canvas.graphics, pen, brush));
        for (gfx::Point p : s.inked)
            EXPECT_TRUE(Near(kInk, canvas.At(p.X, p.Y))) << "inked " << p.X << "," << p.Y;
        for (gfx::Point p : s.clear)
            EXPECT_TRUE(Near(kWhite, canvas.At(p.X, p.Y))) << "clear " << p.X << "," << p.Y;
    }
}

TEST_F(DrawingTest, EmptyArgumentsAreRefusedAndDrawNothing)
{
    Canvas canvas;
    gfx::Pen pen(kInk, 3.0f);
    gfx::SolidBrush brush(kInk);
    // The move leaves pen empty on purpose; it serves as the invalid pen below, while movedPen
    // holds the usable one.
    gfx::Pen movedPen(std::move(pen));
    gfx::Bitmap none;
    const PointF pts[] = {{1, 1}, {60, 60}};
    EXPECT_EQ(Gdiplus::InvalidParameter, canvas.graphics.DrawLine(pen, 0, 0, 63, 63));
    EXPECT_EQ(Gdiplus::InvalidParameter, canvas.graphics.LastStatus());
    EXPECT_EQ(Gdiplus::InvalidParameter, canvas.graphics.DrawImage(none, 0, 0));
    // The pen is valid here, so the refusal must come from the null points.
    EXPECT_EQ(Gdiplus::InvalidParameter, canvas.graphics.DrawCurve(movedPen, nullptr, 2));
    EXPECT_EQ(Gdiplus::InvalidParameter, canvas.graphics.FillPolygon(brush, pts, 0));
    // Has to run before the valid line below, since it proves that none of the refused calls left
    // a pixel.
    EXPECT_EQ(0, CountNot(canvas.bitmap, kWhite, 0, 0, 64, 64));
    // The same line as the first refused one, now with the working pen, which shows that the pen
    // and not the coordinates caused the refusal.
    EXPECT_EQ(Ok, canvas.graphics.DrawLine(movedPen, 0, 0, 63, 63));
    EXPECT_GT(CountNot(canvas.bitmap, kWhite, 0, 0, 64, 64), 0);
}

TEST_F(DrawingTest, ClipAndTransformsMoveTheInk)
{
    Canvas canvas;
    gfx::SolidBrush ink(kInk), blue(kBlue);
    gfx::Graphics& g = canvas.graphics;

    ASSERT_EQ(Ok, g.SetClip(RectF(0, 0, 32, 64)));
    g.FillRectangle(ink, 0, 0, 64, 64);
    EXPECT_TRUE(Near(kInk, canvas.At(10, 10)));
    EXPECT_TRUE(Near(kWhite, canvas.At(50, 10)));
    ASSERT_EQ(Ok, g.ResetClip());
    // x = 50 was outside the clip and stayed white above, so blue there proves that the clip is
    // gone.
    g.FillRectangle(blue, 40, 0, 24, 64);
    EXPECT_TRUE(Near(kBlue, canvas.At(50, 10)));

    g.Clear(kWhite);
    // The 10 x 10 square at the origin now covers 20..30 by 10..20, with (25, 15) in its middle.
    ASSERT_EQ(Ok, g.TranslateTransform(20, 10));
    g.FillRectangle(ink, 0, 0, 10, 10);
    EXPECT_TRUE(Near(kInk, canvas.At(25, 15)));
    EXPECT_TRUE(Near(kWhite, canvas.At(5, 5)));

    // Rotation by 90 (clockwise on screen) maps (x, y) to (-y, x).
    g.Clear(kWhite);
    // Transforms accumulate, so the translation must go first or the rotated square would land
    // elsewhere.
    ASSERT_EQ(Ok, g.ResetTransform());
    ASSERT_EQ(Ok, g.RotateTransform(90));
    // The corners (10, -30) and (20, -20) map to (30, 10) and (20, 20), the same square as in the
    // translation check.
    g.FillRectangle(ink, 10, -30, 10, 10);
    EXPECT_TRUE(Near(kInk, canvas.At(25, 15)));
    ASSERT_EQ(Ok, g.ResetTransform());
    g.FillRectangle(blue, 0, 0, 5, 5);
    EXPECT_TRUE(Near(kBlue, canvas.At(2, 2)));
}

TEST_F(DrawingTest, LinearGradientRunsBetweenItsColours)
{
    Canvas canvas;
    gfx::LinearGradientBrush grad({0, 0}, {64, 0}, kInk, kBlue);
    ASSERT_TRUE(grad.IsValid());
    ASSERT_EQ(Ok, canvas.graphics.FillRectangle(grad, 0, 0, 64, 64));
    // Red falls from 200 to 0 and blue rises from 0 to 220 over 64 pixels, so the middle is near
    // (100, 0, 110). The bounds are loose to leave room for rounding.
    Color left = canvas.At(1, 30), right = canvas.At(62, 30), mid = canvas.At(32, 30);
    EXPECT_GT(left.R(), 180);
    EXPECT_LT(left.B(), 20);
    EXPECT_GT(right.B(), 200);
    EXPECT_LT(right.R(), 20);
    EXPECT_GT(mid.R(), 60);
    EXPECT_GT(mid.B(), 60);
}

// A bitmap w x h of one colour.
gfx::Bitmap Filled(int w, int h, Color c)
{
    gfx::Bitmap b(w, h);
    // The temporary graphics object is gone at the end of this statement, before the bitmap is
    // handed back.
    gfx::Graphics(b).Clear(c);
    return b;
}

TEST_F(DrawingTest, DrawImageAtAPointKeepsThePixelSize)
{
    gfx::Bitmap source = Filled(8, 8, kBlue);
    // A picture whose file claims 192 dpi is still drawn 8 x 8.
    ASSERT_EQ(Ok, Gdiplus::DllExports::GdipBitmapSetResolution(source.NativeBitmap(), 192, 192));
    Canvas canvas;
    // Covers 10..17 by 20..27. Scaling by resolution would shrink the picture to 4 x 4 on a 96 dpi
    // target and leave (17, 27) white.
    ASSERT_EQ(Ok, canvas.graphics.DrawImage(source, 10, 20));
    EXPECT_TRUE(Near(kBlue, canvas.At(10, 20)));
    EXPECT_TRUE(Near(kBlue, canvas.At(17, 27)));
    EXPECT_TRUE(Near(kWhite, canvas.At(18, 28)));
    EXPECT_TRUE(Near(kWhite, canvas.At(9, 19)));

    // Covers 30..49 by 30..39; the checked points keep clear of the edges, where stretching may
    // blend colours.
    ASSERT_EQ(Ok, canvas.graphics.DrawImage(source, 30, 30, 20, 10));
    EXPECT_TRUE(Near(kBlue, canvas.At(40, 35)));
    EXPECT_TRUE(Near(kBlue, canvas.At(47, 37)));
    EXPECT_TRUE(Near(kWhite, canvas.At(40, 42)));
    EXPECT_TRUE(Near(kWhite, canvas.At(52, 35)));
}

TEST_F(DrawingTest, DrawImageStretchesOnlyTheSourceRectangle)
{
    gfx::Bitmap source(8, 8);
    // The left half is red and the right half blue, so any red in the result means that columns
    // outside the source rectangle were read.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            source.SetPixel(x, y, x < 4 ? kInk : kBlue);
    Canvas canvas;
    canvas.graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    canvas.graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    ASSERT_EQ(Ok, canvas.graphics.DrawImage(source, gfx::Rect(0, 0, 32, 32), gfx::Rect(4, 0, 4, 8)));
    // Wine maps stretched pixels exactly only with the half-pixel offset.
    EXPECT_EQ(0, CountNot(canvas.bitmap, kBlue, 0, 0, 32, 32));
    EXPECT_TRUE(Near(kWhite, canvas.At(32, 32)));
    EXPECT_TRUE(Near(kWhite, canvas.At(40, 10)));
}

TEST_F(DrawingTest, GraphicsOnADeviceContext)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 32;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, dib);
    HGDIOBJ old = SelectObject(dc, dib);
    {
        gfx::Graphics g(dc);
        ASSERT_TRUE(g.IsValid());
        g.Clear(kWhite);
        gfx::SolidBrush ink(kInk);
        ASSERT_EQ(Ok, g.FillRectangle(ink, 0, 0, 16, 32));
        // GDI+ may still hold drawing back, so it must finish before GDI reads the pixels.
        ASSERT_EQ(Ok, g.Flush(Gdiplus::FlushIntentionSync));
        EXPECT_EQ(kInk.ToCOLORREF(), GetPixel(dc, 8, 8));
        EXPECT_EQ(kWhite.ToCOLORREF(), GetPixel(dc, 24, 8));
    }
    EXPECT_EQ(Gdiplus::InvalidParameter, gfx::Graphics(HDC(nullptr)).LastStatus());
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

TEST_F(DrawingTest, GdiDrawsThroughGetHDC)
{
    Canvas canvas(32, 32);
    HDC dc = canvas.graphics.GetHDC();
    ASSERT_NE(nullptr, dc);
    HBRUSH blue = CreateSolidBrush(kBlue.ToCOLORREF());
    RECT r = {0, 0, 10, 10};
    FillRect(dc, &r, blue);
    DeleteObject(blue);
    // The DC must be returned before the bitmap is read or the graphics object used again.
    ASSERT_EQ(Ok, canvas.graphics.ReleaseHDC(dc));
    // COLORREF has no alpha, which plain GDI drawing doesn't maintain, so only red, green and blue
    // are compared.
    EXPECT_EQ(kBlue.ToCOLORREF(), canvas.At(5, 5).ToCOLORREF());
    EXPECT_EQ(kWhite.ToCOLORREF(), canvas.At(20, 20).ToCOLORREF());
    EXPECT_EQ(Gdiplus::InvalidParameter, canvas.graphics.ReleaseHDC(nullptr));
}

} // namespace
} // namespace gfxtest
