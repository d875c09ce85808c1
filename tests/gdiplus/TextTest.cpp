// Private fonts from .ttf files, measuring and drawing text.
#include "tests/gdiplus/GdiplusTestSupport.h"
#include <vector>

namespace gfxtest {
namespace {

// Loads a font file into a private collection, measures strings with it and draws them, then
// checks the result by counting non-white pixels. SetUp takes the one family in the file and
// builds font_ from it, so tests that use font_ depend on SetUp having finished. Measure returns
// the box for a string, which tests compare with other boxes or with the area where the canvas
// shows ink. FamilyOutlivesItsCollection builds its own collection and font instead, since it is
// about their lifetimes.
class TextTest : public GdiplusTest {
protected:
    void SetUp() override
    {
        GdiplusTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp still
        // returns here. Without this check the font calls would run on a fixture that never came
        // up.
        if (HasFatalFailure())
            return;
        fonts_ = gfx::PrivateFontCollection();
        ASSERT_EQ(Ok, fonts_.AddFontFile(DejaVuPath()));
        std::vector<gfx::FontFamily> families = fonts_.GetFamilies();
        ASSERT_EQ(1u, families.size());
        font_ = gfx::Font(families[0], 20.0f);
        ASSERT_TRUE(font_.IsValid());
    }

    // The default layout has no width or height, which GDI+ takes as unbounded, so the text stays
    // on one line. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    RectF Measure(std::u16string_view text, const RectF& layout = RectF(),
                  const gfx::StringFormat* format = nullptr)
    {
        RectF box;
        EXPECT_EQ(Ok, canvas_.graphics.MeasureString(text, font_, layout, format, &box));
        return box;
    }

    gfx::PrivateFontCollection fonts_;
    // A font built from an empty family is invalid and merely fills the member until SetUp assigns
    // the real one.
    gfx::Font font_{gfx::FontFamily(), 1.0f};
    Canvas canvas_{160, 48};
    gfx::SolidBrush black_{Color::FromRgb(0, 0, 0)};
};

TEST_F(TextTest, CollectionHoldsTheFileFamily)
{
    EXPECT_EQ(1, fonts_.GetFamilyCount());
    EXPECT_EQ(u"DejaVu Sans", fonts_.GetFamilies()[0].GetFamilyName());
    gfx::FontFamily byName(u"DejaVu Sans", &fonts_);
    EXPECT_TRUE(byName.IsValid());
    gfx::FontFamily unknown(u"No Such Family", &fonts_);
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_EQ(Gdiplus::FontFamilyNotFound, unknown.LastStatus());

    gfx::PrivateFontCollection other;
    // A failed add must leave the collection empty, not holding a half-loaded family.
    EXPECT_NE(Ok, other.AddFontFile(u"Z:\\no\\such\\font.ttf"));
    EXPECT_EQ(0, other.GetFamilyCount());
    EXPECT_TRUE(other.GetFamilies().empty());

    gfx::Font none(gfx::FontFamily(), 12.0f);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(Gdiplus::InvalidParameter, none.LastStatus());
}

TEST_F(TextTest, MeasureGivesALineInPixels)
{
    RectF hello = Measure(u"Hello");
    RectF longer = Measure(u"Hello, world");
    EXPECT_GT(hello.Width, 20.0f);
    EXPECT_GT(longer.Width, hello.Width + 20.0f);
    // A 20 pixel em is about 23 pixels of line; 20 points would be 31.
    EXPECT_GT(hello.Height, 20.0f);
    EXPECT_LT(hello.Height, 28.0f);
    EXPECT_FLOAT_EQ(hello.Height, longer.Height);

    // The point overload must give the same width as the rectangle form and place the box at the
    // given origin.
    RectF at;
    ASSERT_EQ(Ok, canvas_.graphics.MeasureString(u"Hello", font_, PointF(30, 7), nullptr, &at));
    EXPECT_FLOAT_EQ(30.0f, at.X);
    EXPECT_FLOAT_EQ(7.0f, at.Y);
    EXPECT_FLOAT_EQ(hello.Width, at.Width);
    EXPECT_EQ(Gdiplus::InvalidParameter,
              canvas_.graphics.MeasureString(u"Hello", font_, RectF(), nullptr, nullptr));
}

TEST_F(TextTest, NoWrapKeepsALongTextOnOneLine)
{
    const std::u16string_view text = u"one two three four five six";
    // 60 pixels forces the six words onto several lines, while a height of 400 leaves room for
    // them all.
    const RectF narrow(0, 0, 60, 400);
    gfx::StringFormat wrapping;
    gfx::StringFormat single(Gdiplus::StringFormatFlagsNoWrap);
    EXPECT_EQ(Gdiplus::StringFormatFlagsNoWrap, single.GetFlags() & Gdiplus::StringFormatFlagsNoWrap);
    float line = Measure(u"one").Height;
    EXPECT_GT(Measure(text, narrow, &wrapping).Height, 2.5f * line);
    EXPECT_FLOAT_EQ(line, Measure(text, narrow, &single).Height);
}

TEST_F(TextTest, DrawStringInksInsideTheMeasuredBox)
{
    ASSERT_EQ(Ok, canvas_.graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias));
    ASSERT_EQ(Ok, canvas_.graphics.DrawString(u"Hello", font_, PointF(4, 4), nullptr, black_));
    RectF box = Measure(u"Hello", RectF(4, 4, 0, 0));
    // The cast drops the fraction and the 2 leaves room for soft edges: a box ending at 56.7 gives
    // 58.
    int right = int(box.X + box.Width) + 2, bottom = int(box.Y + box.Height) + 2;
    EXPECT_GT(CountNot(canvas_.bitmap, kWhite, 0, 0, right, bottom), 30);
    EXPECT_EQ(0, CountNot(canvas_.bitmap, kWhite, right, 0, 160, 48));
    EXPECT_EQ(0, CountNot(canvas_.bitmap, kWhite, 0, bottom, 160, 48));
}

