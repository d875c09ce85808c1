// Helpers shared by the GDI+ wrapper tests.
#pragma once
#include "tests/support/Gtest.h"
#include "framework/gdiplus/Gfx.h"
#include <cstdlib>
#include <string>

namespace gfxtest {

using gfx::Color;
using gfx::PointF;
using gfx::RectF;
using Gdiplus::Ok;

constexpr Color kWhite = Color::FromRgb(255, 255, 255);

// GDI+ up from before the fixture's own members are built until after they
// are gone (a fixture's members are made before SetUp runs).
class GdiplusTest : public ::testing::Test {
protected:
    GdiplusTest()
    {
        token_ = gfx::GdiplusSession::Startup(&startStatus_);
        EXPECT_EQ(Ok, startStatus_);
    }
    ~GdiplusTest() override
    {
        if (token_) {
            EXPECT_EQ(Ok, gfx::GdiplusSession::Shutdown(token_));
        }
        EXPECT_FALSE(gfx::GdiplusSession::IsRunning());
    }
    void SetUp() override { ASSERT_NE(0u, token_) << "GDI+ did not start: " << startStatus_; }

    ULONG_PTR token_ = 0;
    gfx::Status startStatus_ = Gdiplus::GenericError;
};

// A white 64 x 64 bitmap with a graphics object on it, aliasing off so that
// shapes have hard edges.
struct Canvas {
    explicit Canvas(int w = 64, int h = 64, Color background = kWhite)
        : bitmap(w, h), graphics(bitmap)
    {
        graphics.Clear(background);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    }
    Color At(int x, int y) const
    {
        Color c(0);
        EXPECT_EQ(Ok, bitmap.GetPixel(x, y, &c)) << "pixel " << x << "," << y;
        return c;
    }
    gfx::Bitmap bitmap;
    gfx::Graphics graphics;
};

inline ::testing::AssertionResult Near(Color expected, Color actual, int tolerance = 1)
{
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(expected.A(), actual.A()) || off(expected.R(), actual.R()) ||
        off(expected.G(), actual.G()) || off(expected.B(), actual.B()))
        return ::testing::AssertionFailure()
               << std::hex << "expected 0x" << expected.Value() << " got 0x" << actual.Value();
    return ::testing::AssertionSuccess();
}

// Pixels of bitmap that differ from c inside [x0, x1) x [y0, y1).
inline int CountNot(const gfx::Bitmap& bitmap, Color c, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color p(0);
            if (bitmap.GetPixel(x, y, &p) == Ok && p != c)
                ++n;
        }
    return n;
}

// The host's DejaVu Sans as Wine sees it.
inline const std::u16string& DejaVuPath()
{
    static const std::u16string path = u"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
    return path;
}

} // namespace gfxtest
