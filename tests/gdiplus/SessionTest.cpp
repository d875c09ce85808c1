// Start-up and shut-down of GDI+ with wrapper objects alive.
#include "tests/gdiplus/GdiplusTestSupport.h"
#include <functional>
#include <utility>
#include <vector>

namespace gfxtest {
namespace {

using gfx::GdiplusSession;
using Gdiplus::GdiplusNotInitialized;

// Checks that native objects live until the last start-up token is given back, and that their
// wrappers then become empty but stay usable as C++ objects. Calls on an emptied wrapper report
// GdiplusNotInitialized while GDI+ is down and WrongState once it runs again. The tests start and
// stop GDI+ themselves, without the fixture, because they need it down at chosen moments. The
// running state and the object count are shared by the whole process, so each test has to return
// every token it takes.
TEST(GdiplusSession, ObjectsLiveUntilTheLastOfTwoShutdowns)
{
    ULONG_PTR first = GdiplusSession::Startup();
    ULONG_PTR second = GdiplusSession::Startup();
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    ASSERT_NE(first, second);
    {
        Canvas canvas;
        gfx::SolidBrush red(Color::FromRgb(200, 0, 0));
        gfx::Pen pen(Color::FromRgb(0, 0, 200), 2.0f);
        gfx::PrivateFontCollection fonts;
        ASSERT_EQ(Ok, fonts.AddFontFile(DejaVuPath()));
        std::vector<gfx::FontFamily> families = fonts.GetFamilies();
        ASSERT_EQ(1u, families.size());
        gfx::Font font(families[0], 12.0f);
        gfx::StringFormat format;
        gfx::ImageAttributes attributes;
        gfx::GraphicsPath path;
        ASSERT_TRUE(font.IsValid());
        // The canvas counts twice, for its bitmap and its graphics, and the brush, pen,
        // collection, family, font, format, attributes and path add eight.
        EXPECT_GE(GdiplusSession::LiveObjectCount(), 10u);

        // The second token still holds GDI+ up, so drawing must go on working.
        ASSERT_EQ(Ok, GdiplusSession::Shutdown(first));
        EXPECT_TRUE(GdiplusSession::IsRunning());
        EXPECT_TRUE(canvas.graphics.IsValid() && font.IsValid() && fonts.IsValid());
        EXPECT_EQ(Ok, canvas.graphics.FillRectangle(red, 0, 0, 8, 8));
        EXPECT_TRUE(Near(Color::FromRgb(200, 0, 0), canvas.At(4, 4)));

        // The last token empties all wrappers while they are still in scope.
        ASSERT_EQ(Ok, GdiplusSession::Shutdown(second));
        EXPECT_FALSE(GdiplusSession::IsRunning());
        EXPECT_EQ(0u, GdiplusSession::LiveObjectCount());
        for (bool valid : {canvas.bitmap.IsValid(), canvas.graphics.IsValid(), red.IsValid(),
                           pen.IsValid(), fonts.IsValid(), families[0].IsValid(), font.IsValid(),
                           format.IsValid(), attributes.IsValid(), path.IsValid()})
            EXPECT_FALSE(valid);

        // Calls on emptied objects fail and say why.
        EXPECT_EQ(GdiplusNotInitialized, canvas.graphics.FillRectangle(red, 0, 0, 8, 8));
        // A getter has no status to return, so it gives zero and LastStatus tells why.
        EXPECT_EQ(0u, canvas.bitmap.GetWidth());
        EXPECT_EQ(GdiplusNotInitialized, canvas.bitmap.LastStatus());
        Color c;
        EXPECT_EQ(GdiplusNotInitialized, canvas.bitmap.GetPixel(0, 0, &c));
        EXPECT_EQ(GdiplusNotInitialized, pen.SetWidth(3.0f));
        EXPECT_EQ(0, fonts.GetFamilyCount());
        EXPECT_TRUE(families[0].GetFamilyName().empty());
        EXPECT_EQ(GdiplusNotInitialized, attributes.SetColorMatrix(gfx::GreyMatrix()));
    }   // destructors of emptied objects run with GDI+ down
    // The shutdown already took these objects off the count, so their destructors must not do so
    // again.
    EXPECT_EQ(0u, GdiplusSession::LiveObjectCount());
}

TEST(GdiplusSession, UnknownOrRepeatedTokensChangeNothing)
{
    EXPECT_EQ(Gdiplus::InvalidParameter, GdiplusSession::Shutdown(0));
    ULONG_PTR a = GdiplusSession::Startup();
    ULONG_PTR b = GdiplusSession::Startup();
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    gfx::Bitmap bitmap(4, 4);

    // A made-up value meant to match neither token; both sessions must survive it.
    EXPECT_EQ(Gdiplus::InvalidParameter, GdiplusSession::Shutdown(a + b + 1000));
    EXPECT_EQ(Ok, GdiplusSession::Shutdown(a));
    // Shutting the same token down again must not end the session that b holds.
    EXPECT_EQ(Gdiplus::InvalidParameter, GdiplusSession::Shutdown(a));
    EXPECT_TRUE(GdiplusSession::IsRunning());
    EXPECT_TRUE(bitmap.IsValid());
    EXPECT_EQ(4u, bitmap.GetWidth());

    EXPECT_EQ(Ok, GdiplusSession::Shutdown(b));
    EXPECT_FALSE(GdiplusSession::IsRunning());
    EXPECT_FALSE(bitmap.IsValid());
    EXPECT_EQ(Gdiplus::InvalidParameter, GdiplusSession::Shutdown(b));
}

TEST(GdiplusSession, ObjectsMadeWhileDownAreEmpty)
{
    // Holds only if every earlier test gave its tokens back.
    ASSERT_FALSE(GdiplusSession::IsRunning());
    // A real DC, so that the graphics case fails for want of GDI+; a null one would be an invalid
    // parameter in any case.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    struct Case {
        const char* name;
        std::function<std::pair<bool, gfx::Status>()> make;
    };
    // Reads both values while the temporary object is still alive, so nothing refers to it
    // afterwards.
    auto report = [](const auto& o) { return std::make_pair(o.IsValid(), o.LastStatus()); };
    // The font case also passes an empty family, yet the status must name the missing start-up and
    // not the argument.
    const Case cases[] = {
        {"bitmap", [&] { return report(gfx::Bitmap(8, 8)); }},
        {"bitmap file", [&] { return report(gfx::Bitmap::FromFile(u"C:\\none.png")); }},
        {"graphics on dc", [&] { return report(gfx::Graphics(dc)); }},
        {"pen", [&] { return report(gfx::Pen(Color())); }},
        {"solid brush", [&] { return report(gfx::SolidBrush(Color())); }},
        {"gradient", [&] { return report(gfx::LinearGradientBrush({0, 0}, {1, 1}, Color(), Color())); }},
        {"font family", [&] { return report(gfx::FontFamily(u"DejaVu Sans")); }},
        {"font collection", [&] { return report(gfx::PrivateFontCollection()); }},
        {"font", [&] { return report(gfx::Font(gfx::FontFamily(), 10.0f)); }},
        {"string format", [&] { return report(gfx::StringFormat()); }},
        {"image attributes", [&] { return report(gfx::ImageAttributes()); }},
        {"path", [&] { return report(gfx::GraphicsPath()); }},
    };
    for (const Case& c : cases) {
        auto [valid, status] = c.make();
        EXPECT_FALSE(valid) << c.name;
        EXPECT_EQ(GdiplusNotInitialized, status) << c.name;
    }
    // Objects that failed to come into being must not be counted.
    EXPECT_EQ(0u, GdiplusSession::LiveObjectCount());
    DeleteDC(dc);
}

TEST(GdiplusSession, RestartLeavesOldObjectsEmpty)
{
    ULONG_PTR t = GdiplusSession::Startup();
    gfx::Bitmap old(4, 4);
    ASSERT_TRUE(old.IsValid());
    ASSERT_EQ(Ok, GdiplusSession::Shutdown(t));

    t = GdiplusSession::Startup();
    ASSERT_NE(0u, t);
    EXPECT_FALSE(old.IsValid());
    // GDI+ runs again, so the status differs from the one given while it is down; the old bitmap
    // is not revived.
    EXPECT_EQ(Gdiplus::WrongState, old.SetPixel(0, 0, Color()));
    gfx::Bitmap fresh(4, 4);
    EXPECT_EQ(Ok, fresh.SetPixel(0, 0, Color::FromRgb(1, 2, 3)));
    EXPECT_EQ(Ok, GdiplusSession::Shutdown(t));
}

TEST(GdiplusSession, MovedObjectsStayTracked)
{
    ULONG_PTR t = GdiplusSession::Startup();
    {
        gfx::Bitmap a(4, 4);
        gfx::Bitmap b(std::move(a));
        EXPECT_FALSE(a.IsValid());
        EXPECT_TRUE(b.IsValid());
        // The move hands over the one native bitmap, so the count stays at one and the emptied
        // source adds nothing.
        EXPECT_EQ(1u, GdiplusSession::LiveObjectCount());
        b = gfx::Bitmap(2, 2);   // the 4 x 4 one is freed
        EXPECT_EQ(2u, b.GetWidth());
        EXPECT_EQ(1u, GdiplusSession::LiveObjectCount());
        // An emptied object can take a new bitmap by assignment.
        a = std::move(b);
        EXPECT_EQ(2u, a.GetWidth());
        EXPECT_EQ(Gdiplus::WrongState, b.SetPixel(0, 0, Color()));
    }
    EXPECT_EQ(0u, GdiplusSession::LiveObjectCount());

    // A growing vector moves its elements; the shut-down must still reach
    // each at its new address.
    std::vector<gfx::Bitmap> many;
    // No space is reserved, so the vector moves its elements several times while it grows.
    for (int i = 1; i <= 20; ++i)
        many.emplace_back(i, i);
    EXPECT_EQ(20u, GdiplusSession::LiveObjectCount());
    std::vector<gfx::Graphics> painters;
    for (gfx::Bitmap& b : many)
        painters.emplace_back(b);
    // Twenty bitmaps and one graphics object on each.
    EXPECT_EQ(40u, GdiplusSession::LiveObjectCount());
    // Both vectors outlive this call, so their elements are destroyed with GDI+ down.
    ASSERT_EQ(Ok, GdiplusSession::Shutdown(t));
    for (const gfx::Bitmap& b : many)
        EXPECT_FALSE(b.IsValid());
    for (const gfx::Graphics& g : painters)
        EXPECT_FALSE(g.IsValid());
}

} // namespace
} // namespace gfxtest