TEST_F(TextTest, CentredFormatPutsTheTextInTheMiddle)
{
    gfx::StringFormat centred;
    ASSERT_EQ(Ok, centred.SetAlignment(Gdiplus::StringAlignmentCenter));
    ASSERT_EQ(Ok, centred.SetLineAlignment(Gdiplus::StringAlignmentCenter));
    ASSERT_EQ(Ok, canvas_.graphics.DrawString(u"Hi", font_, RectF(0, 0, 160, 48), &centred, black_));
    // The centre is at 80, 24, so short text must leave 50 columns free on both sides and 6 rows
    // at the top.
    EXPECT_EQ(0, CountNot(canvas_.bitmap, kWhite, 0, 0, 50, 48));
    EXPECT_EQ(0, CountNot(canvas_.bitmap, kWhite, 110, 0, 160, 48));
    EXPECT_EQ(0, CountNot(canvas_.bitmap, kWhite, 0, 0, 160, 6));
    EXPECT_GT(CountNot(canvas_.bitmap, kWhite, 60, 10, 100, 38), 20);
}

TEST_F(TextTest, FamilyOutlivesItsCollection)
{
    std::vector<gfx::FontFamily> families;
    {
        gfx::PrivateFontCollection local;
        ASSERT_EQ(Ok, local.AddFontFile(DejaVuPath()));
        families = local.GetFamilies();
    }
    ASSERT_EQ(1u, families.size());
    gfx::Font font(families[0], 16.0f);
    ASSERT_TRUE(font.IsValid());
    ASSERT_EQ(Ok, canvas_.graphics.DrawString(u"Hi", font, PointF(0, 0), nullptr, black_));
    EXPECT_GT(CountNot(canvas_.bitmap, kWhite, 0, 0, 40, 24), 10);
}

} // namespace
} // namespace gfxtest
